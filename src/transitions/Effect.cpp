// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/Effect.h"

#include <algorithm>
#include <stdexcept>

#include "transitions/Drawing.h"

namespace lumora::transitions {

// n_ is at least 1, so effects can divide by n_ without a zero check.
Effect::Effect(const EffectSetup& setup)
    : work_(setup.work),
      old_(setup.oldPicture),
      new_(setup.newPicture),
      background_(setup.background),
      n_(std::max(setup.frames, 1)),
      variant_(setup.variant),
      routine_(setup.routine) {}

void Effect::Start() {
  next_ = 0;
  count_ = 0;
  // count_ is zeroed before Prepare, so if Prepare throws, the effect stays Done. A negative count
  // from Prepare also counts as no frames.
  count_ = std::max(Prepare(), 0);
}

int Effect::NextFrame() {
  if (Done()) throw std::logic_error("Effect::NextFrame called after the last frame");
  // A negative number of periods from DrawFrame is reported as 0.
  return std::max(DrawFrame(next_++), 0);
}

void Effect::ShowPhaseStart() {
  if (routine_ == Routine::kIn) {
    work_.Fill(background_);
  } else {
    Paint(work_, old_);
  }
}

std::vector<int> SpreadSteps(int steps, int frames) {
  std::vector<int> periods(static_cast<std::size_t>(std::max(steps, 0)), 0);
  if (periods.empty() || frames <= 0) return periods;
  const double step = static_cast<double>(frames) / steps;
  Extended acc = 0;
  int shown = 0;
  for (int& p : periods) {
    acc += step;
    const int t = RoundToInt(acc);
    if (t > shown) {
      p = t - shown;
      shown = t;
    }
  }
  // With fewer periods than steps the rounding can leave the final step out; then it takes the
  // place of the last step that was shown.
  if (periods.back() == 0) {
    // For example, 4 steps over 2 frames step by 0.5 each, giving totals that round half-even to
    // 0, 1, 2, 2 and periods 0, 1, 1, 0. The last shown step then gives its period to the final
    // step, which yields 0, 1, 0, 1.
    const auto last = std::find_if(periods.rbegin(), periods.rend(), [](int p) { return p > 0; });
    if (last != periods.rend()) {
      --*last;
      periods.back() = 1;
    }
  }
  return periods;
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Jelousy: five slats, each a fifth of the height, close (out) or open (in) from their top edges
// at the same time. Work is never repainted between frames, so the strips add up.
#include <algorithm>

#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

constexpr int kSlats = 5;

class JelousyEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    ShowPhaseStart();
    x_ = StepOf(work_.Height(), Extended(kSlats) * n_);
    return n_;
  }

  int DrawFrame(int i) override {
    const int w = work_.Width(), h = work_.Height();
    for (int j = 1; j <= kSlats; ++j) {
      const Extended top = Extended(h) * (j - 1) / kSlats + Extended(i) * x_;
      const long long y = static_cast<long long>(top);
      if (routine_ == Routine::kIn) {
        const int rows = std::max(1, RoundToInt(Extended(x_) + 0.5L));
        CopyRect(work_, new_, 0, y, w, rows, 0, y);
      } else {
        FillArea(work_, 0, y, w, RoundToInt(Extended(y) + x_ + 0.5L), background_);
      }
    }
    return 1;
  }

 private:
  double x_ = 0;
};

}  // namespace

std::unique_ptr<Effect> MakeJelousy(const EffectSetup& setup) {
  return std::make_unique<JelousyEffect>(setup);
}

}  // namespace lumora::transitions

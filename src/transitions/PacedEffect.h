// SPDX-License-Identifier: GPL-3.0-or-later
// The frame plan of effects that animate at their own pace, one step at a time whatever the
// frame count asked for.
#pragma once

#include <vector>

#include "transitions/Effect.h"

namespace lumora::transitions {

// Counts the steps by running the animation once without drawing, then shares them out over
// the n frame periods with SpreadSteps. The animation must run the same way whether it draws
// or not, and must come to an end.
class PacedEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() final {
    Setup();
    int steps = 0;
    for (Restart(); !Finished(); ++steps)
      Step(false);
    Restart();
    periods_ = SpreadSteps(steps, n_);
    return steps;
  }

  int DrawFrame(int index) final {
    Step(true);
    return periods_[static_cast<std::size_t>(index)];
  }

  // Once per Start, before the animation runs: geometry and choices (random ones included).
  virtual void Setup() = 0;
  // Back to the first step, Work included when it matters.
  virtual void Restart() = 0;
  virtual bool Finished() const = 0;
  // One step of the animation, drawn into Work when `draw`.
  virtual void Step(bool draw) = 0;

 private:
  std::vector<int> periods_;
};

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures on the move: Slide pushes the old picture out sideways, Slide over lays the new
// one over it, Film runs both up or down like a film strip.
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

// The shared frame plan of Slide and Slide over: n - 1 frames at c = Round(k x W / (n - 1)),
// k = 0 ... n - 2, then New whole. With n = 1 only the closing New frame remains.
class SidewaysEffect : public Effect {
 public:
  SidewaysEffect(const EffectSetup& setup, bool over) : Effect(setup), over_(over) {}

 protected:
  int Prepare() override {
    step_ = n_ > 1 ? StepOf(work_.Width(), n_ - 1) : 0.0;
    if (over_) Paint(work_, old_);
    return n_;
  }

  int DrawFrame(int k) override {
    if (k == n_ - 1) {
      Paint(work_, new_);
      return 1;
    }
    const int w = work_.Width(), h = work_.Height();
    const int c = StepPosition(k, step_);
    const bool fromRight = variant_ != Variant::kDirection2;
    if (!over_) {
      if (fromRight) {
        CopyRect(work_, old_, c, 0, w - c, h, 0, 0);
      } else {
        CopyRect(work_, old_, 0, 0, w - c, h, c, 0);
      }
    }
    if (fromRight) {
      CopyRect(work_, new_, 0, 0, c, h, w - c, 0);
    } else {
      CopyRect(work_, new_, w - c, 0, c, h, 0, 0);
    }
    return 1;
  }

 private:
  const bool over_;
  double step_ = 0;
};

// n frames at offsets Round(k x H / n), k = 0 ... n - 1; no closing frame, as the new slide's
// own frames follow.
class FilmEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    step_ = StepOf(work_.Height(), n_);
    return n_;
  }

  int DrawFrame(int k) override {
    const int w = work_.Width(), h = work_.Height();
    const int y = StepPosition(k, step_);
    if (variant_ != Variant::kDirection2) {  // downwards
      CopyRect(work_, old_, 0, 0, w, h - y, 0, y);
      CopyRect(work_, new_, 0, h - y, w, y, 0, 0);
    } else {
      CopyRect(work_, old_, 0, y, w, h - y, 0, 0);
      CopyRect(work_, new_, 0, 0, w, y, 0, h - y);
    }
    return 1;
  }

 private:
  double step_ = 0;
};

}  // namespace

std::unique_ptr<Effect> MakeSlide(const EffectSetup& setup) {
  return std::make_unique<SidewaysEffect>(setup, false);
}

std::unique_ptr<Effect> MakeSlideOver(const EffectSetup& setup) {
  return std::make_unique<SidewaysEffect>(setup, true);
}

std::unique_ptr<Effect> MakeFilm(const EffectSetup& setup) {
  return std::make_unique<FilmEffect>(setup);
}

}  // namespace lumora::transitions

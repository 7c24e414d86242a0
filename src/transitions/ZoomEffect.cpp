// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom: the picture shrinks into the centre of the frame (out) or grows out of it (in). The
// in-between sizes are drawn from one reduced copy of about 480 000 pixels, so the cost of a
// frame does not grow with the picture.
#include <cmath>

#include "core/Resample.h"
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

constexpr Extended kReducedPixels = 480000;
// The easing curve's quarter turn: 1.57, a little short of pi / 2, and part of the look.
constexpr Extended kQuarterTurn = 1.57L;

class ZoomEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    const int w = work_.Width(), h = work_.Height();
    const core::Bitmap24& picture = routine_ == Routine::kIn ? new_ : old_;
    const Extended s = std::sqrt(Extended(w) * h / kReducedPixels);
    reduced_ = work_.IsEmpty()
                   ? core::Bitmap24()
                   : core::ResizeHalftone(picture, RoundToInt(w / s), RoundToInt(h / s));
    // Work doubles as the frame buffer: every frame is drawn over the one before.
    if (routine_ == Routine::kIn) {
      work_.Fill(background_);
    } else {
      core::StretchHalftone(reduced_, work_, Full());
    }
    shown_ = Full();
    return n_;
  }

  int DrawFrame(int index) override {
    const int i = index + 1;
    if (routine_ == Routine::kOut) {
      work_.FillRect(shown_, background_);
      shown_ = Shrunk(i);
      core::StretchHalftone(reduced_, work_, shown_);
    } else if (i < n_) {
      // Each rectangle holds the one before, so nothing needs clearing.
      core::StretchHalftone(reduced_, work_, Shrunk(n_ - i));
    } else {
      Paint(work_, new_);  // the last frame at full quality
    }
    return 1;
  }

 private:
  core::Rect Full() const { return {0, 0, work_.Width(), work_.Height()}; }

  // The rectangle of step b of n: the whole frame at b = 0, within a pixel of the centre at n.
  core::Rect Shrunk(int b) const {
    const int w = work_.Width(), h = work_.Height();
    const int cx = w / 2, cy = h / 2;
    const Extended x = std::sqrt(std::sin(Extended(b) / n_ * kQuarterTurn));
    return {RoundToInt(x * cx), RoundToInt(x * cy), w - RoundToInt(x * (w - cx)),
            h - RoundToInt(x * (h - cy))};
  }

  core::Bitmap24 reduced_;
  core::Rect shown_;
};

}  // namespace

std::unique_ptr<Effect> MakeZoom(const EffectSetup& setup) {
  return std::make_unique<ZoomEffect>(setup);
}

}  // namespace lumora::transitions

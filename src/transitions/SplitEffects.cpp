// SPDX-License-Identifier: GPL-3.0-or-later
// Slide close: halves (or quarters) of the new picture come in from the outer edges and meet at
// the centre. Slide open: the old picture parts at the centre and its pieces slide outwards.
// Horizontal, vertical and diagonal (four corners) variants.
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

// n - 1 frames at offsets Round(k x half size / (n - 1)), k = 0 ... n - 2, then New whole.
class SplitEffect : public Effect {
 public:
  SplitEffect(const EffectSetup& setup, bool closing) : Effect(setup), closing_(closing) {}

 protected:
  int Prepare() override {
    stepX_ = n_ > 1 ? StepOf(Extended(work_.Width()) / 2, n_ - 1) : 0.0;
    stepY_ = n_ > 1 ? StepOf(Extended(work_.Height()) / 2, n_ - 1) : 0.0;
    if (closing_) Paint(work_, old_);
    return n_;
  }

  int DrawFrame(int k) override {
    if (k == n_ - 1) {
      Paint(work_, new_);
    } else if (closing_) {
      DrawClosing(StepPosition(k, stepX_), StepPosition(k, stepY_));
    } else {
      Paint(work_, new_);
      DrawOpening(StepPosition(k, stepX_), StepPosition(k, stepY_));
    }
    return 1;
  }

 private:
  void DrawClosing(int sx, int sy) {
    const int w = work_.Width(), h = work_.Height(), cx = w / 2, cy = h / 2;
    switch (variant_) {
      case Variant::kVertical:
        CopyRect(work_, new_, 0, cy - sy, w, sy, 0, 0);
        CopyRect(work_, new_, 0, cy, w, h, 0, h - sy);
        break;
      case Variant::kDiagonal:
        CopyRect(work_, new_, cx - sx, cy - sy, sx, sy, 0, 0);
        CopyRect(work_, new_, cx - sx, cy, sx, sy, 0, h - sy);
        CopyRect(work_, new_, cx, cy - sy, sx, sy, w - sx, 0);
        CopyRect(work_, new_, cx, cy, sx, sy, w - sx, h - sy);
        break;
      default:
        CopyRect(work_, new_, cx - sx, 0, sx, h, 0, 0);
        CopyRect(work_, new_, cx, 0, sx, h, w - sx, 0);
        break;
    }
  }

  void DrawOpening(int sx, int sy) {
    const int w = work_.Width(), h = work_.Height(), cx = w / 2, cy = h / 2;
    switch (variant_) {
      case Variant::kVertical:
        CopyRect(work_, old_, 0, sy, w, cy - sy, 0, 0);
        CopyRect(work_, old_, 0, cy, w, h, 0, cy + sy);
        break;
      case Variant::kDiagonal: {
        // The right and bottom quarters are one pixel larger when the size is odd; each quarter
        // keeps its own size, so the first frame shows the whole old picture.
        const int left = cx - sx, right = w - cx - sx, top = cy - sy, bottom = h - cy - sy;
        CopyRect(work_, old_, sx, sy, left, top, 0, 0);
        CopyRect(work_, old_, sx, cy, left, bottom, 0, cy + sy);
        CopyRect(work_, old_, cx, sy, right, top, cx + sx, 0);
        CopyRect(work_, old_, cx, cy, right, bottom, cx + sx, cy + sy);
        break;
      }
      default:
        CopyRect(work_, old_, sx, 0, cx - sx, h, 0, 0);
        CopyRect(work_, old_, cx, 0, w, h, cx + sx, 0);
        break;
    }
  }

  const bool closing_;
  double stepX_ = 0;
  double stepY_ = 0;
};

}  // namespace

std::unique_ptr<Effect> MakeSlideClose(const EffectSetup& setup) {
  return std::make_unique<SplitEffect>(setup, true);
}

std::unique_ptr<Effect> MakeSlideOpen(const EffectSetup& setup) {
  return std::make_unique<SplitEffect>(setup, false);
}

}  // namespace lumora::transitions

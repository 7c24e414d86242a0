// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-fades: Fade goes through the background in two phases, Blend mixes the pictures directly.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "transitions/BlendPictures.h"
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {

void BlendPictures(const core::Bitmap24& a, const core::Bitmap24& c, int alpha,
                   core::Bitmap24& work, int firstRow, int endRow) {
  const auto sameSize = [](const core::Bitmap24& x, const core::Bitmap24& y) {
    return x.Width() == y.Width() && x.Height() == y.Height();
  };
  if (!sameSize(a, c) || !sameSize(a, work)) {
    throw std::invalid_argument("BlendPictures needs three pictures of one size");
  }
  firstRow = std::max(firstRow, 0);
  endRow = std::min(endRow, work.Height());
  if (firstRow >= endRow) return;
  const unsigned wc = static_cast<unsigned>(std::clamp(alpha, 0, 32));
  const unsigned wa = 32 - wc;
  // Rows are contiguous, so the range is one run of bytes; a plain loop the compiler vectorises.
  const std::size_t offset = static_cast<std::size_t>(firstRow) * work.Stride();
  const std::size_t count = static_cast<std::size_t>(endRow - firstRow) * work.Stride();
  const std::uint8_t* pa = a.Bits() + offset;
  const std::uint8_t* pc = c.Bits() + offset;
  std::uint8_t* pw = work.Bits() + offset;
  for (std::size_t i = 0; i < count; ++i) {
    pw[i] = static_cast<std::uint8_t>((pa[i] * wa + pc[i] * wc) >> 5);
  }
}

void BlendPictures(const core::Bitmap24& a, const core::Bitmap24& c, int alpha,
                   core::Bitmap24& work) {
  BlendPictures(a, c, alpha, work, 0, work.Height());
}

namespace {

// The weight of frame k of n, (k x 32) div n.
int AlphaOf(int k, int n) {
  return static_cast<int>(static_cast<long long>(k) * 32 / n);
}

// n + 1 frames blending `from_` into `to_` with the weights 0 ... 32.
class BlendEffect : public Effect {
 public:
  explicit BlendEffect(const EffectSetup& setup) : Effect(setup) {}

 protected:
  int Prepare() override {
    if (routine_ == Routine::kWhole) {
      from_ = &old_;
      to_ = &new_;
    } else {
      // Fade: the starting picture is copied, since Work changes under it.
      start_ = core::Bitmap24(work_.Width(), work_.Height());
      if (routine_ == Routine::kOut) {
        Paint(start_, old_);
        target_ = core::Bitmap24(work_.Width(), work_.Height());
        target_.Fill(background_);
        to_ = &target_;
      } else {
        start_.Fill(background_);
        to_ = &new_;
      }
      from_ = &start_;
    }
    Paint(work_, *from_);
    return n_ + 1;
  }

  int DrawFrame(int k) override {
    BlendPictures(*from_, *to_, AlphaOf(k, n_), work_);
    return 1;
  }

 private:
  core::Bitmap24 start_;
  core::Bitmap24 target_;
  const core::Bitmap24* from_ = nullptr;
  const core::Bitmap24* to_ = nullptr;
};

}  // namespace

std::unique_ptr<Effect> MakeFade(const EffectSetup& setup) {
  return std::make_unique<BlendEffect>(setup);
}

std::unique_ptr<Effect> MakeBlend(const EffectSetup& setup) {
  return std::make_unique<BlendEffect>(setup);
}

}  // namespace lumora::transitions

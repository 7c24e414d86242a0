// SPDX-License-Identifier: GPL-3.0-or-later
// Cutter: five horizontal bands handled one after another, neighbours moving in opposite
// directions. Direction 1 starts with the bottom band, direction 2 with the top band.
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

constexpr int kBands = 5;

class CutterEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    ShowPhaseStart();
    lead_ = 0;
    bandHeight_ = RoundToInt(Extended(work_.Height()) / kBands);
    perBand_ = n_ / kBands;
    if (perBand_ == 0) {
      // Fewer frames than bands: each frame finishes one or more whole bands.
      step_ = work_.Width();
      bandsDone_ = 0;
      return n_;
    }
    step_ = StepOf(work_.Width(), perBand_);
    lead_ = n_ % kBands;
    return (lead_ > 0 ? 1 : 0) + kBands * perBand_;
  }

  int DrawFrame(int index) override {
    if (perBand_ == 0) {
      const int upTo = static_cast<int>(static_cast<long long>(index + 1) * kBands / n_);
      while (bandsDone_ < upTo)
        DrawBandStep(++bandsDone_, 1, 1);
      return 1;
    }
    if (lead_ > 0) {
      // The first n mod 5 periods show the starting picture: one frame, listed that often.
      if (index == 0) return lead_;
      --index;
    }
    DrawBandStep(index / perBand_ + 1, index % perBand_ + 1, perBand_);
    return 1;
  }

 private:
  // Step i of s of band q (1 ... 5).
  void DrawBandStep(int q, int i, int s) {
    const int w = work_.Width(), h = work_.Height();
    const bool bottomFirst = variant_ != Variant::kDirection2;
    const int y = bottomFirst ? (kBands - q) * bandHeight_ : (q - 1) * bandHeight_;
    const bool touchesBottom = bottomFirst ? q == 1 : q == kBands;
    const int height = touchesBottom ? h - y + 1 : bandHeight_;
    const bool odd = q % 2 == 1;
    if (routine_ == Routine::kIn) {
      const int x = odd ? StepPosition(s - i, step_) : StepPosition(i - s, step_);
      CopyRect(work_, new_, 0, y, w, height, x, y);
      return;
    }
    const long long d = StepPosition(i, step_);
    if (odd) {
      // The background grows from the right edge leftwards.
      const long long c = StepPosition(s - i, step_);
      FillArea(work_, c, y, c + d, y + height, background_);
    } else {
      // The band's content is thrown to the right ahead of background growing from the left.
      const long long c = StepPosition(i - 1, step_);
      FillArea(work_, c, y, c + d, y + height, background_);
      CopyRect(work_, old_, 0, y, d, height, c + d, y);
    }
  }

  int bandHeight_ = 0;
  int perBand_ = 0;
  int lead_ = 0;
  int bandsDone_ = 0;
  double step_ = 0;
};

}  // namespace

std::unique_ptr<Effect> MakeCutter(const EffectSetup& setup) {
  return std::make_unique<CutterEffect>(setup);
}

}  // namespace lumora::transitions

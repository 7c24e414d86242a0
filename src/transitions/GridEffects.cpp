// SPDX-License-Identifier: GPL-3.0-or-later
// Effects on a 5 x 5 grid of cells, one cell per animation step, the 25 steps spread over the
// frame periods asked for. Snake covers (out) or uncovers (in) the cells along a serpentine
// path; Block uncovers the new picture's blocks in random order.
#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

constexpr int kGrid = 5;
constexpr int kCells = kGrid * kGrid;

class SnakeEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    ShowPhaseStart();
    periods_ = SpreadSteps(kCells, n_);
    return kCells;
  }

  int DrawFrame(int index) override {
    const bool fromTopLeft = variant_ != Variant::kDirection2;
    int r = index / kGrid + 1;
    if (!fromTopLeft) r = kGrid + 1 - r;
    int c = index % kGrid + 1;
    if (fromTopLeft == (r % 2 == 0)) c = kGrid + 1 - c;
    const Extended w = work_.Width(), h = work_.Height();
    const int x0 = RoundToInt(w * (c - 1) / kGrid), y0 = RoundToInt(h * (r - 1) / kGrid);
    const int x1 = RoundToInt(w * c / kGrid), y1 = RoundToInt(h * r / kGrid);
    if (routine_ == Routine::kIn) {
      CopyRect(work_, new_, x0, y0, x1 - x0, y1 - y0, x0, y0);
    } else {
      FillArea(work_, x0, y0, x1, y1, background_);
    }
    return periods_[index];
  }

 private:
  std::vector<int> periods_;
};

class BlockEffect : public Effect {
 public:
  using Effect::Effect;

 protected:
  int Prepare() override {
    Paint(work_, old_);
    periods_ = SpreadSteps(kCells, n_);
    std::iota(order_.begin(), order_.end(), 0);
    return kCells;
  }

  int DrawFrame(int index) override {
    // One step of a Fisher-Yates shuffle picks the next block among those left.
    const int k = kCells - 1 - index;
    std::swap(order_[k], order_[core::RandomInt(0, k)]);
    const int b = order_[k], c = b % kGrid, r = b / kGrid;
    const Extended w = work_.Width(), h = work_.Height();
    const int left = RoundToInt(w * c / kGrid), top = RoundToInt(h * r / kGrid);
    const int right = RoundToInt(Extended(c + 1) / kGrid * w);
    const int bottom = RoundToInt(Extended(r + 1) / kGrid * h);
    CopyRect(work_, new_, left, top, right - left, bottom - top, left, top);
    return periods_[index];
  }

 private:
  std::vector<int> periods_;
  std::array<int, kCells> order_{};
};

}  // namespace

std::unique_ptr<Effect> MakeSnake(const EffectSetup& setup) {
  return std::make_unique<SnakeEffect>(setup);
}

std::unique_ptr<Effect> MakeBlock(const EffectSetup& setup) {
  return std::make_unique<BlockEffect>(setup);
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Snow: a 6 x 6 grid of blocks falls down, one block set off per animation step. Out, the old
// picture's blocks drop off the bottom edge and uncover the background; in, the new picture's
// blocks drop in from above the top edge and settle in their places, lowest first. The column
// to start with is random; the steps are then spread over the frame periods asked for.
#include <algorithm>
#include <array>
#include <vector>

#include "core/Random.h"
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"
#include "transitions/PacedEffect.h"

namespace lumora::transitions {
namespace {

constexpr int kGrid = 6;
constexpr int kBlocks = kGrid * kGrid;

// The order in which the blocks are set off, as indexes 0 ... 35 (row-major). Each pick starts
// at the bottom block of a random column and climbs to the first block still in place; above
// the top it goes on with the bottom block of the next column to the right, wrapping round.
// So a column empties from the bottom up before the next one starts.
std::array<int, kBlocks> LaunchOrder() {
  std::array<bool, kBlocks> launched{};
  std::array<int, kBlocks> order{};
  for (int& picked : order) {
    int b = kBlocks - kGrid + core::RandomInt(0, kGrid - 1);
    while (launched[b])
      b = b >= kGrid ? b - kGrid : (b + 1) % kGrid + kBlocks - kGrid;
    launched[b] = true;
    picked = b;
  }
  return order;
}

class SnowEffect : public PacedEffect {
 public:
  using PacedEffect::PacedEffect;

 protected:
  void Setup() override {
    ShowPhaseStart();
    const int w = work_.Width(), h = work_.Height();
    fallingIn_ = routine_ == Routine::kIn;
    // The fall per step; at least a row, so that blocks leave or land on any picture.
    step_ = fallingIn_ ? std::min(h / kGrid, w / kGrid) - 1 : h / 5;
    step_ = std::max(step_, 1);
    for (int b = 0; b < kBlocks; ++b) {
      const int row = b / kGrid, col = b % kGrid;
      Block& k = blocks_[b];
      k.srcX = RoundToInt(Extended(w) * col / kGrid);
      k.srcY = RoundToInt(Extended(h) * row / kGrid);
      k.srcW = RoundToInt(Extended(col + 1) / kGrid * w) - k.srcX;
      k.srcH = RoundToInt(Extended(row + 1) / kGrid * h) - k.srcY;
      // In: from the picture place moved up by the height, down to the place itself. Out: from
      // the place down past the bottom edge.
      k.start = fallingIn_ ? -RoundToInt(Extended(h) * (kGrid - row) / kGrid) : k.srcY;
      k.end = fallingIn_ ? k.srcY : h;
    }
    // The random column choices are made up front; the blocks then fall the same way whether
    // they are drawn or not.
    order_ = LaunchOrder();
  }

 private:
  struct Block {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    long long start = 0, end = 0;  // first top row; the row where it lands (in) or leaves (out)
    long long y = 0;               // current top row
  };

  void Restart() override {
    for (Block& k : blocks_)
      k.y = k.start;
    launched_ = 0;
    active_.clear();
  }

  bool Finished() const override { return launched_ == kBlocks && active_.empty(); }

  // One step: set off the next block, move every falling block by the step, clearing the rows
  // it leaves, and retire the blocks that landed or left.
  void Step(bool draw) override {
    if (launched_ < kBlocks) active_.push_back(order_[launched_++]);
    const core::Bitmap24& picture = fallingIn_ ? new_ : old_;
    for (int b : active_) {
      Block& k = blocks_[b];
      if (draw) FillArea(work_, k.srcX, k.y, k.srcX + k.srcW, k.y + step_, background_);
      k.y += step_;
      if (fallingIn_) k.y = std::min(k.y, k.end);
      if (draw) CopyRect(work_, picture, k.srcX, k.srcY, k.srcW, k.srcH, k.srcX, k.y);
    }
    std::erase_if(active_, [this](int b) {
      const Block& k = blocks_[b];
      return fallingIn_ ? k.y >= k.end : k.y > k.end;
    });
  }

  bool fallingIn_ = false;
  int step_ = 1;
  std::array<Block, kBlocks> blocks_{};
  std::array<int, kBlocks> order_{};
  int launched_ = 0;
  std::vector<int> active_;  // falling blocks in the order they were set off
};

}  // namespace

std::unique_ptr<Effect> MakeSnow(const EffectSetup& setup) {
  return std::make_unique<SnowEffect>(setup);
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Spray: a 4 x 4 grid of blocks flies between the blocks' places and the centre of the frame,
// one block set off per animation step along a spiral. Out, the old picture's blocks leave
// their places (background remains) and shrink into the centre; in, the new picture's blocks
// fly out of the centre at an eighth, a quarter and half their size and land whole on their
// fourth step. The steps are then spread over the frame periods asked for.
#include <array>
#include <cstdlib>
#include <vector>

#include "core/Resample.h"
#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"
#include "transitions/PacedEffect.h"

namespace lumora::transitions {
namespace {

constexpr int kGrid = 4;
constexpr int kBlocks = kGrid * kGrid;

// Where each block (row-major) comes in the spiral, 1 = first: clockwise from the upper-left
// block of the central 2 x 2 square outwards.
constexpr std::array<int, kBlocks> kSpiralRank{7, 8, 9, 10, 6,  1,  2,  11,
                                               5, 4, 3, 12, 16, 15, 14, 13};

// The block at place k (1 ... 16) of the spiral.
int Spiral(int k) {
  for (int b = 0; b < kBlocks; ++b) {
    if (kSpiralRank[b] == k) return b;
  }
  return 0;
}

// Blocks that come this close to their target on both axes are done.
constexpr int kNear = 10;
// The in routine's blocks are drawn at size >> 3, >> 2, >> 1, then land.
constexpr int kFirstShift = 4;

core::Bitmap24 Cut(const core::Bitmap24& picture, int x, int y, int w, int h) {
  core::Bitmap24 part(w, h);
  CopyRect(part, picture, x, y, w, h, 0, 0);
  return part;
}

class SprayEffect : public PacedEffect {
 public:
  using PacedEffect::PacedEffect;

 protected:
  void Setup() override {
    const int w = work_.Width(), h = work_.Height();
    flyingIn_ = routine_ == Routine::kIn;
    const core::Bitmap24& picture = flyingIn_ ? new_ : old_;
    for (int b = 0; b < kBlocks; ++b) {
      const int row = b / kGrid, col = b % kGrid;
      Block& k = blocks_[b];
      k.srcX = RoundToInt(Extended(w) * col * 0.25L);
      k.srcY = RoundToInt(Extended(h) * row * 0.25L);
      k.srcW = RoundToInt(Extended(col + 1) * 0.25L * w) - k.srcX;
      k.srcH = RoundToInt(Extended(row + 1) * 0.25L * h) - k.srcY;
      k.content = Cut(picture, k.srcX, k.srcY, k.srcW, k.srcH);
    }
  }

 private:
  struct Block {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    core::Bitmap24 content;  // the block's part of the picture
    int x = 0, y = 0, targetX = 0, targetY = 0;
    int curW = 0, curH = 0;
    int shift = kFirstShift;
    bool finished = false;
  };

  void Restart() override {
    const int cx = work_.Width() / 2, cy = work_.Height() / 2;
    for (Block& k : blocks_) {
      k.finished = false;
      k.shift = kFirstShift;
      k.curW = k.srcW;
      k.curH = k.srcH;
      if (flyingIn_) {
        k.x = cx, k.y = cy, k.targetX = k.srcX, k.targetY = k.srcY;
      } else {
        k.x = k.srcX, k.y = k.srcY, k.targetX = cx, k.targetY = cy;
      }
    }
    // What lies under the flying blocks: the old picture losing its blocks, or the background
    // gaining the landed ones.
    rest_ = core::Bitmap24(work_.Width(), work_.Height());
    if (flyingIn_) {
      rest_.Fill(background_);
    } else {
      Paint(rest_, old_);
    }
    launched_.clear();
    moving_ = 0;
  }

  bool Finished() const override { return launched_.size() == kBlocks && moving_ == 0; }

  void Step(bool draw) override {
    if (launched_.size() < kBlocks) {
      const int count = static_cast<int>(launched_.size());
      const int b = Spiral(flyingIn_ ? kBlocks - count : count + 1);
      launched_.push_back(b);
      ++moving_;
      const Block& k = blocks_[b];
      if (draw && !flyingIn_) {
        FillArea(rest_, k.srcX, k.srcY, k.srcX + k.srcW, k.srcY + k.srcH, background_);
      }
    }
    if (draw) Paint(work_, rest_);
    if (flyingIn_) {
      // Newest first, so the blocks nearer their places lie on top.
      for (auto b = launched_.rbegin(); b != launched_.rend(); ++b)
        FlyIn(blocks_[*b], draw);
    } else {
      for (int b : launched_)
        FlyOut(blocks_[b], draw);
    }
  }

  void FlyOut(Block& k, bool draw) {
    if (k.finished) return;
    k.x += (k.targetX - k.x) / 2;
    k.y += (k.targetY - k.y) / 2;
    k.curW /= 2;
    k.curH /= 2;
    if (std::abs(k.targetX - k.x) < kNear && std::abs(k.targetY - k.y) < kNear) {
      k.finished = true;
      --moving_;
    } else if (draw) {
      core::StretchHalftone(k.content, work_, {k.x, k.y, k.x + k.curW, k.y + k.curH});
    }
  }

  void FlyIn(Block& k, bool draw) {
    if (k.finished) return;
    k.x += RoundToInt(Extended(k.targetX - k.x) / 2);
    k.y += RoundToInt(Extended(k.targetY - k.y) / 2);
    --k.shift;
    k.curW = k.srcW >> k.shift;
    k.curH = k.srcH >> k.shift;
    if (k.shift > 0) {
      if (draw) core::StretchHalftone(k.content, work_, {k.x, k.y, k.x + k.curW, k.y + k.curH});
      return;
    }
    if (draw) {
      CopyRect(work_, k.content, 0, 0, k.srcW, k.srcH, k.targetX, k.targetY);
      CopyRect(rest_, k.content, 0, 0, k.srcW, k.srcH, k.targetX, k.targetY);
    }
    k.finished = true;
    --moving_;
  }

  bool flyingIn_ = false;
  std::array<Block, kBlocks> blocks_{};
  core::Bitmap24 rest_;
  std::vector<int> launched_;  // blocks in the order they were set off
  int moving_ = 0;
};

}  // namespace

std::unique_ptr<Effect> MakeSpray(const EffectSetup& setup) {
  return std::make_unique<SprayEffect>(setup);
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Implode and Explode: the old picture cut into 9 x 7 cells that shrink while they move towards
// the centre (Implode) or fly apart from it (Explode), uncovering the new picture. Every frame
// is drawn afresh: the new picture, then the cells ring by ring from the centre outwards, so the
// outer cells lie on top.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "transitions/Drawing.h"
#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

constexpr int kColumns = 9, kRows = 7;
constexpr int kCentreColumn = 5, kCentreRow = 4;  // 1-based, as the rings count them
constexpr int kRings = 5;

// The speed grows as the frames run out; cells shrink faster the nearer the centre they start.
constexpr std::array<double, 6> kSpeed{0.4, 0.7, 0.9, 1.1, 1.3, 1.7};
constexpr std::array<double, 5> kShrink{1.04, 1.03, 1.02, 1.01, 1.0};

class BurstEffect : public Effect {
 public:
  BurstEffect(const EffectSetup& setup, bool explode) : Effect(setup), explode_(explode) {}

 protected:
  int Prepare() override {
    Paint(work_, old_);
    const int w = work_.Width(), h = work_.Height();
    const double cw = StepOf(w, kColumns), ch = StepOf(h, kRows);
    cx_ = RoundToInt(Extended(w) / 2);
    cy_ = RoundToInt(Extended(h) / 2);
    for (int col = 1; col <= kColumns; ++col) {
      for (int row = 1; row <= kRows; ++row) {
        Cell& c = CellAt(col, row);
        c.ccx = RoundToInt((col - 1) * Extended(cw) + Extended(cw) / 2);
        c.ccy = RoundToInt((row - 1) * Extended(ch) + Extended(ch) / 2);
        c.posX = c.ccx;
        c.posY = c.ccy;
        c.dx = cx_ - c.ccx;
        c.dy = cy_ - c.ccy;
        c.curW = cw;
        c.curH = ch;
        c.lastFrame = -1;
      }
    }
    // Below 3 frames there is no room for the cells: only the old and the new picture.
    if (n_ < 3) return 2;
    const Extended reach = explode_ ? 0.75L : 1.0L;
    shrinkW_ = StepOf(reach * cw, n_ - 2);
    shrinkH_ = StepOf(reach * ch, n_ - 2);
    return n_;
  }

  int DrawFrame(int i) override {
    const int last = n_ < 3 ? 1 : n_ - 1;
    if (i == 0) return 1;  // the old picture, painted by Prepare
    if (i == last) {
      Paint(work_, new_);
      return 1;
    }
    Paint(work_, new_);
    const int o = n_ - 1 - i;  // frames still to come
    const double speed = kSpeed[5 - RoundToInt(Extended(o) / (n_ - 2) * 5)];
    for (int r = 1; r <= kRings; ++r) {
      for (int col = kCentreColumn + 1 - r; col <= kCentreColumn - 1 + r; ++col) {
        for (int row = kCentreRow + 1 - r; row <= kCentreRow - 1 + r; ++row) {
          if (col < 1 || col > kColumns || row < 1 || row > kRows) continue;
          if (CellAt(col, row).lastFrame == i) continue;
          MoveAndDraw(col, row, i, o, speed);
        }
      }
    }
    return 1;
  }

 private:
  struct Cell {
    int ccx = 0, ccy = 0;    // the cell's own centre
    int posX = 0, posY = 0;  // where its centre is now
    double dx = 0, dy = 0;   // the picture centre minus the position, before rounding
    double curW = 0, curH = 0;
    int lastFrame = -1;
  };

  Cell& CellAt(int col, int row) { return cells_[(col - 1) * kRows + (row - 1)]; }

  void MoveAndDraw(int col, int row, int i, int o, double speed) {
    Cell& c = CellAt(col, row);
    const Extended fx = 2 - 0.4L * std::abs(kCentreRow - row);
    const Extended fy = 2 - 0.35L * std::abs(kCentreColumn - col);
    if (explode_) {
      // The centre cell pulls away from the cell below it, as that stood after the last frame,
      // so that it moves too.
      const bool centre = col == kCentreColumn && row == kCentreRow;
      const Cell& from = centre ? CellAt(kCentreColumn, kCentreRow + 1) : c;
      c.dx = static_cast<double>(c.dx + Extended(cx_ - from.posX) / (n_ - 2) * speed * fx);
      c.dy = static_cast<double>(c.dy + Extended(cy_ - from.posY) / (n_ - 2) * speed * fy);
    } else {
      c.dx = static_cast<double>(c.dx - Extended(cx_ - c.posX) / o * speed * fx);
      c.dy = static_cast<double>(c.dy - Extended(cy_ - c.posY) / o * speed * fy);
    }
    c.posX = RoundToInt(cx_ - Extended(c.dx));
    c.posY = RoundToInt(cy_ - Extended(c.dy));
    // Cells shrink by how far the larger of their column and row number lies from 5.
    const Extended t = kShrink[std::abs(5 - std::max(col, row))];
    c.curW = static_cast<double>(std::max<Extended>(0, c.curW - t * shrinkW_));
    c.curH = static_cast<double>(std::max<Extended>(0, c.curH - t * shrinkH_));
    // The middle of the cell's own content, at its current size, drawn at its position.
    const Extended halfW = Extended(c.curW) / 2, halfH = Extended(c.curH) / 2;
    const int left = RoundToInt(c.posX - halfW), top = RoundToInt(c.posY - halfH);
    const int right = RoundToInt(c.posX + halfW), bottom = RoundToInt(c.posY + halfH);
    CopyRect(work_, old_, RoundToInt(c.ccx - halfW), RoundToInt(c.ccy - halfH), right - left,
             bottom - top, left, top);
    c.lastFrame = i;
  }

  const bool explode_;
  int cx_ = 0, cy_ = 0;
  double shrinkW_ = 0, shrinkH_ = 0;
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace

std::unique_ptr<Effect> MakeImplode(const EffectSetup& setup) {
  return std::make_unique<BurstEffect>(setup, false);
}

std::unique_ptr<Effect> MakeExplode(const EffectSetup& setup) {
  return std::make_unique<BurstEffect>(setup, true);
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel checks for the effects that move pieces of a picture: where Zoom's rectangle lies, in
// which order Snow and Spray set their blocks off, the sizes Spray's blocks fly at, and where
// Implode and Explode draw their cells. The expected numbers are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "core/Random.h"
#include "transitions/Catalogue.h"
#include "transitions/EffectTestSupport.h"

namespace lumora::transitions {
namespace {

using test::Coded;
using test::PlayPeriods;
using test::Solid;

constexpr core::Color kBackground = 0x00FF00FF;  // a blue that no coded picture of tag 10 has
constexpr int kOldTag = 10, kNewTag = 200;

// The smallest rectangle holding every pixel of `color`; nothing when there is none.
std::optional<core::Rect> BoundsOf(const core::Bitmap24& b, core::Color color) {
  std::optional<core::Rect> r;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) != color) continue;
      if (!r) r = core::Rect{x, y, x + 1, y + 1};
      r->left = std::min(r->left, x), r->top = std::min(r->top, y);
      r->right = std::max(r->right, x + 1), r->bottom = std::max(r->bottom, y + 1);
    }
  }
  return r;
}

bool AreaHas(const core::Bitmap24& b, const core::Rect& r,
             const std::function<bool(int x, int y, core::Color)>& test) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (test(x, y, b.Pixel(x, y))) return true;
    }
  }
  return false;
}

TEST(PieceEffects, ZoomRectangles) {
  constexpr core::Color kPicture = 0x123456;
  const core::Rect kEmpty{}, kFull{0, 0, -1, -1};  // kFull: the whole frame
  const struct {
    int w, h, n;
    Routine routine;
    std::vector<core::Rect> rects;
  } cases[] = {
      {40, 30, 4, Routine::kOut, {{12, 9, 28, 21}, {17, 13, 23, 17}, {19, 14, 21, 16}, kEmpty}},
      {40, 30, 4, Routine::kIn, {{19, 14, 21, 16}, {17, 13, 23, 17}, {12, 9, 28, 21}, kFull}},
      // 15 x sqrt(sin(2 / 5 x 1.57)) is 11.4976, where a quarter turn of pi / 2 would give 11.5001.
      {30,
       30,
       5,
       Routine::kOut,
       {{8, 8, 22, 22}, {11, 11, 19, 19}, {13, 13, 17, 17}, kEmpty, kEmpty}},
      // One frame: all background out, the whole new picture in.
      {40, 30, 1, Routine::kOut, {kEmpty}},
      {40, 30, 1, Routine::kIn, {kFull}},
  };
  for (const auto& c : cases) {
    const core::Bitmap24 picture = Solid(c.w, c.h, kPicture);
    const auto frames = PlayPeriods(3, c.routine, picture, picture, kBackground, c.n);
    ASSERT_EQ(frames.size(), c.rects.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " n " + std::to_string(c.n) +
                   " frame " + std::to_string(i));
      core::Rect expected = c.rects[i];
      if (expected == kFull) expected = {0, 0, c.w, c.h};
      const auto bounds = BoundsOf(frames[i], kPicture);
      if (expected.Width() == 0) {
        EXPECT_FALSE(bounds.has_value());
        EXPECT_TRUE(frames[i].SamePixels(Solid(c.w, c.h, kBackground)));
        continue;
      }
      ASSERT_TRUE(bounds.has_value());
      EXPECT_EQ(*bounds, expected);
      // Inside is the picture, outside the background, nothing else.
      EXPECT_FALSE(AreaHas(frames[i], {0, 0, c.w, c.h}, [&](int x, int y, core::Color p) {
        const bool inside =
            x >= expected.left && x < expected.right && y >= expected.top && y < expected.bottom;
        return p != (inside ? kPicture : kBackground);
      })) << lumora::test::KeepArtifact(frames[i], "zoom");
    }
  }
}

// Snow's blocks on a 60 x 60 picture: 10 x 10 each, block b at column b % 6, row b / 6.
core::Rect SnowBlock(int b) {
  return {b % 6 * 10, b / 6 * 10, b % 6 * 10 + 10, b / 6 * 10 + 10};
}

// The period in which each block is first touched, ordered: the order the blocks set off in.
std::vector<int> OrderOfFirstChange(const std::vector<core::Bitmap24>& periods,
                                    const core::Bitmap24& start, int blocks,
                                    const std::function<core::Rect(int)>& area) {
  std::vector<std::pair<std::size_t, int>> first;
  for (int b = 0; b < blocks; ++b) {
    const core::Rect r = area(b);
    std::size_t k = 0;
    while (k < periods.size() && !AreaHas(periods[k], r, [&](int x, int y, core::Color p) {
             return p != start.Pixel(x, y);
           })) {
      ++k;
    }
    first.emplace_back(k, b);
  }
  std::sort(first.begin(), first.end());
  std::vector<int> order;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // One block per step, and every step is shown when the periods outnumber the steps.
    if (i > 0) {
      EXPECT_LT(first[i - 1].first, first[i].first) << "blocks set off together";
    }
    order.push_back(first[i].second);
  }
  return order;
}

TEST(PieceEffects, SnowTakesTheLowestBlockOfARandomColumn) {
  const core::Bitmap24 oldPicture = Coded(60, 60, kOldTag);
  std::set<int> firstColumns;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    core::SeedRandom(seed);
    const auto periods = PlayPeriods(8, Routine::kOut, oldPicture, oldPicture, kBackground, 200);
    ASSERT_EQ(periods.size(), 200u);
    const std::vector<int> order = OrderOfFirstChange(periods, oldPicture, 36, SnowBlock);
    ASSERT_EQ(order.size(), 36u);
    EXPECT_EQ(order[0] / 6, 5) << "the first block is in the bottom row";
    firstColumns.insert(order[0] % 6);
    // A column empties from the bottom up: every block below a block has gone before it.
    std::set<int> gone;
    for (int b : order) {
      for (int below = b + 6; below < 36; below += 6)
        EXPECT_TRUE(gone.count(below)) << below << " was still there when " << b << " fell";
      gone.insert(b);
    }
    EXPECT_TRUE(periods.back().SamePixels(Solid(60, 60, kBackground)));
  }
  EXPECT_GT(firstColumns.size(), 2u) << "the starting column is random";
}

TEST(PieceEffects, SnowSettlesLowestFirst) {
  const core::Bitmap24 newPicture = Coded(60, 60, kNewTag);
  core::SeedRandom(3);
  const auto periods = PlayPeriods(8, Routine::kIn, newPicture, newPicture, kBackground, 200);
  ASSERT_EQ(periods.size(), 200u);
  // The period from which each block stays in its place.
  std::vector<std::size_t> landed(36);
  for (int b = 0; b < 36; ++b) {
    const core::Rect r = SnowBlock(b);
    std::size_t k = periods.size();
    while (k > 0 && !AreaHas(periods[k - 1], r, [&](int x, int y, core::Color p) {
             return p != newPicture.Pixel(x, y);
           })) {
      --k;
    }
    landed[b] = k;
  }
  const int firstLanded = int(std::min_element(landed.begin(), landed.end()) - landed.begin());
  EXPECT_EQ(firstLanded / 6, 5);
  for (int b = 0; b < 30; ++b)
    EXPECT_LE(landed[b + 6], landed[b]) << "block " << b << " landed before the one below it";
  EXPECT_TRUE(periods.back().SamePixels(newPicture));
}

TEST(PieceEffects, SnowEndsOnAnySize) {
  // Too small for the regular fall of a fifth (out) or a sixth less one (in) of the height.
  for (int w = 1; w <= 14; ++w) {
    for (int h = 1; h <= 14; ++h) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      const core::Bitmap24 oldPicture = Coded(w, h, kOldTag), newPicture = Coded(w, h, kNewTag);
      auto periods = PlayPeriods(8, Routine::kOut, oldPicture, newPicture, kBackground, 7);
      ASSERT_EQ(periods.size(), 7u);
      EXPECT_TRUE(periods.back().SamePixels(Solid(w, h, kBackground)));
      periods = PlayPeriods(8, Routine::kIn, oldPicture, newPicture, kBackground, 7);
      ASSERT_EQ(periods.size(), 7u);
      EXPECT_TRUE(periods.back().SamePixels(newPicture));
    }
  }
}

// Spray's blocks: 4 x 4, row-major. The spiral from the upper-left block of the centre outwards.
const std::vector<int> kSpiral{5, 6, 10, 9, 8, 4, 0, 1, 2, 3, 7, 11, 15, 14, 13, 12};

TEST(PieceEffects, SprayOutSetsOffAlongTheSpiral) {
  const core::Bitmap24 oldPicture = Coded(160, 160, kOldTag);
  const auto periods = PlayPeriods(9, Routine::kOut, oldPicture, oldPicture, kBackground, 200);
  ASSERT_EQ(periods.size(), 200u);
  const auto block = [](int b) {
    return core::Rect{b % 4 * 40, b / 4 * 40, b % 4 * 40 + 40, b / 4 * 40 + 40};
  };
  EXPECT_EQ(OrderOfFirstChange(periods, oldPicture, 16, block), kSpiral);
  EXPECT_TRUE(periods.back().SamePixels(Solid(160, 160, kBackground)));
}

TEST(PieceEffects, SprayInGrowsFromTheCentreAndLandsOnTheFourthStep) {
  // 64 x 64: blocks of 16 x 16, each in a colour of its own.
  core::Bitmap24 newPicture(64, 64);
  const auto colorOf = [](int b) { return core::MakeColor(10 * b + 5, 250 - 10 * b, 77); };
  for (int b = 0; b < 16; ++b)
    newPicture.FillRect({b % 4 * 16, b / 4 * 16, b % 4 * 16 + 16, b / 4 * 16 + 16}, colorOf(b));
  const auto periods = PlayPeriods(9, Routine::kIn, newPicture, newPicture, kBackground, 200);
  ASSERT_EQ(periods.size(), 200u);

  // The spiral backwards: the bottom-left block first, the centre's upper-left block last.
  std::vector<std::pair<std::size_t, int>> firstSeen;
  for (int b = 0; b < 16; ++b) {
    std::size_t k = 0;
    while (k < periods.size() && !BoundsOf(periods[k], colorOf(b)))
      ++k;
    firstSeen.emplace_back(k, b);
  }
  std::sort(firstSeen.begin(), firstSeen.end());
  std::vector<int> order;
  for (const auto& [k, b] : firstSeen)
    order.push_back(b);
  EXPECT_EQ(order, std::vector<int>(kSpiral.rbegin(), kSpiral.rend()));

  // The first block (bottom-left, home at 0,48) from the centre 32,32: halfway each step at an
  // eighth, a quarter and half its size, then whole in its place.
  std::vector<core::Rect> shown;
  for (const core::Bitmap24& p : periods) {
    const auto r = BoundsOf(p, colorOf(12));
    if (r && (shown.empty() || shown.back() != *r)) shown.push_back(*r);
  }
  const std::vector<core::Rect> expected{
      {16, 40, 18, 42}, {8, 44, 12, 48}, {4, 46, 12, 54}, {0, 48, 16, 64}};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(periods.back().SamePixels(newPicture));
}

TEST(PieceEffects, ImplodeAndExplodeCells) {
  // 180 x 140: cells of 20 x 20, the picture centre at 90,70. The pixel at a cell's own centre
  // is drawn at the cell's position.
  const core::Bitmap24 oldPicture = Coded(180, 140, kOldTag), newPicture = Coded(180, 140, kNewTag);
  const struct {
    int code, n;
    int homeX, homeY;  // a cell's own centre
    int x, y;          // where it is drawn in the first moving frame
    int bareX, bareY;  // a place the cells have left, where the new picture shows
  } cases[] = {
      // Implode, n = 12: the top-left cell moves 80 x 0.4 x 0.8 / 10 and 60 x 0.4 x 0.6 / 10
      // towards the centre, to 12.56 and 11.44.
      {19, 12, 10, 10, 13, 11, 0, 0},
      // Explode, n = 3: the centre cell pulls away from the cell below it (at 90,90): 20 x 0.4 x 2
      // downwards.
      {20, 3, 90, 70, 90, 86, 90, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    const auto frames = PlayPeriods(c.code, Routine::kWhole, oldPicture, newPicture, 0, c.n);
    ASSERT_EQ(frames.size(), std::size_t(c.n));
    EXPECT_TRUE(frames.front().SamePixels(oldPicture));
    EXPECT_TRUE(frames.back().SamePixels(newPicture));
    EXPECT_EQ(frames[1].Pixel(c.x, c.y), oldPicture.Pixel(c.homeX, c.homeY))
        << lumora::test::KeepArtifact(frames[1], "cells");
    EXPECT_EQ(frames[1].Pixel(c.bareX, c.bareY), newPicture.Pixel(c.bareX, c.bareY));
  }
}

}  // namespace
}  // namespace lumora::transitions

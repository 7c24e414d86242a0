// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel checks where the effects fix positions, weights or order. Pictures are small and coded:
// a pixel's red and green say which column and row of which picture (blue) it came from.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/Random.h"
#include "transitions/BlendPictures.h"
#include "transitions/Catalogue.h"
#include "transitions/EffectTestSupport.h"

namespace lumora::transitions {
namespace {

using test::Coded;
using test::PlayPeriods;
using test::RowsOfColor;
using test::Solid;

constexpr int kOldTag = 10, kNewTag = 200;
constexpr core::Color kBackground = 0x00FF00FF;  // no coded pixel has this value
constexpr core::Color kRedOld = 0x0000FF, kGreenNew = 0x00FF00;

// Where a pixel of a frame should come from: the picture tag and the source column and row.
struct Source {
  int tag, x, y;
};
using Expectation = std::function<Source(int x, int y)>;

void ExpectFrame(const core::Bitmap24& frame, const Expectation& expected,
                 const std::string& what) {
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const Source s = expected(x, y);
      ASSERT_EQ(frame.Pixel(x, y), core::MakeColor(s.x, s.y, s.tag))
          << what << " at " << x << "," << y << "; kept "
          << lumora::test::KeepArtifact(frame, "frame");
    }
  }
}

Source Old(int x, int y) {
  return {kOldTag, x, y};
}
Source New(int x, int y) {
  return {kNewTag, x, y};
}

TEST(EffectPixels, SlideAndSlideOverPositions) {
  // W = 10 and n = 5: step 2.5, so the offsets are 0, Round(2.5) = 2, 5, Round(7.5) = 8.
  const int w = 10, offsets[] = {0, 2, 5, 8};
  const core::Bitmap24 oldPicture = Coded(w, 3, kOldTag), newPicture = Coded(w, 3, kNewTag);
  const struct {
    int code;
    std::function<Source(int x, int y, int c)> at;
  } cases[] = {
      {1, [](int x, int y, int c) { return x < w - c ? Old(x + c, y) : New(x - (w - c), y); }},
      {23, [](int x, int y, int c) { return x < c ? New(w - c + x, y) : Old(x - c, y); }},
      {12, [](int x, int y, int c) { return x < w - c ? Old(x, y) : New(x - (w - c), y); }},
      {25, [](int x, int y, int c) { return x < c ? New(w - c + x, y) : Old(x, y); }},
  };
  for (const auto& c : cases) {
    const auto frames = PlayPeriods(c.code, Routine::kWhole, oldPicture, newPicture, 0, 5);
    ASSERT_EQ(frames.size(), 5u);
    for (int k = 0; k < 4; ++k) {
      ExpectFrame(
          frames[k], [&](int x, int y) { return c.at(x, y, offsets[k]); },
          "code " + std::to_string(c.code) + " frame " + std::to_string(k));
    }
    ExpectFrame(frames[4], New, "last");
  }
}

TEST(EffectPixels, FilmOffsets) {
  // H = 100 and n = 4: offsets 0, 25, 50, 75, never 100.
  const int h = 100;
  const core::Bitmap24 oldPicture = Coded(2, h, kOldTag), newPicture = Coded(2, h, kNewTag);
  for (int code : {2, 24}) {
    const auto frames = PlayPeriods(code, Routine::kWhole, oldPicture, newPicture, 0, 4);
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      const int off = 25 * k;
      ExpectFrame(
          frames[k],
          [&](int x, int y) {
            if (code == 2) return y < off ? New(x, y + h - off) : Old(x, y - off);
            return y < h - off ? Old(x, y + off) : New(x, y - (h - off));
          },
          "code " + std::to_string(code) + " offset " + std::to_string(off));
    }
  }
}

TEST(EffectPixels, SlideCloseAndOpenPositions) {
  // W = 10, H = 6, n = 3: half steps 2.5 and 1.5, so the middle frame has s = 2 across and 2 down.
  const core::Bitmap24 oldPicture = Coded(10, 6, kOldTag), newPicture = Coded(10, 6, kNewTag);
  const struct {
    int code;
    Expectation middle;
  } cases[] = {
      {13, [](int x, int y) { return x < 2    ? New(x + 3, y)
                                     : x >= 8 ? New(x - 3, y)
                                              : Old(x, y); }},
      {14, [](int x, int y) { return y < 2    ? New(x, y + 1)
                                     : y >= 4 ? New(x, y - 1)
                                              : Old(x, y); }},
      {15,
       [](int x, int y) {
         const bool cornerX = x < 2 || x >= 8, cornerY = y < 2 || y >= 4;
         if (!cornerX || !cornerY) return Old(x, y);
         return New(x < 2 ? x + 3 : x - 3, y < 2 ? y + 1 : y - 1);
       }},
      {16, [](int x, int y) { return x < 3    ? Old(x + 2, y)
                                     : x >= 7 ? Old(x - 2, y)
                                              : New(x, y); }},
      {17, [](int x, int y) { return y < 1    ? Old(x, y + 2)
                                     : y >= 5 ? Old(x, y - 2)
                                              : New(x, y); }},
      {18,
       [](int x, int y) {
         const bool inX = x < 3 || x >= 7, inY = y < 1 || y >= 5;
         if (!inX || !inY) return New(x, y);
         return Old(x < 3 ? x + 2 : x - 2, y < 1 ? y + 2 : y - 2);
       }},
  };
  for (const auto& c : cases) {
    const auto frames = PlayPeriods(c.code, Routine::kWhole, oldPicture, newPicture, 0, 3);
    ASSERT_EQ(frames.size(), 3u);
    ExpectFrame(frames[0], Old, "first of " + std::to_string(c.code));
    ExpectFrame(frames[1], c.middle, "middle of " + std::to_string(c.code));
    ExpectFrame(frames[2], New, "last of " + std::to_string(c.code));
  }
}

TEST(EffectPixels, FadeAndBlendWeights) {
  // Starting bytes 200 (or 255 for Blend) fading to 0: the byte shows the weight.
  const struct {
    int code;
    Routine routine;
    int n;
    core::Color from, background;
    std::vector<int> bytes;
  } cases[] = {
      // Out with n = 4: alphas 0, 8, 16, 24, 32.
      {4, Routine::kOut, 4, 0xC8C8C8, 0, {200, 150, 100, 50, 0}},
      {4, Routine::kOut, 1, 0xC8C8C8, 0, {200, 0}},
      // In: from the background to New.
      {4, Routine::kIn, 4, 0, 0xC8C8C8, {200, 150, 100, 50, 0}},
      // Blend with n = 3: alphas 0, 10, 21, 32.
      {11, Routine::kWhole, 3, 0xFFFFFF, 0, {255, 175, 87, 0}},
  };
  for (const auto& c : cases) {
    const bool in = c.routine == Routine::kIn;
    const core::Bitmap24 oldPicture = Solid(3, 2, c.from), newPicture = Solid(3, 2, 0);
    const auto frames = PlayPeriods(c.code, c.routine, oldPicture, newPicture, c.background, c.n);
    ASSERT_EQ(frames.size(), c.bytes.size()) << c.code;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const int v = c.bytes[k];
      EXPECT_TRUE(frames[k].SamePixels(Solid(3, 2, core::MakeColor(v, v, v))))
          << "code " << c.code << (in ? " in" : "") << " frame " << k;
    }
  }
}

TEST(BlendPictures, ByteFormulaIncludingRowPadding) {
  const struct {
    int a, c, alpha, expected;
  } cases[] = {{255, 0, 16, 127}, {0, 255, 16, 127},   {200, 100, 32, 100}, {200, 100, 0, 200},
               {1, 2, 31, 1},     {255, 255, 17, 255}, {90, 10, 40, 10},    {90, 10, -3, 90}};
  for (const auto& t : cases) {
    // One pixel wide: three colour bytes and one byte of padding per row.
    core::Bitmap24 a(1, 2), c(1, 2), work(1, 2);
    std::fill(a.Bits(), a.Bits() + a.ByteSize(), std::uint8_t(t.a));
    std::fill(c.Bits(), c.Bits() + c.ByteSize(), std::uint8_t(t.c));
    BlendPictures(a, c, t.alpha, work);
    for (std::size_t i = 0; i < work.ByteSize(); ++i)
      EXPECT_EQ(work.Bits()[i], t.expected) << t.a << " " << t.c << " " << t.alpha << " #" << i;
  }
}

TEST(BlendPictures, EveryWeightMatchesTheFormulaOnNoise) {
  const core::Bitmap24 a = lumora::test::Noise(37, 5, 1), c = lumora::test::Noise(37, 5, 2);
  for (int alpha = 0; alpha <= 32; ++alpha) {
    core::Bitmap24 work(37, 5);
    BlendPictures(a, c, alpha, work);
    for (std::size_t i = 0; i < work.ByteSize(); ++i) {
      ASSERT_EQ(work.Bits()[i], (a.Bits()[i] * (32 - alpha) + c.Bits()[i] * alpha) / 32)
          << "alpha " << alpha << " #" << i;
    }
  }
  // In place over the first picture, and over a range of rows only.
  core::Bitmap24 inPlace = a;
  BlendPictures(inPlace, c, 16, inPlace);
  core::Bitmap24 expected(37, 5);
  BlendPictures(a, c, 16, expected);
  EXPECT_TRUE(inPlace.SamePixels(expected));
  core::Bitmap24 rows = a;
  BlendPictures(a, c, 32, rows, 1, 3);
  for (int y = 0; y < 5; ++y) {
    const core::Bitmap24& from = y == 1 || y == 2 ? c : a;
    EXPECT_EQ(std::vector<std::uint8_t>(rows.Row(y), rows.Row(y) + rows.Stride()),
              std::vector<std::uint8_t>(from.Row(y), from.Row(y) + from.Stride()))
        << y;
  }
  core::Bitmap24 other(36, 5);
  EXPECT_THROW(BlendPictures(a, other, 8, other), std::invalid_argument);
}

TEST(EffectPixels, CutterBands) {
  // W = 10, H = 20, n = 12: 2 unchanged periods, then s = 2 steps per band of 4 rows (the band at
  // the bottom edge is 16..19), p = 5.
  const core::Bitmap24 oldPicture = Coded(10, 20, kOldTag), newPicture = Coded(10, 20, kNewTag);
  const auto band = [](int code, int q) {
    const int top = code == 5 ? (5 - q) * 4 : (q - 1) * 4;
    return std::pair{top, top + 4};
  };
  for (int code : {5, 27}) {
    SCOPED_TRACE("code " + std::to_string(code));
    const auto out = PlayPeriods(code, Routine::kOut, oldPicture, newPicture, kBackground, 12);
    ASSERT_EQ(out.size(), 12u);
    ExpectFrame(out[0], Old, "lead");
    ExpectFrame(out[1], Old, "lead");
    const auto [b1, e1] = band(code, 1);
    const auto [b2, e2] = band(code, 2);
    // First band, first step: background over its right half.
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool gone = y >= b1 && y < e1 && x >= 5;
        EXPECT_EQ(out[2].Pixel(x, y) == kBackground, gone) << x << "," << y;
      }
    }
    // Second band, first step: background on the left half, the band's left half thrown right.
    for (int y = b2; y < e2; ++y) {
      for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(out[4].Pixel(x, y), x < 5 ? kBackground : core::MakeColor(x - 5, y, kOldTag))
            << x << "," << y;
      }
    }
    EXPECT_TRUE(out[11].SamePixels(Solid(10, 20, kBackground)));

    // In: odd bands slide in from the right, even bands from the left.
    const auto in = PlayPeriods(code, Routine::kIn, oldPicture, newPicture, kBackground, 12);
    ASSERT_EQ(in.size(), 12u);
    EXPECT_TRUE(in[1].SamePixels(Solid(10, 20, kBackground)));
    EXPECT_EQ(in[2].Pixel(4, b1), kBackground);
    EXPECT_EQ(in[2].Pixel(5, b1), core::MakeColor(0, b1, kNewTag));
    EXPECT_EQ(in[4].Pixel(4, b2), core::MakeColor(9, b2, kNewTag));
    EXPECT_EQ(in[4].Pixel(5, b2), kBackground);
    EXPECT_EQ(in[5].Pixel(5, b2), core::MakeColor(5, b2, kNewTag));
  }
}

TEST(EffectPixels, JelousyStrips) {
  // H = 100: slats of 20 rows. In with n = 5: x = 4, strips of Round(4.5) = 4 rows from each
  // slat's top. Out with n = 4: x = 5, strips from y down to Round(y + 5.5), which is y + 6 for
  // y = 0 but 10 for y = 5 (halves go to the even neighbour).
  const core::Bitmap24 oldPicture = Solid(3, 100, kRedOld), newPicture = Solid(3, 100, kGreenNew);
  auto strips = [](int height) {
    std::vector<int> rows;
    for (int top = 0; top < 100; top += 20) {
      for (int y = top; y < top + height; ++y)
        rows.push_back(y);
    }
    return rows;
  };
  const auto in = PlayPeriods(6, Routine::kIn, oldPicture, newPicture, kBackground, 5);
  EXPECT_EQ(RowsOfColor(in[0], 1, kGreenNew), strips(4));
  EXPECT_EQ(RowsOfColor(in[1], 1, kGreenNew), strips(8));
  const auto out = PlayPeriods(6, Routine::kOut, oldPicture, newPicture, kBackground, 4);
  EXPECT_EQ(RowsOfColor(out[0], 1, kBackground), strips(6));
  EXPECT_EQ(RowsOfColor(out[1], 1, kBackground), strips(10));
}

TEST(EffectPixels, WindowBlindsSlatCounts) {
  // k slats take L = Round(H / k) + k units. With n - 2 = L frames every frame adds one unit;
  // after two units slat 1 shows its first two rows and slat 2 its first row, at Round(H / k).
  const struct {
    int height, slats, secondTop, units;
  } cases[] = {{199, 10, 20, 30}, {200, 20, 10, 30}, {1000, 20, 50, 70}, {1001, 30, 33, 63}};
  for (const auto& c : cases) {
    const int units = c.units;
    const core::Bitmap24 oldPicture = Solid(2, c.height, kRedOld);
    const core::Bitmap24 newPicture = Solid(2, c.height, kGreenNew);
    const auto frames = PlayPeriods(21, Routine::kWhole, oldPicture, newPicture, 0, units + 2);
    ASSERT_EQ(frames.size(), std::size_t(units + 2)) << c.height;
    EXPECT_EQ(RowsOfColor(frames[2], 0, kGreenNew), (std::vector<int>{0, 1, c.secondTop}))
        << c.height;
    // The last slat starts on unit k and opens fully on unit L - 1 here.
    EXPECT_TRUE(frames[units - 1].SamePixels(newPicture)) << c.height;
    EXPECT_FALSE(frames[units - 2].SamePixels(newPicture)) << c.height;
  }
}

TEST(EffectPixels, FallingBarsOnA288RowPicture) {
  // 20 bars of 14.4 rows; the top bar needs m = 24 units to fall 300 >= 288 rows, so L = 44;
  // with n = 46 each frame adds one unit.
  const core::Bitmap24 oldPicture = Coded(2, 288, kOldTag);
  const core::Bitmap24 newPicture = Solid(2, 288, kGreenNew);
  const auto frames = PlayPeriods(22, Routine::kWhole, oldPicture, newPicture, 0, 46);
  ASSERT_EQ(frames.size(), 46u);
  ExpectFrame(frames[0], Old, "first");
  // Unit 1: the bottom bar (rows 274..287) drops one row.
  EXPECT_EQ(RowsOfColor(frames[1], 0, kGreenNew), (std::vector<int>{274}));
  // Unit 2: it drops two more; the bar above (259..273) starts with one.
  EXPECT_EQ(RowsOfColor(frames[2], 0, kGreenNew), (std::vector<int>{259, 275, 276}));
  // Unit 42: the top bar, moving since unit 20, has fallen 1 + ... + 23 = 276 rows.
  for (int y = 0; y < 288; ++y) {
    const core::Color expected = y >= 276 ? core::MakeColor(0, y - 276, kOldTag) : kGreenNew;
    ASSERT_EQ(frames[42].Pixel(0, y), expected) << y;
  }
  EXPECT_TRUE(frames[43].SamePixels(newPicture));
  EXPECT_TRUE(frames[45].SamePixels(newPicture));
}

TEST(EffectPixels, SnakeOrder) {
  // 10 x 10 pictures: cells of 2 x 2. n = 25 shows each step for one period.
  const core::Bitmap24 oldPicture = Solid(10, 10, kRedOld), newPicture = Solid(10, 10, kGreenNew);
  const struct {
    int code, step, column, row;  // the cell a step covers, columns and rows from 1
  } cases[] = {{10, 0, 1, 1}, {10, 1, 2, 1}, {10, 4, 5, 1}, {10, 5, 5, 2}, {10, 24, 5, 5},
               {26, 0, 5, 5}, {26, 1, 4, 5}, {26, 5, 1, 4}, {26, 24, 1, 1}};
  for (Routine routine : {Routine::kOut, Routine::kIn}) {
    for (int code : {10, 26}) {
      const auto frames = PlayPeriods(code, routine, oldPicture, newPicture, kBackground, 25);
      ASSERT_EQ(frames.size(), 25u);
      const core::Color fresh = routine == Routine::kOut ? kBackground : kGreenNew;
      for (const auto& c : cases) {
        if (c.code != code) continue;
        const core::Bitmap24& before = c.step == 0 ? frames[0] : frames[c.step - 1];
        std::set<std::pair<int, int>> changed;
        for (int y = 0; y < 10; ++y) {
          for (int x = 0; x < 10; ++x) {
            const bool isFresh = frames[c.step].Pixel(x, y) == fresh;
            if (isFresh && (c.step == 0 || before.Pixel(x, y) != fresh)) changed.insert({x, y});
          }
        }
        const int x0 = 2 * (c.column - 1), y0 = 2 * (c.row - 1);
        EXPECT_EQ(changed, (std::set<std::pair<int, int>>{
                               {x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}}))
            << "code " << code << " step " << c.step;
      }
    }
  }
}

TEST(EffectPixels, BlockUncoversOneBlockPerStepInRandomOrder) {
  const core::Bitmap24 oldPicture = Solid(10, 10, kRedOld), newPicture = Solid(10, 10, kGreenNew);
  auto order = [&](std::uint32_t seed) {
    core::SeedRandom(seed);
    // n = 50: every step is listed for two periods.
    const auto frames = PlayPeriods(7, Routine::kWhole, oldPicture, newPicture, 0, 50);
    EXPECT_EQ(frames.size(), 50u);
    std::vector<int> blocks;
    for (std::size_t k = 0; k + 1 < frames.size(); k += 2) {
      EXPECT_TRUE(frames[k].SamePixels(frames[k + 1])) << k;
      // The blocks (of 2 x 2 pixels) uncovered so far; exactly one more each step.
      std::set<int> shown;
      for (int b = 0; b < 25; ++b) {
        const int x = 2 * (b % 5), y = 2 * (b / 5);
        const bool any = frames[k].Pixel(x, y) == kGreenNew;
        EXPECT_EQ(frames[k].Pixel(x + 1, y + 1) == kGreenNew, any);
        if (any) shown.insert(b);
      }
      EXPECT_EQ(shown.size(), k / 2 + 1);
      for (int b : blocks)
        EXPECT_TRUE(shown.count(b)) << b;
      for (int b : shown) {
        if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
      }
    }
    return blocks;
  };
  const std::vector<int> first = order(1);
  EXPECT_EQ(first.size(), 25u);
  EXPECT_EQ(order(1), first);
  EXPECT_NE(order(2), first);
}

}  // namespace
}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Resample.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

// A one-row grey picture from its values, and the values of a row back.
Bitmap24 GreyRow(const std::vector<int>& values) {
  // Red, green and blue are equal, so RowValues can read red alone.
  Bitmap24 b(static_cast<int>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    b.SetPixel(static_cast<int>(i), 0, MakeColor(values[i], values[i], values[i]));
  }
  return b;
}
std::vector<int> RowValues(const Bitmap24& b) {
  std::vector<int> v;
  for (int x = 0; x < b.Width(); ++x)
    v.push_back(RedOf(b.Pixel(x, 0)));
  return v;
}

TEST(StretchHalftone, AveragesAreasWhenShrinkingAndInterpolatesWhenEnlarging) {
  // For 3 to 2, each target pixel covers 1.5 source pixels: (0 + 0.5 * 90) / 1.5 = 30 and (0.5 *
  // 90 + 180) / 1.5 = 150. For 2 to 4, the target centres fall at source positions -0.25, 0.25,
  // 0.75 and 1.25. Clamped and interpolated, these give 10, 12.5 rounded to 13, 17.5 rounded to
  // 18, and 20.
  const struct {
    std::vector<int> source;
    int width;
    std::vector<int> expected;
  } cases[] = {
      {{0, 0, 255, 255}, 2, {0, 255}},     // whole pixels per target pixel
      {{0, 90, 180}, 2, {30, 150}},        // half a pixel shared
      {{0, 100, 200, 50, 250}, 1, {120}},  // all into one
      {{10, 20}, 4, {10, 13, 18, 20}},     // linear between centres, clamped ends
      {{7, 99, 180}, 3, {7, 99, 180}},     // same size: a copy
  };
  for (const auto& c : cases) {
    const Bitmap24 out = ResizeHalftone(GreyRow(c.source), c.width, 1);
    EXPECT_EQ(RowValues(out), c.expected) << "to width " << c.width;
  }
}

TEST(StretchHalftone, AveragesInBothDirectionsAndKeepsSolidColours) {
  Bitmap24 checker(2, 2);
  checker.SetPixel(0, 0, 0xFFFFFF);
  checker.SetPixel(1, 1, 0xFFFFFF);
  // Two white and two black pixels average to 127.5, and the expected 0x80 shows that the half
  // rounds up.
  EXPECT_EQ(ResizeHalftone(checker, 1, 1).Pixel(0, 0), 0x808080u);

  // The sizes mix shrinking and enlarging, including both at once on the two axes (3 by 700).
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {640, 480}, {3, 700}};
  for (auto [w, h] : sizes) {
    Bitmap24 solid(13, 9);
    solid.Fill(0x123456);
    const Bitmap24 out = ResizeHalftone(solid, w, h);
    // Samples about five rows and five columns per axis instead of every pixel.
    for (int y = 0; y < h; y += std::max(1, h / 5)) {
      for (int x = 0; x < w; x += std::max(1, w / 5))
        ASSERT_EQ(out.Pixel(x, y), 0x123456u);
    }
  }
  const Bitmap24 noise = test::Noise(33, 17);
  EXPECT_TRUE(ResizeHalftone(noise, 33, 17).SamePixels(noise));
}

TEST(StretchHalftone, ClipsToTheTargetAndDrawsTheSamePixelsAsUnclipped) {
  const Bitmap24 source = test::Noise(40, 30, 7);
  // Drawn whole into a big canvas, then partly outside a small one; the overlap must agree.
  Bitmap24 whole(100, 100);
  // A 63 by 48 target area in a canvas large enough to hold all of it.
  StretchHalftone(source, whole, {10, 10, 73, 58});
  Bitmap24 small(30, 30);
  small.Fill(0xABCDEF);
  // Moving by (-30, -30) maps small (x, y) to whole (x + 30, y + 30). The 63-wide area covers
  // every column of small but ends at row 28, so rows 28 and 29 keep the fill colour.
  StretchHalftone(source, small, {-20, -20, 43, 28});  // same rectangle moved by (-30, -30)
  bool same = true;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool inside = y < 28;  // the rectangle ends at row 28 of `small`
      const Color expected = inside ? whole.Pixel(x + 30, y + 30) : 0xABCDEF;
      same = same && small.Pixel(x, y) == expected;
    }
  }
  if (!same) test::KeepArtifact(small, "clipped-stretch");
  EXPECT_TRUE(same);

  Bitmap24 untouched(5, 5);
  // The calls use an area entirely outside the target, a zero-width area, and an empty source, and
  // none of them may write any pixel.
  StretchHalftone(source, untouched, {6, 6, 20, 20});
  StretchHalftone(source, untouched, {0, 0, 0, 5});
  StretchHalftone(Bitmap24(), untouched, {0, 0, 5, 5});
  EXPECT_TRUE(untouched.SamePixels(Bitmap24(5, 5)));
}

TEST(RotateQuarters, MovesEveryPixelByTheQuarterTurnMapping) {
  const Bitmap24 t = test::Noise(3, 2, 11);
  const int w = 3, h = 2;
  for (int q : {0, 1, 2, 3}) {
    const Bitmap24 r = RotateQuarters(t, q);
    // Odd quarter turns swap width and height.
    ASSERT_EQ(r.Width(), q % 2 ? h : w);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int cx = x, cy = y;
        // For example, in the 3 by 2 source, pixel (2, 0) lands at (0, 0) after one quarter turn.
        if (q == 1) cx = y, cy = w - 1 - x;
        if (q == 2) cx = w - 1 - x, cy = h - 1 - y;
        if (q == 3) cx = h - 1 - y, cy = x;
        EXPECT_EQ(r.Pixel(cx, cy), t.Pixel(x, y)) << "q=" << q << " x=" << x << " y=" << y;
      }
    }
  }
  EXPECT_TRUE(RotateQuarters(t, 4).SamePixels(t));
  // Turn counts wrap modulo 4, including negative ones, so -1 equals 3.
  EXPECT_TRUE(RotateQuarters(t, -1).SamePixels(RotateQuarters(t, 3)));
  EXPECT_TRUE(RotateQuarters(Bitmap24(1, 1), 1).SamePixels(Bitmap24(1, 1)));
}

}  // namespace
}  // namespace lumora::core

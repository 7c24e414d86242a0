// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/Bitmap24.h"
#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

// A 3-pixel row holds 9 bytes of colour, and rounding up to the next multiple of 4 gives the
// stride of 12. Row(0)[9] is the first byte after the three pixels of row 0. The test expects Fill
// to leave it at zero.
TEST(Bitmap24, StoresColourValuesAsBlueGreenRedWithPaddedRows) {
  Bitmap24 b(3, 2);
  EXPECT_EQ(b.Stride(), 12);  // 9 bytes of pixels padded to 12
  b.Fill(0x00332211);         // red 0x11, green 0x22, blue 0x33
  EXPECT_EQ(b.Row(1)[0], 0x33);
  EXPECT_EQ(b.Row(1)[1], 0x22);
  EXPECT_EQ(b.Row(1)[2], 0x11);
  EXPECT_EQ(b.Pixel(2, 1), 0x00332211u);
  EXPECT_EQ(b.Row(0)[9], 0) << "padding stays untouched";

  // Widths 1 to 5 need 3, 6, 9, 12 and 15 bytes of colour, which covers every remainder modulo 4,
  // so each of them must round up.
  for (int w : {1, 2, 3, 4, 5})
    EXPECT_EQ(Bitmap24::StrideFor(w) % 4, 0) << w;
}

TEST(Bitmap24, FillRectClipsToTheBitmap) {
  Bitmap24 b(4, 4);
  // The four values read as left, top, right and bottom, with right and bottom exclusive. Clipped
  // to the 4 by 4 bitmap this covers columns 0 and 1 of rows 2 and 3, which is why (2, 3) and (0,
  // 1) stay black.
  b.FillRect({-5, 2, 2, 99}, 0xFFFFFF);
  EXPECT_EQ(b.Pixel(0, 2), 0xFFFFFFu);
  EXPECT_EQ(b.Pixel(1, 3), 0xFFFFFFu);
  EXPECT_EQ(b.Pixel(2, 3), 0u);
  EXPECT_EQ(b.Pixel(0, 1), 0u);
}

TEST(Bitmap24, RefusesNegativeAndGiantSizes) {
  // A negative size is an argument error, while a size whose byte count will not fit is a length
  // error. For example, a stride of 300000 times 100000 rows, or three bytes times INT_MAX, cannot
  // be held.
  EXPECT_THROW(Bitmap24(-1, 5), std::invalid_argument);
  EXPECT_THROW(Bitmap24(100000, 100000), std::length_error);
  EXPECT_THROW(Bitmap24(INT_MAX, 1), std::length_error);
  // A zero width with a nonzero height is accepted and counts as empty, rather than throwing.
  EXPECT_TRUE(Bitmap24(0, 7).IsEmpty());
}

class BmpRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BmpRoundTrip, WritesBottomUp24BitAndReadsBackTheSamePixels) {
  const auto [w, h] = GetParam();
  // The seed comes from the size, so each case gets different noise; for (2, 3) it is 2 * 31 + 3 =
  // 65.
  const Bitmap24 original = test::Noise(w, h, static_cast<unsigned>(w * 31 + h));
  const std::vector<std::uint8_t> file = EncodeBmp(original);
  // 54 is the 14-byte file header plus the 40-byte info header, with no palette. For (5, 4) this
  // gives 54 + 16 * 4 = 118 bytes.
  ASSERT_EQ(file.size(), 54u + static_cast<std::size_t>(Bitmap24::StrideFor(w)) * h);
  // Offset 28 is 14 bytes of file header plus 14 bytes into the info header.
  EXPECT_EQ(file[28], 24);  // bits per pixel
  // The first stored row is the picture's bottom row.
  EXPECT_EQ(std::memcmp(file.data() + 54, original.Row(h - 1), w * 3), 0);
  EXPECT_TRUE(DecodeBmp(file.data(), file.size()).SamePixels(original));

  // Written straight from the rows, the file holds the same bytes.
  test::ScratchDir dir;
  // Writing to disk must produce exactly the bytes of EncodeBmp, so both paths share one layout.
  WriteBmpFile(dir.File("frame.bmp"), original);
  EXPECT_EQ(ReadFileBytes(dir.File("frame.bmp")), file);
}

// The widths 1, 2, 3, 5 and 17 need 1, 2, 3, 1 and 1 padding bytes per row, so every padding
// amount is covered.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpRoundTrip,
                         ::testing::Values(std::pair{1, 1}, std::pair{2, 3}, std::pair{3, 2},
                                           std::pair{5, 4}, std::pair{17, 9}));

// Builds a BMP file by hand: info header of `infoSize` bytes, then extra (masks or palette).
struct BmpBuilder {
  // 12 selects the 16-bit core layout in Build; any other value writes the 32-bit info fields.
  int infoSize = 40;
  std::int32_t width = 2, height = 2;
  int bpp = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint8_t> extra;
  std::vector<std::uint8_t> pixels;

  // Writes the low n bytes of x at `at`, least significant byte first. The caller must already
  // have sized v to hold at + n bytes.
  static void Put(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x, int n) {
    for (int i = 0; i < n; ++i)
      v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
  }
  std::vector<std::uint8_t> Build() const {
    // This offset is both the length of the header part and the pixel offset stored at byte 10.
    const std::size_t offset = 14 + infoSize + extra.size();
    std::vector<std::uint8_t> f(offset, 0);
    f[0] = 'B', f[1] = 'M';
    Put(f, 2, static_cast<std::uint32_t>(offset + pixels.size()), 4);
    Put(f, 10, static_cast<std::uint32_t>(offset), 4);
    Put(f, 14, static_cast<std::uint32_t>(infoSize), 4);
    // The core header has 16-bit width and height fields and no compression or palette-count
    // fields.
    if (infoSize == 12) {
      Put(f, 18, static_cast<std::uint32_t>(width), 2);
      Put(f, 20, static_cast<std::uint32_t>(height), 2);
      Put(f, 22, 1, 2);
      Put(f, 24, static_cast<std::uint32_t>(bpp), 2);
    } else {
      // The fields this code does not set, between offsets 34 and 45 and after 50, stay zero from
      // the vector's initial fill.
      Put(f, 18, static_cast<std::uint32_t>(width), 4);
      Put(f, 22, static_cast<std::uint32_t>(height), 4);
      Put(f, 26, 1, 2);
      Put(f, 28, static_cast<std::uint32_t>(bpp), 2);
      Put(f, 30, compression, 4);
      Put(f, 46, colorsUsed, 4);
    }
    // Masks or palette entries sit straight after the info header and before the pixels.
    std::copy(extra.begin(), extra.end(), f.begin() + 14 + infoSize);
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
  }
};

// The 2 by 2 picture every layout below encodes: red, green on top; blue, white below.
void ExpectTwoByTwo(const std::vector<std::uint8_t>& file) {
  const Bitmap24 b = DecodeBmp(file.data(), file.size());
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 0), test::kRed);
  EXPECT_EQ(b.Pixel(1, 0), test::kGreen);
  EXPECT_EQ(b.Pixel(0, 1), test::kBlue);
  EXPECT_EQ(b.Pixel(1, 1), test::kWhite);
}

TEST(BmpRead, AcceptsTheCommonLayouts) {
  {
    SCOPED_TRACE("24 bits, top-down");
    BmpBuilder b;
    // A negative height stores the top row first. Each row is two BGR pixels plus 2 padding bytes:
    // red and green, then blue and white.
    b.height = -2;
    b.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    ExpectTwoByTwo(b.Build());
  }
  {
    SCOPED_TRACE("32 bits, plain");
    BmpBuilder b;
    b.bpp = 32;
    // Bottom-up with 4 bytes per pixel (blue, green, red, unused), so the rows need no padding and
    // the blue/white row comes first.
    b.pixels = {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    ExpectTwoByTwo(b.Build());
  }
  {
    SCOPED_TRACE("32 bits with masks, red in the low byte");
    BmpBuilder b;
    b.bpp = 32;
    // Compression 3 takes the three 32-bit masks in extra: red 0xFF, green 0xFF00, blue 0xFF0000.
    // So the first pixel {0, 0, 255, 0} is blue.
    b.compression = 3;
    b.extra = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    b.pixels = {0, 0, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    ExpectTwoByTwo(b.Build());
  }
  {
    SCOPED_TRACE("16 bits, 5-6-5 masks");
    BmpBuilder b;
    b.bpp = 16;
    b.compression = 3;
    // The masks are red 0xF800, green 0x07E0 and blue 0x001F. Read little-endian, the pixels are
    // 0x001F blue, 0xFFFF white, 0xF800 red and 0x07E0 green, bottom row first.
    b.extra = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    b.pixels = {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07};
    ExpectTwoByTwo(b.Build());
  }
  {
    SCOPED_TRACE("8 bits with a palette");
    BmpBuilder b;
    b.bpp = 8;
    // Four palette entries of blue, green, red and unused bytes. Each 2-byte row is padded to 4,
    // and the bottom row's indexes 2 and 3 pick blue and white.
    b.colorsUsed = 4;
    b.extra = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};  // red green blue white
    b.pixels = {2, 3, 0, 0, 0, 1, 0, 0};
    ExpectTwoByTwo(b.Build());
  }
  {
    SCOPED_TRACE("OS/2 core header, 24 bits");
    BmpBuilder b;
    // The core header keeps the default 24 bits and bottom-up rows padded to 8 bytes.
    b.infoSize = 12;
    b.pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    ExpectTwoByTwo(b.Build());
  }
}

TEST(BmpRead, RefusesDamagedFilesWithAnError) {
  BmpBuilder good;
  good.pixels.assign(16, 0);
  const std::vector<std::uint8_t> base = good.Build();
  // Copies the valid file and overwrites n little-endian bytes at one offset, so each case breaks
  // exactly one field.
  auto with = [&base](std::size_t at, std::uint32_t value, int n) {
    std::vector<std::uint8_t> f = base;
    BmpBuilder::Put(f, at, value, n);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"only the magic", {'B', 'M'}},
      {"wrong magic", with(0, 'X', 1)},
      {"header size 0", with(14, 0, 4)},
      {"header size beyond the file", with(14, 4000, 4)},
      {"width 0", with(18, 0, 4)},
      {"negative width", with(18, 0xFFFFFFFE, 4)},
      {"height INT_MIN", with(22, 0x80000000u, 4)},
      {"bit depth 7", with(28, 7, 2)},
      {"RLE compression", with(30, 1, 4)},
      {"pixels start beyond the end", with(10, 9999, 4)},
      {"pixel data cut short", std::vector<std::uint8_t>(base.begin(), base.end() - 3)},
      {"giant size, tiny file", with(22, 60000, 4)},
  };
  BmpBuilder paletted;
  paletted.bpp = 8;
  paletted.pixels.assign(8, 0);
  // An 8-bit file built with no bytes between the header and the pixels, so there are no palette
  // entries to look up.
  std::vector<std::uint8_t> noPalette = paletted.Build();
  cases.push_back({"palette missing", noPalette});
  BmpBuilder huge;
  huge.width = 100000;
  huge.height = 100000;
  // 100000 rows of 300000 bytes each, with no pixel data behind them.
  cases.push_back({"size beyond the file", huge.Build()});

  for (const Case& c : cases) {
    // Every case must throw std::runtime_error or a type derived from it, never crash or return a
    // bitmap.
    EXPECT_THROW(DecodeBmp(c.file.data(), c.file.size(), c.what), std::runtime_error) << c.what;
  }
}

}  // namespace
}  // namespace lumora::core

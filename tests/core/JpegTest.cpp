// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "core/Jpeg.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

// Average absolute difference per channel; a JPEG of a smooth picture stays well below 3.
double MeanError(const Bitmap24& a, const Bitmap24& b) {
  // Assumes a and b have the same size. It compares only the 3 * width colour bytes of each row,
  // so row padding is not counted.
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width() * 3; ++x)
      sum += std::abs(a.Row(y)[x] - b.Row(y)[x]);
  }
  // Dividing by 3 * width * height gives the mean over every channel of every pixel.
  return sum / (a.Width() * 3.0 * a.Height());
}

TEST(Jpeg, EncodesBaselineAtQuality90AndDecodesBackClosely) {
  const Bitmap24 original = test::Gradient(101, 37);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(original);
  EXPECT_TRUE(test::JpegIsBaseline(jpeg));
  // The standard luminance table starts at 16; quality 90 scales it by 0.2 to 3.
  EXPECT_EQ(test::JpegFirstQuantizer(jpeg), 3);
  const JpegInfo info = ReadJpegInfo(jpeg.data(), jpeg.size());
  EXPECT_EQ(info.width, 101);
  EXPECT_EQ(info.height, 37);
  const Bitmap24 back = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_EQ(back.Width(), 101);
  EXPECT_LT(MeanError(original, back), 3.0);
}

// Each scaled size rounds up. For example 101 / 2 = 50.5 gives 51, 37 / 4 = 9.25 gives 10, 101 / 8
// gives 13 and 37 / 8 gives 5.
TEST(Jpeg, DecodesAtEachDctScaleRoundingSizesUp) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(test::Quadrants(101, 37));
  const struct {
    int denominator, width, height;
  } cases[] = {{1, 101, 37}, {2, 51, 19}, {4, 26, 10}, {8, 13, 5}};
  for (const auto& c : cases) {
    // Sizes and corner colours must hold with the fast flag both off and on.
    for (bool fast : {false, true}) {
      const Bitmap24 b = DecodeJpeg(jpeg.data(), jpeg.size(), c.denominator, fast);
      EXPECT_EQ(b.Width(), c.width) << c.denominator;
      EXPECT_EQ(b.Height(), c.height) << c.denominator;
      EXPECT_EQ(JpegScaledSize(101, c.denominator), c.width);
      // The quarters keep their colours at every scale.
      EXPECT_LE(test::ColorDistance(b.Pixel(0, 0), test::kRed), 12);
      EXPECT_LE(test::ColorDistance(b.Pixel(b.Width() - 1, b.Height() - 1), test::kWhite), 12);
    }
  }
  // 3 is not one of the denominators 1, 2, 4 or 8 that the cases above use, and it is refused as
  // an argument error.
  EXPECT_THROW(DecodeJpeg(jpeg.data(), jpeg.size(), 3), std::invalid_argument);
}

// Encodes raw pixels of another pixel format straight through the codec.
std::vector<std::uint8_t> EncodeRaw(const std::vector<std::uint8_t>& pixels, int w, int h,
                                    int format, int subsampling) {
  // Pitch 0 lets TurboJPEG derive the row length from the width and pixel format. The output
  // buffer starts null so the library allocates it, which is why it must be released with tjFree.
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(handle, pixels.data(), w, 0, h, format, &out, &size, subsampling, 95, 0),
            0);
  std::vector<std::uint8_t> result(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return result;
}

TEST(Jpeg, GreyAndCmykPicturesComeOutAsColour) {
  const std::vector<std::uint8_t> grey =
      EncodeRaw(std::vector<std::uint8_t>(16 * 8, 200), 16, 8, TJPF_GRAY, TJSAMP_GRAY);
  const Bitmap24 g = DecodeJpeg(grey.data(), grey.size());
  EXPECT_LE(test::ColorDistance(g.Pixel(5, 5), 0xC8C8C8), 2);

  // Inverted (Adobe) CMYK: c=255 m=0 y=0 k=255 means no cyan ink, full magenta and yellow: red.
  std::vector<std::uint8_t> cmyk;
  // Four bytes per pixel, in the C, M, Y, K order of TJPF_CMYK.
  for (int i = 0; i < 16 * 8; ++i)
    cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  const std::vector<std::uint8_t> red = EncodeRaw(cmyk, 16, 8, TJPF_CMYK, TJSAMP_444);
  const Bitmap24 r = DecodeJpeg(red.data(), red.size());
  EXPECT_LE(test::ColorDistance(r.Pixel(3, 3), test::kRed), 6);
}

TEST(Jpeg, TruncatedDataDecodesAsFarAsItGoesAndGarbageThrows) {
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(test::Noise(128, 128));
  // Half the entropy data is missing, but the dimensions come from the intact headers.
  const std::vector<std::uint8_t> half(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
  const Bitmap24 b = DecodeJpeg(half.data(), half.size());
  EXPECT_EQ(b.Width(), 128);

  // A start marker and an APP0 marker whose length covers only its own two bytes, followed by
  // bytes that are not a marker.
  const std::vector<std::uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x13, 0x37};
  EXPECT_THROW(DecodeJpeg(garbage.data(), garbage.size()), std::runtime_error);
  // A zero length is refused even with a non-null pointer.
  EXPECT_THROW(ReadJpegInfo(garbage.data(), 0), std::runtime_error);
  EXPECT_THROW(EncodeJpeg(Bitmap24()), std::invalid_argument);
}

}  // namespace
}  // namespace lumora::core

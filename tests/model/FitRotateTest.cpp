// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "PictureFixtures.h"
#include "core/Resample.h"
#include "model/PictureFunctions.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

class FitRotateToJpegTest : public ::testing::Test {
 protected:
  // The suite uses four pictures: 3000x2000 JPEG, 800x600 PNG, a 4000x10 sliver and the 64x48
  // quadrants. They are written once and only read afterwards.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::ScratchDir>();
    test::WritePicture(test::Gradient(3000, 2000), scratch_->File("big.jpg"), "jpeg");
    test::WritePicture(test::Gradient(800, 600), scratch_->File("small.png"), "png");
    test::WritePicture(test::Gradient(4000, 10), scratch_->File("sliver.png"), "png");
    test::WritePicture(test::Quadrants(64, 48), scratch_->File("quadrants.png"), "png");
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  static QString File(const char* name) { return QFile::decodeName(scratch_->File(name).c_str()); }

  static std::unique_ptr<test::ScratchDir> scratch_;
};
std::unique_ptr<test::ScratchDir> FitRotateToJpegTest::scratch_;

TEST_F(FitRotateToJpegTest, FitsIntoTheBoxWithoutEverEnlarging) {
  const struct {
    const char* file;
    int boxW, boxH, rotation, width, height;
  } cases[] = {
      {"big.jpg", 1024, 768, 0, 1024, 682},  // 2000 * 1024 / 3000 = 682.67
      {"big.jpg", 1024, 768, 1, 512, 768},   // turned: 2000 x 3000 by 0.256
      {"big.jpg", 1024, 768, 2, 1024, 682},  {"big.jpg", 1024, 768, 3, 512, 768},
      {"small.png", 1024, 768, 0, 800, 600}, {"small.png", 1024, 768, 2, 800, 600},
      {"small.png", 1024, 768, 1, 576, 768},  // turned it is 600 x 800: too high for the box
      {"small.png", 1024, 768, 3, 576, 768}, {"small.png", 1024, 800, 1, 600, 800},
      {"small.png", 800, 600, 0, 800, 600},  {"small.png", 400, 400, 0, 400, 300},
      {"sliver.png", 100, 100, 0, 100, 1},  // 10 * 100 / 4000 rounds to nothing: one row stays
  };
  // The scale is the smaller of box/width and box/height after an odd rotation swaps the sides,
  // never above 1. 800x600 turned is 600x800, and in a 1024x768 box 768/800 = 0.96 gives 576x768.
  // In a 400x400 box, 0.5 gives 400x300.
  for (const auto& c : cases) {
    auto jpeg = FitRotateToJpeg(File(c.file), c.boxW, c.boxH, c.rotation);
    ASSERT_NE(jpeg, nullptr) << c.file;
    EXPECT_TRUE(jpeg->IsJpeg());
    EXPECT_EQ(jpeg->Width(), c.width) << c.file << " rotation " << c.rotation;
    EXPECT_EQ(jpeg->Height(), c.height) << c.file << " rotation " << c.rotation;
  }
}

TEST_F(FitRotateToJpegTest, TurnsCounterClockwiseAndKeepsEveryCorner) {
  using test::kBlue, test::kGreen, test::kRed, test::kWhite;
  // Colours at the result's top-left, top-right, bottom-left and bottom-right.
  const struct {
    int rotation;
    core::Color corners[4];
  } cases[] = {
      {0, {kRed, kGreen, kBlue, kWhite}},
      {1, {kGreen, kWhite, kRed, kBlue}},  // the top-left pixel ends at the bottom-left
      {2, {kWhite, kBlue, kGreen, kRed}},  // ... at the bottom-right
      {3, {kBlue, kRed, kWhite, kGreen}},  // ... at the top-right
  };
  for (const auto& c : cases) {
    // Box 1000 keeps the picture at 64x48, since it is never enlarged, while box 32 halves it to
    // 32x24. The corners must survive both.
    for (int box : {1000, 32}) {  // same size, and halved on the way
      auto jpeg = FitRotateToJpeg(File("quadrants.png"), box, box, c.rotation);
      ASSERT_NE(jpeg, nullptr);
      const core::Bitmap24& p = jpeg->Pixels();
      const int r = p.Width() - 1, b = p.Height() - 1;
      const int xy[4][2] = {{0, 0}, {r, 0}, {0, b}, {r, b}};
      for (int i = 0; i < 4; ++i) {
        // Each corner colour must be within a distance of 16. On failure the picture is kept for
        // inspection.
        EXPECT_LE(test::ColorDistance(p.Pixel(xy[i][0], xy[i][1]), c.corners[i]), 16)
            << "rotation " << c.rotation << " box " << box << " corner " << i << " kept as "
            << test::KeepArtifact(p, "fit-rotation-" + std::to_string(c.rotation));
      }
    }
  }
}

TEST_F(FitRotateToJpegTest, WritesBaselineQuality90AndGivesNoneForAMissingFile) {
  auto jpeg = FitRotateToJpeg(File("small.png"), 320, 240, 1);
  ASSERT_NE(jpeg, nullptr);
  // The output is a baseline JPEG. Its first quantization table value of 3 is what the test
  // expects for quality 90.
  EXPECT_TRUE(test::JpegIsBaseline(jpeg->JpegData()));
  EXPECT_EQ(test::JpegFirstQuantizer(jpeg->JpegData()), 3);
  // A missing file gives nullptr, not an exception. A zero box width is a caller error and throws
  // std::invalid_argument.
  EXPECT_EQ(FitRotateToJpeg(File("nothing-here.jpg"), 320, 240, 0), nullptr);
  EXPECT_THROW(FitRotateToJpeg(File("small.png"), 0, 240, 0), std::invalid_argument);
}

TEST_F(FitRotateToJpegTest, DrawsAJpegAtItsChosenScale) {
  auto picture = LoadPicture(File("big.jpg"));
  ASSERT_NE(picture, nullptr);
  picture->SetJpegScale(4);
  // Only scales the codec offers are accepted, so 4 stays. At scale 4 the 3000x2000 picture loads
  // as 750x500.
  picture->SetJpegScale(3);  // ignored: not a scale the codec offers
  EXPECT_EQ(picture->JpegScale(), 4);
  ASSERT_EQ(picture->Width(), 750);
  ASSERT_EQ(picture->Height(), 500);
  core::Bitmap24 target(750, 500);
  // Drawn into a target of its own size, the pixels are copied unchanged.
  StretchDrawHalftone(target, *picture, {0, 0, 750, 500});
  EXPECT_TRUE(target.SamePixels(picture->Pixels()));

  core::Bitmap24 half(100, 100);
  // Drawn into part of a target, the result equals core::StretchHalftone on the picture's pixels
  // with the same rectangle.
  StretchDrawHalftone(half, *picture, {10, 20, 85, 70});
  core::Bitmap24 expected(100, 100);
  core::StretchHalftone(picture->Pixels(), expected, {10, 20, 85, 70});
  EXPECT_TRUE(half.SamePixels(expected));
}

}  // namespace
}  // namespace lumora::model

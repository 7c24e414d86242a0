// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails: the fitting rules as numbers, then built thumbnails of generated pictures.
#include <gtest/gtest.h>

#include <QFile>

#include "PictureFixtures.h"
#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "model/ThumbPic.h"
#include "model/ThumbnailFit.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

using test::ExpectColours, test::Solid, test::kBlue, test::kGreen, test::kRed, test::kWhite;
constexpr core::Color kFill = 0xE0E0E0, kGrey = 0x808080;

TEST(ThumbnailFit, JpegScaleStepsDownToAQuarterAtMost) {
  const struct {
    QSize full, box;
    bool fast;
    int scale;
  } cases[] = {
      {{2048, 1536}, {115, 86}, true, 4},  // 512 x 384 at a quarter, still larger: no eighth
      {{2048, 1536}, {115, 86}, false, 1}, {{6000, 4000}, {96, 76}, true, 4},
      {{200, 150}, {115, 86}, true, 2},  // half is 100 x 75: fits
      {{230, 100}, {115, 86}, true, 2},  // half is exactly 115 wide
      {{231, 100}, {115, 86}, true, 4},  // half rounds up to 116: too wide
      {{100, 50}, {115, 86}, true, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThumbnailJpegScale(c.full, c.box, c.fast), c.scale)
        << c.full.width() << "x" << c.full.height();
  }
}

TEST(ThumbnailFit, PlainRule) {
  const struct {
    QSize picture, box;
    bool enlarge;
    QSize drawn;
  } cases[] = {
      {{512, 384}, {115, 86}, false, {115, 86}},  // 4.45 is not above 4.47: the height rules
      {{100, 50}, {115, 86}, false, {100, 50}},   // fits: own size
      {{100, 50}, {86, 115}, false, {86, 43}},    // the turned box
      {{100, 50}, {115, 86}, true, {115, 58}},    // enlarged: 57.5 rounds to even 58
      {{200, 100}, {100, 50}, false, {100, 50}},  // equal ratios: the height rules
      {{300, 100}, {100, 50}, false, {100, 33}},
      {{0, 10}, {100, 50}, true, {0, 0}},  // an empty picture draws nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitPlain(c.picture, c.box, c.enlarge), c.drawn)
        << c.picture.width() << "x" << c.picture.height() << " into " << c.box.width() << "x"
        << c.box.height();
  }
}

TEST(ThumbnailFit, Display4x3Rule) {
  const struct {
    QSize picture, frame, drawn;
  } cases[] = {
      {{1600, 1200}, {480, 576}, {480, 576}},  // k = 1.6, m = 1920: a = Round(1600 * 576 / 1920)
      {{100, 100}, {480, 576}, {100, 160}},    // fits once stretched: stays small
      {{432, 576}, {480, 576}, {270, 576}},    // m = Round(921.6) = 922 is too high
      {{640, 480}, {640, 480}, {640, 480}},    // square pixels: the plain fit
      {{1600, 1200}, {0, 576}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitDisplay4x3(c.picture, c.frame), c.drawn)
        << c.picture.width() << "x" << c.picture.height();
  }
}

class Thumbnails : public ::testing::Test {
 protected:
  QString Write(const core::Bitmap24& picture, const std::string& name) {
    return test::WriteNamedPicture(picture, scratch_.Path(), name);
  }
  test::ScratchDir scratch_;
};

TEST_F(Thumbnails, LargeJpegFillsTheFilmStripBox) {
  TFileThumbPic s;
  s.SetThumbSize(115, 86);
  s.SetBackgroundColor(kBlue);
  s.SetFileName(Write(Solid(2048, 1536, kRed), "large.jpg"));
  const core::Bitmap24& t = s.GetThumbnail();
  EXPECT_EQ(s.PictureSize(), QSize(2048, 1536));  // the full size, whatever the decoding scale
  EXPECT_EQ(t.Width(), 115);
  EXPECT_EQ(t.Height(), 86);
  ExpectColours(t, {{0, 0, kRed}, {114, 0, kRed}, {0, 85, kRed}, {114, 85, kRed}}, "large", 4);
}

TEST_F(Thumbnails, SmallPictureIsCentredAtItsOwnSizeAndTurnedWhenRotated) {
  TFileThumbPic s;
  s.SetThumbSize(115, 86);
  s.SetBackgroundColor(kBlue);
  s.SetFileName(Write(Solid(100, 50, kRed), "small.png"));
  ExpectColours(s.GetThumbnail(),
                {{7, 18, kRed},
                 {106, 67, kRed},
                 {6, 18, kBlue},
                 {7, 17, kBlue},
                 {107, 67, kBlue},
                 {106, 68, kBlue}},
                "small");
  s.RotateCounterClockwise();  // fitted into 86 x 115: 86 x 43, turned 43 x 86 at (36, 0)
  ExpectColours(s.GetThumbnail(), {{36, 0, kRed}, {78, 85, kRed}, {35, 0, kBlue}, {79, 85, kBlue}},
                "small-turned");
}

TEST_F(Thumbnails, RotationTurnsThePictureCounterClockwise) {
  // Colours at the drawn picture's top-left, top-right, bottom-left and bottom-right.
  const struct {
    int rotation;
    core::Color corners[4];
  } cases[] = {
      {0, {kRed, kGreen, kBlue, kWhite}},
      {1, {kGreen, kWhite, kRed, kBlue}},
      {2, {kWhite, kBlue, kGreen, kRed}},
      {3, {kBlue, kRed, kWhite, kGreen}},
  };
  const QString file = Write(test::Quadrants(80, 60), "quadrants.png");
  for (const auto& c : cases) {
    TFileThumbPic s;
    s.SetThumbSize(80, 80);
    s.SetRotation(c.rotation);
    s.SetFileName(file);
    const core::Bitmap24& t = s.GetThumbnail();
    // 80 x 60 sits at (0, 10); turned it is 60 x 80 at (10, 0).
    const int l = c.rotation % 2 ? 10 : 0, top = c.rotation % 2 ? 0 : 10;
    const int r = c.rotation % 2 ? 69 : 79, b = c.rotation % 2 ? 79 : 69;
    ExpectColours(t,
                  {{l, top, c.corners[0]},
                   {r, top, c.corners[1]},
                   {l, b, c.corners[2]},
                   {r, b, c.corners[3]}},
                  "rotation-" + std::to_string(c.rotation));
  }
}

TEST_F(Thumbnails, FramedLookDrawsItsLinesAroundThePicturePlace) {
  TFileThumbPic s;
  s.SetFramed(true);
  s.SetBackgroundColor(kBlue);  // the framed look has its own fill
  s.SetFileName(Write(Solid(96, 64, kRed), "framed.png"));
  const core::Bitmap24& t = s.GetThumbnail();
  ASSERT_EQ(t.Width(), 98);
  ASSERT_EQ(t.Height(), 78);
  // The picture at (0, 6); white along row 71 and column 97, grey along row 6 (and column -1).
  for (int x = 0; x < 97; ++x) {
    ExpectColours(t, {{x, 71, kWhite}, {x, 6, kGrey}, {x, 70, kFill}}, "framed-lines");
  }
  for (int x = 0; x < 96; ++x)
    ExpectColours(t, {{x, 7, kRed}, {x, 69, kRed}}, "framed-picture");
  for (int y = 7; y <= 71; ++y)
    ExpectColours(t, {{97, y, kWhite}}, "framed-right");
  ExpectColours(t, {{97, 6, kGrey}, {96, 40, kFill}, {0, 0, kFill}, {97, 77, kFill}}, "framed");

  s.SetFileName(QStringLiteral("/no/such/picture.png"));
  s.BuildThumbnail();
  ExpectColours(s.GetThumbnail(), {{0, 0, kFill}, {49, 39, kFill}, {97, 77, kFill}}, "framed-none");
}

TEST_F(Thumbnails, TurnedFramedPictureFillsItsPlaceLikeAnUnturnedOne) {
  TFileThumbPic s;
  s.SetFramed(true);
  s.SetRotation(2);
  s.SetFileName(Write(Solid(96, 64, kRed), "framed.png"));
  const core::Bitmap24& t = s.GetThumbnail();
  ExpectColours(t, {{0, 7, kRed}, {95, 69, kRed}, {0, 71, kWhite}, {97, 30, kWhite}},
                "framed-turned");
}

TEST_F(Thumbnails, MissingPictureLeavesThePlainBackground) {
  TFileThumbPic s;
  s.SetThumbSize(115, 86);
  s.SetBackgroundColor(0x336699);
  s.SetFileName(QStringLiteral("/no/such/picture.jpg"));
  const core::Bitmap24 plain = Solid(115, 86, 0x336699);
  EXPECT_TRUE(s.GetThumbnail().SamePixels(plain));
  EXPECT_EQ(s.PictureSize(), QSize(0, 0));

  // A JPEG whose data cannot be decoded counts as missing, size included.
  s.SetFileName(test::WriteUndecodableJpeg(scratch_.File("broken.jpg")));
  s.BuildThumbnail();
  EXPECT_TRUE(s.GetThumbnail().SamePixels(plain));
  EXPECT_EQ(s.PictureSize(), QSize(0, 0));
}

TEST_F(Thumbnails, Display4x3StretchesThePictureHeight) {
  const QString file = Write(Solid(1600, 1200, kRed), "wide.png");
  TFileThumbPic s;
  s.SetThumbSize(480, 576);
  s.SetDisplayAs4x3(true);
  s.SetBackgroundColor(kBlue);
  s.SetFileName(file);
  ExpectColours(s.GetThumbnail(), {{0, 0, kRed}, {479, 575, kRed}}, "4x3");
  // Turned: 576 x 432 drawn, then the 432 x 576 result refitted to 270 x 576 at (105, 0).
  s.SetRotation(1);
  s.BuildThumbnail();
  ExpectColours(s.GetThumbnail(),
                {{105, 0, kRed}, {374, 575, kRed}, {104, 300, kBlue}, {375, 300, kBlue}},
                "4x3-turned");
}

TEST_F(Thumbnails, TextCardThumbnailIsTheCardAtTheBox) {
  TIntro card;
  card.SetBackColor(kGreen);
  TIntroThumbPic s(&card);
  EXPECT_TRUE(s.IsTextCard());
  EXPECT_TRUE(s.RotationFixed());
  ASSERT_TRUE(s.HasThumbnail());  // built at once
  EXPECT_TRUE(s.GetThumbnail().SamePixels(Solid(96, 76, kGreen)));
  EXPECT_EQ(s.GetPictureSizeText(), QStringLiteral("96x76"));
  s.Intro().SetBackColor(kRed);
  EXPECT_EQ(card.GetBackColor(), kGreen);  // the slide holds its own copy

  // In a frame shown at 4:3 the card fills the frame, as pictures of 4:3 do.
  s.SetBackgroundColor(kBlue);
  s.SetDisplayAs4x3(true);
  s.SetThumbSize(480, 576);
  ExpectColours(s.GetThumbnail(), {{0, 0, kRed}, {479, 575, kRed}, {0, 575, kRed}}, "card-4x3");
}

TEST_F(Thumbnails, RenderSlideToFileKeepsTheSlideAsItWas) {
  const QString file = Write(test::Quadrants(1600, 1200), "render.png");
  TFileThumbPic s;
  s.SetThumbSize(115, 86);
  s.SetFileName(file);
  const core::Bitmap24 before = s.GetThumbnail();

  // Another size: written at full quality, then everything as before.
  const std::string frame = scratch_.File("frame.bmp");
  RenderSlideToFile(QFile::decodeName(frame.c_str()), s, 480, true, 576);
  const core::Bitmap24 written = core::ReadBmpFile(frame);
  EXPECT_EQ(written.Width(), 480);
  EXPECT_EQ(written.Height(), 576);
  ExpectColours(written, {{0, 0, kRed}, {479, 575, kWhite}}, "render-4x3", 4);
  EXPECT_EQ(s.ThumbWidth(), 115);
  EXPECT_EQ(s.ThumbHeight(), 86);
  EXPECT_FALSE(s.DisplayAs4x3());
  EXPECT_TRUE(s.FastJpegScale());
  ASSERT_TRUE(s.HasThumbnail());
  EXPECT_TRUE(s.GetThumbnail().SamePixels(before));

  // The slide's own box and flag: the cached thumbnail as it is, even with the file gone.
  ASSERT_TRUE(QFile::remove(file));
  const std::string cached = scratch_.File("cached.bmp");
  RenderSlideToFile(QFile::decodeName(cached.c_str()), s, 115, false, 86);
  EXPECT_TRUE(core::ReadBmpFile(cached).SamePixels(before));

  // A failed write reaches the caller and still leaves the slide as it was.
  s.SetFileName(Write(test::Quadrants(1600, 1200), "render.png"));
  EXPECT_THROW(RenderSlideToFile(QStringLiteral("/no/such/folder/x.bmp"), s, 64, false, 48),
               std::runtime_error);
  EXPECT_EQ(s.ThumbWidth(), 115);
  EXPECT_TRUE(s.GetThumbnail().SamePixels(before));
}

}  // namespace
}  // namespace lumora::model

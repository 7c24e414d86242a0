// SPDX-License-Identifier: GPL-3.0-or-later
// Text cards: layout through a canvas with fixed line sizes, backgrounds and coarse facts of the
// rendered glyphs (exact glyph shapes depend on the installed fonts).
#include <gtest/gtest.h>

#include <QFile>

#include "PictureFixtures.h"
#include "model/Intro.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

using test::kBlue, test::kGreen, test::kRed, test::kWhite;
constexpr core::Color kBlack = 0;

// Every line `lineHeight` high and 10 pixels wide per character.
class FixedCanvas : public TextCanvas {
 public:
  // The canvas fixes every text metric, so layout numbers can be checked exactly whatever fonts
  // are installed. Width and Height give the render size that the card lays out on.
  FixedCanvas(int width, int height, int lineHeight)
      : width_(width), height_(height), lineHeight_(lineHeight) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int TextWidth(const QString& line) const override { return 10 * static_cast<int>(line.size()); }
  int TextHeight(const QString&) const override { return lineHeight_; }

 private:
  int width_, height_, lineHeight_;
};

// The expected numbers follow step = 10 * width / 1600, block = 3 * lineHeight + Round(2 * step)
// and top(i) = start + i * lineHeight + Round(i * step). The start is 0, (height - block) / 2 or
// height - block. For 1600 x 1200 with 100-pixel lines: block 300 + 20 = 320, middle start (1200 -
// 320) / 2 = 440 and bottom start 1200 - 320 = 880.
TEST(IntroLayout, LinesStackWithScaledSpacingAndVerticalAlignment) {
  const struct {
    int width, height, lineHeight;
    std::uint8_t vertAlign;
    int block, tops[3];
  } cases[] = {
      {1600, 1200, 100, kAlignMiddle, 320, {440, 550, 660}},
      {1600, 1200, 100, kAlignTop, 320, {0, 110, 220}},
      {1600, 1200, 100, kAlignBottom, 320, {880, 990, 1100}},
      {1600, 1200, 100, 7, 320, {0, 110, 220}},        // unknown alignment: top
      {160, 120, 10, kAlignMiddle, 32, {44, 55, 66}},  // spacing 10 * 160 / 1600 = 1 pixel
      {115, 86, 7, kAlignMiddle, 22, {32, 40, 47}},    // step 0.71875: Round gives 0, 1, 1
  };
  for (const auto& c : cases) {
    TIntro card;
    card.SetLines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    card.SetVertAlign(c.vertAlign);
    const FixedCanvas canvas(c.width, c.height, c.lineHeight);
    // For the 115 x 86 case: block 21 + Round(1.4375) = 22, start (86 - 22) / 2 = 32, and tops 32,
    // 32 + 7 + 1 = 40 and 32 + 14 + 1 = 47.
    EXPECT_EQ(card.TextBlockHeight(canvas), c.block) << c.width;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(card.LineTop(i, canvas), c.tops[i]) << c.width << " " << i;
  }
}

// A 30-pixel line on 101 pixels centres at (101 - 30) / 2, which is 35.5 rounded down to 35, and
// right-aligns at 101 - 30 = 71. The empty line lands at 50 and 101. Alignment 9 falls back to
// left, as the unknown vertical value does above.
TEST(IntroLayout, LinesAlignLeftCentredOrRight) {
  const struct {
    std::uint8_t horzAlign;
    int lefts[2];  // a 30-pixel line and an empty one on a 101-pixel canvas
  } cases[] = {
      {kAlignLeft, {0, 0}}, {kAlignCentre, {35, 50}}, {kAlignRight, {71, 101}}, {9, {0, 0}}};
  for (const auto& c : cases) {
    TIntro card;
    card.SetLines({QStringLiteral("abc"), QStringLiteral("")});
    card.SetHorzAlign(c.horzAlign);
    const FixedCanvas canvas(101, 50, 10);
    EXPECT_EQ(card.LineLeft(0, canvas), c.lefts[0]) << int(c.horzAlign);
    EXPECT_EQ(card.LineLeft(1, canvas), c.lefts[1]) << int(c.horzAlign);
  }
}

// Font size and line step both scale by width / design width, with a design width of 1600. The
// step starts from a spacing of 10, so at 160 pixels it is 10 * 160 / 1600 = 1.
TEST(IntroLayout, FontAndSpacingScaleWithTheWidth) {
  TIntro card;
  TFont font;
  font.SetSize(24);
  card.SetFont(font);
  EXPECT_EQ(card.FontForWidth(160).Size(), 2);  // Round(160 * 24 / 1600)
  EXPECT_EQ(card.FontForWidth(1600).Size(), 24);
  EXPECT_EQ(card.FontForWidth(3200).Size(), 48);
  EXPECT_DOUBLE_EQ(card.LineStep(160), 1.0);
  EXPECT_DOUBLE_EQ(card.LineStep(1600), 10.0);
  font.SetSize(8);
  card.SetFont(font);
  EXPECT_EQ(card.FontForWidth(115).Size(), 1);  // 0.575 rounds up
  EXPECT_EQ(card.FontForWidth(100).Size(), 0);  // 0.5 rounds to even; drawn one pixel high

  card.SetDesignWidth(0);  // only a damaged file holds this: no scaling, no division by zero
  EXPECT_EQ(card.FontForWidth(160).Size(), 8);
  // With scaling off, the step is the stored spacing itself.
  EXPECT_DOUBLE_EQ(card.LineStep(160), 10.0);
}

// A card with nothing set renders as solid white at its 1600 x 1200 design size. A negative width
// gives an empty bitmap instead of failing.
TEST(IntroRender, DefaultCardIsPlainWhite) {
  TIntro card;
  EXPECT_TRUE(card.RenderDesignSize().SamePixels(test::Solid(1600, 1200, kWhite)));
  EXPECT_EQ(card.Render(-5, 10).Width(), 0);
}

// Each test gets its own scratch folder for background pictures, and colours are compared within 8
// per channel.
class IntroBackground : public ::testing::Test {
 protected:
  QString Write(const core::Bitmap24& picture, const std::string& name) {
    return test::WriteNamedPicture(picture, scratch_.Path(), name);
  }
  // Halftone edges and JPEG blocks stay within a few steps of the colours.
  static void ExpectColours(const core::Bitmap24& b,
                            std::initializer_list<std::tuple<int, int, core::Color>> points,
                            const std::string& what) {
    test::ExpectColours(b, points, what, 8);
  }
  test::ScratchDir scratch_;
};

// The quadrant picture is red, green, blue and white from the top left. At 1600 x 1200 it keeps
// its 800 x 600 size, centred from (400, 300) to (1199, 899). At 160 x 120 everything shrinks
// tenfold to 80 x 60 at (40, 30), ending at (119, 89). Each probe pair straddles an edge by one
// pixel.
TEST_F(IntroBackground, CentredPictureScalesWithTheCanvas) {
  TIntro card;
  card.SetBackColor(kBlack);
  card.SetPictureFile(Write(test::Quadrants(800, 600), "centre.png"));
  ExpectColours(card.Render(1600, 1200),
                {{400, 300, kRed},
                 {399, 299, kBlack},
                 {1199, 899, kWhite},
                 {1200, 900, kBlack},
                 {1199, 300, kGreen},
                 {400, 899, kBlue}},
                "centred-design");
  ExpectColours(card.Render(160, 120),
                {{40, 30, kRed}, {39, 29, kBlack}, {119, 89, kWhite}, {120, 90, kBlack}},
                "centred-small");
}

// A 3200 x 2400 picture centred on 1600 x 1200 starts at (-800, -600). Its quadrant boundary at
// (1600, 1200) therefore lands at (800, 600) on the card. The probes sit 10 pixels either side of
// that boundary, clear of JPEG blur.
TEST_F(IntroBackground, LargerCentredPictureIsCroppedEvenly) {
  TIntro card;
  card.SetPictureFile(Write(test::Quadrants(3200, 2400), "large.jpg"));
  ExpectColours(
      card.RenderDesignSize(),
      {{0, 0, kRed}, {790, 590, kRed}, {810, 0, kGreen}, {0, 610, kBlue}, {1599, 1199, kWhite}},
      "cropped");
}

TEST_F(IntroBackground, StretchAndTile) {
  TIntro card;
  card.SetBackColor(kBlack);
  card.SetPosition(kPictureStretch);
  card.SetPictureFile(Write(test::Quadrants(64, 48), "small.png"));
  // Stretch maps the 64 x 48 picture onto all 320 x 240 pixels, so each corner of the card shows
  // its own quadrant.
  ExpectColours(card.Render(320, 240),
                {{0, 0, kRed}, {319, 0, kGreen}, {0, 239, kBlue}, {319, 239, kWhite}}, "stretch");

  // A 700 x 500 tile with a red corner: three columns and three rows, the last ones cut.
  core::Bitmap24 tile(700, 500);
  tile.Fill(kBlue);
  tile.FillRect({0, 0, 20, 20}, kRed);
  card.SetPosition(kPictureTile);
  card.SetPictureFile(Write(tile, "tile.png"));
  // Tiles start at 0, 700 and 1400 across and at 0, 500 and 1000 down. (1599, 1199) is (199, 199)
  // inside the last, cut tile, so it shows blue.
  ExpectColours(card.RenderDesignSize(),
                {{0, 0, kRed},
                 {700, 0, kRed},
                 {1400, 0, kRed},
                 {0, 500, kRed},
                 {1400, 1000, kRed},
                 {1599, 1199, kBlue},
                 {699, 499, kBlue}},
                "tile");
  card.SetPosition(42);  // unknown placement: colour only
  ExpectColours(card.RenderDesignSize(), {{0, 0, kBlack}, {800, 600, kBlack}}, "unknown");
}

// A missing picture falls back to the colour and leaves nothing cached. The next render looks for
// the file again, so a file created later is picked up. Setting the same path keeps the decoded
// picture, while a different path drops it.
TEST_F(IntroBackground, CacheFollowsThePathAndMissingFilesAreRetried) {
  TIntro card;
  const std::string later = scratch_.File("later.png");
  card.SetPictureFile(QFile::decodeName(later.c_str()));
  card.SetBackColor(kGreen);
  ExpectColours(card.Render(40, 30), {{0, 0, kGreen}}, "missing");
  EXPECT_EQ(card.CachedPicture(), nullptr);

  test::WritePicture(test::Solid(1600, 1200, kRed), later, "png");
  // The 1600 x 1200 picture shrinks to exactly 40 x 30, so the red covers the whole render.
  ExpectColours(card.Render(40, 30), {{0, 0, kRed}, {39, 29, kRed}}, "found later");
  // The pointer comparison below shows that setting the same path does not decode the picture
  // again.
  const Picture* cached = card.CachedPicture();
  ASSERT_NE(cached, nullptr);
  card.SetPictureFile(QFile::decodeName(later.c_str()));
  EXPECT_EQ(card.CachedPicture(), cached);
  card.SetPictureFile(QStringLiteral("/no/such/file.png"));
  EXPECT_EQ(card.CachedPicture(), nullptr);

  // Damaged JPEG data leaves the plain colour.
  card.SetPictureFile(test::WriteUndecodableJpeg(scratch_.File("broken.jpg")));
  ExpectColours(card.Render(40, 30), {{0, 0, kGreen}}, "broken");
}

// CopyFrom takes over every field set here, and a null source leaves the target as it was.
TEST(IntroCopy, CopiesEverythingTheCardShows) {
  TIntro source;
  source.SetLines({QStringLiteral("a"), QStringLiteral("b")});
  source.SetPictureFile(QStringLiteral("/p/back.png"));
  source.SetPosition(kPictureTile);
  source.SetBackColor(0x102030);
  TFont font;
  font.SetSize(30);
  font.SetColor(kRed);
  source.SetFont(font);
  source.SetDesignWidth(800);
  source.SetDesignHeight(500);
  source.SetLineSpacing(3);
  source.SetHorzAlign(kAlignRight);
  source.SetVertAlign(kAlignBottom);

  TIntro copy;
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetLines(), source.GetLines());
  EXPECT_EQ(copy.GetPictureFile(), source.GetPictureFile());
  EXPECT_EQ(copy.GetPosition(), kPictureTile);
  EXPECT_EQ(copy.GetBackColor(), 0x102030u);
  EXPECT_EQ(copy.GetFont(), font);
  EXPECT_EQ(copy.GetDesignWidth(), 800);
  EXPECT_EQ(copy.GetDesignHeight(), 500);
  EXPECT_EQ(copy.GetLineSpacing(), 3);
  EXPECT_EQ(copy.GetHorzAlign(), kAlignRight);
  EXPECT_EQ(copy.GetVertAlign(), kAlignBottom);

  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.GetLines(), source.GetLines());
}

// The columns and rows that hold pixels far from the background.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
  core::Color darkest = 0xFFFFFF;
};
// Rows are scanned top-down, so top is the first row with ink and bottom the last. Left and right
// are the smallest and largest ink columns over all rows. darkest is the ink pixel farthest from
// the background, and on a tie the first one found wins. Every bound stays -1 when no pixel passes
// the threshold.
Ink FindInk(const core::Bitmap24& b, core::Color background) {
  Ink ink;
  int best = -1;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const core::Color c = b.Pixel(x, y);
      const int d = test::ColorDistance(c, background);
      // A distance under 96 counts as background, which leaves out faint antialiased edges.
      if (d < 96) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (d > best) best = d, ink.darkest = c;
    }
  }
  return ink;
}

// Size 60 at 96 pixels per inch is 60 * 96 / 72 = 80 pixels, and rendering at half the design
// width halves that to 40. Each edge check applies only to the side the case aligns to. The
// margins allow for glyph side bearings.
TEST(IntroText, GlyphsLandWhereTheAlignmentPutsThem) {
  TFont font;
  font.SetName(QStringLiteral("DejaVu Sans"));
  font.SetSize(60);  // 80 pixels at the design size
  font.SetColor(kRed);
  const struct {
    std::uint8_t horz, vert;
  } cases[] = {{kAlignLeft, kAlignTop}, {kAlignRight, kAlignBottom}, {kAlignCentre, kAlignMiddle}};
  for (const auto& c : cases) {
    TIntro card;
    card.SetFont(font);
    card.SetLines({QStringLiteral("HMH"), QStringLiteral("H")});
    card.SetHorzAlign(c.horz);
    card.SetVertAlign(c.vert);
    const core::Bitmap24 b = card.Render(800, 600);  // half size: 30 points, 40 pixels
    const Ink ink = FindInk(b, kWhite);
    const std::string what = "align " + std::to_string(c.horz) + std::to_string(c.vert);
    // Without ink the bounds below mean nothing. The ASSERT therefore leaves the whole test, not
    // just this case, after keeping the picture for inspection.
    ASSERT_GE(ink.left, 0) << what << ": no text drawn, kept as " << test::KeepArtifact(b, what);
    EXPECT_LE(test::ColorDistance(ink.darkest, kRed), 16) << what;
    // Two lines of a 40-pixel font: the ink is a few dozen pixels high, never the whole card.
    EXPECT_GT(ink.bottom - ink.top, 40) << what;
    EXPECT_LT(ink.bottom - ink.top, 130) << what;
    if (c.horz == kAlignLeft) {
      EXPECT_LE(ink.left, 8) << what;
    }
    if (c.horz == kAlignRight) {
      EXPECT_GE(ink.right, 790) << what;
    }
    if (c.vert == kAlignTop) {
      EXPECT_LE(ink.top, 16) << what;
    }
    if (c.vert == kAlignBottom) {
      EXPECT_GE(ink.bottom, 570) << what;
    }
    if (c.horz == kAlignCentre) {
      // Centred ink is symmetric about x = 400, so left + right comes to about 800 whatever the
      // text width.
      EXPECT_NEAR(ink.left + ink.right, 800, 12) << what;
    }
    if (c.vert == kAlignMiddle) {
      EXPECT_NEAR(ink.top + ink.bottom, 600, 40) << what;
    }
  }
}

TEST(IntroText, TinyRendersKeepTheirCornersBackground) {
  TIntro card;
  card.SetLines({QStringLiteral("Hello"), QStringLiteral("World")});
  card.SetBackColor(kBlue);
  EXPECT_EQ(card.Render(1, 1).Width(), 1);  // a one-pixel font on one pixel
  // width * 3 / 4 keeps the design aspect, giving heights of 12, 86 and 120. The scaled font
  // becomes only a pixel or two high.
  for (int width : {16, 115, 160}) {
    const core::Bitmap24 b = card.Render(width, width * 3 / 4);
    // The corners stay background: text never fills the cells' boxes.
    EXPECT_EQ(b.Pixel(0, 0), kBlue) << width;
    EXPECT_EQ(b.Pixel(b.Width() - 1, b.Height() - 1), kBlue) << width;
  }
}

}  // namespace
}  // namespace lumora::model

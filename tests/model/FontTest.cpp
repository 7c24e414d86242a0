// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "model/Colors.h"
#include "model/Font.h"

namespace lumora::model {
namespace {

TEST(Font, MulDivRoundsHalvesAwayFromZero) {
  const struct {
    int a, b, c, expected;
  } cases[] = {{8, 96, 72, 11}, {-11, 72, 96, -8}, {1, 1, 2, 1},
               {-1, 1, 2, -1},  {3, 1, -2, -2},    {24, 96, 72, 32},
               {5, 7, 0, -1},   {0, 5, 3, 0},      {100000, 100000, 100000, 100000}};
  // Worked: 8*96/72 = 10.67 gives 11, 1/2 = 0.5 gives 1, -1/2 gives -1 and 3/-2 = -1.5 gives -2. A
  // zero divisor gives -1. 100000*100000 does not fit in 32 bits yet gives 100000, so the product
  // is formed in a wider type.
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

TEST(Font, DefaultIsEightPointsInWindowTextColour) {
  const TFont f;
  EXPECT_EQ(f.Size(), 8);
  // The height is the negative of MulDiv(8, 96, 72) = 11.
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.PixelsPerInch(), 96);
  EXPECT_EQ(f.Charset(), 1);
  EXPECT_EQ(f.Color(), kWindowTextColor);
  // kWindowTextColor is a system colour and resolves to black in the standard scheme.
  EXPECT_EQ(ResolveColor(f.Color()), 0u);  // black
  EXPECT_FALSE(f.Name().isEmpty());
}

TEST(Font, RecordRoundTripLetsSizeAndResolutionDecideTheHeight) {
  core::FontRecord r;
  r.name = "DejaVu Serif";
  r.charset = 204;
  r.color = 0x0000FF;
  r.height = -999;  // contradicts the size: the size wins
  r.pitch = 2;
  r.pixelsPerInch = 120;
  r.size = 12;
  r.style = kFontBold | kFontItalic;
  TFont f;
  f.SetFromRecord(r);
  // The stored height of -999 is ignored. -MulDiv(12, 120, 72) = -20, while the stored resolution
  // of 120 is kept.
  EXPECT_EQ(f.Height(), -20);  // 12 points at 120 pixels per inch
  EXPECT_EQ(f.Size(), 12);
  const core::FontRecord back = f.ToRecord();
  EXPECT_EQ(back.name, r.name);
  EXPECT_EQ(back.charset, 204);
  EXPECT_EQ(back.color, 0x0000FFu);
  EXPECT_EQ(back.height, -20);
  EXPECT_EQ(back.pitch, 2);
  EXPECT_EQ(back.pixelsPerInch, 120);
  EXPECT_EQ(back.size, 12);
  // 3 is the bold and italic flags combined.
  EXPECT_EQ(back.style, 3);

  // A damaged resolution measures at 96 instead of dividing by zero.
  r.pixelsPerInch = 0;
  f.SetFromRecord(r);
  // With a resolution of 0, the height is measured at 96: -MulDiv(12, 96, 72) = -16.
  EXPECT_EQ(f.Height(), -16);
  EXPECT_EQ(f.Size(), 12);
}

TEST(Font, MapsToAndFromQtFonts) {
  TFont f;
  f.SetName(QStringLiteral("DejaVu Sans"));
  f.SetSize(24);
  f.SetStyle(kFontBold | kFontUnderline | kFontStrikeOut);
  f.SetColor(0x00FF00);
  const QFont q = f.ToQFont();
  EXPECT_EQ(q.family(), QStringLiteral("DejaVu Sans"));
  // The pixel size is MulDiv(24, 96, 72) = 32.
  EXPECT_EQ(q.pixelSize(), 32);
  EXPECT_TRUE(q.bold());
  EXPECT_FALSE(q.italic());
  EXPECT_TRUE(q.underline());
  EXPECT_TRUE(q.strikeOut());

  f.SetHeight(0);  // no size at all still draws: one pixel
  EXPECT_EQ(f.ToQFont().pixelSize(), 1);

  QFont chosen(QStringLiteral("DejaVu Serif"), 14);
  chosen.setItalic(true);
  chosen.setFixedPitch(true);
  TFont g;
  g.SetColor(0x123456);
  g.SetCharset(0);
  // A point-size QFont sets the name and size. Italic gives the italic style and fixed pitch gives
  // pitch 2. Colour and charset are not taken from the QFont, so the earlier values stay.
  g.SetFromQFont(chosen);
  EXPECT_EQ(g.Name(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(g.Size(), 14);
  EXPECT_EQ(g.Style(), kFontItalic);
  EXPECT_EQ(g.Pitch(), 2);
  EXPECT_EQ(g.Color(), 0x123456u);  // kept
  EXPECT_EQ(g.Charset(), 0);

  QFont pixels(QStringLiteral("DejaVu Sans"));
  pixels.setPixelSize(40);
  g.SetFromQFont(pixels);
  // A pixel-size QFont sets the height directly to -40. Style and pitch are reset to 0 because
  // this font sets neither.
  EXPECT_EQ(g.Height(), -40);
  EXPECT_EQ(g.Style(), 0);
  EXPECT_EQ(g.Pitch(), 0);
}

TEST(Colors, SystemColoursResolveToTheStandardScheme) {
  const struct {
    core::Color in, out;
  } cases[] = {
      {0x00123456, 0x00123456},  // plain values as they are
      {0x80000008, 0x000000},    // window text
      {0x80000005, 0xFFFFFF},    // window
      {0x8000000F, 0xF0F0F0},    // button face
      {0x80000063, 0x000000},    // unknown index
      {0x1FFFFFFF, 0x000000},    // "none"
  };
  // Values with the 0x80000000 bit are system colour indices into the standard scheme, and an
  // unknown index gives black. The "none" value also resolves to black, and any other value passes
  // through unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(ResolveColor(c.in), c.out) << std::hex << c.in;
}

}  // namespace
}  // namespace lumora::model

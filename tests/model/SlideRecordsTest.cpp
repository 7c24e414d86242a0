// SPDX-License-Identifier: GPL-3.0-or-later
// How slides and text cards are stored: exact bytes, round trips, class tags, and what a reader
// makes of values no editor writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Intro.h"
#include "model/ThumbPic.h"

namespace lumora::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Serialises one slide into memory so a test can compare exact bytes.
Bytes Saved(const TThumbPic& slide) {
  core::MemoryOutputStream out;
  slide.SaveToStream(out);
  return out.Bytes();
}

Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A stored string is a 32-bit little-endian length followed by the bytes. Only the low length byte
// is set, so this builds strings shorter than 256 bytes.
Bytes Text(std::string_view s) {
  Bytes b(4 + s.size(), 0);
  b[0] = static_cast<std::uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 4);
  return b;
}

// The fixed part is 8 + 5 + 8 + 8 bytes: width and height, transition and its flag, the duration
// as a little-endian double, then two flags, rotation and two more flags. The name adds 4 + 10,
// making 43 in all.
TEST(SlideRecord, PictureSlideWritesTheBaseRecordByteForByte) {
  TFileThumbPic s;
  s.SetThumbSize(115, 86);
  s.SetTransition(7);
  s.SetDuration(4.0);
  s.SetRotation(1);
  s.SetFileName(QStringLiteral("C:\\P\\a.jpg"));
  s.SetBackgroundColor(0x123456);  // not stored
  const Bytes expected =
      Append({0x73, 0,    0,    0, 0x56, 0, 0,    0,
              0x07, 0,    0,    0, 0x01,                  // box, transition, use global
              0,    0,    0,    0, 0,    0, 0x10, 0x40,   // 4.0
              0x01, 0x00, 0x01, 0, 0,    0, 0x00, 0x00},  // flags, rotation 1, fixed, enlarge
             Text("C:\\P\\a.jpg"));
  EXPECT_EQ(Saved(s).size(), 43u);
  EXPECT_EQ(Saved(s), expected);
}

// A card slide writes the base record with a 96 x 76 box and an empty name. The card follows:
// spacing, picture file, placement, colour, design height before width, both alignments, the font
// and the lines.
TEST(SlideRecord, TextCardWritesAnEmptyFileNameThenItsCard) {
  TIntro card;
  card.SetLines({QStringLiteral("A"), QString(), QStringLiteral("xyz")});
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetCharset(0);
  font.SetColor(0x0000FF);
  font.SetSize(12);
  font.SetStyle(kFontBold | kFontItalic);
  card.SetFont(font);
  TIntroThumbPic s(&card);
  s.SetFileName(QStringLiteral("/tmp/rendered-card.bmp"));  // a card's name is never stored

  Bytes expected = {0x60, 0, 0, 0, 0x4C, 0, 0,    0,    0, 0, 0, 0, 0x01,  // 96 x 76, random
                    0,    0, 0, 0, 0,    0, 0,    0,                       // 0.0 seconds
                    0x01, 0, 0, 0, 0,    0, 0x01, 0x00,                    // rotation fixed
                    0,    0, 0, 0};                                        // empty file name
  expected = Append(expected, {
                                  0x0A, 0,    0,    0,  // line spacing 10
                                  0,    0,    0,    0,  // no picture
                                  0,                    // centred
                                  0xFF, 0xFF, 0xFF, 0,  // white
                                  0xB0, 0x04, 0,    0,  // design height 1200
                                  0x40, 0x06, 0,    0,  // design width 1600
                                  1,    1,              // centre, middle
                              });
  expected = Append(expected, Text("Arial"));
  // The stored height comes from points and pixels per inch: -(12 * 96 / 72) = -16. The colour
  // 0x0000FF goes out low byte first, as FF 00 00 00.
  expected = Append(expected, {0,                       // charset
                               0xFF, 0,    0,    0,     // red
                               0xF0, 0xFF, 0xFF, 0xFF,  // height -16
                               0,                       // pitch
                               0x60, 0,    0,    0,     // 96 pixels per inch
                               0x0C, 0,    0,    0,     // 12 points
                               0x03,                    // bold and italic
                               0x03, 0,    0,    0});   // three lines
  expected = Append(Append(Append(expected, Text("A")), Text("")), Text("xyz"));
  EXPECT_EQ(Saved(s), expected);
}

// Every settable field of both slide kinds is changed from its default. A change that gets lost in
// the record therefore shows as a mismatch.
TEST(SlideRecord, RoundTripKeepsEveryStoredFieldAndOnlyThose) {
  TFileThumbPic picture;
  picture.SetThumbSize(115, 86);
  picture.SetTransition(255);
  picture.SetUseGlobalTransition(false);
  picture.SetDuration(12.5);
  picture.SetUseGlobalDuration(false);
  picture.SetRandomDuration(true);
  picture.RotateClockwise();
  picture.SetEnlarge(true);
  picture.SetFileName(QStringLiteral("/bilder/Straße ü.jpg"));
  picture.SetBackgroundColor(0x123456);
  picture.SetFramed(true);

  TFileThumbPic back;
  core::MemoryOutputStream out;
  picture.SaveToStream(out);
  core::MemoryInputStream in(out.Bytes());
  back.LoadFromStream(in);
  // Remaining() of 0 shows that the reader consumes exactly what the writer produced.
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(back.ThumbWidth(), 115);
  EXPECT_EQ(back.ThumbHeight(), 86);
  EXPECT_EQ(back.GetTransition(), 255);
  EXPECT_FALSE(back.UseGlobalTransition());
  EXPECT_EQ(back.GetDuration(), 12.5);
  EXPECT_FALSE(back.UseGlobalDuration());
  EXPECT_TRUE(back.RandomDuration());
  // One clockwise turn from 0 reads back as 3, and RotateClockwise also sets the fixed flag.
  EXPECT_EQ(back.Rotation(), 3);
  EXPECT_TRUE(back.RotationFixed());
  EXPECT_TRUE(back.Enlarge());
  EXPECT_EQ(back.GetFileName(), picture.GetFileName());
  EXPECT_EQ(back.BackgroundColor(), 0u);  // the loading side decides the look
  // Neither the background colour nor the frame is in the record, so both come back as their
  // defaults.
  EXPECT_FALSE(back.Framed());

  TIntro card;
  card.SetLines({QStringLiteral("Ünïcode ☺"), QString(), QStringLiteral("three")});
  card.SetLineSpacing(-4);
  card.SetPictureFile(QStringLiteral("/pics/back.png"));
  card.SetPosition(kPictureTile);
  card.SetBackColor(0x80000005);  // a system colour
  card.SetHorzAlign(kAlignRight);
  card.SetVertAlign(kAlignBottom);
  TFont font;
  font.SetName(QStringLiteral("DejaVu Serif"));
  font.SetPixelsPerInch(120);
  font.SetSize(30);
  font.SetStyle(kFontUnderline | kFontStrikeOut);
  font.SetPitch(2);
  card.SetFont(font);
  TIntroThumbPic slide(&card);
  slide.SetDuration(3);

  core::MemoryOutputStream cardOut;
  slide.SaveToStream(cardOut);
  TIntroThumbPic cardBack;
  core::MemoryInputStream cardIn(cardOut.Bytes());
  cardBack.LoadFromStream(cardIn);
  EXPECT_EQ(cardIn.Remaining(), 0u);
  const TIntro& c = cardBack.Intro();
  EXPECT_EQ(c.GetLines(), card.GetLines());
  EXPECT_EQ(c.GetLineSpacing(), -4);
  EXPECT_EQ(c.GetPictureFile(), card.GetPictureFile());
  EXPECT_EQ(c.GetPosition(), kPictureTile);
  EXPECT_EQ(c.GetBackColor(), 0x80000005u);
  // The design size was never set, so these are the defaults written and read back.
  EXPECT_EQ(c.GetDesignWidth(), 1600);
  EXPECT_EQ(c.GetDesignHeight(), 1200);
  EXPECT_EQ(c.GetHorzAlign(), kAlignRight);
  EXPECT_EQ(c.GetVertAlign(), kAlignBottom);
  EXPECT_EQ(c.GetFont(), font);
  EXPECT_EQ(cardBack.GetDuration(), 3.0);
  EXPECT_TRUE(cardBack.GetFileName().isEmpty());
}

// Names must match exactly: letter case and a trailing space count. The base name TThumbPic
// creates nothing.
TEST(SlideRecord, ClassTagsAreExact) {
  const struct {
    const char* tag;
    bool made, textCard;
  } cases[] = {{"TFileThumbPic", true, false},   {"TIntroThumbPic", true, true},
               {"tfilethumbpic", false, false},  {"TThumbPic", false, false},
               {"TFileThumbPic ", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    const std::unique_ptr<TThumbPic> s = TThumbPic::CreateFromClassName(c.tag);
    ASSERT_EQ(s != nullptr, c.made) << c.tag;
    if (!s) continue;
    EXPECT_EQ(s->IsTextCard(), c.textCard) << c.tag;
    EXPECT_EQ(s->ClassName(), c.tag);
    EXPECT_EQ(s->HasThumbnail(), c.textCard) << "a card builds its thumbnail at once";
  }
}

// A base record with the given values in the fields a reader checks.
Bytes BaseRecord(std::int32_t width, std::int32_t height, std::int32_t transition, double duration,
                 std::int32_t rotation) {
  // The fields go out in stored order: box, transition, use-global transition, duration,
  // use-global duration, random duration, rotation, fixed, enlarge and file name.
  core::MemoryOutputStream out;
  core::WriteInt32(out, width);
  core::WriteInt32(out, height);
  core::WriteInt32(out, transition);
  core::WriteFlag(out, true);
  core::WriteDouble(out, duration);
  core::WriteFlag(out, true);
  core::WriteFlag(out, false);
  core::WriteInt32(out, rotation);
  core::WriteFlag(out, false);
  core::WriteFlag(out, false);
  core::WriteString(out, "x.jpg");
  return out.Bytes();
}

// Each field is checked on its own. Transitions 27 and 255 stay, while 28, 254 and -1 become 0. A
// duration of 60 stays, while 60.5, negatives and non-finite values become 0. Rotation is taken
// modulo 4, so -1 gives 3 and 6 gives 2. A 0 x 0 box is kept, but a 100000 width or a negative
// side resets both sides to 96 x 76. The file name after them is still read.
TEST(SlideRecord, ValuesNoEditorWritesKeepTheSlideInvariants) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::int32_t width, height, transition;
    double duration;
    std::int32_t rotation;
    int wantWidth, wantHeight, wantTransition;
    double wantDuration;
    int wantRotation;
  } cases[] = {
      {115, 86, 27, 60.0, 3, 115, 86, 27, 60.0, 3},     // all in range
      {0, 0, 255, 0.0, 0, 0, 0, 255, 0.0, 0},           // an empty box is harmless
      {115, 86, 28, 60.5, 4, 115, 86, 0, 0.0, 0},       // out of range: defaults
      {115, 86, -1, -1.0, -1, 115, 86, 0, 0.0, 3},      // rotation taken modulo 4
      {115, 86, 254, nan, 6, 115, 86, 0, 0.0, 2},       //
      {100000, 86, 7, INFINITY, 1, 96, 76, 7, 0.0, 1},  // a box that would eat memory
      {115, -5, 7, 1e300, 1, 96, 76, 7, 0.0, 1},        //
  };
  for (const auto& c : cases) {
    const Bytes record = BaseRecord(c.width, c.height, c.transition, c.duration, c.rotation);
    core::MemoryInputStream in(record);
    TFileThumbPic s;
    s.LoadFromStream(in);
    EXPECT_EQ(s.ThumbWidth(), c.wantWidth) << c.width;
    EXPECT_EQ(s.ThumbHeight(), c.wantHeight) << c.height;
    EXPECT_EQ(s.GetTransition(), c.wantTransition) << c.transition;
    EXPECT_EQ(s.GetDuration(), c.wantDuration) << c.duration;
    EXPECT_EQ(s.Rotation(), c.wantRotation) << c.rotation;
    EXPECT_EQ(s.GetFileName(), QStringLiteral("x.jpg"));
  }
}

// Design sizes 800 x 600 and 1600 x 1200 are kept. 1 x 1, a 100000 width or a negative height
// reset both to 1600 x 1200. The record always holds two lines. A count of 3 therefore runs off
// the end and throws StreamError, as -1 and 0x7FFFFFFF also throw. A count of 0 leaves the two
// strings unread without error.
TEST(SlideRecord, CardDesignSizeAndLineCountFromADamagedFile) {
  // A card record whose design size and line count are taken from the case.
  const auto cardRecord = [](std::int32_t width, std::int32_t height, std::int32_t lines) {
    core::MemoryOutputStream out;
    core::WriteInt32(out, 10);
    core::WriteString(out, "");
    core::WriteByte(out, 0);
    core::WriteColor(out, 0xFFFFFF);
    // The card record stores the height before the width.
    core::WriteInt32(out, height);
    core::WriteInt32(out, width);
    core::WriteByte(out, 1);
    core::WriteByte(out, 1);
    // A default font record fills the font block, since only the size and line count vary.
    core::WriteFont(out, core::FontRecord{});
    core::WriteInt32(out, lines);
    for (int i = 0; i < 2; ++i)
      core::WriteString(out, "line");
    return out.TakeBytes();
  };
  const struct {
    std::int32_t width, height, lines;
    bool throws;
    int wantWidth, wantHeight;
  } cases[] = {
      {1600, 1200, 2, false, 1600, 1200},  {800, 600, 2, false, 800, 600},
      {1, 1, 2, false, 1600, 1200},        {100000, 1200, 2, false, 1600, 1200},
      {1600, -1200, 0, false, 1600, 1200}, {1600, 1200, 3, true, 0, 0},
      {1600, 1200, -1, true, 0, 0},        {1600, 1200, 0x7FFFFFFF, true, 0, 0},
  };
  for (const auto& c : cases) {
    const Bytes record = cardRecord(c.width, c.height, c.lines);
    core::MemoryInputStream in(record);
    TIntro card;
    if (c.throws) {
      EXPECT_THROW(card.LoadFromStream(in), core::StreamError) << c.lines;
      continue;
    }
    card.LoadFromStream(in);
    EXPECT_EQ(card.GetDesignWidth(), c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(card.GetDesignHeight(), c.wantHeight) << c.width << "x" << c.height;
    EXPECT_EQ(card.GetLines().size(), c.lines);
  }
}

}  // namespace
}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
// Slide fields, setters, rotation and hints.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "LanguageFixtures.h"
#include "PictureFixtures.h"
#include "i18n/MultiLanguage.h"
#include "model/ThumbPic.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

TEST(Slide, NewPictureSlideHasTheDefaults) {
  TFileThumbPic s;
  EXPECT_EQ(s.ThumbWidth(), 96);
  EXPECT_EQ(s.ThumbHeight(), 76);
  EXPECT_EQ(s.GetTransition(), 0);
  EXPECT_TRUE(s.UseGlobalTransition());
  EXPECT_EQ(s.GetDuration(), 0.0);
  EXPECT_TRUE(s.UseGlobalDuration());
  EXPECT_FALSE(s.RandomDuration());
  EXPECT_EQ(s.Rotation(), 0);
  EXPECT_FALSE(s.RotationFixed());
  EXPECT_TRUE(s.ReadExif());
  EXPECT_FALSE(s.Enlarge());
  EXPECT_EQ(s.BackgroundColor(), 0u);
  EXPECT_FALSE(s.Framed());
  EXPECT_TRUE(s.FastJpegScale());
  EXPECT_FALSE(s.DisplayAs4x3());
  EXPECT_TRUE(s.GetFileName().isEmpty());
  EXPECT_TRUE(s.ExifDateTime().isEmpty());
  EXPECT_FALSE(s.IsTextCard());
  EXPECT_FALSE(s.HasThumbnail());
  EXPECT_EQ(s.GetPictureSizeText(), QStringLiteral("0x0"));
}

// Each case starts from a new slide, so a value that is turned down shows as the default 0.
// Durations from 0 through 60 are kept, while 60.5, -1 and NaN are dropped. Transition codes 0
// through 27 and 255 are kept, and 28, 254, 256 and -1 are dropped.
TEST(Slide, RangeSettersIgnoreBadValues) {
  const struct {
    double seconds;
    double kept;
  } durations[] = {{60, 60}, {60.5, 0}, {-1, 0}, {0.5, 0.5}, {std::nan(""), 0}};
  for (const auto& c : durations) {
    TFileThumbPic s;
    s.SetDuration(c.seconds);
    EXPECT_EQ(s.GetDuration(), c.kept) << c.seconds;
  }
  const struct {
    int code;
    int kept;
  } codes[] = {{255, 255}, {28, 0}, {-1, 0}, {27, 27}, {1, 1}, {254, 0}, {256, 0}};
  for (const auto& c : codes) {
    TFileThumbPic s;
    // Going from 7 back to 0 shows that 0 itself is accepted, so a kept 0 below means the case's
    // code was ignored.
    s.SetTransition(7);
    s.SetTransition(0);
    s.SetTransition(c.code);
    EXPECT_EQ(s.GetTransition(), c.kept) << c.code;
  }
}

// A slide over a small picture file, with its thumbnail built.
class SlideWithThumbnail : public ::testing::Test {
 protected:
  // Writes a 40 x 20 quadrant PNG into the scratch folder and builds the thumbnail, so each test
  // starts with HasThumbnail true and a known picture size.
  void SetUp() override {
    const std::string file = scratch_.File("p.png");
    test::WritePicture(test::Quadrants(40, 20), file, "png");
    slide_.SetFileName(QFile::decodeName(file.c_str()));
    slide_.GetThumbnail();
  }
  test::ScratchDir scratch_;
  TFileThumbPic slide_;
};

// Rotation stays in 0..3. Clockwise lowers it by one, wrapping 0 to 3, and counter-clockwise
// raises it, wrapping 3 to 0. Either call marks the rotation fixed, which SetRotation alone does
// not.
TEST_F(SlideWithThumbnail, RotationsTurnAQuarterAndFixTheRotation) {
  const struct {
    int from;
    bool clockwise;
    int to;
  } cases[] = {{0, true, 3}, {3, true, 2}, {3, false, 0}, {0, false, 1}, {1, true, 0}};
  for (const auto& c : cases) {
    TFileThumbPic s;
    s.SetRotation(c.from);
    EXPECT_FALSE(s.RotationFixed());
    c.clockwise ? s.RotateClockwise() : s.RotateCounterClockwise();
    EXPECT_EQ(s.Rotation(), c.to) << c.from << (c.clockwise ? " clockwise" : " counter-clockwise");
    EXPECT_TRUE(s.RotationFixed());
  }
  // Turning a slide whose thumbnail is built drops the cached thumbnail, so the next GetThumbnail
  // has to draw it again.
  slide_.RotateClockwise();
  EXPECT_FALSE(slide_.HasThumbnail());
}

TEST_F(SlideWithThumbnail, SetRotationStoresWithoutFixingAndTakeRotationFixes) {
  slide_.SetRotation(2);
  EXPECT_EQ(slide_.Rotation(), 2);
  EXPECT_FALSE(slide_.RotationFixed());
  EXPECT_TRUE(slide_.HasThumbnail());
  // Stored modulo 4, so -1 becomes 3.
  slide_.SetRotation(-1);
  EXPECT_EQ(slide_.Rotation(), 3);  // kept within 0..3

  // TakeRotation returns the stored value and, unlike SetRotation, fixes it and drops the
  // thumbnail.
  EXPECT_EQ(slide_.TakeRotation(), 3);
  EXPECT_TRUE(slide_.RotationFixed());
  EXPECT_FALSE(slide_.HasThumbnail());
}

// The false call passes each setter's default (Framed false, FastJpegScale true, colour 0,
// DisplayAs4x3 false, Enlarge false), so it must keep the thumbnail. The true call passes a new
// value, which must drop it.
TEST_F(SlideWithThumbnail, LookSettersDropTheThumbnailOnlyWhenTheValueChanges) {
  const struct {
    const char* name;
    std::function<void(TThumbPic&, bool)> set;  // same value (false) or a new one (true)
  } setters[] = {
      {"Framed", [](TThumbPic& s, bool change) { s.SetFramed(change); }},
      {"FastJpegScale", [](TThumbPic& s, bool change) { s.SetFastJpegScale(!change); }},
      {"BackgroundColor",
       [](TThumbPic& s, bool change) { s.SetBackgroundColor(change ? 0x123456 : 0); }},
      {"DisplayAs4x3", [](TThumbPic& s, bool change) { s.SetDisplayAs4x3(change); }},
      {"Enlarge", [](TThumbPic& s, bool change) { s.SetEnlarge(change); }},
  };
  for (const auto& setter : setters) {
    // A fresh slide over the fixture's file for each setter, so a drop left by one setter cannot
    // hide another.
    TFileThumbPic s;
    s.SetFileName(slide_.GetFileName());
    s.GetThumbnail();
    setter.set(s, false);
    EXPECT_TRUE(s.HasThumbnail()) << setter.name;
    setter.set(s, true);
    EXPECT_FALSE(s.HasThumbnail()) << setter.name;
  }
  // The box and the file name leave rebuilding to the caller.
  slide_.SetThumbSize(115, 86);
  slide_.SetFileName(QStringLiteral("/elsewhere.png"));
  EXPECT_TRUE(slide_.HasThumbnail());
  // The old 96-wide thumbnail is still cached after the box and the file changed; only
  // BuildThumbnail redraws it at 115.
  EXPECT_EQ(slide_.GetThumbnail().Width(), 96);
  slide_.BuildThumbnail();
  EXPECT_EQ(slide_.GetThumbnail().Width(), 115);
}

TEST_F(SlideWithThumbnail, PictureSizeTextIsTheLoadedSize) {
  EXPECT_EQ(slide_.GetPictureSizeText(), QStringLiteral("40x20"));
}

// Both '/' and '\\' end the folder part, a bare name stays as it is, and an empty path gives an
// empty name. An intro slide has a fixed name.
TEST(Slide, DisplayNameIsTheFilePartOfEitherKindOfPath) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"/home/u/Pictures/beach.jpg", "beach.jpg"},
               {"C:\\P\\a.jpg", "a.jpg"},
               {"plain.png", "plain.png"},
               {"", ""}};
  for (const auto& c : cases) {
    TFileThumbPic s;
    s.SetFileName(QString::fromUtf8(c.path));
    EXPECT_EQ(s.GetDisplayName(), QString::fromUtf8(c.name)) << c.path;
  }
  EXPECT_EQ(TIntroThumbPic().GetDisplayName(), QStringLiteral("Intro..."));
}

// Hints built from a language file made for the test, with the arguments in a visible order.
class SlideHints : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = scratch_.File("test.lng");
    // The header lines come before [Strings]. Each hint format prints its arguments between bars,
    // so a result shows which argument went where.
    test::WriteLanguageFile(file,
                            "\tTest\n\tTest\n\n[Strings]\n"
                            "PictureHint\tP[%s|%d|%d|%s|%s]\n"
                            "IntroHint\tI[%s|%d|%d|%s|%s]\n"
                            "FilmHint\tF[%d|%d|%s|%s]\n"
                            "Second\tsec\nSeconds\tsecs\nRandom\tRND\n"
                            "None\tno transition\nFade\tfading\nSlide2\tto the right\n");
    ml_.SetLangFile(QFile::decodeName(file.c_str()));
    ml_.SetLanguage(0);
  }
  test::ScratchDir scratch_;
  i18n::TMultiLanguage ml_;
};

// The duration is rounded half to even (2.5 to 2, 3.5 to 4, 0.5 to 0). The singular or plural word
// follows the unrounded value: 2.5 is above one second, so it gets "secs", while 1.0 and 0.5 get
// "sec". A random duration prints the "Random" text in place of the word. Transition 0 is named by
// "Random", 255 by "None", 4 by "Fade" and 23 by "Slide2".
TEST_F(SlideHints, DurationAndTransitionTexts) {
  const struct {
    double duration;
    bool random;
    int transition;
    const char* tail;  // transition name and duration text
  } cases[] = {
      {0.0, true, 0, "RND|0 RND"},  // "Random" names the random transition too
      {1.0, false, 4, "fading|1 sec"},
      {2.5, false, 255, "no transition|2 secs"},  // rounds to 2, but is more than a second
      {3.5, false, 23, "to the right|4 secs"},
      {0.0, false, 23, "to the right|0 sec"},
      {0.5, false, 4, "fading|0 sec"},
      {12.0, true, 4, "fading|12 RND"},
  };
  for (const auto& c : cases) {
    TFileThumbPic s;
    s.SetFileName(QStringLiteral("/p/a.jpg"));
    s.SetDuration(c.duration);
    s.SetRandomDuration(c.random);
    s.SetTransition(c.transition);
    // The two zeros are the picture's width and height, since no picture is loaded.
    EXPECT_EQ(s.GetHint(ml_), QStringLiteral("P[/p/a.jpg|0|0|%1]").arg(QString::fromUtf8(c.tail)))
        << c.duration;
  }
}

// A card hint uses the film format with the design size. The picture format, which leads with the
// path, is used only when the background picture name is not blank.
TEST_F(SlideHints, TextCardHintsNameTheBackgroundPictureOnlyWhenThereIsOne) {
  TIntro card;
  card.SetDesignWidth(800);
  card.SetDesignHeight(600);
  TIntroThumbPic plain(&card);
  plain.SetDuration(5);
  plain.SetTransition(4);
  EXPECT_EQ(plain.GetHint(ml_), QStringLiteral("F[800|600|fading|5 secs]"));

  // A name of only spaces counts as no picture. The new slide over the card has the defaults
  // (duration 0, transition 0), hence "RND|0 sec".
  card.SetPictureFile(QStringLiteral("   "));
  EXPECT_EQ(TIntroThumbPic(&card).GetHint(ml_), QStringLiteral("F[800|600|RND|0 sec]"));

  card.SetPictureFile(QStringLiteral("/pics/back.png"));
  EXPECT_EQ(TIntroThumbPic(&card).GetHint(ml_),
            QStringLiteral("I[/pics/back.png|800|600|RND|0 sec]"));
}

// Reads the language file the build names in LUMORA_LANGUAGE_FILE; its picture hint puts each part
// on its own \r\n-separated line.
TEST(SlideHintsShipped, EnglishHintsReadWell) {
  i18n::TMultiLanguage ml;
  ml.SetLangFile(QStringLiteral(LUMORA_LANGUAGE_FILE));
  ml.SetLanguage(0);
  TFileThumbPic s;
  s.SetFileName(QStringLiteral("/p/a.jpg"));
  s.SetDuration(4);
  s.SetTransition(4);
  EXPECT_EQ(s.GetHint(ml),
            QStringLiteral("/p/a.jpg\r\n0 x 0 pixels\r\nTransition: Fade out and in\r\n"
                           "Duration: 4 seconds"));
  // A random duration and transition 0 both print the word "Random".
  s.SetRandomDuration(true);
  s.SetTransition(0);
  EXPECT_TRUE(s.GetHint(ml).endsWith(QStringLiteral("Transition: Random\r\nDuration: 4 Random")))
      << s.GetHint(ml).toStdString();
}

}  // namespace
}  // namespace lumora::model

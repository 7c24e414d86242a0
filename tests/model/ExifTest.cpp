// SPDX-License-Identifier: GPL-3.0-or-later
// Photos tagged by exiftool show upright: each tagged file holds the upright scene turned by
// hand the way a camera held sideways stores it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "PictureFixtures.h"
#include "core/FileIo.h"
#include "core/Resample.h"
#include "model/Exif.h"
#include "model/ThumbPic.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

// Written as the IFD0 ModifyDate of each tagged file. ExifDateTime is expected to return it
// exactly.
constexpr char kDate[] = "2021:06:05 14:03:09";

// EXIF orientation, how a viewer describes it, and the slide rotation that shows it upright.
const struct {
  int tag;
  const char* meaning;
  // Rotation counts counter-clockwise quarter turns. Tag 6, a 90° clockwise turn, is 3 quarters
  // counter-clockwise, and tag 8, 270° clockwise, is 1.
  int rotation;
} kOrientations[] = {
    {1, "Horizontal (normal)", 0},
    {3, "Rotate 180", 2},
    {6, "Rotate 90 CW", 3},
    {8, "Rotate 270 CW", 1},
};

// Needs exiftool on the PATH. A timeout after 60 seconds, a crash or a nonzero exit code records a
// failure that does not stop the test, and whatever was printed is still returned.
QString RunExiftool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("exiftool"), args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "exiftool failed: " << p.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ExifOrientation : public ::testing::Test {
 protected:
  // The pictures and their tags are made once for the whole suite. Every test reads them and none
  // of them changes them.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::ScratchDir>();
    const core::Bitmap24 upright = test::Quadrants(64, 48);
    test::WritePicture(upright, Path("plain.jpg"), "jpeg");
    test::WritePicture(upright, Path("mirrored.jpg"), "jpeg");
    QStringList args;
    for (const auto& o : kOrientations) {
      const std::string file = Path("tag" + std::to_string(o.tag) + ".jpg");
      // Turned against the rotation that will show it: what the camera stored.
      test::WritePicture(core::RotateQuarters(upright, 4 - o.rotation), file, "jpeg");
      // "#" makes exiftool take the number itself, not a description. "-execute" ends one command,
      // so a single process tags every file with its own value.
      args << QStringLiteral("-Orientation#=%1").arg(o.tag)
           << QStringLiteral("-IFD0:ModifyDate=%1").arg(QLatin1String(kDate))
           << QFile::decodeName(file.c_str()) << QStringLiteral("-execute");
    }
    // Orientation 2 is a mirrored orientation and not a quarter turn. "-common_args" applies "-q"
    // and "-overwrite_original" to every command, so no backup copies are left in the folder.
    args << QStringLiteral("-Orientation#=2") << QFile::decodeName(Path("mirrored.jpg").c_str())
         << QStringLiteral("-common_args") << QStringLiteral("-q")
         << QStringLiteral("-overwrite_original");
    RunExiftool(args);
  }
  // Removes the scratch folder and all pictures once the last test of the suite has run.
  static void TearDownTestSuite() { scratch_.reset(); }
  static std::string Path(const std::string& name) { return scratch_->File(name); }
  static QString File(const std::string& name) { return QFile::decodeName(Path(name).c_str()); }

  static std::unique_ptr<test::ScratchDir> scratch_;
};
std::unique_ptr<test::ScratchDir> ExifOrientation::scratch_;

// The colours at the middle of the four quarters of a thumbnail.
std::vector<core::Color> QuarterColours(const core::Bitmap24& b) {
  // Each sample is at the centre of one quadrant, well inside it, so JPEG blur at the borders
  // between colours does not reach it.
  const int x1 = b.Width() / 4, x2 = 3 * b.Width() / 4, y1 = b.Height() / 4,
            y2 = 3 * b.Height() / 4;
  return {b.Pixel(x1, y1), b.Pixel(x2, y1), b.Pixel(x1, y2), b.Pixel(x2, y2)};
}

TEST_F(ExifOrientation, ExiftoolDescribesTheTagsAsTheTableSays) {
  // "-T" prints one tab-separated row per file. With one tag asked for, each row is just its
  // description.
  QStringList args{QStringLiteral("-T"), QStringLiteral("-Orientation")};
  QStringList expected;
  for (const auto& o : kOrientations) {
    args << File("tag" + std::to_string(o.tag) + ".jpg");
    expected << QString::fromLatin1(o.meaning);
  }
  EXPECT_EQ(RunExiftool(args).split(u'\n', Qt::SkipEmptyParts), expected);
}

TEST_F(ExifOrientation, TaggedPhotosShowUprightLikeThePictureTurnedByHand) {
  TFileThumbPic reference;
  reference.SetThumbSize(64, 64);
  reference.SetFileName(File("plain.jpg"));
  // The untagged picture gives the reference colours. The checks below make sure it is the
  // quadrant picture, red at top left and white at bottom right.
  const std::vector<core::Color> upright = QuarterColours(reference.GetThumbnail());
  ASSERT_LE(test::ColorDistance(upright[0], test::kRed), 24);
  ASSERT_LE(test::ColorDistance(upright[3], test::kWhite), 24);
  for (const auto& o : kOrientations) {
    TFileThumbPic s;
    s.SetThumbSize(64, 64);
    s.SetFileName(File("tag" + std::to_string(o.tag) + ".jpg"));
    const core::Bitmap24& thumb = s.GetThumbnail();
    // The thumbnail is turned by the rotation read from the tag, and its colours must match the
    // reference within a distance of 24, allowing for JPEG loss.
    EXPECT_EQ(s.Rotation(), o.rotation) << "orientation " << o.tag;
    // A rotation taken from EXIF is not marked as fixed.
    EXPECT_FALSE(s.RotationFixed());
    EXPECT_EQ(s.ExifDateTime(), QLatin1String(kDate));
    const std::vector<core::Color> got = QuarterColours(thumb);
    for (int i = 0; i < 4; ++i) {
      EXPECT_LE(test::ColorDistance(got[i], upright[i]), 24)
          << "orientation " << o.tag << " quarter " << i << " kept as "
          << test::KeepArtifact(thumb, "exif-orientation-" + std::to_string(o.tag));
    }
  }
}

TEST_F(ExifOrientation, IsReadAtEveryLoadUntilTheUserTurnsThePicture) {
  TFileThumbPic s;
  s.SetFileName(File("tag6.jpg"));
  s.BuildThumbnail();
  EXPECT_EQ(s.Rotation(), 3);
  // SetRotation leaves the rotation unfixed, so the next build reads the tag again and sets 3
  // back.
  s.SetRotation(0);  // not fixed: the next load reads the tag again
  s.BuildThumbnail();
  EXPECT_EQ(s.Rotation(), 3);
  // A turn by the user, from 3 to 2, marks the rotation fixed, and later builds keep it instead of
  // reading the tag.
  s.RotateClockwise();
  s.BuildThumbnail();
  EXPECT_EQ(s.Rotation(), 2);
  EXPECT_TRUE(s.RotationFixed());
}

TEST_F(ExifOrientation, LeavesTheFieldsAloneWithoutUsableTags) {
  const struct {
    const char* file;
    bool readExif;
    const char* date;
  } cases[] = {
      {"tag6.jpg", false, ""},     // reading switched off
      {"plain.jpg", true, ""},     // no EXIF at all
      {"mirrored.jpg", true, ""},  // a mirrored orientation has no quarter turn
      {"missing.jpg", true, ""},   // no file
  };
  for (const auto& c : cases) {
    TFileThumbPic s;
    s.SetReadExif(c.readExif);
    // Rotation is preset to 1. Each case must leave it at 1 and the date empty, since no usable
    // tag is there.
    s.SetRotation(1);
    s.SetFileName(File(c.file));
    s.BuildThumbnail();
    EXPECT_EQ(s.Rotation(), 1) << c.file;
    EXPECT_EQ(s.ExifDateTime(), QLatin1String(c.date)) << c.file;
  }
}

TEST_F(ExifOrientation, DamagedDataGivesNoTags) {
  const std::vector<std::uint8_t> tagged = core::ReadFileBytes(Path("tag6.jpg"));
  EXPECT_EQ(ReadExifTags(tagged.data(), tagged.size()).orientation, 6);
  // Cut anywhere inside the EXIF block, or with its bytes scrambled, the reader gives up quietly.
  for (std::size_t cut : {2u, 4u, 20u, 40u, 60u, 100u, 200u}) {
    // Cut inside the EXIF block, the reader either finds nothing or still finds 6. It never
    // reports a wrong orientation.
    const ExifTags tags = ReadExifTags(tagged.data(), std::min(cut, tagged.size()));
    EXPECT_TRUE(!tags.orientation || *tags.orientation == 6) << cut;
  }
  std::vector<std::uint8_t> noisy = tagged;
  // Every seventh byte from 30 to 300 has some bits flipped. Here the only requirement is that
  // reading does not crash.
  for (std::size_t i = 30; i < std::min<std::size_t>(noisy.size(), 300); i += 7)
    noisy[i] ^= 0x5A;
  ReadExifTags(noisy.data(), noisy.size());
  // A null pointer with size 0 gives no orientation.
  EXPECT_FALSE(ReadExifTags(nullptr, 0).orientation);
}

}  // namespace
}  // namespace lumora::model

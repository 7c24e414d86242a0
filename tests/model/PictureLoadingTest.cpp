// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <memory>

#include "PictureFixtures.h"
#include "core/FileIo.h"
#include "model/PictureFunctions.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

// The three codes lie outside the real tolerances used here, 0 and 12, so a code is never read as
// a channel difference.
constexpr int kNone = -1;      // must not load
constexpr int kAnySize = 999;  // loads; its size is the format's own (fax, Photo CD)
constexpr int kGrey = 998;     // loads at the right size, colours turned grey or black and white

struct LoadCase {
  const char* file;
  const char* content;  // a writer of PictureFixtures, or "text", "empty", "garbage", "eps",
                        // "missing", "folder"
  int tolerance;        // largest channel difference at the four corners, or a code above
};

// Lets gtest print a failing case by its file name.
std::ostream& operator<<(std::ostream& os, const LoadCase& c) {
  return os << c.file;
}

class LoadPictureTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  // One scratch folder serves the whole suite and is removed after the last case. Every case
  // writes a different file name into it.
  static void SetUpTestSuite() { scratch_ = std::make_unique<test::ScratchDir>(); }
  static void TearDownTestSuite() { scratch_.reset(); }

  // The path is returned whatever the content. For "missing" nothing is written, so the path names
  // no file. For "folder" a directory stands where a file is expected.
  static std::string MakeFixture(const LoadCase& c) {
    const std::string path = scratch_->File(c.file);
    const std::string content = c.content;
    if (content == "text") {
      core::WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
    } else if (content == "empty") {
      core::WriteFileBytes(path, {});
    } else if (content == "garbage") {
      core::WriteFileBytes(path, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1});
    } else if (content == "eps") {
      const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 16 12\nshowpage\n";
      core::WriteFileBytes(path, std::vector<std::uint8_t>(ps.begin(), ps.end()));
    } else if (content == "folder") {
      ::mkdir(path.c_str(), 0700);
    } else if (content != "missing") {
      // Every picture writer gets the same 16 x 12 quadrants, so one corner check fits all
      // formats.
      test::WritePicture(test::Quadrants(16, 12), path, content);
    }
    return path;
  }

  static std::unique_ptr<test::ScratchDir> scratch_;
};
std::unique_ptr<test::ScratchDir> LoadPictureTest::scratch_;

TEST_P(LoadPictureTest, LoadsWithTheRightReaderOrGivesNone) {
  const LoadCase& c = GetParam();
  const std::string path = MakeFixture(c);
  std::unique_ptr<Picture> picture = LoadPicture(QFile::decodeName(path.c_str()));
  // The codes are tested before size and colour, because they change what a pass means.
  if (c.tolerance == kNone) {
    EXPECT_EQ(picture, nullptr);
    return;
  }
  ASSERT_NE(picture, nullptr);
  if (c.tolerance == kAnySize) {
    EXPECT_GT(picture->Pixels().Width(), 0);
    return;
  }
  const core::Bitmap24& pixels = picture->Pixels();
  ASSERT_EQ(pixels.Width(), 16);
  ASSERT_EQ(pixels.Height(), 12);
  // Grey and black-and-white files lose the colours, so only their size is checked.
  if (c.tolerance == kGrey) return;
  const struct {
    int x, y;
    core::Color color;
  } corners[] = {
      {0, 0, test::kRed}, {15, 0, test::kGreen}, {0, 11, test::kBlue}, {15, 11, test::kWhite}};
  for (const auto& corner : corners) {
    EXPECT_LE(test::ColorDistance(pixels.Pixel(corner.x, corner.y), corner.color), c.tolerance)
        << "at " << corner.x << "," << corner.y << " of " << c.file << ": " << std::hex
        << pixels.Pixel(corner.x, corner.y) << " kept as "
        << test::KeepArtifact(pixels, std::string("load-") + c.file);
  }
}

// JPEG allows 12 per channel for lossy coding. jpeg-inside.png loads because .png goes by content.
// png-inside.jpg gives none because .jpg chooses the JPEG reader by extension. A Targa without an
// extension gives none because nothing in its content names it.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoadPictureTest,
    ::testing::Values(
        // The JPEG group, whatever the letter case.
        LoadCase{"Photo.JPG", "jpeg", 12}, LoadCase{"Photo.jfif", "jpeg", 12},
        LoadCase{"a.jpe", "jpeg", 12}, LoadCase{"a.jif", "jpeg", 12},
        LoadCase{"a.JPEG", "jpeg", 12},
        // The bitmap group, run-length BMP included, and GIF's first frame.
        LoadCase{"scan.bmp", "bmp", 0}, LoadCase{"a.dib", "bmp", 0},
        LoadCase{"a.rle", "magick:BMP-RLE", 0}, LoadCase{"anim.gif", "magick:GIF-ANIM", 0},
        // Everything else goes by content, or by extension where a format has no signature.
        LoadCase{"image.png", "png", 0}, LoadCase{"image.tga", "magick:TGA", 0},
        LoadCase{"packed.tga", "magick:TGA-RLE", 0}, LoadCase{"a.icb", "magick:TGA", 0},
        LoadCase{"a.vda", "magick:TGA", 0}, LoadCase{"a.vst", "magick:TGA", 0},
        LoadCase{"a.win", "magick:TGA", 0}, LoadCase{"a.tif", "tiff", 0},
        LoadCase{"a.TIFF", "tiff", 0}, LoadCase{"a.pcx", "magick:PCX", 0},
        LoadCase{"a.pcc", "magick:PCX", 0}, LoadCase{"a.scr", "magick:PCX", 0},
        LoadCase{"a.psd", "magick:PSD", 0}, LoadCase{"a.pdd", "magick:PSD", 0},
        LoadCase{"a.sgi", "magick:SGI", 0}, LoadCase{"a.rgb", "magick:SGI", 0},
        LoadCase{"a.rgba", "magick:SGI", 0}, LoadCase{"a.bw", "magick:SGI", 0},
        LoadCase{"a.ppm", "ppm", 0}, LoadCase{"a.pgm", "pgm", kGrey},
        LoadCase{"a.pbm", "pbm", kGrey}, LoadCase{"a.pcd", "magick:PCD", kAnySize},
        LoadCase{"a.fax", "magick:FAX", kAnySize},
        // Content decides without an extension or with an unknown one.
        LoadCase{"noext", "png", 0}, LoadCase{"png-inside.xyz", "png", 0},
        LoadCase{"jpeg-inside.png", "jpeg", 12}, LoadCase{"trailing-dot.", "png", 0},
        // ...and gives none when nothing recognises it.
        LoadCase{"noext-targa", "magick:TGA", kNone}, LoadCase{"notes.txt", "text", kNone},
        LoadCase{"drawing.eps", "eps", kNone}, LoadCase{"empty.png", "empty", kNone},
        // A reader picked by extension that fails gives none too.
        LoadCase{"png-inside.jpg", "png", kNone}, LoadCase{"broken.jpg", "garbage", kNone},
        LoadCase{"missing.jpg", "missing", kNone}, LoadCase{"folder.jpg", "folder", kNone}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
      // gtest accepts only letters, digits and underscores in case names, so every other character
      // becomes '_'. "Photo.JPG" becomes Photo_JPG and "trailing-dot." becomes trailing_dot_, and
      // a.tif and a.TIFF stay distinct.
      std::string name;
      for (const char* p = info.param.file; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

// Only samples of the accepted set are checked. The leading dot is part of the extension, and
// ".jpgx" and ".jp" show that the whole extension must match, not a prefix. ".eps" is accepted
// even though the eps fixture above does not load.
TEST(IsSupportedPictureExtension, KnowsTheThirtyEightExtensionsInAnyCase) {
  for (const char* yes : {".JPEG", ".jpg", ".pcx", ".eps", ".PnG", ".rgba", ".bw", ".psp"}) {
    EXPECT_TRUE(IsSupportedPictureExtension(QString::fromLatin1(yes))) << yes;
  }
  for (const char* no : {".txt", ".mp3", "", ".", ".jpgx", ".jp", ".webp"}) {
    EXPECT_FALSE(IsSupportedPictureExtension(QString::fromLatin1(no))) << no;
  }
}

// Only the part after the last '/' is searched, so a dot in a folder name gives no extension. A
// trailing dot gives "." itself.
TEST(PictureExtension, TakesTheLastDotOfTheFileNameOnly) {
  EXPECT_EQ(PictureExtension("/photos/Photo.JPG"), ".JPG");
  EXPECT_EQ(PictureExtension("/photos.2024/scan"), "");
  EXPECT_EQ(PictureExtension("/a/b.tar.gz"), ".gz");
  EXPECT_EQ(PictureExtension("name."), ".");
}

}  // namespace
}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML album: what templates expand to, the files written, and the templates that are refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AlbumFixtures.h"
#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/Progress.h"
#include "model/ImageConvert.h"
#include "output/HTMLAlbumOutput.h"
#include "support/TestSupport.h"

namespace lumora::output {
namespace {

using test::FilesBelow;
using test::JpegSize;
using test::Q;
using test::ReadText;
using test::WriteText;

// Three slides: a.jpg 800 x 600 with an EXIF date (read as the film strip reads it, with the
// thumbnail), b.png 300 x 400 and c.bmp 640 x 480, from a folder apart from the album.
class AlbumTest : public ::testing::Test {
 protected:
  // Each picture is made by a different route (the JPEG helper, Qt's PNG writer, the BMP writer),
  // so the album meets three kinds of source file.
  AlbumTest() {
    test::WriteJpeg(Pictures() + "/a.jpg", 800, 600, "2024:05:01 12:30:00");
    model::ToQImage(test::Gradient(300, 400)).save(Q(Pictures() + "/b.png"), "PNG");
    core::WriteBmpFile(Pictures() + "/c.bmp", test::Gradient(640, 480));
    for (const char* name : {"a.jpg", "b.png", "c.bmp"}) {
      slides_.push_back(test::PictureSlide(Pictures() + "/" + name));
    }
    // Only a.jpg carries an EXIF date, so the date tag expands to "2024:05:01 12:30:00" for it and
    // to nothing for b and c.
    slides_[0]->GetThumbnail();
    // The writer keeps a pointer to this list. Tests that need other slides pass their own local
    // list, which lives until the test ends.
    writer_.SetPictures(&slides_);
    // The big pictures are fitted into this box: a.jpg 800 x 600 scales to 640 x 480, and b.png
    // 300 x 400 already fits, so it keeps its size.
    writer_.SetResolution(0);  // 640 x 480
  }

  // All three folders sit below the scratch folder, apart from one another, so any file written
  // outside the album can be found and checked.
  std::string Pictures() const { return scratch_.File("pictures"); }
  std::string Templates() const { return scratch_.File("templates"); }
  std::string Album() const { return scratch_.File("album"); }

  // Writes the templates (the first is the main one) and expands it into album/index.htm.
  void Expand(const std::vector<std::pair<std::string, std::string>>& templates) {
    // Every template is written, but only the first is expanded; the others are reached through
    // ParseExternal tags. An empty list would make front() undefined.
    for (const auto& [name, text] : templates)
      WriteText(Templates() + "/" + name, text);
    writer_.ProcessTemplate(-1, Q(Templates() + "/" + templates.front().first),
                            Q(Album() + "/index.htm"));
  }

  // Declared first, so it is destroyed last, after the slides and the writer that refer to files
  // inside it.
  test::ScratchDir scratch_;
  model::SlideList slides_;
  // Declared after slides_, so it is destroyed before the list it points to.
  THTMLAlbumOutput writer_;
};

TEST_F(AlbumTest, TemplatesExpandToTheirPagesAndPictures) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> templates;
    std::vector<std::pair<std::string, std::string>> pages;  // below the album, "\r\n" ends lines
    // Paths below the album, with the pixel size each JPEG must have. A .jpg is expected whatever
    // the source format was.
    std::vector<std::pair<std::string, QSize>> pictures;
  };
  // The thumbnail sizes follow from fitting each picture into the box and truncating. With 100 x
  // 75, b's 300 x 400 is limited by height: 300 * 75 / 400 = 56.25 gives 56 x 75. With 120 x 90 it
  // gives 67.5, so 67 x 90. With "(x,90)" the width falls back to 100, making a 100 x 90 box: a
  // and c are limited by width (100 x 75) and b by height (67 x 90).
  const Case cases[] = {
      {"single tags without a list stand for the last slide",
       {{"main.htm", "<p><!--LM.FileName--> <!--LM.Exif_Date--></p>\n"}},
       {{"index.htm", "<p>c </p>\r\n"}},
       {}},
      {"a list repeats its block per slide; tags in any letter case",
       {{"main.htm",
         "<ul>\n<!--lm.photolist--><li><!--LM.FILENAME-->=<!--Lm.Exif_Date--></li>\n"
         "<!--/LM.PhotoLIST--></ul><!--lm.fileNAME-->"}},
       {{"index.htm",
         "<ul>\r\n<li>a=2024:05:01 12:30:00</li>\r\n<li>b=</li>\r\n<li>c=</li>\r\n</ul>c\r\n"}},
       {}},
      {"line breaks of every kind become CR LF, the last line's too",
       {{"main.htm", "one\r\ntwo\rthree\nfour"}},
       {{"index.htm", "one\r\ntwo\r\nthree\r\nfour\r\n"}},
       {}},
      {"images into a quoted folder, fitted into the resolution box",
       {{"main.htm",
         "<!--LM.PhotoList--><!--LM.GenerateImage--> \"big pics\" "
         "<!--/LM.GenerateImage--><!--/LM.PhotoList-->done"}},
       {{"index.htm", "done\r\n"}},
       {{"big pics/a.jpg", {640, 480}},
        {"big pics/b.jpg", {300, 400}},
        {"big pics/c.jpg", {640, 480}}}},
      {"an empty folder is the page's own folder; outside a list, the last slide",
       {{"main.htm", "x<!--LM.GenerateImage--><!--/LM.GenerateImage-->y"}},
       {{"index.htm", "xy\r\n"}},
       {{"c.jpg", {640, 480}}}},
      {"thumbnails without a size get the 100 x 75 box",
       {{"main.htm",
         "<!--LM.PhotoList--><!--LM.GenerateThumb-->t<!--/LM.GenerateThumb-->"
         "<!--/LM.PhotoList-->"}},
       {{"index.htm", ""}},
       {{"t/a_th.jpg", {100, 75}}, {"t/b_th.jpg", {56, 75}}, {"t/c_th.jpg", {100, 75}}}},
      {"a size anywhere in the file holds for all of it",
       {{"main.htm",
         "<!--LM.PhotoList--><!--LM.GenerateThumb-->t<!--/LM.GenerateThumb-->"
         "<!--/LM.PhotoList--><!--LM.ThumbSize--> (120, 90) <!--/LM.ThumbSize-->"}},
       {{"index.htm", ""}},
       {{"t/a_th.jpg", {120, 90}}, {"t/b_th.jpg", {67, 90}}, {"t/c_th.jpg", {120, 90}}}},
      {"a part that is no number stands as 100 or 75",
       {{"main.htm",
         "<!--LM.ThumbSize-->(x,90)<!--/LM.ThumbSize--><!--LM.PhotoList-->"
         "<!--LM.GenerateThumb-->t<!--/LM.GenerateThumb--><!--/LM.PhotoList-->"}},
       {{"index.htm", ""}},
       {{"t/a_th.jpg", {100, 75}}, {"t/b_th.jpg", {67, 90}}, {"t/c_th.jpg", {100, 75}}}},
      {"a size without a comma changes nothing",
       {{"main.htm",
         "<!--LM.ThumbSize-->(120,90)<!--/LM.ThumbSize--><!--LM.ThumbSize-->(200)"
         "<!--/LM.ThumbSize--><!--LM.GenerateThumb-->t<!--/LM.GenerateThumb-->"}},
       {{"index.htm", ""}},
       {{"t/c_th.jpg", {120, 90}}}},
      {"flag 1 in a list: one page per slide, its list and tags for that slide only",
       {{"main.htm",
         "<!--LM.PhotoList--><!--LM.ParseExternal-->(1, \"photo.htm\", "
         "pages/<!--LM.FileName-->.htm)<!--/LM.ParseExternal--><!--/LM.PhotoList-->main"},
        {"photo.htm",
         "<!--LM.PhotoList-->[<!--LM.FileName-->]<!--/LM.PhotoList--> <!--LM.FileName-->"
         "<!--LM.GenerateImage-->img<!--/LM.GenerateImage-->"}},
       {{"index.htm", "main\r\n"},
        {"pages/a.htm", "[a] a\r\n"},
        {"pages/b.htm", "[b] b\r\n"},
        {"pages/c.htm", "[c] c\r\n"}},
       {{"pages/img/a.jpg", {640, 480}},
        {"pages/img/b.jpg", {300, 400}},
        {"pages/img/c.jpg", {640, 480}}}},
      {"flag 0: the nested template lists all slides; its thumbnail box is its own",
       {{"main.htm",
         "<!--LM.ThumbSize-->(120,90)<!--/LM.ThumbSize-->"
         "<!--LM.ParseExternal-->(0, parts/list.htm, all.htm)<!--/LM.ParseExternal-->"},
        {"parts/list.htm",
         "<!--LM.PhotoList--><!--LM.FileName-->;<!--/LM.PhotoList--> last "
         "<!--LM.FileName--><!--LM.GenerateThumb--><!--/LM.GenerateThumb-->"}},
       {{"index.htm", ""}, {"all.htm", "a;b;c; last c\r\n"}},
       {{"c_th.jpg", {100, 75}}}},
  };
  // Each case starts with no templates and no album, so files left by an earlier case can neither
  // satisfy nor spoil this one. The pictures stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Templates());
    std::filesystem::remove_all(Album());
    Expand(c.templates);

    // Collects every page and picture the case names, so the check after the loops fails if
    // anything else was written, such as a stray thumbnail or page.
    std::set<std::string> expected;
    for (const auto& [page, text] : c.pages) {
      expected.insert(page);
      // The comparison is exact, so the CR LF line ends and the final line break count.
      EXPECT_EQ(ReadText(Album() + "/" + page), text) << page;
    }
    for (const auto& [picture, size] : c.pictures) {
      expected.insert(picture);
      EXPECT_EQ(JpegSize(Album() + "/" + picture), size) << picture;
    }
    EXPECT_EQ(FilesBelow(Album()), expected);
  }
}

TEST_F(AlbumTest, PicturesAreTurnedCardsRenderedAndNamesKeptApart) {
  // The temporary directory is moved into the scratch folder, so the card's rendering can be
  // looked for there afterwards. The folder is created because the variable names a path that does
  // not exist yet.
  test::ScopedEnv tmp("TMPDIR", scratch_.File("tmp"));
  QDir().mkpath(Q(scratch_.File("tmp")));
  // A second a.jpg in another folder clashes by name with the first; the expected output calls it
  // a_2.
  test::WriteJpeg(Pictures() + "/other/a.jpg", 300, 400);
  WriteText(Pictures() + "/notes.txt", "not a picture");
  // The card must outlive the slide list, because the card slide is given a pointer to it.
  model::TIntro card;
  card.SetBackColor(test::kRed);
  card.SetLines({QStringLiteral("Hello")});

  model::SlideList slides;
  slides.push_back(test::PictureSlide(Pictures() + "/a.jpg"));
  // Turned, the 800 x 600 picture is 600 x 800. Fitted into 640 x 480 it is limited by height: 600
  // * 480 / 800 = 360, giving 360 x 480.
  slides.back()->RotateCounterClockwise();
  slides.push_back(std::make_unique<model::TIntroThumbPic>(&card));
  // A text file and a missing file stay in the list. The test shows they give names but no
  // pictures and raise no error.
  slides.push_back(test::PictureSlide(Pictures() + "/notes.txt"));
  slides.push_back(test::PictureSlide(Pictures() + "/gone.jpg"));
  slides.push_back(test::PictureSlide(Pictures() + "/other/a.jpg"));
  // The same file, turned the same way, keeps the name "a". The expected file set has a single
  // i/a.jpg, so it adds no file of its own.
  slides.push_back(test::PictureSlide(Pictures() + "/a.jpg"));
  slides.back()->RotateCounterClockwise();
  // Replaces the fixture's three slides with this local list for the rest of the test.
  writer_.SetPictures(&slides);
  Expand({{"main.htm",
           "<!--LM.PhotoList--><!--LM.FileName-->|<!--LM.GenerateImage-->i"
           "<!--/LM.GenerateImage--><!--/LM.PhotoList-->"}});

  // Unsupported and missing files get no pictures, but their tags are replaced all the same.
  EXPECT_EQ(ReadText(Album() + "/index.htm"), "a|textcard-2|notes|gone|a_2|a|\r\n");
  EXPECT_EQ(FilesBelow(Album()),
            (std::set<std::string>{"index.htm", "i/a.jpg", "i/a_2.jpg", "i/textcard-2.jpg"}));
  EXPECT_EQ(JpegSize(Album() + "/i/a.jpg"), QSize(360, 480));  // 600 x 800 once turned
  EXPECT_TRUE(slides[0]->RotationFixed());
  EXPECT_EQ(JpegSize(Album() + "/i/a_2.jpg"), QSize(300, 400));

  // The card at its design size, fitted: its colour shows; its rendering is not left behind.
  const std::vector<std::uint8_t> jpeg = core::ReadFileBytes(Album() + "/i/textcard-2.jpg");
  const core::Bitmap24 picture = core::DecodeJpeg(jpeg.data(), jpeg.size());
  EXPECT_EQ(picture.Width(), 640);
  // A distance of up to 8 allows for JPEG loss. The artifact is only written when the check fails,
  // because gtest streams the message only then.
  EXPECT_LE(test::ColorDistance(picture.Pixel(20, 20), test::kRed), 8)
      << test::KeepArtifact(picture, "album-card");
  // Rendering the card does not leave a file name behind on the card slide.
  EXPECT_TRUE(slides[1]->GetFileName().isEmpty());
  // Any .bmp left in the temporary folder would be a rendering the writer did not remove.
  for (const std::string& file : FilesBelow(scratch_.File("tmp"))) {
    EXPECT_FALSE(file.ends_with(".bmp")) << file;
  }
}

TEST_F(AlbumTest, NamesCannotAddMarkupAndStillNameTheirFiles) {
  model::SlideList slides;
  // The name holds the characters that matter in HTML (&, ", <, >), in the ParseExternal argument
  // list (the comma) and in URLs (#).
  model::ToQImage(test::Gradient(40, 30))
      .save(Q(Pictures() + "/Tom & \"Jerry\" <1>, #2.png"), "PNG");
  slides.push_back(test::PictureSlide(Pictures() + "/Tom & \"Jerry\" <1>, #2.png"));
  writer_.SetPictures(&slides);
  Expand({{"main.htm",
           "<!--LM.PhotoList--><a href=\"p/<!--LM.FileName-->.htm\"><!--LM.FileName--></a>"
           "<!--LM.GenerateImage-->\"<!--LM.FileName-->\"<!--/LM.GenerateImage-->"
           "<!--LM.ParseExternal-->(1, page.htm, p/<!--LM.FileName-->.htm)"
           "<!--/LM.ParseExternal--><!--/LM.PhotoList-->"},
          {"page.htm", "<img src=\"../<!--LM.FileName-->/<!--LM.FileName-->.jpg\">"}});

  // In the markup, & " < > and the comma become entities. The # becomes _ in the name itself.
  const std::string name = "Tom &amp; &quot;Jerry&quot; &lt;1&gt;&#44; _2";
  EXPECT_EQ(ReadText(Album() + "/index.htm"),
            "<a href=\"p/" + name + ".htm\">" + name + "</a>\r\n");
  // On disk only # is changed; the other characters stay as they are in file and folder names.
  const std::string file = "Tom & \"Jerry\" <1>, _2";
  // The quoted image folder is the slide's name, so the picture goes to name/name.jpg. The page
  // below p/ reaches it through "../".
  EXPECT_EQ(FilesBelow(Album()),
            (std::set<std::string>{"index.htm", "p/" + file + ".htm", file + "/" + file + ".jpg"}));
  EXPECT_EQ(test::BrokenLinks(Album() + "/index.htm"), "");
  EXPECT_EQ(test::BrokenLinks(Album() + "/p/" + file + ".htm"), "");
}

// Everything below the scratch folder but the album, with a digest of its bytes.
std::map<std::string, std::size_t> Outside(const std::string& root) {
  std::map<std::string, std::size_t> files;
  for (const std::string& file : FilesBelow(root)) {
    // The album is left out here, because a refused expansion may still leave an empty album
    // folder; that is checked on its own afterwards.
    if (!file.starts_with("album/"))
      files[file] = std::hash<std::string>{}(ReadText(root + "/" + file));
  }
  return files;
}

TEST_F(AlbumTest, PathsLeadingOutOfTheAlbumAreRefused) {
  // Lies inside the scratch folder, so a write there would show in the Outside snapshot.
  const std::string absolute = scratch_.File("elsewhere");
  const std::string cases[] = {
      "<!--LM.GenerateImage-->../out<!--/LM.GenerateImage-->",
      "<!--LM.PhotoList--><!--LM.GenerateImage-->sub/../../out<!--/LM.GenerateImage-->"
      "<!--/LM.PhotoList-->",
      "<!--LM.GenerateThumb-->\"" + absolute + "\"<!--/LM.GenerateThumb-->",
      "<!--LM.GenerateThumb-->..\\out<!--/LM.GenerateThumb-->",
      "<!--LM.GenerateImage-->C:\\out<!--/LM.GenerateImage-->",
      "<!--LM.ParseExternal-->(0, page.htm, ../out.htm)<!--/LM.ParseExternal-->",
      "<!--LM.ParseExternal-->(0, page.htm, " + absolute + "/out.htm)<!--/LM.ParseExternal-->",
      // Templates are read only from the main template's folder.
      "<!--LM.ParseExternal-->(0, ../pictures/page.htm, out.htm)<!--/LM.ParseExternal-->",
      "<!--LM.ParseExternal-->(0, " + Templates() + "/page.htm, out.htm)<!--/LM.ParseExternal-->",
      // A nested page's arguments count as well.
      "<!--LM.ParseExternal-->(0, bad.htm, out.htm)<!--/LM.ParseExternal-->",
  };
  // A valid template outside the templates folder, so the "../pictures/page.htm" case would expand
  // if the path were not refused.
  WriteText(Pictures() + "/page.htm", "<!--LM.GenerateImage--><!--/LM.GenerateImage-->");
  for (const std::string& snippet : cases) {
    SCOPED_TRACE(snippet);
    std::filesystem::remove_all(Album());
    std::filesystem::remove_all(Templates());
    WriteText(Templates() + "/page.htm", "<!--LM.GenerateImage--><!--/LM.GenerateImage-->");
    // The nested template aims its images two levels up, which leads out of the album even though
    // its own arguments are harmless.
    WriteText(Templates() + "/bad.htm", "<!--LM.GenerateImage-->../..<!--/LM.GenerateImage-->");
    // Written before the snapshot, so the snapshot already holds it. Expand then rewrites it with
    // the same text, which leaves its digest unchanged.
    WriteText(Templates() + "/main.htm", snippet);
    const std::map<std::string, std::size_t> before = Outside(scratch_.Path());
    try {
      Expand({{"main.htm", snippet}});
      // Reached only when no AlbumError was thrown.
      ADD_FAILURE() << "expanded";
    } catch (const AlbumError& e) {
      const std::string message = e.what();
      // The message names a template by its path in the templates folder and says that a path
      // leads out of the album.
      EXPECT_NE(message.find(Templates() + "/"), std::string::npos) << message;
      EXPECT_NE(message.find("out of"), std::string::npos) << message;
    }
    EXPECT_EQ(Outside(scratch_.Path()), before);
    // The album folder may exist, but nothing may be written in it.
    EXPECT_FALSE(std::filesystem::exists(Album()) && !FilesBelow(Album()).empty());
  }
}

TEST_F(AlbumTest, TemplatesThatCallThemselvesAreRefused) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> templates;
    const char* named;
  } cases[] = {
      {"directly",
       {{"main.htm", "<!--LM.ParseExternal-->(0, main.htm, x.htm)<!--/LM.ParseExternal-->"}},
       "main.htm"},
      {"through another, for one slide at a time",
       {{"main.htm",
         "<!--LM.PhotoList--><!--LM.ParseExternal-->(1, a.htm, <!--LM.FileName-->.htm)"
         "<!--/LM.ParseExternal--><!--/LM.PhotoList-->"},
        {"a.htm", "<!--LM.ParseExternal-->(1, sub/b.htm, b.htm)<!--/LM.ParseExternal-->"},
        {"sub/b.htm", "<!--LM.ParseExternal-->(1, ./a.htm, a.htm)<!--/LM.ParseExternal-->"}},
       "a.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Templates());
    try {
      Expand(c.templates);
      ADD_FAILURE() << "expanded";
    } catch (const AlbumError& e) {
      const std::string message = e.what();
      // The message quotes the full path without the "./", so the two spellings are found to be
      // the same file.
      EXPECT_NE(message.find("\"" + Templates() + "/" + c.named + "\""), std::string::npos)
          << message;
      EXPECT_NE(message.find("may not call itself"), std::string::npos) << message;
    }
  }
  // The same template for every slide, one after the other, is no self-call.
  std::filesystem::remove_all(Templates());
  // a.htm is called twice per slide, one call after the other and never nested. Each call writes
  // its page: b.htm holds slide b. again.htm is written once per slide, so the last one, c,
  // remains.
  Expand({{"main.htm",
           "<!--LM.PhotoList--><!--LM.ParseExternal-->(1, a.htm, <!--LM.FileName-->.htm)"
           "<!--/LM.ParseExternal--><!--LM.ParseExternal-->(1, a.htm, again.htm)"
           "<!--/LM.ParseExternal--><!--/LM.PhotoList-->"},
          {"a.htm", "<!--LM.FileName-->"}});
  EXPECT_EQ(ReadText(Album() + "/b.htm"), "b\r\n");
  EXPECT_EQ(ReadText(Album() + "/again.htm"), "c\r\n");
}

TEST_F(AlbumTest, MalformedTemplatesAreRefusedWithTheirName) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"a<!--/LM.PhotoList-->", "<!--/LM.PhotoList--> without <!--LM.PhotoList--> before it"},
      {"<!--LM.GenerateImage-->images", "<!--LM.GenerateImage--> without"},
      {"<!--/LM.ThumbSize--><!--LM.ThumbSize-->(1,2)", "<!--/LM.ThumbSize--> without"},
      {"<!--LM.PhotoList--><!--LM.PhotoList-->x<!--/LM.PhotoList--><!--/LM.PhotoList-->",
       "inside another such pair"},
      {"<!--LM.ParseExternal-->(1, photo.htm)<!--/LM.ParseExternal-->",
       "needs a flag, a template and a page"},
      {"<!--LM.ParseExternal-->(1, , page.htm)<!--/LM.ParseExternal-->",
       "needs a flag, a template and a page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Expand({{"main.htm", c.text}});
      ADD_FAILURE() << "expanded";
    } catch (const AlbumError& e) {
      const std::string message = e.what();
      // The template is named by its full path, in quotes.
      EXPECT_NE(message.find("\"" + Templates() + "/main.htm\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST_F(AlbumTest, ErrorsReachTheCallerWithTheFileNamed) {
  // A folder where a page should be written, a file where an image folder should be made, and
  // below, a folder where a template should be read.
  QDir().mkpath(Q(Album() + "/taken.htm"));
  WriteText(Album() + "/blocked", "a file where a folder should go");
  QDir().mkpath(Q(Templates() + "/folder.htm"));
  const struct {
    const char* snippet;
    const char* named;
  } cases[] = {
      {"<!--LM.ParseExternal-->(0, missing.htm, x.htm)<!--/LM.ParseExternal-->", "missing.htm"},
      {"<!--LM.ParseExternal-->(0, folder.htm, x.htm)<!--/LM.ParseExternal-->", "folder.htm"},
      {"<!--LM.ParseExternal-->(0, page.htm, taken.htm)<!--/LM.ParseExternal-->", "taken.htm"},
      {"<!--LM.GenerateImage-->blocked<!--/LM.GenerateImage-->", "blocked"},
      {"<!--LM.GenerateThumb-->blocked/t<!--/LM.GenerateThumb-->", "blocked"},
  };
  WriteText(Templates() + "/page.htm", "page");
  // The album is not cleared between cases, so the obstacles made above stay in place for every
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.snippet);
    try {
      Expand({{"main.htm", c.snippet}});
      ADD_FAILURE() << "expanded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    // The main page is not written when the expansion fails.
    EXPECT_FALSE(std::filesystem::exists(Album() + "/index.htm"));
  }
}

// Keeps every position the bar is given while it is shown.
class RecordingBar : public core::ProgressState {
 public:
  void SetPosition(int position) override {
    // The base class is updated first, so Visible() and Max() already reflect this call.
    ProgressState::SetPosition(position);
    if (Visible()) shown.emplace_back(Max(), position);
  }
  // Only positions given while the bar is visible are kept.
  std::vector<std::pair<int, int>> shown;  // maximum, position
};

TEST_F(AlbumTest, TheBarCountsTheSlidesOnceThroughNestedTemplates) {
  WriteText(Templates() + "/main.htm",
            "<!--LM.PhotoList--><!--LM.ParseExternal-->(1, photo.htm, <!--LM.FileName-->.htm)"
            "<!--/LM.ParseExternal--><!--/LM.PhotoList-->"
            "<!--LM.ParseExternal-->(0, list.htm, list.htm)<!--/LM.ParseExternal-->");
  WriteText(Templates() + "/photo.htm",
            "<!--LM.PhotoList--><!--LM.FileName--><!--/LM.PhotoList-->"
            "<!--LM.ParseExternal-->(0, list.htm, all.htm)<!--/LM.ParseExternal-->");
  WriteText(Templates() + "/list.htm", "<!--LM.PhotoList--><!--LM.FileName--><!--/LM.PhotoList-->");
  RecordingBar bar;
  writer_.SetProgressBar(&bar);
  // Execute works from the template and album file set here, rather than from the paths that
  // ProcessTemplate is given.
  writer_.SetHTMLTemplate(Q(Templates() + "/main.htm"));
  writer_.SetFileName(Q(Album() + "/show.htm"));
  writer_.Execute();

  EXPECT_EQ(bar.shown, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
  // Afterwards the bar is hidden, with its position and maximum back at 0.
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Max(), 0);
  EXPECT_EQ(ReadText(Album() + "/b.htm"), "b\r\n");
  // Each photo page writes all.htm through flag 0, so the file lists all slides; the last write
  // leaves "abc".
  EXPECT_EQ(ReadText(Album() + "/all.htm"), "abc\r\n");
}

TEST_F(AlbumTest, ExecuteCopiesTheTemplateFolderButNotItsLinks) {
  WriteText(scratch_.File("secret.txt"), "the user's own file");
  const auto makeTemplate = [&] {
    std::filesystem::remove_all(Templates());
    WriteText(Templates() + "/main.htm",
              "<!--LM.PhotoList--><!--LM.FileName--><!--/LM.PhotoList-->");
    WriteText(Templates() + "/style.css", "css");
    WriteText(Templates() + "/.hidden", "hidden");
    WriteText(Templates() + "/sub/deep/x.txt", "deep");
    // Both links point outside the templates folder: one at a file, one at the pictures folder.
    std::filesystem::create_symlink(scratch_.File("secret.txt"), Templates() + "/secret.txt");
    std::filesystem::create_directory_symlink(Pictures(), Templates() + "/pictures");
  };
  // Every regular file is copied, hidden ones and nested folders included, and the main page is
  // added. Neither link is copied.
  const std::set<std::string> copied = {".hidden", "main.htm", "style.css", "sub/deep/x.txt",
                                        "show.htm"};
  const struct {
    const char* what;
    std::string album;               // the album's main page
    std::set<std::string> expected;  // below the album's folder
  } cases[] = {
      {"into a new folder", Album() + "/show.htm", copied},
      // The copy leaves the album's own folder out.
      {"into a folder below the template's", Templates() + "/sub/album/show.htm", copied},
      {"into the template's own folder",
       Templates() + "/show.htm",
       {".hidden", "main.htm", "style.css", "sub/deep/x.txt", "show.htm", "secret.txt",
        "pictures"}},
  };
  // In the second case the album lies inside the template's folder, and sub/deep/x.txt is still
  // expected below it, without the album's own folder being copied into itself. In the third case
  // nothing moves, and both links show up as entries of their own.
  writer_.SetHTMLTemplate(Q(Templates() + "/main.htm"));
  RecordingBar bar;
  writer_.SetProgressBar(&bar);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for every case, because the second and third cases write into the template's folder.
    makeTemplate();
    std::filesystem::remove_all(Album());
    writer_.SetFileName(Q(c.album));
    writer_.Execute();
    // Checks the folder that holds the main page, wherever that is.
    EXPECT_EQ(FilesBelow(std::filesystem::path(c.album).parent_path()), c.expected);
    EXPECT_EQ(ReadText(c.album), "abc\r\n");
    EXPECT_FALSE(bar.Visible());
  }
}

TEST_F(AlbumTest, ExecuteNeedsATemplate) {
  writer_.SetFileName(Q(Album() + "/show.htm"));
  // An empty template name and one that does not exist are both refused.
  for (const std::string& chosen : {std::string(), Templates() + "/none.htm"}) {
    writer_.SetHTMLTemplate(Q(chosen));
    EXPECT_THROW(writer_.Execute(), AlbumError) << chosen;
  }
  // No album folder is made before the template is found.
  EXPECT_FALSE(std::filesystem::exists(Album()));
}

}  // namespace
}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// The templates that ship with the program, found where the program finds them, make albums
// whose every link and picture is there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AlbumFixtures.h"
#include "model/ImageConvert.h"
#include "output/HTMLAlbumOutput.h"
#include "output/TemplateFolder.h"
#include "support/TestSupport.h"

namespace lumora::output {
namespace {

using test::Q;
using test::ReadText;

// The main template of a shipped folder: the one page at its top.
std::string MainTemplate(const QString& folder) {
  const QStringList pages = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files);
  EXPECT_EQ(pages.size(), 1) << folder.toStdString();
  return pages.isEmpty() ? std::string() : (folder + u'/' + pages.front()).toStdString();
}

class ShippedTemplates : public ::testing::Test {
 protected:
  ShippedTemplates() {
    const std::string pictures = scratch_.File("pictures");
    test::WriteJpeg(pictures + "/beach.jpg", 900, 600, "2024:07:14 18:05:00");
    test::WriteJpeg(pictures + "/portrait.jpg", 300, 400);
    model::ToQImage(test::Gradient(500, 300)).save(Q(pictures + "/Tom & Jerry.png"), "PNG");
    for (const char* name : {"beach.jpg", "portrait.jpg", "Tom & Jerry.png"}) {
      slides_.push_back(test::PictureSlide(pictures + "/" + name));
    }
    model::TIntro card;
    card.SetLines({QStringLiteral("The end")});
    slides_.push_back(std::make_unique<model::TIntroThumbPic>(&card));
    names_ = {"beach", "portrait", "Tom & Jerry", "textcard-4"};
  }

  // Makes an album from the shipped template `name` into a folder whose name has a blank, under
  // a main page name the templates cannot know; returns the page.
  std::string MakeAlbum(const std::string& name) {
    const std::string page = scratch_.File(name + " album/my show.htm");
    THTMLAlbumOutput writer;
    writer.SetPictures(&slides_);
    writer.SetResolution(1);
    writer.SetHTMLTemplate(Q(MainTemplate(DefaultTemplateFolder() + "/" + Q(name))));
    writer.SetFileName(Q(page));
    writer.Execute();
    return page;
  }

  // The pages the album's writer made: those that are not copies of the template's files.
  static std::vector<std::string> WrittenPages(const std::string& album,
                                               const std::string& templateFolder) {
    std::vector<std::string> pages;
    for (const std::string& file : test::FilesBelow(album)) {
      if (!file.ends_with(".htm")) continue;
      const std::string copied = templateFolder + "/" + file;
      if (std::filesystem::exists(copied) && ReadText(copied) == ReadText(album + "/" + file)) {
        continue;
      }
      pages.push_back(album + "/" + file);
    }
    return pages;
  }

  test::ScratchDir scratch_;
  model::SlideList slides_;
  std::vector<std::string> names_;
};

TEST_F(ShippedTemplates, ThreeFoldersEachWithAPreview) {
  const QString folder = DefaultTemplateFolder();
  EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"ContactSheet", "DarkGallery", "Grid"}))
      << folder.toStdString();
  for (const char* name : {"ContactSheet", "DarkGallery", "Grid"}) {
    const QSize preview = test::JpegSize((folder + "/" + name + "/preview.jpg").toStdString());
    EXPECT_GE(preview.width(), 200) << name;
    EXPECT_GE(preview.height(), 150) << name;
  }
}

TEST_F(ShippedTemplates, EveryLinkAndPictureOfTheirAlbumsIsThere) {
  for (const char* name : {"ContactSheet", "DarkGallery", "Grid"}) {
    SCOPED_TRACE(name);
    const std::string page = MakeAlbum(name);
    const std::string album = std::filesystem::path(page).parent_path();
    const std::vector<std::string> pages =
        WrittenPages(album, (DefaultTemplateFolder() + "/" + name).toStdString());
    ASSERT_NE(std::find(pages.begin(), pages.end(), page), pages.end());
    for (const std::string& written : pages) {
      const std::string text = ReadText(written);
      EXPECT_EQ(text.find("<!--LM."), std::string::npos) << written;
      EXPECT_EQ(test::BrokenLinks(written), "");
    }
    // Every slide shows on the main page by its thumbnail.
    const std::string main = ReadText(page);
    for (const std::string& slide : names_) {
      const std::string escaped = slide == "Tom & Jerry" ? "Tom &amp; Jerry" : slide;
      EXPECT_NE(main.find("thumbs/" + escaped + "_th.jpg"), std::string::npos) << slide;
    }
  }
}

// The previous and next links work without scripts: the element a page's address names is
// followed, a fixed number of places later, by what the style sheet shows with it. These check
// that the lists are laid out that way for every picture.
TEST_F(ShippedTemplates, GridPagesLinkToTheirNeighbours) {
  const std::string page = MakeAlbum("Grid");
  const std::string album = std::filesystem::path(page).parent_path();
  const std::vector<test::PageElement> links =
      test::PageElements(ReadText(album + "/pages/links/links.htm"), "<nav");
  for (std::size_t i = 0; i < names_.size(); ++i) {
    SCOPED_TRACE(names_[i]);
    EXPECT_NE(ReadText(album + "/pages/" + names_[i] + ".htm")
                  .find("links/links.htm#p-" + std::string(i == 2 ? "Tom &amp; Jerry" : names_[i])),
              std::string::npos);
    const auto at = std::find_if(links.begin(), links.end(),
                                 [&](const auto& e) { return e.id == "p-" + names_[i]; });
    ASSERT_NE(at, links.end());
    ASSERT_LT(at - links.begin() + 3, static_cast<std::ptrdiff_t>(links.size()));
    EXPECT_EQ(at->href, i == 0 ? "" : "../" + names_[i - 1] + ".htm");
    EXPECT_EQ((at + 3)->href,
              i + 1 < names_.size() ? "../" + names_[i + 1] + ".htm" : "../../index.htm");
  }
}

TEST_F(ShippedTemplates, GalleryViewerShowsNeighboursAroundEachPicture) {
  const std::string page = MakeAlbum("DarkGallery");
  const std::vector<test::PageElement> viewer =
      test::PageElements(ReadText(page), "<div class=\"viewer\"");
  for (std::size_t i = 0; i < names_.size(); ++i) {
    SCOPED_TRACE(names_[i]);
    const auto at = std::find_if(viewer.begin(), viewer.end(),
                                 [&](const auto& e) { return e.id == "v-" + names_[i]; });
    ASSERT_NE(at, viewer.end());
    ASSERT_LT(at - viewer.begin() + 4, static_cast<std::ptrdiff_t>(viewer.size()));
    EXPECT_EQ(at->href, i == 0 ? "#top" : "#v-" + names_[i - 1]);
    EXPECT_EQ((at + 2)->tag, "figure");
    EXPECT_EQ((at + 2)->picture, "images/" + names_[i] + ".jpg");
    EXPECT_EQ((at + 4)->href, i + 1 < names_.size() ? "#v-" + names_[i + 1] : "#top");
  }
}

}  // namespace
}  // namespace lumora::output

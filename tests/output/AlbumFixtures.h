// SPDX-License-Identifier: GPL-3.0-or-later
// Film strips, templates and album folders for the HTML album tests.
#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/ThumbPic.h"

namespace lumora::test {

QString Q(const std::string& path);

// Writes `text` to `path` as it stands (no line-break conversion), creating its folder.
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

// A JPEG of `width` by `height` whose EXIF data holds the date `date`; no EXIF when empty.
void WriteJpeg(const std::string& path, int width, int height, const std::string& date = "");

// A picture slide for `path`.
std::unique_ptr<model::TThumbPic> PictureSlide(const std::string& path);

// Every file and link below `folder`, by its path relative to it ("images/a.jpg").
std::set<std::string> FilesBelow(const std::string& folder);

// The pixel size of a JPEG file; (0, 0) when it is not one.
QSize JpegSize(const std::string& path);

// The links of a page that point to nothing: each href and src, resolved against the page's
// folder, must name an existing file, and a fragment must name an id in the page it points to.
// Returns one line per broken link.
std::string BrokenLinks(const std::string& page);

// The links and figures of a page in their order, from `from` on, leaving out what a figure
// holds but its picture, which is given with the figure: siblings come one after the other.
// References in attributes are decoded.
struct PageElement {
  std::string tag;  // "a" or "figure"
  std::string id;
  std::string href;
  std::string picture;  // the src of a figure's picture
};
std::vector<PageElement> PageElements(const std::string& page, const std::string& from = "");

}  // namespace lumora::test

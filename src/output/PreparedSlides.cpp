// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/PreparedSlides.h"

#include <QFile>
#include <QSize>
#include <cstdio>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/TempFiles.h"
#include "model/ThumbnailFit.h"

namespace lumora::output {

namespace {

// Enough of a JPEG file to reach its frame header past large EXIF blocks.
constexpr std::size_t kJpegHeadBytes = 256 * 1024;

// Whether the slide's JPEG, decoded at the fast thumbnail scale for a width x height box, still
// has at least the box's pixels, so that nothing is drawn enlarged from a reduced decode. The
// fast rule only stops halving once the picture fits in the box or at a quarter, which can
// undershoot the box; both orientations are checked, as loading the picture may turn the slide.
bool FastScaleKeepsDetail(const model::TThumbPic& slide, int width, int height) {
  if (slide.IsTextCard()) return true;  // no JPEG to decode
  core::JpegInfo info;
  try {
    const std::vector<std::uint8_t> head =
        core::ReadFileHead(QFile::encodeName(slide.GetFileName()).toStdString(), kJpegHeadBytes);
    info = core::ReadJpegInfo(head.data(), head.size());
  } catch (const std::exception&) {
    return true;  // not a JPEG: the scale does not apply
  }
  const QSize full(info.width, info.height);
  for (const QSize box : {QSize(width, height), QSize(height, width)}) {
    const int scale = model::ThumbnailJpegScale(full, box, true);
    if (core::JpegScaledSize(info.width, scale) < box.width() ||
        core::JpegScaledSize(info.height, scale) < box.height()) {
      return false;
    }
  }
  return true;
}

}  // namespace

PreparedSlides::~PreparedSlides() {
  for (const std::string& file : files_)
    std::remove(file.c_str());
}

void PreparedSlides::Add(model::TThumbPic& slide, transitions::TTransitionPictureList& sequence,
                         int width, int height, bool displayAs4x3) {
  files_.push_back(core::MakeTempFileName(".bmp", "Lumora"));
  // A photo many times the frame's size is drawn from a reduced JPEG decode that still covers
  // the frame, not from a whole one: with the slide's box set to the frame and fast scaling on,
  // RenderSlideToFile writes the slide's own thumbnail. Afterwards the slide gets its box and
  // settings back and builds its thumbnail anew when it is next drawn.
  const int oldWidth = slide.ThumbWidth(), oldHeight = slide.ThumbHeight();
  const bool oldDisplay4x3 = slide.DisplayAs4x3(), oldFastScale = slide.FastJpegScale();
  struct Restore {
    model::TThumbPic& slide;
    int width, height;
    bool display4x3, fastScale;
    ~Restore() {
      slide.SetThumbSize(width, height);
      slide.SetDisplayAs4x3(display4x3);
      slide.SetFastJpegScale(fastScale);
      slide.InvalidateThumbnail();
    }
  } restore{slide, oldWidth, oldHeight, oldDisplay4x3, oldFastScale};
  slide.InvalidateThumbnail();
  slide.SetThumbSize(width, height);
  slide.SetDisplayAs4x3(displayAs4x3);
  slide.SetFastJpegScale(FastScaleKeepsDetail(slide, width, height));
  model::RenderSlideToFile(QFile::decodeName(files_.back().c_str()), slide, width, displayAs4x3,
                           height);
  transitions::TTransitionPicture picture;
  picture.FileName = files_.back();
  picture.Duration = slide.RandomDuration() ? 0.0 : slide.GetDuration();
  picture.Transition = slide.GetTransition();
  sequence.Add(picture);
}

}  // namespace lumora::output

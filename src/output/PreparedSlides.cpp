// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/PreparedSlides.h"

#include <QFile>
#include <cstdio>

#include "core/TempFiles.h"

namespace lumora::output {

PreparedSlides::~PreparedSlides() {
  for (const std::string& file : files_)
    std::remove(file.c_str());
}

void PreparedSlides::Add(model::TThumbPic& slide, transitions::TTransitionPictureList& sequence,
                         int width, int height, bool displayAs4x3) {
  files_.push_back(core::MakeTempFileName(".bmp", "Lumora"));
  // The slide is drawn from the smallest JPEG scale that still covers the frame, not from a
  // whole decode of a photo many times the frame's size: with the slide's box set to the frame
  // and fast scaling on, RenderSlideToFile writes the slide's own thumbnail. Afterwards the
  // slide gets its box and settings back and builds its thumbnail anew when it is next drawn.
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
  slide.SetFastJpegScale(true);
  model::RenderSlideToFile(QFile::decodeName(files_.back().c_str()), slide, width, displayAs4x3,
                           height);
  transitions::TTransitionPicture picture;
  picture.FileName = files_.back();
  picture.Duration = slide.RandomDuration() ? 0.0 : slide.GetDuration();
  picture.Transition = slide.GetTransition();
  sequence.Add(picture);
}

}  // namespace lumora::output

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
  model::RenderSlideToFile(QFile::decodeName(files_.back().c_str()), slide, width, displayAs4x3,
                           height);
  transitions::TTransitionPicture picture;
  picture.FileName = files_.back();
  picture.Duration = slide.RandomDuration() ? 0.0 : slide.GetDuration();
  picture.Transition = slide.GetTransition();
  sequence.Add(picture);
}

}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// The slides of a show prepared for a render sequence: each one drawn at the frame size into a
// file of the frame folder and added with its display time and transition.
#pragma once

#include <string>
#include <vector>

#include "model/ThumbPic.h"
#include "transitions/RenderSequence.h"

namespace lumora::output {

class PreparedSlides {
 public:
  PreparedSlides() = default;
  // Deletes the slide files (those the sequence has already deleted are skipped quietly).
  ~PreparedSlides();
  PreparedSlides(const PreparedSlides&) = delete;
  PreparedSlides& operator=(const PreparedSlides&) = delete;

  // Draws `slide` fitted into width x height (for a 4:3 display of that frame when asked) into a
  // new file, and adds it to `sequence` with the slide's duration (0, to be drawn at random,
  // when the slide has a random duration) and transition. A large JPEG is decoded at a reduced
  // scale when that still covers the frame. The slide keeps its box and settings; its thumbnail
  // is dropped and built again when it is next asked for. Throws what drawing or writing throws.
  void Add(model::TThumbPic& slide, transitions::TTransitionPictureList& sequence, int width,
           int height, bool displayAs4x3);

 private:
  std::vector<std::string> files_;
};

}  // namespace lumora::output

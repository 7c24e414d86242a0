// SPDX-License-Identifier: GPL-3.0-or-later
// The size rules of slide thumbnails and rendered frames.
#pragma once

#include <QSize>

namespace lumora::model {

// The JPEG decoding scale (1, 2 or 4: never an eighth) for a thumbnail: with fast scaling, the
// scale halves while the picture decoded at it is still wider or higher than the box.
int ThumbnailJpegScale(QSize fullSize, QSize box, bool fastScale);

// The plain rule: a picture that fits stays as it is unless `enlarge`; otherwise the side that
// limits fills the box and the other keeps the proportions (rounded, halves to even).
QSize FitPlain(QSize picture, QSize box, bool enlarge);

// The rule for a frame shown at 4:3 whatever its pixel size (non-square pixels): the picture's
// height is first stretched by frame height / (frame width * 3/4), then it is fitted like
// FitPlain without enlarging. Empty sizes give (0, 0).
QSize FitDisplay4x3(QSize picture, QSize frame);

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>

#include "core/Bitmap24.h"

namespace lumora::model {

// Pixels of any QImage as a 24-bit bitmap; transparent parts are laid over `background`.
core::Bitmap24 ToBitmap24(const QImage& image, QColor background = Qt::white);

// A QImage (Format_BGR888) holding a copy of the bitmap's pixels.
QImage ToQImage(const core::Bitmap24& bitmap);

// A QImage (Format_BGR888) over the bitmap's own rows, for painting into it without a copy. It
// is valid while the bitmap lives and is not resized.
QImage WrapAsQImage(core::Bitmap24& bitmap);

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "core/Bitmap24.h"
#include "model/Picture.h"

namespace lumora::model {

// The extension of a file name, dot included, as the loader and the source pane see it: from
// the last dot of the name's last part; empty when there is none.
QString PictureExtension(const QString& path);

// Loads a picture with the reader its extension picks (JPEG, BMP and GIF groups), or for any
// other extension the reader that recognises the file's content. Never throws: a missing file,
// content no reader knows and any decoding error give nullptr. GIF gives its first frame;
// EXIF orientation is not applied.
std::unique_ptr<Picture> LoadPicture(const QString& path);

// Whether `extension` (dot included, any letter case) is one of the 38 picture extensions.
bool IsSupportedPictureExtension(const QString& extension);

// The picture at `path` fitted into maxWidth by maxHeight (never enlarged, proportions kept),
// turned by `rotation` quarter turns counter-clockwise, as a JPEG picture of quality 90.
// nullptr when the picture cannot be loaded; errors while scaling or encoding throw.
std::unique_ptr<Picture> FitRotateToJpeg(const QString& path, int maxWidth, int maxHeight,
                                         int rotation);

// Scales the whole of `source` (at its current JPEG scale) onto rectangle `r` of `target` with
// the halftone stretch. Throws only when a JPEG's data cannot be decoded.
void StretchDrawHalftone(core::Bitmap24& target, const Picture& source, const core::Rect& r);

}  // namespace lumora::model

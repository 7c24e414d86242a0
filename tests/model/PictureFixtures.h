// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small test pictures in every format the loader reads.
#pragma once

#include <string>

#include "core/Bitmap24.h"

namespace lumora::test {

// Writes `picture` to `path` in `format`: "jpeg" (through the program's own encoder), a Qt
// writer's name ("png", "bmp", "tiff", "ppm", "pgm", "pbm"), or "magick:" followed by an
// ImageMagick format ("magick:TGA", "magick:PCX", "magick:GIF", ...). "magick:BMP-RLE" writes an
// 8-bit run-length BMP, "magick:TGA-RLE" a run-length Targa and "magick:GIF-ANIM" a two-frame
// GIF whose second frame is black.
void WritePicture(const core::Bitmap24& picture, const std::string& path,
                  const std::string& format);

}  // namespace lumora::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small test pictures in every format the loader reads.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <tuple>

#include "core/Bitmap24.h"

namespace lumora::test {

// Writes `picture` to `path` in `format`: "jpeg" (through the program's own encoder), a Qt
// writer's name ("png", "bmp", "tiff", "ppm", "pgm", "pbm"), or "magick:" followed by an
// ImageMagick format ("magick:TGA", "magick:PCX", "magick:GIF", ...). "magick:BMP-RLE" writes an
// 8-bit run-length BMP, "magick:TGA-RLE" a run-length Targa and "magick:GIF-ANIM" a two-frame
// GIF whose second frame is black.
void WritePicture(const core::Bitmap24& picture, const std::string& path,
                  const std::string& format);

// Writes `picture` as `name` (a ".jpg" name as JPEG, anything else as PNG) into `folder`; returns
// the full path as the program's functions take it.
QString WriteNamedPicture(const core::Bitmap24& picture, const std::string& folder,
                          const std::string& name);

// Writes a JPEG whose header reads but whose data cannot be decoded.
QString WriteUndecodableJpeg(const std::string& path);

// A solid picture.
core::Bitmap24 Solid(int width, int height, core::Color colour);

// Expects the colour at each (x, y) within `tolerance` per channel; keeps the picture as a test
// artefact named `what` when one is off.
void ExpectColours(const core::Bitmap24& picture,
                   std::initializer_list<std::tuple<int, int, core::Color>> points,
                   const std::string& what, int tolerance = 0);

}  // namespace lumora::test

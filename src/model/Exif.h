// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumora::model {

// What a slide takes from a photo's EXIF data (first image directory).
struct ExifTags {
  std::optional<int> orientation;   // 1..8
  std::optional<QString> dateTime;  // as stored, "YYYY:MM:DD HH:MM:SS"
};

// Reads the tags from JPEG data (or raw EXIF data beginning with "Exif"). Data without EXIF, or
// EXIF the reader rejects, gives no tags; it never throws.
ExifTags ReadExifTags(const std::uint8_t* data, std::size_t size);

// The slide rotation (quarter turns counter-clockwise) that shows a picture with EXIF
// orientation `orientation` upright: 1 gives 0, 3 gives 2, 6 (turn 90 degrees clockwise to
// view) gives 3, 8 gives 1. Mirrored and unknown orientations give none.
std::optional<int> RotationForOrientation(int orientation);

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Bitmap24.h"

namespace lumora::model {

// A loaded picture: either pixels, or a JPEG kept compressed that decodes on demand at full,
// half, quarter or eighth size (thumbnails of large photos decode small and fast).
class Picture {
 public:
  explicit Picture(core::Bitmap24 pixels);
  // Throws std::runtime_error when the data has no readable JPEG header.
  static Picture FromJpeg(std::vector<std::uint8_t> data);

  bool IsJpeg() const { return !jpeg_.empty(); }
  // Size at the current scale.
  int Width() const;
  int Height() const;
  // Size at full scale.
  int FullWidth() const { return fullWidth_; }
  int FullHeight() const { return fullHeight_; }

  // JPEG decoding scale 1, 2, 4 or 8 (full, half, quarter, eighth); other values and bitmaps
  // ignore the call. Changing it drops decoded pixels.
  void SetJpegScale(int denominator);
  int JpegScale() const { return scale_; }
  // Favour speed over exactness when decoding a JPEG.
  void SetFastDecode(bool fast);

  // The pixels at the current scale. A JPEG decodes on the first call after a change of scale;
  // data the codec cannot decode throws std::runtime_error.
  const core::Bitmap24& Pixels() const;

  // The compressed data of a JPEG picture; empty for a bitmap.
  const std::vector<std::uint8_t>& JpegData() const { return jpeg_; }

  // Writes a JPEG picture's data as it is, or a bitmap as a 24-bit BMP file.
  void SaveToFile(const std::string& path) const;

 private:
  Picture() = default;

  std::vector<std::uint8_t> jpeg_;
  int fullWidth_ = 0;
  int fullHeight_ = 0;
  int scale_ = 1;
  bool fast_ = false;
  mutable std::optional<core::Bitmap24> pixels_;
};

}  // namespace lumora::model

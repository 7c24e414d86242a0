// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::core {

// A colour value 0x00BBGGRR: red in the low byte, as the project files and settings store it.
using Color = std::uint32_t;

constexpr Color MakeColor(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// A rectangle in the Windows manner: left and top inside, right and bottom just outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// A 24-bit picture laid out like the rows of a BMP file: blue, green, red per pixel, every row
// padded to a multiple of 4 bytes. Rows are kept top row first in memory. A new bitmap is black.
class Bitmap24 {
 public:
  // Largest pixel buffer a bitmap may own; bigger requests are refused rather than attempted,
  // so a damaged file that claims a giant size fails cleanly.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  Bitmap24() = default;
  // Throws std::invalid_argument for negative sizes and std::length_error beyond kMaxBytes.
  Bitmap24(int width, int height);

  static int StrideFor(int width) { return (width * 3 + 3) & ~3; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const {
    return data_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::uint8_t* Bits() { return data_.data(); }
  const std::uint8_t* Bits() const { return data_.data(); }
  std::size_t ByteSize() const { return data_.size(); }

  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  // Fills the part of `r` that lies inside the bitmap.
  void FillRect(const Rect& r, Color c);

  // Compares sizes and pixels; the padding bytes do not count.
  bool SamePixels(const Bitmap24& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> data_;
};

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Bitmap24.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace lumora::core {

// Rows round up to a multiple of 4 bytes: width 5 needs 15 bytes and gets stride 16. The size test
// divides rather than multiplies, so a huge height cannot overflow it, and the fields are set only
// after it passes.
Bitmap24::Bitmap24(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("Bitmap size must not be negative");
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (stride > kMaxBytes || (height > 0 && stride > kMaxBytes / static_cast<std::size_t>(height))) {
    throw std::length_error("Picture too large: " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
  }
  width_ = width;
  height_ = height;
  stride_ = static_cast<int>(stride);
  data_.assign(stride * static_cast<std::size_t>(height), 0);
}

Color Bitmap24::Pixel(int x, int y) const {
  // Bytes sit blue, green, red, so they are read back in reverse into a colour value; x and y must
  // lie inside the bitmap.
  const std::uint8_t* p = Row(y) + x * 3;
  return MakeColor(p[2], p[1], p[0]);
}

void Bitmap24::SetPixel(int x, int y, Color c) {
  std::uint8_t* p = Row(y) + x * 3;
  p[0] = static_cast<std::uint8_t>(BlueOf(c));
  p[1] = static_cast<std::uint8_t>(GreenOf(c));
  p[2] = static_cast<std::uint8_t>(RedOf(c));
}

void Bitmap24::Fill(Color c) {
  FillRect({0, 0, width_, height_}, c);
}

void Bitmap24::FillRect(const Rect& r, Color c) {
  // A rectangle wholly outside the bitmap clips to nothing and draws nothing.
  const int x0 = std::max(r.left, 0), x1 = std::min(r.right, width_);
  const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(BlueOf(c)),
                               static_cast<std::uint8_t>(GreenOf(c)),
                               static_cast<std::uint8_t>(RedOf(c))};
  // Build one row span, then copy it to every row.
  std::uint8_t* first = Row(y0) + x0 * 3;
  for (int x = x0; x < x1; ++x)
    std::memcpy(Row(y0) + x * 3, bgr, 3);
  const std::size_t span = static_cast<std::size_t>(x1 - x0) * 3;
  // Each later row copies the first row's filled span with one memcpy.
  for (int y = y0 + 1; y < y1; ++y)
    std::memcpy(Row(y) + x0 * 3, first, span);
}

bool Bitmap24::SamePixels(const Bitmap24& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  // Only width*3 bytes per row are compared, row by row, since the stride may add bytes after
  // them.
  const std::size_t span = static_cast<std::size_t>(width_) * 3;
  for (int y = 0; y < height_; ++y) {
    if (std::memcmp(Row(y), other.Row(y), span) != 0) return false;
  }
  return true;
}

}  // namespace lumora::core

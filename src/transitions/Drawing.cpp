// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/Drawing.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace lumora::transitions {

int RoundToInt(Extended value) {
  // Every comparison with NaN is false, so NaN falls into the first branch. Both clamps run before
  // the cast, because converting an out-of-range value to int is undefined.
  if (!(value > INT_MIN)) return INT_MIN;  // NaN lands here too
  if (value >= INT_MAX) return INT_MAX;
  return static_cast<int>(core::RoundHalfEven(value));
}

void CopyRect(core::Bitmap24& work, const core::Bitmap24& source, long long x, long long y,
              long long w, long long h, long long dx, long long dy) {
  // Clip against the source, moving the destination along, then against Work.
  if (x < 0) w += x, dx -= x, x = 0;
  if (y < 0) h += y, dy -= y, y = 0;
  w = std::min(w, source.Width() - x);
  h = std::min(h, source.Height() - y);
  // Clipping against Work mirrors the source clip. For example, dx = -5 and w = 20 copy 15
  // columns, taken from x + 5 onwards, into column 0.
  if (dx < 0) w += dx, x -= dx, dx = 0;
  if (dy < 0) h += dy, y -= dy, dy = 0;
  w = std::min(w, work.Width() - dx);
  h = std::min(h, work.Height() - dy);
  if (w <= 0 || h <= 0) return;
  // Each pixel is three bytes, so a row span is w x 3 bytes, starting dx x 3 bytes into the
  // destination row.
  const std::size_t span = static_cast<std::size_t>(w) * 3;
  for (long long row = 0; row < h; ++row) {
    std::memcpy(work.Row(static_cast<int>(dy + row)) + dx * 3,
                source.Row(static_cast<int>(y + row)) + x * 3, span);
  }
}

void Paint(core::Bitmap24& work, const core::Bitmap24& source) {
  // When the sizes match, one memcpy copies the whole pixel memory, row padding included. Empty
  // pictures skip the call.
  if (work.Width() == source.Width() && work.Height() == source.Height()) {
    if (work.ByteSize() > 0) std::memcpy(work.Bits(), source.Bits(), work.ByteSize());
    return;
  }
  CopyRect(work, source, 0, 0, source.Width(), source.Height(), 0, 0);
}

void FillArea(core::Bitmap24& work, long long x0, long long y0, long long x1, long long y1,
              core::Color color) {
  // Coordinates are clamped to 0 through the picture's size before narrowing to int. An x1 past
  // the right edge therefore fills up to the edge.
  const auto clampX = [&](long long v) {
    return static_cast<int>(std::clamp(v, 0LL, 0LL + work.Width()));
  };
  const auto clampY = [&](long long v) {
    return static_cast<int>(std::clamp(v, 0LL, 0LL + work.Height()));
  };
  work.FillRect({clampX(x0), clampY(y0), clampX(x1), clampY(y1)}, color);
}

}  // namespace lumora::transitions

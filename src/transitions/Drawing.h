// SPDX-License-Identifier: GPL-3.0-or-later
// The few drawing steps and the arithmetic that every effect shares.
#pragma once

#include "core/Bitmap24.h"
#include "core/Rounding.h"

namespace lumora::transitions {

using core::Extended;

// Round as the effects use it: halves to the even neighbour, clamped into int range.
int RoundToInt(Extended value);

// A step size: the quotient formed in extended precision, then stored as a double, as the
// effects keep their steps.
inline double StepOf(Extended numerator, Extended denominator) {
  return static_cast<double>(numerator / denominator);
}

// Round(k x step), the product formed in extended precision: a position from a step index.
inline int StepPosition(long long k, double step) {
  return RoundToInt(static_cast<Extended>(k) * static_cast<Extended>(step));
}

// Copies the w x h rectangle of `source` at (x, y) into `work` at (dx, dy). Whatever falls
// outside either picture is skipped and leaves `work` as it was; empty or negative sizes copy
// nothing.
void CopyRect(core::Bitmap24& work, const core::Bitmap24& source, long long x, long long y,
              long long w, long long h, long long dx, long long dy);

// Copies the whole of `source` into `work` at the top-left corner.
void Paint(core::Bitmap24& work, const core::Bitmap24& source);

// Fills x0 <= x < x1, y0 <= y < y1 of `work`, clipped to it.
void FillArea(core::Bitmap24& work, long long x0, long long y0, long long x1, long long y1,
              core::Color color);

}  // namespace lumora::transitions

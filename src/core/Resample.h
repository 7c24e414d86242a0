// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap24.h"

namespace lumora::core {

// The "halftone" stretch: scales the whole of `source` onto rectangle `r` of `target`. Each axis
// on its own: shrinking averages the source area that falls on a target pixel, enlarging (and
// equal size) interpolates linearly between pixel centres, so a same-size stretch is an exact
// copy. Pixels of `r` outside `target` are skipped; an empty rectangle or source draws nothing.
void StretchHalftone(const Bitmap24& source, Bitmap24& target, const Rect& r);

// The whole of `source` scaled to width by height with StretchHalftone.
Bitmap24 ResizeHalftone(const Bitmap24& source, int width, int height);

// Turns a picture by `quarters` quarter turns counter-clockwise (0 to 3; other values are taken
// modulo 4). The pixel at column x, row y of a w by h source goes to: for 1, column y, row
// w - 1 - x; for 2, column w - 1 - x, row h - 1 - y; for 3, column h - 1 - y, row x.
Bitmap24 RotateQuarters(const Bitmap24& source, int quarters);

}  // namespace lumora::core

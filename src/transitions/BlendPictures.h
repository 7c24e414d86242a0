// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Bitmap24.h"

namespace lumora::transitions {

// Mixes two pictures of one size into `work` (the same size again): every byte of the pixel
// memory, row padding included, becomes (a x (32 - alpha) + c x alpha) div 32, where a and c are
// the bytes of `a` and `c`. alpha runs from 0 (all `a`) to 32 (all `c`); values outside are
// clamped. `work` may be `a` or `c` itself. Throws std::invalid_argument when the sizes differ.
void BlendPictures(const core::Bitmap24& a, const core::Bitmap24& c, int alpha,
                   core::Bitmap24& work);

// The same over rows firstRow <= y < endRow only (clipped to the pictures), so that a frame can
// be shared out between threads.
void BlendPictures(const core::Bitmap24& a, const core::Bitmap24& c, int alpha,
                   core::Bitmap24& work, int firstRow, int endRow);

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap24.h"

namespace lumora::core {

struct JpegInfo {
  int width = 0;
  int height = 0;
};

// The picture's full size from its header. Throws std::runtime_error when the data is not a
// JPEG the codec can read.
JpegInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size);

// Size of one side decoded at 1/`denominator` (1, 2, 4 or 8): rounded up, as the codec does.
int JpegScaledSize(int size, int denominator);

// Decodes at full, half, quarter or eighth size through the codec's DCT scaling. `fast` picks
// the faster, slightly less exact inverse transform. Grey and CMYK pictures come out as colour.
// A picture that ends early decodes as far as it goes (the codec's warning is not an error);
// data the codec cannot read throws std::runtime_error.
Bitmap24 DecodeJpeg(const std::uint8_t* data, std::size_t size, int denominator = 1,
                    bool fast = false);

// Baseline JPEG with 4:2:0 chroma, at the given quality (the program writes 90).
std::vector<std::uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality = 90);

}  // namespace lumora::core

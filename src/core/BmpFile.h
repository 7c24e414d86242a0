// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap24.h"

namespace lumora::core {

// Frame files are uncompressed 24-bit BMP files, bottom-up, with a 40-byte info header.
std::vector<std::uint8_t> EncodeBmp(const Bitmap24& bitmap);
void WriteBmpFile(const std::string& path, const Bitmap24& bitmap);

// Reads uncompressed BMP files: 24 bits, 32 and 16 bits (plain or with bit masks), and 1, 4 and
// 8 bits with a palette; bottom-up and top-down; core (12-byte) and later info headers.
// A damaged or unsupported file throws std::runtime_error naming `name`; nothing read from the
// file is trusted before it has been checked against the file's size.
Bitmap24 DecodeBmp(const std::uint8_t* data, std::size_t size, const std::string& name = "BMP");
Bitmap24 ReadBmpFile(const std::string& path);

}  // namespace lumora::core

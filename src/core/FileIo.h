// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::core {

// Reads a whole file. Throws std::runtime_error naming the file and the system's reason.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Reads at most `maxBytes` from the start of a file (fewer when the file is shorter).
std::vector<std::uint8_t> ReadFileHead(const std::string& path, std::size_t maxBytes);

// Writes a whole file, replacing it. Throws std::runtime_error on any failure, a short write
// or a full disk included, and then leaves no partial file behind.
void WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFileBytes(path, bytes.data(), bytes.size());
}

// Writes the pieces one after the other as one file, without joining them in memory first;
// failures as WriteFileBytes.
void WriteFilePieces(const std::string& path,
                     std::span<const std::span<const std::uint8_t>> pieces);

bool FileExists(const std::string& path);

// The part of `path` after its last "/" or "\": paths stored by Windows programs use the
// backslash.
std::string_view FileNamePart(std::string_view path);

}  // namespace lumora::core

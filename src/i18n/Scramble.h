// SPDX-License-Identifier: GPL-3.0-or-later
// The byte scrambling of language files, shared by the program and tools/lngtool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::i18n {

// Language files are stored with every byte XORed with a key stream, so that they are not
// edited by accident as plain text. It is not a protection: the stream is fixed.
//
// The stream comes from the 32-bit linear congruential generator
//     x(n+1) = 1664525 * x(n) + 1013904223   (mod 2^32)
// (the constants of the "quick and dirty" generator of Numerical Recipes), started from
// kScrambleSeed at the first byte of the file. Byte n of the file is XORed with the top eight
// bits of x(n+1), a value in 0..255; the low bits of such a generator have short periods, the top
// ones do not. Changing any of this makes every language file made before unreadable.
inline constexpr std::uint32_t kScrambleSeed = 0x4C756D6Fu;  // "Lumo"
inline constexpr std::uint32_t kScrambleMultiplier = 1664525u;
inline constexpr std::uint32_t kScrambleIncrement = 1013904223u;

class ScrambleStream {
 public:
  // The next key byte (0..255).
  std::uint8_t Next() {
    state_ = state_ * kScrambleMultiplier + kScrambleIncrement;
    return static_cast<std::uint8_t>(state_ >> 24);
  }

 private:
  std::uint32_t state_ = kScrambleSeed;
};

// Scrambles or unscrambles (the same operation) `size` bytes that start at the first byte of a
// file. Reading only the head of a file gives the same bytes as the start of the whole file.
void Scramble(std::uint8_t* data, std::size_t size);
inline void Scramble(char* data, std::size_t size) {
  Scramble(reinterpret_cast<std::uint8_t*>(data), size);
}

}  // namespace lumora::i18n

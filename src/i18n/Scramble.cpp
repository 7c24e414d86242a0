// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/Scramble.h"

namespace lumora::i18n {

// Each call starts a new stream at the seed, so `data` must begin at the file's first byte.
void Scramble(std::uint8_t* data, std::size_t size) {
  ScrambleStream stream;
  for (std::size_t i = 0; i < size; ++i)
    data[i] ^= stream.Next();
}

}  // namespace lumora::i18n

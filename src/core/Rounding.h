// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace lumora::core {

// Extended precision (80-bit on x86). Where seconds stored as doubles become frame counts, the
// product is formed in this type before rounding, so the double 0.1 times 25 lies just above 2.5
// and rounds to 3, while 1.5 times 25 is exactly 37.5 and rounds to the even 38.
using Extended = long double;

// Round to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline long long RoundHalfEven(Extended value) {
  Extended whole = std::floor(value);
  const Extended diff = value - whole;
  if (diff > 0.5L || (diff == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  return static_cast<long long>(whole);
}

}  // namespace lumora::core

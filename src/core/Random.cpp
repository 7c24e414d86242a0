// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Random.h"

#include <chrono>

namespace lumora::core {

std::mt19937& Random() {
  // Built on the first call from the two clocks' tick counts, combined by XOR and cut to 32 bits;
  // every later call returns this same generator.
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                 std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

void SeedRandom(std::uint32_t seed) {
  Random().seed(seed);
}

int RandomInt(int low, int high) {
  // This also covers high == low: that value comes back without drawing from the generator.
  if (high <= low) return low;
  return std::uniform_int_distribution<int>(low, high)(Random());
}

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Rounding.h"

namespace lumora::core {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    Extended value;
    long long expected;
  } cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.49L, 0}, {7.51L, 8}, {-0.4L, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << double(c.value);
}

TEST(RoundHalfEven, SecondsTimesRateUseTheExtendedProduct) {
  const struct {
    double seconds;
    int rate;
    long long frames;
  } cases[] = {{0.1, 25, 3}, {0.7, 25, 17}, {1.5, 25, 38}, {0.5, 25, 12}, {2.0, 30, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(static_cast<Extended>(c.seconds) * c.rate), c.frames) << c.seconds;
  }
}

}  // namespace
}  // namespace lumora::core

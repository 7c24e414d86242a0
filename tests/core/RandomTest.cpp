// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"

namespace lumora::core {
namespace {

TEST(Random, SeedingRepeatsTheSequence) {
  // Fifty draws from the shared generator, so the sequence depends only on the most recent
  // SeedRandom call.
  auto draw = [] {
    std::vector<int> values;
    for (int i = 0; i < 50; ++i)
      values.push_back(RandomInt(0, 1000));
    return values;
  };
  SeedRandom(123);
  const auto first = draw();
  SeedRandom(123);
  EXPECT_EQ(draw(), first);
  SeedRandom(124);
  EXPECT_NE(draw(), first);
}

TEST(Random, IntegersCoverTheirRangeAndStayInIt) {
  SeedRandom(5);
  std::vector<int> seen(7, 0);
  // 7000 draws over 7 values give about 1000 per value, and the check allows each one to fall to
  // 801.
  for (int i = 0; i < 7000; ++i) {
    const int v = RandomInt(3, 9);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 9);
    ++seen[v - 3];
  }
  for (int count : seen)
    EXPECT_GT(count, 800);  // about 1000 each
  EXPECT_EQ(RandomInt(4, 4), 4);
  // When the low bound exceeds the high bound, the low bound is returned.
  EXPECT_EQ(RandomInt(4, 2), 4);
}

}  // namespace
}  // namespace lumora::core

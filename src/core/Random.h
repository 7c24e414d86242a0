// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace lumora::core {

// The program's one pseudo-random generator, behind every random choice (random display times
// and transitions, the order of blocks, falling snow ...). It seeds itself from the clock on
// first use; SeedRandom makes a run repeatable, which is what tests use. Like the rest of the
// program it is used from one thread only.
std::mt19937& Random();
void SeedRandom(std::uint32_t seed);

// A uniform integer from `low` to `high`, both included; `low` when high < low.
int RandomInt(int low, int high);

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
// The transition codes: their name keys, the order in which the editor lists them, how many
// phases each has, and the effect that draws each.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "transitions/Effect.h"

namespace lumora::transitions {

// Codes with a meaning of their own; 1..27 are effects.
constexpr int kRandomTransition = 0;
constexpr int kNoTransition = 255;
constexpr int kFirstEffectCode = 1;
constexpr int kLastEffectCode = 27;

constexpr int kTransitionCount = 29;

enum class Phases { kNone, kSingle, kTwo };

using EffectMaker = std::unique_ptr<Effect> (*)(const EffectSetup&);

// One row per entry of the editor's list, in that order.
struct TransitionEntry {
  std::string_view name;  // a language-file key, spelled exactly as the language files have it
  int code;
  Phases phases;
  Variant variant;
  EffectMaker make;  // null for "None" and "Random"
};

extern const std::array<TransitionEntry, kTransitionCount> TransitionTable;

// The catalogue as the editor and the language files see it, in the table's order.
extern const std::array<std::string_view, kTransitionCount> TransitionNames;
extern const std::array<int, kTransitionCount> TransitionCodes;

// Bit c is set for every single-phase code c: 1, 2, 7 and 11 to 25.
inline constexpr std::uint32_t SinglePhaseTransitions = 0x03FFF886;

// The code at editor index 0..28; throws std::out_of_range for other indexes.
int CodeOf(int index);
// The first index holding `code`, or -1.
int IndexOf(int code);
// The name key of `code`; empty for a code the catalogue does not know.
std::string_view NameOf(int code);
bool IsSinglePhase(int code);

// The effect that draws `routine` of transition `code`, with the code's variant; null when the
// code draws nothing (None, Random, unknown codes) or has no such routine (a single-phase code
// has only kWhole, a two-phase code only kOut and kIn). setup.variant and setup.routine are
// replaced by the catalogue's.
std::unique_ptr<Effect> MakeEffect(int code, Routine routine, const EffectSetup& setup);

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/Catalogue.h"

#include <stdexcept>
#include <string>

#include "transitions/EffectMakers.h"

namespace lumora::transitions {
namespace {

using P = Phases;
using V = Variant;

// Each code appears in exactly one row, so IndexOf finds at most one match. The "None" (255) and
// "Random" (0) rows have Phases::kNone and a null maker, so MakeEffect never builds an effect for
// them.
constexpr std::array<TransitionEntry, kTransitionCount> kTable{{
    {"None", kNoTransition, P::kNone, V::kNone, nullptr},
    {"Random", kRandomTransition, P::kNone, V::kNone, nullptr},
    {"Slide1", 1, P::kSingle, V::kDirection1, MakeSlide},
    {"Slide2", 23, P::kSingle, V::kDirection2, MakeSlide},
    {"Film1", 2, P::kSingle, V::kDirection1, MakeFilm},
    {"Film2", 24, P::kSingle, V::kDirection2, MakeFilm},
    {"Zoom", 3, P::kTwo, V::kNone, MakeZoom},
    {"Fade", 4, P::kTwo, V::kNone, MakeFade},
    {"Cutter1", 5, P::kTwo, V::kDirection1, MakeCutter},
    {"Cutter2", 27, P::kTwo, V::kDirection2, MakeCutter},
    {"Jelousy", 6, P::kTwo, V::kNone, MakeJelousy},
    {"WindowBlindsT", 21, P::kSingle, V::kNone, MakeWindowBlinds},
    {"Block", 7, P::kSingle, V::kNone, MakeBlock},
    {"Snow", 8, P::kTwo, V::kNone, MakeSnow},
    {"Spray", 9, P::kTwo, V::kNone, MakeSpray},
    {"Snake1", 10, P::kTwo, V::kDirection1, MakeSnake},
    {"Snake2", 26, P::kTwo, V::kDirection2, MakeSnake},
    {"Blend", 11, P::kSingle, V::kNone, MakeBlend},
    {"SlideOver1", 12, P::kSingle, V::kDirection1, MakeSlideOver},
    {"SlideOver2", 25, P::kSingle, V::kDirection2, MakeSlideOver},
    {"SlideCloseH", 13, P::kSingle, V::kHorizontal, MakeSlideClose},
    {"SlideCloseV", 14, P::kSingle, V::kVertical, MakeSlideClose},
    {"SlideCloseD", 15, P::kSingle, V::kDiagonal, MakeSlideClose},
    {"SlideOpenH", 16, P::kSingle, V::kHorizontal, MakeSlideOpen},
    {"SlideOpenV", 17, P::kSingle, V::kVertical, MakeSlideOpen},
    {"SlideOpenD", 18, P::kSingle, V::kDiagonal, MakeSlideOpen},
    {"Implode", 19, P::kSingle, V::kNone, MakeImplode},
    {"Explode", 20, P::kSingle, V::kNone, MakeExplode},
    {"FallingBarsD", 22, P::kSingle, V::kNone, MakeFallingBars},
}};

// Each kSingle row sets bit `code`; every such code is below 32, so the shift stays inside the
// 32-bit mask. For example, Slide1 (code 1) adds 0x2 and Blend (code 11) adds 0x800.
constexpr std::uint32_t SinglePhaseMaskOf(const std::array<TransitionEntry, kTransitionCount>& t) {
  std::uint32_t mask = 0;
  for (const TransitionEntry& e : t) {
    if (e.phases == P::kSingle) mask |= std::uint32_t{1} << e.code;
  }
  return mask;
}
// If a row's phases change without SinglePhaseTransitions changing too, compilation stops here.
// IsSinglePhase reads the mask and MakeEffect reads the column, so the two cannot be allowed to
// disagree.
static_assert(SinglePhaseMaskOf(kTable) == SinglePhaseTransitions,
              "the phases column and the single-phase set disagree");

// Copies one field of every row, in table order, so the editor's name and code arrays always line
// up with kTable index for index.
template <typename T, typename Get>
constexpr std::array<T, kTransitionCount> Column(Get get) {
  std::array<T, kTransitionCount> column{};
  for (int i = 0; i < kTransitionCount; ++i)
    column[i] = get(kTable[i]);
  return column;
}

}  // namespace

const std::array<TransitionEntry, kTransitionCount> TransitionTable = kTable;
const std::array<std::string_view, kTransitionCount> TransitionNames =
    Column<std::string_view>([](const TransitionEntry& e) { return e.name; });
const std::array<int, kTransitionCount> TransitionCodes =
    Column<int>([](const TransitionEntry& e) { return e.code; });

// Only editor indexes 0 to 28 are valid; anything else throws instead of reading past the table.
int CodeOf(int index) {
  if (index < 0 || index >= kTransitionCount) {
    throw std::out_of_range("Transition index out of range: " + std::to_string(index));
  }
  return kTable[index].code;
}

// A linear scan over the 29 rows. A code with no row, such as 28, gives -1, which NameOf and
// MakeEffect treat as unknown.
int IndexOf(int code) {
  for (int i = 0; i < kTransitionCount; ++i) {
    if (kTable[i].code == code) return i;
  }
  return -1;
}

std::string_view NameOf(int code) {
  const int index = IndexOf(code);
  return index < 0 ? std::string_view() : kTable[index].name;
}

// The range test comes first because shifting a 32-bit value by a negative amount or by 32 or more
// is undefined. Codes 255 (None) and 0 (Random) therefore give false.
bool IsSinglePhase(int code) {
  return code >= 0 && code < 32 && ((SinglePhaseTransitions >> code) & 1) != 0;
}

std::unique_ptr<Effect> MakeEffect(int code, Routine routine, const EffectSetup& setup) {
  const int index = IndexOf(code);
  if (index < 0) return nullptr;
  const TransitionEntry& entry = kTable[index];
  // A single-phase row accepts only kWhole, and a two-phase row accepts only kOut or kIn; rows
  // with Phases::kNone never fit. For example, Fade (4) with kWhole gives null.
  const bool fits = entry.phases == P::kSingle ? routine == Routine::kWhole
                    : entry.phases == P::kTwo  ? routine != Routine::kWhole
                                               : false;
  if (entry.make == nullptr || !fits) return nullptr;
  // Works on a copy so the caller's setup is left unchanged. The row's variant wins over whatever
  // the caller passed: Cutter2 (27) always draws with kDirection2.
  EffectSetup own = setup;
  own.variant = entry.variant;
  own.routine = routine;
  return entry.make(own);
}

}  // namespace lumora::transitions

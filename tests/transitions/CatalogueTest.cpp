// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "transitions/Catalogue.h"

namespace lumora::transitions {
namespace {

// Each index, in the order the editor lists the transitions, must give the expected name and code,
// and every lookup between index, code and name must agree with that row.
TEST(Catalogue, EditorOrderNamesAndCodes) {
  // The language files key their texts by these names, misspelling included.
  const struct {
    const char* name;
    int code;
  } expected[kTransitionCount] = {
      {"None", 255},       {"Random", 0},       {"Slide1", 1},       {"Slide2", 23},
      {"Film1", 2},        {"Film2", 24},       {"Zoom", 3},         {"Fade", 4},
      {"Cutter1", 5},      {"Cutter2", 27},     {"Jelousy", 6},      {"WindowBlindsT", 21},
      {"Block", 7},        {"Snow", 8},         {"Spray", 9},        {"Snake1", 10},
      {"Snake2", 26},      {"Blend", 11},       {"SlideOver1", 12},  {"SlideOver2", 25},
      {"SlideCloseH", 13}, {"SlideCloseV", 14}, {"SlideCloseD", 15}, {"SlideOpenH", 16},
      {"SlideOpenV", 17},  {"SlideOpenD", 18},  {"Implode", 19},     {"Explode", 20},
      {"FallingBarsD", 22}};
  // The streamed index names the failing row. CodeOf and IndexOf must be inverse to each other on
  // every row of the table.
  for (int i = 0; i < kTransitionCount; ++i) {
    EXPECT_EQ(TransitionNames[i], expected[i].name) << i;
    EXPECT_EQ(TransitionCodes[i], expected[i].code) << i;
    EXPECT_EQ(CodeOf(i), expected[i].code) << i;
    EXPECT_EQ(IndexOf(expected[i].code), i) << i;
    EXPECT_EQ(NameOf(expected[i].code), expected[i].name) << i;
  }
  // A set drops repeated values, so a size equal to kTransitionCount means no code is used twice.
  std::set<int> codes(TransitionCodes.begin(), TransitionCodes.end());
  EXPECT_EQ(codes.size(), std::size_t{kTransitionCount});
}

TEST(Catalogue, LookupsOutsideTheTable) {
  // Code 23 sits at index 3, right after Slide1, so an index and a code differ. An unknown code
  // gives index -1 and an empty name, while CodeOf throws std::out_of_range for an index outside 0
  // to kTransitionCount - 1.
  EXPECT_EQ(IndexOf(23), 3);
  EXPECT_EQ(IndexOf(28), -1);
  EXPECT_EQ(IndexOf(-1), -1);
  EXPECT_EQ(NameOf(28), "");
  EXPECT_THROW(CodeOf(-1), std::out_of_range);
  EXPECT_THROW(CodeOf(kTransitionCount), std::out_of_range);
}

// Codes 11 to 25 are checked in the loop below. The cases cover the other side: 0 and 255,
// two-phase codes such as 3, 4, 26 and 27, and codes outside the table, including negative ones.
TEST(Catalogue, SinglePhaseSet) {
  const struct {
    int code;
    bool single;
  } cases[] = {{255, false}, {0, false},  {21, true},  {26, false}, {1, true},  {2, true},
               {7, true},    {11, true},  {25, true},  {3, false},  {4, false}, {27, false},
               {32, false},  {33, false}, {-1, false}, {-31, false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsSinglePhase(c.code), c.single) << c.code;
  for (int code = 11; code <= 25; ++code)
    EXPECT_TRUE(IsSinglePhase(code)) << code;
}

// A single-phase code such as 1 yields an effect only for kWhole, and a two-phase code such as 4
// only for kOut and kIn. Codes with no effect give null for every routine, including 0, 255 and
// codes outside the table.
TEST(Catalogue, EffectsOnlyForTheirOwnRoutines) {
  core::Bitmap24 work(4, 4), picture(4, 4);
  // One picture serves as both old and new, because only whether an effect is made is checked.
  const EffectSetup setup{.work = work, .oldPicture = picture, .newPicture = picture};
  EXPECT_NE(MakeEffect(1, Routine::kWhole, setup), nullptr);
  EXPECT_EQ(MakeEffect(1, Routine::kOut, setup), nullptr);
  EXPECT_NE(MakeEffect(4, Routine::kOut, setup), nullptr);
  EXPECT_NE(MakeEffect(4, Routine::kIn, setup), nullptr);
  EXPECT_EQ(MakeEffect(4, Routine::kWhole, setup), nullptr);
  for (int code : {0, 255, 28, -5}) {
    for (Routine r : {Routine::kWhole, Routine::kOut, Routine::kIn})
      EXPECT_EQ(MakeEffect(code, r, setup), nullptr) << code;
  }
}

}  // namespace
}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide transition timing, the rounding of seconds to frames, and the layout rules
// that turn slide settings into transition times and synchronised display times.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/Random.h"
#include "transitions/RenderSequence.h"
#include "transitions/TransitionTiming.h"

namespace lumora::transitions {
namespace {

TEST(TransitionTiming, SetTransitionTime) {
  const struct {
    double seconds;
    double single, phaseIn, phaseOut;  // after setting 1.5 first, then `seconds`
  } cases[] = {
      {2.0, 2.0, 1.0, 1.0},
      {1.5, 1.5, 0.7, 0.8},  // half of 1.5 cut to tenths
      {0.8, 0.8, 0.4, 0.4},  // the double 0.8 lies just above 0.8 and is accepted
      {8.0, 8.0, 4.0, 4.0},
      {3.3, 3.3, 1.6, 3.3 - 1.6},  // 16.5 tenths cut to 16; the rest as it
                                   // subtracts
      {0.79, 1.5, 0.7, 0.8},       // out of range: nothing changes
      {8.1, 1.5, 0.7, 0.8},
      {-2.0, 1.5, 0.7, 0.8},
      {NAN, 1.5, 0.7, 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    SetTransitionTime(1.5);
    SetTransitionTime(c.seconds);
    const TransitionTiming& t = CurrentTransitionTiming();
    EXPECT_EQ(t.FirstTransitionIn, c.single);
    EXPECT_EQ(t.SingleTransitionIn, c.single);
    EXPECT_EQ(t.LastTransitionOut, c.single);
    EXPECT_EQ(t.OutBeforeSingle, 0.0);
    EXPECT_EQ(t.PhaseIn, c.phaseIn);
    EXPECT_EQ(t.PhaseOut, c.phaseOut);
  }
  // 1.5 s at 25 frames per second: 17 frames in, 20 out.
  SetTransitionTime(1.5);
  EXPECT_EQ(FramesFor(CurrentTransitionTiming().PhaseIn, 25), 17);
  EXPECT_EQ(FramesFor(CurrentTransitionTiming().PhaseOut, 25), 20);
  SetTransitionTime(2.0);
}

TEST(TransitionTiming, FramesForRoundsTheExtendedProductHalfToEven) {
  const struct {
    double seconds, rate;
    int frames;
  } cases[] = {
      {0.1, 25, 3},   // the stored 0.1 lies above 0.1: just above 2.5
      {0.7, 25, 17},  // the stored 0.7 lies below 0.7
      {1.5, 25, 38},  // exactly 37.5: to the even 38
      {0.5, 25, 12},  // exactly 12.5: to the even 12
      {2.0, 30, 60}, {0.8, 25, 20}, {0.0, 25, 0},
      {-1.0, 25, 0}, {1.0, NAN, 0}, {1e300, 25, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FramesFor(c.seconds, c.rate), c.frames) << c.seconds << " x " << c.rate;
}

std::vector<TTransitionPicture> PicturesWith(const std::vector<int>& codes,
                                             const std::vector<double>& durations = {}) {
  std::vector<TTransitionPicture> pictures;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    TTransitionPicture p;
    p.Transition = codes[i];
    if (i < durations.size()) p.Duration = durations[i];
    pictures.push_back(p);
  }
  return pictures;
}

TEST(TransitionTiming, AssignTransitionTimes) {
  const struct {
    double transitionTime;
    std::vector<int> codes;
    std::vector<double> in, out;
  } cases[] = {
      // Blend (single), Fade (two-phase), Slide (single).
      {2.0, {11, 4, 1}, {2.0, 1.0, 2.0}, {1.0, 0.0, 2.0}},
      {1.5, {11, 4, 1}, {1.5, 0.7, 1.5}, {0.8, 0.0, 1.5}},
      // A None picture in between: no way in; a way out only into a two-phase transition. The
      // picture before it keeps an out phase, although nothing is rendered into None.
      {2.0, {1, 255, 4}, {2.0, 0.0, 1.0}, {1.0, 1.0, 2.0}},
      {2.0, {1, 255, 1}, {2.0, 0.0, 2.0}, {1.0, 0.0, 2.0}},
      {2.0, {1, 255, 255}, {2.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
      {2.0, {255, 26}, {0.0, 1.0}, {1.0, 2.0}},
      {2.0, {4}, {2.0}, {2.0}},
  };
  for (const auto& c : cases) {
    SetTransitionTime(c.transitionTime);
    auto pictures = PicturesWith(c.codes);
    AssignTransitionTimes(pictures, CurrentTransitionTiming());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i].TransitionIn, c.in[i]) << c.transitionTime << " picture " << i;
      EXPECT_EQ(pictures[i].TransitionOut, c.out[i]) << c.transitionTime << " picture " << i;
    }
  }
  SetTransitionTime(2.0);
}

TEST(TransitionTiming, SynchronisedDurationsGiveUpTheTransitions) {
  const struct {
    std::vector<int> codes;
    std::vector<double> durations, adjusted;
  } cases[] = {
      // Single-phase transitions of 2 s: half from each side; the first one all from the first.
      {{1, 1, 1}, {4.0, 4.0, 4.0}, {1.0, 2.0, 3.0}},
      // Two-phase: the out phase from the old picture, the in phase from the new one.
      {{4, 4, 4}, {5.0, 5.0, 5.0}, {2.0, 3.0, 4.0}},
      // Around a None picture.
      {{1, 255, 1}, {5.0, 5.0, 5.0}, {3.0, 4.0, 4.0}},
      // Shorter than its transitions: 0, never negative.
      {{4, 4}, {1.0, 0.5}, {0.0, 0.0}},
      {{1, 1}, {0.3, 0.9}, {0.0, 0.0}},
  };
  SetTransitionTime(2.0);
  for (const auto& c : cases) {
    auto pictures = PicturesWith(c.codes, c.durations);
    AssignTransitionTimes(pictures, CurrentTransitionTiming());
    AdjustDurations(pictures);
    for (std::size_t i = 0; i < pictures.size(); ++i)
      EXPECT_EQ(pictures[i].Duration, c.adjusted[i]) << "case " << c.codes[0] << " picture " << i;
  }
  // The list shortens only when synchronised, but resolves random durations either way.
  for (bool synchronized : {false, true}) {
    TTransitionPictureList list;
    list.Synchronized = synchronized;
    for (const TTransitionPicture& p : PicturesWith({1, 1, 1}, {4.0, 4.0, 0.0}))
      list.Add(p);
    list.AssignTransitionTimes();
    // The random duration is a whole number of seconds from 1 to 19 before any shortening (a
    // draw of 1 may shorten to 0 afterwards, so it is checked here).
    const double drawn = list.Pictures()[2].Duration;
    EXPECT_GE(drawn, 1.0);
    EXPECT_LE(drawn, 19.0);
    list.AdjustDurations();
    EXPECT_EQ(list.Pictures()[1].Duration, synchronized ? 2.0 : 4.0);
  }
}

TEST(TransitionTiming, ResolveRandomDrawsWholeSecondsAndEffectCodes) {
  core::SeedRandom(11);
  auto pictures = PicturesWith(std::vector<int>(400, 0), std::vector<double>(400, 0.0));
  pictures.push_back(PicturesWith({255}, {2.5})[0]);
  ResolveRandom(pictures);
  std::set<double> durations;
  std::set<int> codes;
  for (std::size_t i = 0; i < 400; ++i) {
    durations.insert(pictures[i].Duration);
    codes.insert(pictures[i].Transition);
  }
  EXPECT_EQ(durations.size(), 19u);
  EXPECT_EQ(*durations.begin(), 1.0);
  EXPECT_EQ(*durations.rbegin(), 19.0);
  EXPECT_EQ(codes.size(), 27u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 27);
  // Set values stay.
  EXPECT_EQ(pictures.back().Duration, 2.5);
  EXPECT_EQ(pictures.back().Transition, 255);
}

}  // namespace
}  // namespace lumora::transitions

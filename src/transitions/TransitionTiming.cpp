// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/TransitionTiming.h"

#include <climits>
#include <cmath>
#include <optional>

#include "core/Rounding.h"

namespace lumora::transitions {
namespace {

using core::Extended;

// The process-wide timing with the last accepted transition time; lastSet starts empty, so the
// first valid call always applies.
struct ProcessTiming {
  TransitionTiming timing;
  std::optional<double> lastSet;
};

// A function-local static built on first use, so every caller shares one timing that starts at the
// struct's defaults.
ProcessTiming& Process() {
  static ProcessTiming process;
  return process;
}

}  // namespace

TransitionTiming TimingForTransitionTime(double seconds) {
  TransitionTiming t;
  t.FirstTransitionIn = t.SingleTransitionIn = t.LastTransitionOut = seconds;
  t.OutBeforeSingle = 0.0;
  // Half the time, cut down to tenths: 2.5 s gives trunc(12.5) / 10 = 1.2 s in, leaving 1.3 s out.
  t.PhaseIn = static_cast<double>(std::trunc(Extended(seconds) * 10 / 2) / 10);
  t.PhaseOut = static_cast<double>(Extended(seconds) - t.PhaseIn);
  return t;
}

const TransitionTiming& CurrentTransitionTiming() {
  return Process().timing;
}

void SetTransitionTime(double seconds) {
  ProcessTiming& process = Process();
  // A repeat of the last accepted value returns early, and rejected values never update lastSet.
  if (process.lastSet == seconds) return;
  // The bounds compare in extended precision, where the double nearest 0.8 lies above 0.8.
  if (!(Extended(seconds) >= 0.8L && Extended(seconds) <= 8.0L)) return;
  process.lastSet = seconds;
  process.timing = TimingForTransitionTime(seconds);
}

int FramesFor(double seconds, double frameRate) {
  const Extended frames = Extended(seconds) * Extended(frameRate);
  // Zero, negative and NaN products all land here, since every comparison with NaN is false.
  if (!(frames > 0)) return 0;
  // The cap comes before the cast, so too large a product never reaches the int conversion.
  if (frames >= INT_MAX) return INT_MAX;
  return static_cast<int>(core::RoundHalfEven(frames));
}

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
// How long transitions last: six durations derived from the global transition time, shared by
// everything in the process that lays out a show, and the rounding of seconds to frames.
#pragma once

namespace lumora::transitions {

// Seconds of transition on either side of a slide change.
struct TransitionTiming {
  double FirstTransitionIn = 2.0;   // into the first picture
  double SingleTransitionIn = 2.0;  // into a later picture with a single-phase transition
  double OutBeforeSingle = 0.0;     // out of a picture followed by a single-phase transition
  double PhaseIn = 1.0;             // into a later picture with a two-phase transition
  double PhaseOut = 1.0;            // out of a picture followed by a two-phase one (or by None)
  double LastTransitionOut = 2.0;   // out of the last picture
};

// The timing for a global transition time of `seconds`: a single-phase transition lasts it all
// on the new picture's side; a two-phase transition is split into an in phase of half of it,
// cut to tenths of a second, and an out phase of the rest.
TransitionTiming TimingForTransitionTime(double seconds);

// The process-wide timing; the defaults above until SetTransitionTime changes it.
const TransitionTiming& CurrentTransitionTiming();

// Takes a new global transition time: when `seconds` differs from the value set last and lies
// within 0.8 ... 8, the process-wide timing becomes TimingForTransitionTime(seconds). Other
// values are ignored.
void SetTransitionTime(double seconds);

// Round(seconds x frameRate), the product formed in extended precision and halves going to the
// even neighbour, so that 0.1 x 25 gives 3 (the stored 0.1 lies above 0.1), 0.7 x 25 gives 17
// and 1.5 x 25 gives 38 on every build. Negative and undefined results count as 0 frames.
int FramesFor(double seconds, double frameRate);

}  // namespace lumora::transitions

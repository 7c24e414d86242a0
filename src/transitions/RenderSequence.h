// SPDX-License-Identifier: GPL-3.0-or-later
// The render sequence: prepared slide pictures expanded into one frame list at a fixed frame
// rate. For every picture the transition that leads into it, then the picture held for its
// display time; after the last picture its transition out to the background, and optionally
// two seconds of plain background. The video output feeds the frames to the encoder by index;
// the previews play them on screen.
#pragma once

#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "core/Progress.h"
#include "transitions/FrameDriver.h"
#include "transitions/TransitionTiming.h"

namespace lumora::transitions {

// One prepared slide.
struct TTransitionPicture {
  // A picture file (BMP) already rendered at the output frame size.
  std::string FileName;
  // Display time in seconds; 0 asks for a random whole number of seconds, 1 ... 19.
  double Duration = 1.0;
  // The code of the transition that leads into this picture; 0 asks for a random effect.
  int Transition = 0;
  // Seconds of that transition spent on this picture's side (its in phase, or all of a
  // single-phase transition).
  double TransitionIn = 2.0;
  // Seconds of the following transition spent on this picture's side (the out phase of a
  // two-phase transition; after the last picture, its way out to the background).
  double TransitionOut = 2.0;
};

// The layout rules on their own, for anything that plays a show without frame files.
//
// Replaces a Duration of 0 by 1 ... 19 seconds and a Transition of 0 by an effect code 1 ... 27,
// each uniformly from the process-wide random generator.
void ResolveRandom(std::vector<TTransitionPicture>& pictures);
// Sets TransitionIn and TransitionOut of every picture from `timing`. A picture with no
// transition (None) has neither, except an out phase when a two-phase transition follows it.
// Expects the random choices resolved.
void AssignTransitionTimes(std::vector<TTransitionPicture>& pictures,
                           const TransitionTiming& timing);
// For display times that are the slide-change times of synchronised music: takes the
// transitions out of them, so that each transition is centred on its change time. A
// single-phase transition takes half its time from each neighbour, a two-phase one its out
// phase from the old picture and its in phase from the new one, and the first picture's
// opening transition comes wholly from the first picture. A Duration never goes below 0.
void AdjustDurations(std::vector<TTransitionPicture>& pictures);

class TTransitionPictureList {
 public:
  TTransitionPictureList() = default;
  // Clears: the frame files go with the list.
  ~TTransitionPictureList();
  TTransitionPictureList(const TTransitionPictureList&) = delete;
  TTransitionPictureList& operator=(const TTransitionPictureList&) = delete;

  // Settings that Build reads.
  double FrameRate = 0.0;
  core::Color BackgroundColor = 0;
  // The display times are slide-change times of synchronised music (see AdjustDurations).
  bool Synchronized = false;
  // Where Build shows its progress; not owned, may be null.
  core::IProgress* ProgressBar = nullptr;
  // Two seconds of a plain TailWidth x TailHeight background picture at the end.
  bool AddTail = false;
  int TailWidth = 0;
  int TailHeight = 0;

  // Appends a picture; returns its index.
  int Add(TTransitionPicture picture);
  std::vector<TTransitionPicture>& Pictures() { return pictures_; }
  const std::vector<TTransitionPicture>& Pictures() const { return pictures_; }

  // True from the start of Build until Clear. The random choices and the timing are fixed once
  // a list is prepared: the three operations below then do nothing.
  bool Prepared() const { return prepared_; }

  void ResolveRandom();
  // Resolves the random choices, then sets the transition times from the process-wide timing.
  void AssignTransitionTimes();
  // Resolves the random choices, then, when Synchronized, takes the transitions out of the
  // display times.
  void AdjustDurations();

  // Renders every transition into frame files and lists the frames, one entry per frame
  // period; a held picture is listed by its own file. Does nothing when prepared. A picture
  // file that cannot be decoded throws std::runtime_error("Picture reading error"); the list
  // then stays prepared with the frames so far, which Clear deletes. Each picture file is
  // decoded once.
  void Build();

  // The planned number of frame periods, computed from the times: Fade and Blend render a frame
  // more than planned, and a picture followed by a None picture plans out frames that are never
  // rendered, so FrameFile may be empty below this count and non-empty above it.
  int FrameCount() const;
  // The frame file for period `index` (from 0); empty when not prepared or out of range.
  std::string FrameFile(int index) const;
  const FrameList& Frames() const { return frames_; }

  // Removes all pictures and, when prepared, deletes every file the frame list names (each
  // once, held picture files included) and returns to the unprepared state.
  void Clear();

 private:
  void ResetProgress(int max);
  void StepProgress();

  std::vector<TTransitionPicture> pictures_;
  bool prepared_ = false;
  FrameList frames_;
};

}  // namespace lumora::transitions

// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/RenderSequence.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_set>

#include "core/BmpFile.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "core/TempFiles.h"
#include "transitions/Catalogue.h"

namespace lumora::transitions {

using core::Extended;

namespace {

// Build and FrameCount both use this, so the planned tail matches the rendered one.
constexpr double kTailSeconds = 2.0;
constexpr int kLongestRandomDuration = 19;

}  // namespace

// Only a Duration of exactly 0 and kRandomTransition are replaced, so a Duration already drawn (1
// or more) is left alone by later calls.
void ResolveRandom(std::vector<TTransitionPicture>& pictures) {
  for (TTransitionPicture& p : pictures) {
    if (p.Duration == 0) p.Duration = core::RandomInt(1, kLongestRandomDuration);
    if (p.Transition == kRandomTransition) {
      p.Transition = core::RandomInt(kFirstEffectCode, kLastEffectCode);
    }
  }
}

void AssignTransitionTimes(std::vector<TTransitionPicture>& pictures,
                           const TransitionTiming& timing) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    TTransitionPicture& p = pictures[i];
    // The last picture has no next and gets LastTransitionOut for its way out to the background.
    const TTransitionPicture* next = i + 1 < pictures.size() ? &pictures[i + 1] : nullptr;
    // The out time before the next picture; None counts as two-phase here, although nothing is
    // rendered into a None picture.
    const double outBeforeNext =
        next && IsSinglePhase(next->Transition) ? timing.OutBeforeSingle : timing.PhaseOut;
    // A None picture takes no in phase. It gives an out phase only when the next picture has a
    // transition to use it.
    if (p.Transition == kNoTransition) {
      p.TransitionIn = 0;
      p.TransitionOut = next && next->Transition != kNoTransition ? outBeforeNext : 0;
      continue;
    }
    p.TransitionIn = i == 0                        ? timing.FirstTransitionIn
                     : IsSinglePhase(p.Transition) ? timing.SingleTransitionIn
                                                   : timing.PhaseIn;
    p.TransitionOut = next ? outBeforeNext : timing.LastTransitionOut;
  }
}

void AdjustDurations(std::vector<TTransitionPicture>& pictures) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    TTransitionPicture& p = pictures[i];
    Extended d = p.Duration;
    // The first picture's opening transition comes wholly out of its own time and is not halved.
    if (i == 0) {
      d -= p.TransitionIn;
    } else if (p.Transition != kNoTransition) {
      if (IsSinglePhase(p.Transition)) {
        const Extended s = Extended(p.TransitionIn) + pictures[i - 1].TransitionOut;
        // This picture's share of a single-phase transition is s - s / 2, and the previous
        // picture's share is s / 2, so the two add up to s. With in 2 and previous out 1, s = 3,
        // and a Duration of 5 becomes 3.5.
        d -= s - s / 2;
      } else {
        d -= p.TransitionIn;
      }
    }
    if (i + 1 < pictures.size()) {
      const TTransitionPicture& next = pictures[i + 1];
      if (next.Transition != kNoTransition) {
        if (IsSinglePhase(next.Transition)) {
          d -= (Extended(p.TransitionOut) + next.TransitionIn) / 2;
        } else {
          d -= p.TransitionOut;
        }
      }
    }
    // A Duration of 1 with an in time of 2 ends at 0, not -1.
    p.Duration = static_cast<double>(std::max<Extended>(d, 0));
  }
}

TTransitionPictureList::~TTransitionPictureList() {
  Clear();
}

int TTransitionPictureList::Add(TTransitionPicture picture) {
  pictures_.push_back(std::move(picture));
  return static_cast<int>(pictures_.size()) - 1;
}

void TTransitionPictureList::ResolveRandom() {
  if (!prepared_) transitions::ResolveRandom(pictures_);
}

void TTransitionPictureList::AssignTransitionTimes() {
  if (prepared_) return;
  transitions::ResolveRandom(pictures_);
  transitions::AssignTransitionTimes(pictures_, CurrentTransitionTiming());
}

void TTransitionPictureList::AdjustDurations() {
  if (prepared_) return;
  transitions::ResolveRandom(pictures_);
  if (Synchronized) transitions::AdjustDurations(pictures_);
}

void TTransitionPictureList::Build() {
  if (prepared_) return;
  // This is set before any work, so a throw below leaves the list prepared and Clear deletes what
  // was written.
  prepared_ = true;
  // One step per picture, plus one for the last picture's way out.
  ResetProgress(static_cast<int>(pictures_.size()) + 1);
  const auto framesFor = [this](double seconds) { return FramesFor(seconds, FrameRate); };
  // Each picture is decoded once and kept for the transition out of it. A transition frame that
  // shows exactly one of its two pictures is listed by the picture's own file, and every plain
  // background frame of the show by one file.
  core::Bitmap24 previous;  // none before the first picture: it comes in from the background
  std::string previousFile;
  core::Bitmap24 background;
  std::string backgroundFile;  // written when first needed
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    StepProgress();
    const TTransitionPicture& p = pictures_[i];
    core::Bitmap24 current = LoadTransitionPicture(p.FileName);
    std::string currentFile = p.FileName;
    // The background is rebuilt only when a picture's size differs from it. Clearing its name
    // makes the next use write a new file, while the old file stays in frames_ for Clear.
    if (!current.IsEmpty() &&
        (current.Width() != background.Width() || current.Height() != background.Height())) {
      background = core::Bitmap24(current.Width(), current.Height());
      background.Fill(BackgroundColor);
      backgroundFile.clear();
    }
    // The background comes first, so a frame equal to both the background and a picture is listed
    // by the background file.
    std::vector<StandIn> standIns{{&background, &backgroundFile}};
    if (!current.IsEmpty()) standIns.push_back({&current, &currentFile});
    if (!previous.IsEmpty()) standIns.push_back({&previous, &previousFile});

    // The out frames come from the previous picture's TransitionOut; the first picture has none.
    const int outFrames = i == 0 ? 0 : framesFor(pictures_[i - 1].TransitionOut);
    RenderTransition(previous, current, p.Transition, outFrames, framesFor(p.TransitionIn), frames_,
                     BackgroundColor, standIns);
    // The held picture is listed by its own file name, so Clear later deletes that file along with
    // the frames.
    frames_.insert(frames_.end(), static_cast<std::size_t>(framesFor(p.Duration)), p.FileName);
    if (i + 1 == pictures_.size()) {
      // The last picture leaves through its own transition to the background.
      StepProgress();
      // Only the background and the current picture are kept; the previous picture plays no part
      // in the way out.
      standIns.resize(current.IsEmpty() ? 1 : 2);
      // A two-phase code gets 0 in frames, so only its out phase runs; a single-phase code runs
      // once with the out count.
      RenderTransition(current, core::Bitmap24(), p.Transition, framesFor(p.TransitionOut), 0,
                       frames_, BackgroundColor, standIns);
    }
    // Moving keeps the decoded picture for the next transition without reading it again.
    previous = std::move(current);
    previousFile = std::move(currentFile);
  }
  if (AddTail) {
    core::Bitmap24 tail(TailWidth, TailHeight);
    tail.Fill(BackgroundColor);
    std::string name;
    // The background file is reused only when the tail equals the last background bitmap in size
    // and colour; otherwise the tail gets a file of its own.
    if (const std::string* plain = FindStandIn({{&background, &backgroundFile}}, tail)) {
      name = *plain;
    } else {
      name = core::MakeTempFileName(".bmp", "Lumora");
      core::WriteBmpFile(name, tail);
    }
    frames_.insert(frames_.end(), static_cast<std::size_t>(framesFor(kTailSeconds)), name);
  }
  if (ProgressBar) ProgressBar->SetVisible(false);
}

int TTransitionPictureList::FrameCount() const {
  long long count = 0;
  for (const TTransitionPicture& p : pictures_) {
    count += FramesFor(p.Duration, FrameRate);
    count += FramesFor(p.TransitionIn, FrameRate);
    count += FramesFor(p.TransitionOut, FrameRate);
  }
  if (AddTail) count += FramesFor(kTailSeconds, FrameRate);
  // The sum is kept in long long and clamped, so a long show cannot overflow int.
  return static_cast<int>(std::min<long long>(count, INT_MAX));
}

std::string TTransitionPictureList::FrameFile(int index) const {
  if (!prepared_ || index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return {};
  return frames_[static_cast<std::size_t>(index)];
}

void TTransitionPictureList::Clear() {
  pictures_.clear();
  if (!prepared_) return;
  // A file is listed for many periods and by several frames, so each name is removed once; empty
  // names are skipped.
  std::unordered_set<std::string> deleted;
  for (const std::string& file : frames_) {
    // A file already gone (deleted by someone else) does not matter.
    if (!file.empty() && deleted.insert(file).second) std::remove(file.c_str());
  }
  frames_.clear();
  prepared_ = false;
}

void TTransitionPictureList::ResetProgress(int max) {
  if (!ProgressBar) return;
  ProgressBar->SetVisible(false);
  ProgressBar->SetPosition(0);
  ProgressBar->SetMax(max);
  ProgressBar->SetVisible(true);
}

void TTransitionPictureList::StepProgress() {
  if (ProgressBar && ProgressBar->Position() < ProgressBar->Max()) {
    ProgressBar->SetPosition(ProgressBar->Position() + 1);
  }
}

}  // namespace lumora::transitions

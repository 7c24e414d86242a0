// SPDX-License-Identifier: GPL-3.0-or-later
// Turning effects into frame files: every frame a 24-bit BMP file in the frame folder, its path
// listed once per frame period it is shown.
#pragma once

#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "transitions/Effect.h"

namespace lumora::transitions {

// Paths of frame files in display order, one entry per frame period; a frame shown for several
// periods is listed several times in a row.
using FrameList = std::vector<std::string>;

// A picture that has a file already, which can stand for a frame showing exactly that picture
// instead of a new copy. With an empty `file`, the file is written (to a fresh name from
// MakeTempFileName(".bmp", "Lumora")) the first time a frame needs it, and kept in `file`.
struct StandIn {
  const core::Bitmap24* picture;
  std::string* file;
};

// The file of the first stand-in whose picture equals `frame` (writing it when it has none yet),
// or null. Throws what writing throws.
const std::string* FindStandIn(const std::vector<StandIn>& standIns, const core::Bitmap24& frame);

// Starts `effect` and runs it to the end: each frame shown for m >= 1 periods is written once to
// a fresh name from MakeTempFileName(".bmp", "Lumora") and appended m times, or, when it equals
// a stand-in's picture, the stand-in's file is appended instead; inner steps (0 periods) write
// nothing. `work` is the effect's Work. An error (a file that cannot be written ...) passes to
// the caller; the frames appended before it stay.
void RenderEffectFrames(Effect& effect, const core::Bitmap24& work, FrameList& frames,
                        const std::vector<StandIn>& standIns = {});

// Lists the files of `natural`, the steps of an animation written at its own pace, over `frames`
// frame periods as SpreadSteps shares them out; the file of every step that gets no period is
// deleted at once.
void ResampleFrames(const std::vector<std::string>& natural, int frames, FrameList& out);

// Renders one transition into frame files and appends their paths to `frames`.
// A missing or empty-named picture file stands for a plain picture of `backgroundColor` of the
// other picture's size. A single-phase code runs once with n = outFrames if that is at least 1,
// else n = inFrames; a two-phase code runs its out phase with outFrames and then its in phase
// with inFrames, each only when at least 1. Codes without an effect (0, 255, unknown) render
// nothing, as do two missing pictures. A picture file that cannot be decoded throws
// std::runtime_error("Picture reading error") before anything is appended. An error inside the
// effect ends the transition quietly: the frames appended so far stay, the call returns.
void RenderTransition(const std::string& oldFile, const std::string& newFile, int code,
                      int outFrames, int inFrames, FrameList& frames, core::Color backgroundColor);

// The same with the pictures already loaded; an empty bitmap stands for a missing file. Frames
// equal to a stand-in's picture are listed by its file.
void RenderTransition(const core::Bitmap24& oldPicture, const core::Bitmap24& newPicture, int code,
                      int outFrames, int inFrames, FrameList& frames, core::Color backgroundColor,
                      const std::vector<StandIn>& standIns = {});

// Loads a picture of a transition: empty for an empty name or a missing file. A file that cannot
// be decoded throws std::runtime_error("Picture reading error").
core::Bitmap24 LoadTransitionPicture(const std::string& file);

// Plays an effect against a clock counted in frame periods, without files: AdvanceTo(k) lets the
// effect draw until Work shows the frame that covers period k (the last frame once the effect
// has run out), and says whether Work changed.
class EffectPlayback {
 public:
  // Starts the effect.
  explicit EffectPlayback(Effect& effect);
  bool AdvanceTo(long long period);
  bool Finished() const { return effect_.Done(); }

 private:
  Effect& effect_;
  long long covered_ = 0;  // periods covered by the frames drawn so far
};

}  // namespace lumora::transitions

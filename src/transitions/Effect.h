// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/Bitmap24.h"

namespace lumora::transitions {

// Which part of a transition an effect draws: the whole of a single-phase transition (old
// picture to new), or the out phase (old picture to plain background) or the in phase
// (background to new picture) of a two-phase one.
enum class Routine { kWhole, kOut, kIn };

// The variant a transition code selects within its effect.
enum class Variant { kNone, kDirection1, kDirection2, kHorizontal, kVertical, kDiagonal };

// What an effect draws with. The bitmaps are borrowed and must outlive the effect. Old and New
// have Work's size; an out routine reads only Old, an in routine only New.
struct EffectSetup {
  core::Bitmap24& work;
  const core::Bitmap24& oldPicture;
  const core::Bitmap24& newPicture;
  core::Color background = 0;
  // n, the number of frame periods asked for; values below 1 count as 1.
  int frames = 1;
  Variant variant = Variant::kNone;
  Routine routine = Routine::kWhole;
};

// One transition effect (or one phase of a two-phase effect) as a sequence of frames drawn in
// order into Work. The frame files and the player share it: Start once, then NextFrame until
// Done. Each NextFrame leaves the frame in Work and says for how many frame periods it is shown;
// 0 marks an inner step that is drawn only because later frames build on it. An effect never
// reads back what it did not draw itself, so Work must not be touched between calls.
class Effect {
 public:
  explicit Effect(const EffectSetup& setup);
  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // Prepares Work and the effect's state (painting the starting picture where the effect
  // draws over it); shows nothing by itself. Starting again restarts the effect.
  void Start();
  bool Done() const { return next_ >= count_; }
  // Draws the next frame and returns its frame periods. Must not be called when Done().
  int NextFrame();

 protected:
  // Called by Start; returns the number of frames the effect will draw.
  virtual int Prepare() = 0;
  // Draws frame `index` (0, 1, ... in order) into Work and returns its frame periods.
  virtual int DrawFrame(int index) = 0;

  // Work as a phase starts: the old picture for kOut (and kWhole), plain background for kIn.
  void ShowPhaseStart();

  core::Bitmap24& work_;
  const core::Bitmap24& old_;
  const core::Bitmap24& new_;
  const core::Color background_;
  const int n_;
  const Variant variant_;
  const Routine routine_;

 private:
  int next_ = 0;
  int count_ = 0;
};

// Spreads `steps` animation steps, which an effect draws at its own pace, over `frames` frame
// periods: step r gets the periods its running total adds, Round(total of r + 1 steps) minus
// what is already shown, with each step worth frames / steps periods. Steps are repeated when
// frames > steps and dropped (0 periods) when frames < steps. The last step always gets at least
// one period, taken from the last step shown before it, so a shortened animation still ends on
// its final picture.
std::vector<int> SpreadSteps(int steps, int frames);

}  // namespace lumora::transitions

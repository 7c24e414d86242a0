// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/FrameDriver.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/TempFiles.h"
#include "transitions/Catalogue.h"

namespace lumora::transitions {

namespace {

// Bitmap24::SamePixels with a quick look at every 16th row first: most frames differ from a
// stand-in in many rows, so a mismatch is found without reading the whole picture.
bool SameFrame(const core::Bitmap24& a, const core::Bitmap24& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const std::size_t span = static_cast<std::size_t>(a.Width()) * 3;
  // Samples one row in 16, starting at the middle row's remainder mod 16 so that the middle row is
  // among them. A height of 100 gives 50 % 16 = 2 and rows 2, 18, ..., 98. Any sampled row that
  // differs rejects at once.
  for (int y = a.Height() / 2 % 16; y < a.Height(); y += 16) {
    if (std::memcmp(a.Row(y), b.Row(y), span) != 0) return false;
  }
  // The sample can only reject; a match on it still needs the full comparison to decide.
  return a.SamePixels(b);
}

}  // namespace

const std::string* FindStandIn(const std::vector<StandIn>& standIns, const core::Bitmap24& frame) {
  // Entries are tried in vector order, so the first matching entry wins when several pictures are
  // equal.
  for (const StandIn& s : standIns) {
    if (!SameFrame(*s.picture, frame)) continue;
    // The file is written only on the first match. The name is stored only after the write
    // returns, so a throwing write leaves the entry empty and a later match tries again with a
    // fresh name.
    if (s.file->empty()) {
      const std::string name = core::MakeTempFileName(".bmp", "Lumora");
      core::WriteBmpFile(name, *s.picture);
      *s.file = name;
    }
    return s.file;
  }
  return nullptr;
}

void RenderEffectFrames(Effect& effect, const core::Bitmap24& work, FrameList& frames,
                        const std::vector<StandIn>& standIns) {
  effect.Start();
  while (!effect.Done()) {
    const int periods = effect.NextFrame();
    // An inner step records nothing, but its drawing stays in Work for the next frame.
    if (periods <= 0) continue;
    if (const std::string* file = FindStandIn(standIns, work)) {
      frames.insert(frames.end(), static_cast<std::size_t>(periods), *file);
      continue;
    }
    const std::string name = core::MakeTempFileName(".bmp", "Lumora");
    core::WriteBmpFile(name, work);
    frames.insert(frames.end(), static_cast<std::size_t>(periods), name);
  }
}

void ResampleFrames(const std::vector<std::string>& natural, int frames, FrameList& out) {
  const std::vector<int> periods = SpreadSteps(static_cast<int>(natural.size()), frames);
  for (std::size_t r = 0; r < natural.size(); ++r) {
    if (periods[r] > 0) {
      out.insert(out.end(), static_cast<std::size_t>(periods[r]), natural[r]);
    } else {
      std::remove(natural[r].c_str());  // a step not shown; a file already gone does not matter
    }
  }
}

core::Bitmap24 LoadTransitionPicture(const std::string& file) {
  // The default bitmap is empty, which RenderTransition reads as a missing picture.
  if (file.empty() || !core::FileExists(file)) return {};
  try {
    return core::ReadBmpFile(file);
  } catch (const std::exception&) {
    throw std::runtime_error("Picture reading error");
  }
}

void RenderTransition(const std::string& oldFile, const std::string& newFile, int code,
                      int outFrames, int inFrames, FrameList& frames, core::Color backgroundColor) {
  const core::Bitmap24 oldPicture = LoadTransitionPicture(oldFile);
  const core::Bitmap24 newPicture = LoadTransitionPicture(newFile);
  RenderTransition(oldPicture, newPicture, code, outFrames, inFrames, frames, backgroundColor);
}

void RenderTransition(const core::Bitmap24& oldPicture, const core::Bitmap24& newPicture, int code,
                      int outFrames, int inFrames, FrameList& frames, core::Color backgroundColor,
                      const std::vector<StandIn>& standIns) {
  // The first slide comes in from a plain background and the last one goes out to it.
  core::Bitmap24 plain;
  const core::Bitmap24* from = &oldPicture;
  const core::Bitmap24* to = &newPicture;
  // Only one side is replaced. With both empty, plain takes the new picture's 0 x 0 size, Work
  // stays empty and nothing is rendered.
  if (from->Height() == 0) {
    plain = core::Bitmap24(to->Width(), to->Height());
    from = &plain;
  } else if (to->Height() == 0) {
    plain = core::Bitmap24(from->Width(), from->Height());
    to = &plain;
  }
  plain.Fill(backgroundColor);
  core::Bitmap24 work(from->Width(), from->Height());
  if (work.IsEmpty()) return;

  const EffectSetup setup{
      .work = work, .oldPicture = *from, .newPicture = *to, .background = backgroundColor};
  auto run = [&](Routine routine, int n) {
    // Each phase gets its own copy of the setup with its own frame count; a null from MakeEffect
    // renders nothing for that phase.
    EffectSetup s = setup;
    s.frames = n;
    if (auto effect = MakeEffect(code, routine, s)) {
      RenderEffectFrames(*effect, work, frames, standIns);
    }
  };
  try {
    if (IsSinglePhase(code)) {
      // With outFrames 0 and inFrames 48, n = 48; with outFrames 24, n = 24 and inFrames is not
      // used.
      const int n = outFrames >= 1 ? outFrames : inFrames;
      if (n >= 1) run(Routine::kWhole, n);
    } else {
      if (outFrames >= 1) run(Routine::kOut, outFrames);
      if (inFrames >= 1) run(Routine::kIn, inFrames);
    }
  } catch (const std::exception&) {
    // A failed effect only shortens the transition; the show goes on.
  }
}

EffectPlayback::EffectPlayback(Effect& effect) : effect_(effect) {
  effect_.Start();
}

bool EffectPlayback::AdvanceTo(long long period) {
  bool drew = false;
  // Each NextFrame adds its periods to covered_, and drawing goes on while covered_ <= period.
  // With frames of 2 periods, AdvanceTo(0) draws once (covered_ 2), AdvanceTo(1) draws nothing and
  // returns false, and AdvanceTo(2) draws once more (covered_ 4). Inner steps of 0 periods are
  // drawn on the way and also count as a change.
  while (!effect_.Done() && covered_ <= period) {
    covered_ += effect_.NextFrame();
    drew = true;
  }
  return drew;
}

}  // namespace lumora::transitions

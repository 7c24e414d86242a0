// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/FrameDriver.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/TempFiles.h"
#include "transitions/Catalogue.h"

namespace lumora::transitions {

void RenderEffectFrames(Effect& effect, const core::Bitmap24& work, FrameList& frames) {
  effect.Start();
  while (!effect.Done()) {
    const int periods = effect.NextFrame();
    if (periods <= 0) continue;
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

namespace {

core::Bitmap24 LoadIfPresent(const std::string& file) {
  if (file.empty() || !core::FileExists(file)) return {};
  try {
    return core::ReadBmpFile(file);
  } catch (const std::exception&) {
    throw std::runtime_error("Picture reading error");
  }
}

}  // namespace

void RenderTransition(const std::string& oldFile, const std::string& newFile, int code,
                      int outFrames, int inFrames, FrameList& frames, core::Color backgroundColor) {
  core::Bitmap24 oldPicture = LoadIfPresent(oldFile);
  core::Bitmap24 newPicture = LoadIfPresent(newFile);
  // The first slide comes in from a plain background and the last one goes out to it.
  if (oldPicture.Height() == 0) {
    oldPicture = core::Bitmap24(newPicture.Width(), newPicture.Height());
    oldPicture.Fill(backgroundColor);
  } else if (newPicture.Height() == 0) {
    newPicture = core::Bitmap24(oldPicture.Width(), oldPicture.Height());
    newPicture.Fill(backgroundColor);
  }
  core::Bitmap24 work(oldPicture.Width(), oldPicture.Height());
  if (work.IsEmpty()) return;

  const EffectSetup setup{.work = work,
                          .oldPicture = oldPicture,
                          .newPicture = newPicture,
                          .background = backgroundColor};
  auto run = [&](Routine routine, int n) {
    EffectSetup s = setup;
    s.frames = n;
    if (auto effect = MakeEffect(code, routine, s)) RenderEffectFrames(*effect, work, frames);
  };
  try {
    if (IsSinglePhase(code)) {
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
  while (!effect_.Done() && covered_ <= period) {
    covered_ += effect_.NextFrame();
    drew = true;
  }
  return drew;
}

}  // namespace lumora::transitions

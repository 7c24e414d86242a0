// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the tests: scratch folders, generated pictures, pixel comparisons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "core/Progress.h"

namespace lumora::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable (or removes it, for a null value) until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string saved_;
  bool had_ = false;
};

constexpr core::Color kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// w by h split into four solid quarters: red top-left, green top-right, blue bottom-left,
// white bottom-right.
core::Bitmap24 Quadrants(int width, int height);

// Smooth colour ramps in three directions: no flat areas, and JPEG keeps them closely.
core::Bitmap24 Gradient(int width, int height);

// Every pixel a different value from a fixed seed.
core::Bitmap24 Noise(int width, int height, unsigned seed = 1);

// Largest difference of any channel between two colours.
int ColorDistance(core::Color a, core::Color b);

// The first entry of the first luminance quantisation table of a JPEG (3 at quality 90 with the
// standard tables), and whether the frame is baseline (SOF0); -1 / false when not found.
int JpegFirstQuantizer(const std::vector<std::uint8_t>& jpeg);
bool JpegIsBaseline(const std::vector<std::uint8_t>& jpeg);

// A progress bar that records every call ("max 5", "position 2", "show", "hide") in order, so a
// test sees what a window's bar would receive.
class ProgressLog : public core::ProgressState {
 public:
  void SetMax(int max) override;
  void SetPosition(int position) override;
  void SetVisible(bool visible) override;

  std::vector<std::string> calls;
};

// When a pixel comparison fails, the actual picture is kept as a BMP in the test artefacts
// folder (LUMORA_TEST_ARTIFACTS, else the system temporary folder); returns its path.
std::string KeepArtifact(const core::Bitmap24& picture, const std::string& name);

}  // namespace lumora::test

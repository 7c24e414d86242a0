// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/TempFiles.h"

namespace lumora::test {

// mkdtemp replaces the XXXXXX in place, which is why the writable string is passed and then kept
// as the created path.
ScratchDir::ScratchDir() {
  std::string pattern = core::SystemTempFolder() + "/lumora-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Remembers whether the variable was set and its old value. A null value unsets it for the
// object's lifetime.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) saved_ = old;
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

// Restores the old value, or unsets the variable if there was none before.
ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), saved_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

// Four solid quarters. With 32 by 24 the split lies at x 16 and y 12, so any rotation or mirroring
// moves a known color.
core::Bitmap24 Quadrants(int width, int height) {
  core::Bitmap24 b(width, height);
  const int hw = width / 2, hh = height / 2;
  b.FillRect({0, 0, hw, hh}, kRed);
  b.FillRect({hw, 0, width, hh}, kGreen);
  b.FillRect({0, hh, hw, height}, kBlue);
  b.FillRect({hw, hh, width, height}, kWhite);
  return b;
}

core::Bitmap24 Gradient(int width, int height) {
  core::Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < width; ++x) {
      // max(..., 1) keeps a width or height of 1 from dividing by zero. With width 32, x 31 gives
      // 255.
      row[3 * x] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1));
      row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1));
      row[3 * x + 2] = static_cast<std::uint8_t>((x + y) * 255 / std::max(width + height - 2, 1));
    }
  }
  return b;
}

// The same seed always gives the same pixels. Each byte keeps the low 8 bits of one generator
// draw.
core::Bitmap24 Noise(int width, int height, unsigned seed) {
  core::Bitmap24 b(width, height);
  std::mt19937 gen(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 3; ++x)
      b.Row(y)[x] = static_cast<std::uint8_t>(gen());
  }
  return b;
}

// The largest single-channel difference. For example, (10, 20, 30) against (13, 15, 30) gives 5.
int ColorDistance(core::Color a, core::Color b) {
  return std::max({std::abs(core::RedOf(a) - core::RedOf(b)),
                   std::abs(core::GreenOf(a) - core::GreenOf(b)),
                   std::abs(core::BlueOf(a) - core::BlueOf(b))});
}

namespace {

// Calls `visit(marker, segment, length)` for each marker segment before the scan data.
template <typename Visit>
void WalkJpegSegments(const std::vector<std::uint8_t>& j, Visit visit) {
  // Skips the two-byte start-of-image marker, then walks segments while each begins with 0xFF.
  std::size_t i = 2;
  while (i + 4 <= j.size() && j[i] == 0xFF) {
    const int marker = j[i + 1];
    // The big-endian length counts its own two bytes, so the payload starts at i + 4 and is length
    // - 2 long.
    const std::size_t length = static_cast<std::size_t>(j[i + 2] << 8 | j[i + 3]);
    // A segment running past the end stops the walk silently.
    if (i + 2 + length > j.size()) return;
    visit(marker, j.data() + i + 4, length - 2);
    // 0xDA is start of scan; entropy-coded data follows, so no further segment is parsed.
    if (marker == 0xDA) return;
    i += 2 + length;
  }
}

}  // namespace

// Returns the first value of the first 8-bit table with id 0, the DC quantizer, or -1 if there is
// no such table.
int JpegFirstQuantizer(const std::vector<std::uint8_t>& jpeg) {
  int found = -1;
  WalkJpegSegments(jpeg, [&](int marker, const std::uint8_t* seg, std::size_t len) {
    // Table 0 with 8-bit entries: precision/id byte 0x00, then 64 values in zig-zag order.
    if (marker == 0xDB && found < 0 && len >= 65 && seg[0] == 0x00) found = seg[1];
  });
  return found;
}

// Baseline means an SOF0 frame and no other frame marker. 0xC4, 0xC8 and 0xCC lie in the range but
// are not frame types.
bool JpegIsBaseline(const std::vector<std::uint8_t>& jpeg) {
  bool baseline = false, other = false;
  WalkJpegSegments(jpeg, [&](int marker, const std::uint8_t*, std::size_t) {
    if (marker == 0xC0) baseline = true;
    if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      other = true;
    }
  });
  return baseline && !other;
}

// Each ProgressLog override records the call as text and then forwards it, so the state checks
// still work.
void ProgressLog::SetMax(int max) {
  calls.push_back("max " + std::to_string(max));
  ProgressState::SetMax(max);
}

void ProgressLog::SetPosition(int position) {
  calls.push_back("position " + std::to_string(position));
  ProgressState::SetPosition(position);
}

void ProgressLog::SetVisible(bool visible) {
  calls.push_back(visible ? "show" : "hide");
  ProgressState::SetVisible(visible);
}

// Writes a BMP into LUMORA_TEST_ARTIFACTS, or into the system temp folder when it is unset,
// creating the folder first. Returns the path.
std::string KeepArtifact(const core::Bitmap24& picture, const std::string& name) {
  const char* env = std::getenv("LUMORA_TEST_ARTIFACTS");
  const std::string folder = env != nullptr ? env : core::SystemTempFolder();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name + ".bmp";
  core::WriteBmpFile(path, picture);
  return path;
}

}  // namespace lumora::test

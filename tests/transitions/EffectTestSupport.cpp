// SPDX-License-Identifier: GPL-3.0-or-later
#include "transitions/EffectTestSupport.h"

#include <cstdlib>
#include <stdexcept>

#include "core/BmpFile.h"
#include "transitions/Catalogue.h"

namespace lumora::transitions::test {

// TMPDIR points at the scratch folder for the length of the test. The earlier value, if there was
// one, is kept so that TearDown can restore it.
void FrameFolderTest::SetUp() {
  const char* old = std::getenv("TMPDIR");
  hadTmpdir_ = old != nullptr;
  if (hadTmpdir_) saved_ = old;
  ::setenv("TMPDIR", scratch_.Path().c_str(), 1);
}

// TMPDIR goes back to its saved value, or is removed when it was not set before SetUp.
void FrameFolderTest::TearDown() {
  if (hadTmpdir_) {
    ::setenv("TMPDIR", saved_.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// Both pictures are written as BMP files in the scratch folder. The paths are kept in oldFile_ and
// newFile_ for the renders.
void FrameFolderTest::WritePictureFiles(const core::Bitmap24& oldPicture,
                                        const core::Bitmap24& newPicture) {
  oldFile_ = scratch_.File("old.bmp");
  newFile_ = scratch_.File("new.bmp");
  core::WriteBmpFile(oldFile_, oldPicture);
  core::WriteBmpFile(newFile_, newPicture);
}

// Each pixel is built from its column, row and tag, so a frame check can tell which picture and
// position a pixel came from.
core::Bitmap24 Coded(int width, int height, int tag) {
  core::Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y, core::MakeColor(x, y, tag));
  }
  return b;
}

core::Bitmap24 Solid(int width, int height, core::Color color) {
  core::Bitmap24 b(width, height);
  b.Fill(color);
  return b;
}

// The effect is run in memory on a work bitmap the size of the old picture. Start is called, then
// NextFrame until Done. Each NextFrame returns how many periods the current work picture is held,
// and that many copies are appended; a return of zero adds none. The call throws std::logic_error
// when the code has no effect for the routine.
std::vector<core::Bitmap24> PlayPeriods(int code, Routine routine, const core::Bitmap24& oldPicture,
                                        const core::Bitmap24& newPicture, core::Color background,
                                        int n) {
  core::Bitmap24 work(oldPicture.Width(), oldPicture.Height());
  const EffectSetup setup{.work = work,
                          .oldPicture = oldPicture,
                          .newPicture = newPicture,
                          .background = background,
                          .frames = n};
  auto effect = MakeEffect(code, routine, setup);
  if (!effect) throw std::logic_error("no effect for code " + std::to_string(code));
  std::vector<core::Bitmap24> periods;
  effect->Start();
  while (!effect->Done()) {
    const int m = effect->NextFrame();
    for (int i = 0; i < m; ++i)
      periods.push_back(work);
  }
  return periods;
}

// The rows, from top to bottom, where column x holds exactly the given colour.
std::vector<int> RowsOfColor(const core::Bitmap24& b, int x, core::Color color) {
  std::vector<int> rows;
  for (int y = 0; y < b.Height(); ++y) {
    if (b.Pixel(x, y) == color) rows.push_back(y);
  }
  return rows;
}

}  // namespace lumora::transitions::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the transition tests: a private frame folder, coded pictures and frame capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "support/TestSupport.h"
#include "transitions/Effect.h"

namespace lumora::transitions::test {

// Points the system temporary folder (and with it the frame folder) at a scratch folder.
class FrameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the two pictures of a transition to oldFile_ and newFile_.
  void WritePictureFiles(const core::Bitmap24& oldPicture, const core::Bitmap24& newPicture);

  lumora::test::ScratchDir scratch_;
  std::string oldFile_, newFile_;

 private:
  std::string saved_;
  bool hadTmpdir_ = false;
};

// Every pixel names its origin: red = x, green = y (both modulo 256), blue = `tag`.
core::Bitmap24 Coded(int width, int height, int tag);
core::Bitmap24 Solid(int width, int height, core::Color color);

// Runs the effect of `code` without files and returns what each frame period shows.
std::vector<core::Bitmap24> PlayPeriods(int code, Routine routine, const core::Bitmap24& oldPicture,
                                        const core::Bitmap24& newPicture, core::Color background,
                                        int n);

// The rows of column `x` whose pixel is `color`.
std::vector<int> RowsOfColor(const core::Bitmap24& b, int x, core::Color color);

}  // namespace lumora::transitions::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "transitions/EffectTestSupport.h"
#include "transitions/FrameDriver.h"

namespace lumora::transitions {
namespace {

using test::Solid;

constexpr core::Color kBackground = 0x204060;

class FrameDriver : public test::FrameFolderTest {
 protected:
  void SetUp() override {
    FrameFolderTest::SetUp();
    WritePictureFiles(oldPicture_, newPicture_);
  }

  FrameList Render(const std::string& oldFile, const std::string& newFile, int code, int out,
                   int in) {
    FrameList frames;
    RenderTransition(oldFile, newFile, code, out, in, frames, kBackground);
    return frames;
  }

  const core::Bitmap24 oldPicture_ = lumora::test::Noise(8, 6, 3);
  const core::Bitmap24 newPicture_ = lumora::test::Noise(8, 6, 4);
};

TEST_F(FrameDriver, MissingPicturesBecomeBackground) {
  const core::Bitmap24 background = Solid(8, 6, kBackground);
  for (const std::string& none : {std::string(), scratch_.File("missing.bmp")}) {
    SCOPED_TRACE("\"" + none + "\"");
    // Blend in from nothing: n + 1 frames from a plain picture of the new one's size.
    FrameList frames = Render(none, newFile_, 11, 0, 4);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(core::ReadBmpFile(frames.front()).SamePixels(background));
    EXPECT_TRUE(core::ReadBmpFile(frames.back()).SamePixels(newPicture_));
    // Fade out to nothing: only the out phase, ending on the plain background.
    frames = Render(oldFile_, none, 4, 3, 0);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(core::ReadBmpFile(frames.front()).SamePixels(oldPicture_));
    EXPECT_TRUE(core::ReadBmpFile(frames.back()).SamePixels(background));
    EXPECT_TRUE(Render(none, none, 11, 5, 5).empty());
  }
}

TEST_F(FrameDriver, FrameCountsComeFromThePhases) {
  const struct {
    int code, out, in;
    std::size_t frames;
  } cases[] = {
      {1, 0, 5, 5},  {1, 2, 5, 2},  {1, 0, 0, 0},   {1, -3, 4, 4},  // single phase: out, else in
      {10, 0, 0, 0}, {10, 3, 0, 3}, {10, 0, 4, 4},  {10, 3, 4, 7},  // two phases: out + in
      {4, 3, 0, 4},  {4, 2, 2, 6},  {255, 5, 5, 0}, {0, 5, 5, 0},   // None and Random: nothing
      {28, 5, 5, 0}, {-1, 5, 5, 0}, {1000, 5, 5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Render(oldFile_, newFile_, c.code, c.out, c.in).size(), c.frames)
        << "code " << c.code << " out " << c.out << " in " << c.in;
  }
}

TEST_F(FrameDriver, UndecodablePictureIsAReadingError) {
  const std::string bad = scratch_.File("bad.bmp");
  core::WriteFileBytes(bad, {'B', 'M', 1, 2, 3});
  for (const auto& [oldFile, newFile] : {std::pair{bad, newFile_}, std::pair{oldFile_, bad}}) {
    FrameList frames{"kept"};
    try {
      RenderTransition(oldFile, newFile, 11, 5, 0, frames, kBackground);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Picture reading error");
    }
    EXPECT_EQ(frames, FrameList{"kept"});
  }
}

TEST_F(FrameDriver, EffectErrorsEndTheTransitionQuietly) {
  // A new picture of another size: Fade's out phase works on the old picture's size, its in phase
  // cannot blend. The out frames stay.
  const std::string smaller = scratch_.File("smaller.bmp");
  core::WriteBmpFile(smaller, Solid(5, 6, 0xFFFFFF));
  FrameList frames;
  EXPECT_NO_THROW(RenderTransition(oldFile_, smaller, 4, 3, 3, frames, kBackground));
  EXPECT_EQ(frames.size(), 4u);
  // A frame folder that cannot be made: no frames, no error.
  ::setenv("TMPDIR", scratch_.File("not/there").c_str(), 1);
  frames.clear();
  EXPECT_NO_THROW(RenderTransition(oldFile_, newFile_, 1, 5, 0, frames, kBackground));
  EXPECT_TRUE(frames.empty());
}

TEST_F(FrameDriver, ResampleRepeatsOrDropsSteps) {
  auto naturalFiles = [this] {
    std::vector<std::string> files;
    for (int i = 0; i < 25; ++i) {
      files.push_back(scratch_.File("step" + std::to_string(i) + ".bmp"));
      core::WriteFileBytes(files.back(), {std::uint8_t(i)});
    }
    return files;
  };
  std::vector<std::string> natural = naturalFiles();
  FrameList frames;
  ResampleFrames(natural, 50, frames);
  ASSERT_EQ(frames.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(frames[i], natural[i / 2]) << i;
  EXPECT_TRUE(std::all_of(natural.begin(), natural.end(), core::FileExists));

  natural = naturalFiles();
  frames.clear();
  ResampleFrames(natural, 10, frames);
  ASSERT_EQ(frames.size(), 10u);
  const std::set<std::string> listed(frames.begin(), frames.end());
  EXPECT_EQ(listed.size(), 10u);
  EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end(), [&](auto& a, auto& b) {
    return std::find(natural.begin(), natural.end(), a) <
           std::find(natural.begin(), natural.end(), b);
  }));
  EXPECT_EQ(frames.back(), natural.back());  // the animation still ends on its last step
  for (const std::string& f : natural)
    EXPECT_EQ(core::FileExists(f), listed.count(f) == 1) << f;
}

TEST(SpreadSteps, SharesOutExactlyTheFramesAndKeepsTheLastStep) {
  for (int steps : {1, 5, 16, 25, 36, 97}) {
    for (int frames = 1; frames <= 120; ++frames) {
      const std::vector<int> p = SpreadSteps(steps, frames);
      ASSERT_EQ(p.size(), std::size_t(steps));
      EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0), frames) << steps << " " << frames;
      EXPECT_GT(p.back(), 0) << steps << " " << frames;
      EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](int v) { return v >= 0; }));
    }
  }
  // 25 steps over 10 periods: every 2nd or 3rd step shown; the 24th gives its period to the 25th.
  EXPECT_EQ(SpreadSteps(25, 10), (std::vector<int>{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0,
                                                   1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1}));
  EXPECT_TRUE(SpreadSteps(0, 5).empty());
  EXPECT_EQ(SpreadSteps(3, 0), (std::vector<int>{0, 0, 0}));
}

}  // namespace
}  // namespace lumora::transitions

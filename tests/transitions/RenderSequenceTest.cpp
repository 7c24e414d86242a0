// SPDX-License-Identifier: GPL-3.0-or-later
// Building the frame list of a show: where each picture's frames go, how many there are against
// the plan, progress, the background tail, and that Clear takes away exactly the frame files.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Random.h"
#include "core/TempFiles.h"
#include "transitions/EffectTestSupport.h"
#include "transitions/RenderSequence.h"

namespace lumora::transitions {
namespace {

using test::Solid;

constexpr core::Color kBackground = 0x405060;

class RenderSequence : public test::FrameFolderTest {
 protected:
  // A prepared picture in the frame folder, as the outputs and previews make them.
  std::string Prepare(const core::Bitmap24& picture) {
    const std::string name = core::MakeTempFileName(".bmp", "Lumora");
    core::WriteBmpFile(name, picture);
    return name;
  }

  static TTransitionPicture Picture(const std::string& file, int code, double duration,
                                    double in = 2.0, double out = 2.0) {
    TTransitionPicture p;
    p.FileName = file;
    p.Transition = code;
    p.Duration = duration;
    p.TransitionIn = in;
    p.TransitionOut = out;
    return p;
  }

  // Rate and background, and a tail of that size unless it is 0 x 0.
  static void Configure(TTransitionPictureList& list, double rate, int tailWidth = 0,
                        int tailHeight = 0) {
    list.FrameRate = rate;
    list.BackgroundColor = kBackground;
    list.AddTail = tailWidth > 0;
    list.TailWidth = tailWidth;
    list.TailHeight = tailHeight;
  }

  static std::set<std::string> FolderFiles() {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(core::TempFolder()))
      files.insert(entry.path().string());
    return files;
  }

  static core::Bitmap24 Read(const std::string& file) { return core::ReadBmpFile(file); }

  const core::Bitmap24 a_ = lumora::test::Noise(12, 8, 1);
  const core::Bitmap24 b_ = lumora::test::Noise(12, 8, 2);
  const core::Bitmap24 c_ = lumora::test::Noise(12, 8, 3);
};

TEST_F(RenderSequence, PreviewOfOneSlide) {
  // As the previews build it: 1.5 s of Slide from the background, then 0.1 s of the picture.
  const std::string file = Prepare(a_);
  lumora::test::ProgressLog progress;
  TTransitionPictureList list;
  Configure(list, 25);
  list.ProgressBar = &progress;
  EXPECT_EQ(list.Add(Picture(file, 1, 0.1, 1.5, 0.0)), 0);
  list.ResolveRandom();
  list.AdjustDurations();
  EXPECT_EQ(list.FrameFile(0), "");
  list.Build();
  ASSERT_TRUE(list.Prepared());

  // 1.5 x 25 = 37.5 gives 38 transition frames; the stored 0.1 x 25 lies above 2.5 and gives 3.
  ASSERT_EQ(list.Frames().size(), 41u);
  EXPECT_EQ(list.FrameCount(), 41);
  EXPECT_TRUE(Read(list.FrameFile(0)).SamePixels(Solid(12, 8, kBackground)));
  EXPECT_TRUE(Read(list.FrameFile(37)).SamePixels(a_));
  for (int i = 38; i < 41; ++i)
    EXPECT_EQ(list.FrameFile(i), file);
  EXPECT_EQ(list.FrameFile(41), "");
  EXPECT_EQ(list.FrameFile(-1), "");
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"hide", "position 0", "max 2", "show",
                                                      "position 1", "position 2", "hide"}));
}

TEST_F(RenderSequence, ShowLayout) {
  // Blend, Fade, Slide at the default timing, 25 frames per second, with the tail.
  SetTransitionTime(2.0);
  const std::string fa = Prepare(a_), fb = Prepare(b_), fc = Prepare(c_);
  TTransitionPictureList list;
  Configure(list, 25, 12, 8);
  list.Add(Picture(fa, 11, 1.0));
  list.Add(Picture(fb, 4, 0.4));
  list.Add(Picture(fc, 1, 0.2));
  list.ResolveRandom();
  list.AssignTransitionTimes();
  list.AdjustDurations();
  list.Build();

  // Segments in order: Blend in over 50 periods (51 frames), a held 25; Fade out 25 (26) and
  // in 25 (26), b held 10; Slide 50, c held 5; Slide out 50; the tail 50.
  const core::Bitmap24 plain = Solid(12, 8, kBackground);
  const struct {
    int length;
    const core::Bitmap24* first;
    const core::Bitmap24* last;
    std::string held;  // the picture file listed, for a held segment
  } segments[] = {
      {51, &plain, &a_, ""}, {25, &a_, &a_, fa},    {26, &a_, &plain, ""},
      {26, &plain, &b_, ""}, {10, &b_, &b_, fb},    {50, &b_, &c_, ""},
      {5, &c_, &c_, fc},     {50, &c_, &plain, ""}, {50, &plain, &plain, ""},
  };
  int at = 0;
  for (const auto& s : segments) {
    SCOPED_TRACE("segment at " + std::to_string(at));
    ASSERT_LE(at + s.length, int(list.Frames().size()));
    EXPECT_TRUE(Read(list.FrameFile(at)).SamePixels(*s.first));
    EXPECT_TRUE(Read(list.FrameFile(at + s.length - 1)).SamePixels(*s.last));
    for (int i = 0; i < s.length && !s.held.empty(); ++i)
      EXPECT_EQ(list.FrameFile(at + i), s.held);
    at += s.length;
  }
  EXPECT_EQ(at, int(list.Frames().size()));
  // The tail is one file listed 50 times.
  EXPECT_EQ(std::count(list.Frames().end() - 50, list.Frames().end(), list.Frames().back()), 50);
  // Frames that show a slide exactly are listed by the slide's file, and every plain frame by
  // one file: no other file repeats a slide or the background.
  std::set<std::string> written(list.Frames().begin(), list.Frames().end());
  for (const std::string& own : {fa, fb, fc})
    written.erase(own);
  int plainFiles = 0;
  for (const std::string& f : written) {
    const core::Bitmap24 frame = Read(f);
    for (const core::Bitmap24* slide : {&a_, &b_, &c_})
      EXPECT_FALSE(frame.SamePixels(*slide)) << f;
    plainFiles += frame.SamePixels(plain) ? 1 : 0;
  }
  EXPECT_EQ(plainFiles, 1);
  EXPECT_EQ(list.FrameFile(50), fa);  // Blend's last frame
  EXPECT_EQ(list.FrameFile(76), fa);  // Fade's first
  // The plan counts every in and out time, the Blend and Fade extra frames not.
  EXPECT_EQ(list.FrameCount(), (25 + 50 + 25) + (10 + 25 + 0) + (5 + 50 + 50) + 50);
}

TEST_F(RenderSequence, TailAtThirtyFramesPerSecond) {
  TTransitionPictureList list;
  Configure(list, 30, 7, 5);
  list.Add(Picture(Prepare(a_), 255, 1.0, 0.0, 0.0));
  list.Build();
  ASSERT_EQ(list.Frames().size(), 90u);
  const std::string tail = list.FrameFile(30);
  EXPECT_NE(tail, list.FrameFile(29));
  for (int i = 30; i < 90; ++i)
    EXPECT_EQ(list.FrameFile(i), tail);
  EXPECT_TRUE(Read(tail).SamePixels(Solid(7, 5, kBackground)));
  EXPECT_EQ(list.FrameCount(), 90);
}

TEST_F(RenderSequence, PlannedAndRenderedFrameCountsDiffer) {
  SetTransitionTime(2.0);
  const struct {
    std::vector<int> codes;
    int frames, planned;
  } cases[] = {
      // Fade renders a frame more per phase than planned: indexes past the plan have files.
      {{4}, 51 + 25 + 51, 125},
      // Slide then None: the out time before None is planned but never rendered.
      {{1, 255}, 50 + 25 + 25, 125},
      {{1, 1}, 50 + 25 + 50 + 25 + 50, 200},
  };
  for (const auto& c : cases) {
    const std::string file = Prepare(a_);
    TTransitionPictureList list;
    list.FrameRate = 25;
    for (int code : c.codes)
      list.Add(Picture(file, code, 1.0));
    list.AssignTransitionTimes();
    list.Build();
    EXPECT_EQ(int(list.Frames().size()), c.frames) << c.codes[0];
    EXPECT_EQ(list.FrameCount(), c.planned) << c.codes[0];
    EXPECT_NE(list.FrameFile(c.frames - 1), "");
    EXPECT_EQ(list.FrameFile(c.frames), "");
  }
}

TEST_F(RenderSequence, PreparedListsStayAsBuilt) {
  core::SeedRandom(5);
  TTransitionPictureList list;
  list.FrameRate = 10;
  list.Add(Picture(Prepare(a_), 0, 0.0));
  list.Add(Picture(Prepare(b_), 0, 0.0));
  list.AssignTransitionTimes();
  const std::vector<TTransitionPicture> chosen = list.Pictures();
  for (const TTransitionPicture& p : chosen) {
    EXPECT_GE(p.Duration, 1.0);
    EXPECT_GE(p.Transition, 1);
  }
  list.Build();
  const FrameList built = list.Frames();
  const std::set<std::string> files = FolderFiles();
  // The random choices, the times and the frames are fixed from now on.
  list.Pictures()[0].Duration = 0;
  list.Pictures()[0].Transition = 0;
  list.Synchronized = true;
  list.ResolveRandom();
  list.AssignTransitionTimes();
  list.AdjustDurations();
  EXPECT_EQ(list.Pictures()[0].Duration, 0.0);
  EXPECT_EQ(list.Pictures()[0].Transition, 0);
  EXPECT_EQ(list.Pictures()[1].Duration, chosen[1].Duration);
  list.Build();
  EXPECT_EQ(list.Frames(), built);
  EXPECT_EQ(FolderFiles(), files);
}

TEST_F(RenderSequence, ClearLeavesTheFrameFolderAsItFoundIt) {
  // Something of the user's own in the frame folder, and prepared pictures: one used twice, and
  // one held for no frame period (its display time rounds to 0) between two cuts, so that no
  // frame lists it.
  const std::string unrelated = core::TempFolder() + "/unrelated.bmp";
  core::WriteBmpFile(unrelated, a_);
  const std::string fa = Prepare(a_), fb = Prepare(b_), fc = Prepare(c_);
  const std::set<std::string> before = FolderFiles();

  TTransitionPictureList list;
  Configure(list, 25, 12, 8);
  list.Add(Picture(fa, 9, 1.0));
  list.Add(Picture(fb, 255, 0.01));
  list.Add(Picture(fa, 255, 1.0));
  list.Add(Picture(fc, 3, 0.5));
  list.AssignTransitionTimes();
  list.Build();
  ASSERT_GT(FolderFiles().size(), before.size() + 50);
  list.Clear();
  EXPECT_FALSE(list.Prepared());
  EXPECT_TRUE(list.Pictures().empty());
  EXPECT_TRUE(list.Frames().empty());
  EXPECT_EQ(list.FrameFile(0), "");

  EXPECT_EQ(FolderFiles(), (std::set<std::string>{unrelated, fb}));
}

TEST_F(RenderSequence, BuildStopsAtAnUnreadablePicture) {
  const std::string bad = core::TempFolder() + "/bad.bmp";
  core::WriteFileBytes(bad, {'B', 'M', 0, 0});
  const std::string fa = Prepare(a_), fb = Prepare(b_);
  const std::set<std::string> before = FolderFiles();
  lumora::test::ProgressLog progress;
  TTransitionPictureList list;
  list.FrameRate = 25;
  list.ProgressBar = &progress;
  list.Add(Picture(fa, 11, 1.0, 1.0, 0.0));
  list.Add(Picture(bad, 11, 1.0, 1.0, 0.0));
  list.Add(Picture(fb, 11, 1.0, 1.0, 0.0));
  try {
    list.Build();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Picture reading error");
  }
  // Prepared, with the first picture's frames (Blend in, then held), and the bar still up.
  EXPECT_TRUE(list.Prepared());
  EXPECT_EQ(list.Frames().size(), 26u + 25u);
  EXPECT_TRUE(progress.Visible());
  list.Clear();
  std::set<std::string> expected = before;
  expected.erase(fa);
  EXPECT_EQ(FolderFiles(), expected);
}

TEST_F(RenderSequence, MissingPicturesAreBackground) {
  // A slide whose file has gone: its transitions run from and to plain background.
  TTransitionPictureList list;
  Configure(list, 5);
  list.Add(Picture(Prepare(a_), 11, 1.0, 1.0, 1.0));
  list.Add(Picture(core::TempFolder() + "/gone.bmp", 11, 1.0, 1.0, 1.0));
  list.Build();
  // Blend in (6), a held (5), Blend a to background (6), the missing file listed 5 times, and
  // nothing for its way out, since both sides are missing.
  ASSERT_EQ(list.Frames().size(), 22u);
  EXPECT_TRUE(Read(list.FrameFile(16)).SamePixels(Solid(12, 8, kBackground)));
  EXPECT_EQ(list.FrameFile(17), core::TempFolder() + "/gone.bmp");
}

}  // namespace
}  // namespace lumora::transitions

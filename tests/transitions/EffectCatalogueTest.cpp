// SPDX-License-Identifier: GPL-3.0-or-later
// Walks every transition code that has an effect: how many frame periods each appends, what the
// last one shows, that the same input gives the same files, that playing the effect without
// files shows the same pictures, and that tiny pictures are safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "transitions/Catalogue.h"
#include "transitions/EffectTestSupport.h"
#include "transitions/FrameDriver.h"

namespace lumora::transitions {
namespace {

using test::Coded;
using test::Solid;

// How many frame periods an effect appends for a requested count n. kNAtLeastTwo means n, but
// never fewer than 2.
enum class Count { kN, kNPlusOne, kNAtLeastTwo };
// kTarget: the last period equals the phase's target picture. kFilm: the last period stops one
// step short of it.
enum class Last { kTarget, kFilm };

// The expected behaviour of one transition code that has an effect; EveryEffectCodeHasACase
// requires a row for each such code.
struct CodeCase {
  int code;
  Count count;
  Last last;
  bool firstIsStart;
};

// Whether the first frame shows the starting picture: effects whose first frame already draws a
// step do not.
constexpr bool kFirstIsStart = true, kFirstIsAStep = false;

const CodeCase kCases[] = {
    {1, Count::kN, Last::kTarget, kFirstIsStart},
    {23, Count::kN, Last::kTarget, kFirstIsStart},
    {2, Count::kN, Last::kFilm, kFirstIsStart},
    {24, Count::kN, Last::kFilm, kFirstIsStart},
    {4, Count::kNPlusOne, Last::kTarget, kFirstIsStart},
    {5, Count::kN, Last::kTarget, kFirstIsAStep},
    {27, Count::kN, Last::kTarget, kFirstIsAStep},
    {6, Count::kN, Last::kTarget, kFirstIsAStep},
    {21, Count::kNAtLeastTwo, Last::kTarget, kFirstIsStart},
    {7, Count::kN, Last::kTarget, kFirstIsAStep},
    {10, Count::kN, Last::kTarget, kFirstIsAStep},
    {26, Count::kN, Last::kTarget, kFirstIsAStep},
    {11, Count::kNPlusOne, Last::kTarget, kFirstIsStart},
    {12, Count::kN, Last::kTarget, kFirstIsStart},
    {25, Count::kN, Last::kTarget, kFirstIsStart},
    {13, Count::kN, Last::kTarget, kFirstIsStart},
    {14, Count::kN, Last::kTarget, kFirstIsStart},
    {15, Count::kN, Last::kTarget, kFirstIsStart},
    {16, Count::kN, Last::kTarget, kFirstIsStart},
    {17, Count::kN, Last::kTarget, kFirstIsStart},
    {18, Count::kN, Last::kTarget, kFirstIsStart},
    {22, Count::kNAtLeastTwo, Last::kTarget, kFirstIsStart},
    {3, Count::kN, Last::kTarget, kFirstIsAStep},
    {8, Count::kN, Last::kTarget, kFirstIsAStep},
    {9, Count::kN, Last::kTarget, kFirstIsAStep},
    {19, Count::kNAtLeastTwo, Last::kTarget, kFirstIsStart},
    {20, Count::kNAtLeastTwo, Last::kTarget, kFirstIsStart},
};

// For example, with n = 1 the rule kN gives 1, kNPlusOne gives 2 and kNAtLeastTwo gives 2. With n
// = 5 they give 5, 6 and 5.
int ExpectedCount(Count rule, int n) {
  switch (rule) {
    case Count::kNPlusOne:
      return n + 1;
    case Count::kNAtLeastTwo:
      return std::max(n, 2);
    default:
      return n;
  }
}

// The counts mix 1 and 2, where the kNPlusOne and kNAtLeastTwo rules differ from n, with counts
// larger than the picture's 17 rows.
constexpr int kFrameCounts[] = {1, 2, 3, 4, 5, 9, 12, 26, 50};
constexpr core::Color kBackground = 0x336699;

// Table entries without a maker have no effect and are skipped. A missing row is reported by the
// entry's name.
TEST(EffectCatalogue, EveryEffectCodeHasACase) {
  for (const TransitionEntry& e : TransitionTable) {
    if (e.make == nullptr) continue;
    EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [&](const CodeCase& c) {
      return c.code == e.code;
    })) << e.name;
  }
}

// The fixture is parameterised by CodeCase. SetUp writes the two noise pictures to the scratch
// folder so that Render can pass their paths.
class EffectCatalogue : public test::FrameFolderTest,
                        public ::testing::WithParamInterface<CodeCase> {
 protected:
  void SetUp() override {
    FrameFolderTest::SetUp();
    WritePictureFiles(oldPicture_, newPicture_);
  }

  // Seeding the random generator with 7 before every render makes repeated calls give the same
  // frames for random effects. SameInputSameFiles and the playback comparison rely on this. The
  // returned list holds one file path per period, and a held frame repeats its path.
  FrameList Render(int outFrames, int inFrames) {
    core::SeedRandom(7);
    FrameList frames;
    RenderTransition(oldFile_, newFile_, GetParam().code, outFrames, inFrames, frames, kBackground);
    return frames;
  }

  // Odd sizes, so that halves and fifths do not divide evenly.
  const core::Bitmap24 oldPicture_ = lumora::test::Noise(23, 17, 1);
  const core::Bitmap24 newPicture_ = lumora::test::Noise(23, 17, 2);
};

TEST_P(EffectCatalogue, FrameCountsAndLastFrames) {
  const CodeCase& c = GetParam();
  const bool single = IsSinglePhase(c.code);
  const core::Bitmap24 background = Solid(23, 17, kBackground);
  for (int n : kFrameCounts) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const int expected = ExpectedCount(c.count, n);
    // A single-phase code takes the out count when there is one, else the in count.
    const std::pair<int, int> runs[] = {{n, 0}, {0, n}};
    // Each run requests only one phase: out frames only, then in frames only.
    for (const auto& [out, in] : runs) {
      const FrameList frames = Render(out, in);
      // This is ASSERT rather than EXPECT, because the checks below index the list up to its
      // expected size.
      ASSERT_EQ(frames.size(), std::size_t(expected)) << "out " << out << " in " << in;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(core::FileExists(frames[i])) << i;
        // A file is listed only in one run of neighbouring entries.
        if (i > 0 && frames[i] != frames[i - 1]) {
          // When an entry moves to a new file, that file must not appear earlier, so a file
          // repeats only as a run of neighbouring entries.
          EXPECT_EQ(std::count(frames.begin(), frames.begin() + i, frames[i]), 0) << i;
        }
      }
      const core::Bitmap24 first = core::ReadBmpFile(frames.front());
      const core::Bitmap24 last = core::ReadBmpFile(frames.back());
      // A two-phase code asked only for out frames goes from the old picture to the background.
      // Asked only for in frames, it goes from the background to the new picture. A single-phase
      // code always goes from old to new.
      const bool outPhase = !single && in == 0;
      const core::Bitmap24& start = single || outPhase ? oldPicture_ : background;
      const core::Bitmap24& target = outPhase ? background : newPicture_;
      if (c.last == Last::kFilm) {
        // One step short of the new picture: at offset Round((n - 1) x H / n) of H = 17.
        const int offset = static_cast<int>(core::RoundHalfEven(core::Extended(n - 1) * 17 / n));
        EXPECT_EQ(last.SamePixels(start), offset == 0);
        EXPECT_EQ(last.SamePixels(target), offset == 17);
      } else {
        EXPECT_TRUE(last.SamePixels(target)) << lumora::test::KeepArtifact(last, "last");
      }
      // With a single period, that period must already be the target, so the start check applies
      // only from two periods up.
      if (c.firstIsStart && expected >= 2) {
        EXPECT_TRUE(first.SamePixels(start)) << lumora::test::KeepArtifact(first, "first");
      }
    }
    if (!single) {
      // Asked for both phases, a two-phase code appends the out periods and then the in periods,
      // twice the count of one phase.
      EXPECT_EQ(Render(n, n).size(), std::size_t(2 * expected));
    }
  }
}

// Two renders with the same seed must write byte-identical files, entry by entry.
TEST_P(EffectCatalogue, SameInputSameFiles) {
  for (int n : {3, 12}) {
    const FrameList a = Render(n, n), b = Render(n, n);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(core::ReadFileBytes(a[i]), core::ReadFileBytes(b[i])) << "n " << n << " #" << i;
  }
}

// The effect is played straight onto a work bitmap through EffectPlayback, and each period is
// compared with the file rendered for that period.
TEST_P(EffectCatalogue, PlayingWithoutFilesShowsTheSameFrames) {
  const int code = GetParam().code;
  const core::Bitmap24 background = Solid(23, 17, kBackground);
  std::vector<Routine> routines{Routine::kWhole};
  if (!IsSinglePhase(code)) routines = {Routine::kOut, Routine::kIn};
  for (int n : {2, 5, 12, 26}) {
    for (Routine routine : routines) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", routine " + std::to_string(int(routine)));
      // The in routine is rendered as an in-only run. The whole and out routines are rendered as
      // out-only runs.
      const FrameList files = routine == Routine::kIn ? Render(0, n) : Render(n, 0);
      core::Bitmap24 work(23, 17);
      const EffectSetup setup{.work = work,
                              .oldPicture = oldPicture_,
                              .newPicture = newPicture_,
                              .background = kBackground,
                              .frames = n};
      // The seed is the same as in Render, so random effects pick the same sequence as the
      // rendered files.
      core::SeedRandom(7);
      auto effect = MakeEffect(code, routine, setup);
      ASSERT_NE(effect, nullptr);
      EffectPlayback playback(*effect);
      for (std::size_t k = 0; k < files.size(); ++k) {
        // AdvanceTo must report a change on the first period and exactly where the file list moves
        // to a new file.
        const bool changed = playback.AdvanceTo(static_cast<long long>(k));
        EXPECT_EQ(changed, k == 0 || files[k] != files[k - 1]) << k;
        ASSERT_TRUE(work.SamePixels(core::ReadBmpFile(files[k]))) << k;
      }
      // Past the end the last frame stays.
      EXPECT_FALSE(playback.AdvanceTo(static_cast<long long>(files.size()) + 5));
      EXPECT_TRUE(playback.Finished());
    }
  }
}

// The sizes include a zero width or height and pictures of a single row or column. No effect may
// fail on them, and period counts must still follow the row's rule.
TEST_P(EffectCatalogue, TinyPicturesAreSafe) {
  const int code = GetParam().code;
  std::vector<Routine> routines{Routine::kWhole};
  if (!IsSinglePhase(code)) routines = {Routine::kOut, Routine::kIn};
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {2, 5}, {7, 1}, {1, 6}, {0, 0}, {4, 0}};
  for (const auto& [w, h] : sizes) {
    for (int n : {1, 2, 5, 13}) {
      for (Routine routine : routines) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " n " + std::to_string(n));
        const core::Bitmap24 oldPicture = Coded(w, h, 1), newPicture = Coded(w, h, 2);
        const auto periods = test::PlayPeriods(code, routine, oldPicture, newPicture, 0x010203, n);
        ASSERT_EQ(periods.size(), std::size_t(ExpectedCount(GetParam().count, n)));
        // kFilm rows are skipped here: their last period is short of the target by design.
        if (GetParam().last == Last::kTarget) {
          const core::Bitmap24 target =
              routine == Routine::kOut ? Solid(w, h, 0x010203) : newPicture;
          EXPECT_TRUE(periods.back().SamePixels(target));
        }
      }
    }
  }
}

// Each instance is named after its code, for example Code23.
INSTANTIATE_TEST_SUITE_P(Codes, EffectCatalogue, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                           return "Code" + std::to_string(info.param.code);
                         });

}  // namespace
}  // namespace lumora::transitions

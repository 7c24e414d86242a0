// SPDX-License-Identifier: GPL-3.0-or-later
// The writer framework: picture sizes, progress operations, status reports and the factories.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <string>
#include <vector>

#include "output/HTMLAlbumOutput.h"
#include "output/MPEGFileOutput.h"
#include "output/OutputFactory.h"
#include "project/InputFactory.h"
#include "project/ProjectFiles.h"

namespace lumora::output {
namespace {

// ResolutionFor maps indexes 0 to 5 to a label and a box, and any index outside that range throws
// std::out_of_range; -1 and 6 check both ends.
TEST(Resolutions, RowsAndTheirBoxes) {
  const struct {
    int index;
    const char* label;
    int width, height;
  } rows[] = {{0, "640 x 480", 640, 480},     {1, "800 x 600", 800, 600},
              {2, "1024 x 768", 1024, 768},   {3, "1152 x 960", 1152, 960},
              {4, "1280 x 1024", 1200, 1024}, {5, "1600 x 1200", 1600, 1200}};
  for (const auto& r : rows) {
    const ResolutionBox& box = ResolutionFor(r.index);
    EXPECT_EQ(box.label, r.label);
    EXPECT_EQ(box.width, r.width) << r.index;
    EXPECT_EQ(box.height, r.height) << r.index;
  }
  EXPECT_THROW(ResolutionFor(-1), std::out_of_range);
  EXPECT_THROW(ResolutionFor(6), std::out_of_range);
}

// A writer that reports the statuses it is given and steps the bar once per status.
class StatusWriter : public TBasicOutput {
 public:
  // The statuses are moved in and are only read back by Execute.
  explicit StatusWriter(std::vector<std::pair<int, double>> statuses)
      : statuses_(std::move(statuses)) {}
  // Resets the bar to the number of statuses, then reports each one before stepping. The bar
  // therefore ends at that count, so three statuses leave position 3.
  void Execute() override {
    ResetProgress(static_cast<int>(statuses_.size()));
    for (const auto& [status, seconds] : statuses_) {
      ReportStatus(status, seconds);
      StepProgress();
    }
  }

 private:
  std::vector<std::pair<int, double>> statuses_;
};

// The bar is set to position 7 and its log is cleared, so the expected calls are exactly what
// ResetProgress records: hide, zero, set the maximum, then show.
TEST(Progress, ResetStepsAndStopsAtTheMaximum) {
  StatusWriter writer({});
  test::ProgressLog bar;
  bar.SetPosition(7);
  bar.calls.clear();
  writer.SetProgressBar(&bar);
  writer.ResetProgress(2);
  EXPECT_EQ(bar.calls, (std::vector<std::string>{"hide", "position 0", "max 2", "show"}));
  // Three steps against a maximum of 2 leave the position at 2, because stepping stops at the
  // maximum.
  for (int i = 0; i < 3; ++i)
    writer.StepProgress();
  EXPECT_EQ(writer.GetProgressPosition(), 2);
  EXPECT_TRUE(bar.Visible());
  writer.SetProgressVisible(false);
  EXPECT_FALSE(bar.Visible());
}

// With no bar set, the setters have nothing to change and the position reads 0 even after it was
// set to 2 and stepped. Execute then reports to no callback and still completes.
TEST(Progress, WithoutABarEveryOperationIsHarmless) {
  StatusWriter writer({{1, 0.0}, {3, 65.4}, {0, 0.0}});
  writer.ResetProgress(5);
  writer.SetProgressMax(3);
  writer.SetProgressPosition(2);
  writer.StepProgress();
  writer.SetProgressVisible(true);
  EXPECT_EQ(writer.GetProgressPosition(), 0);
  writer.Execute();  // no bar and no status callback
}

// Statuses reach the callback unchanged and in the order given, including the final status 0,
// while the bar steps once for each.
TEST(Status, ReachesTheCallbackInOrder) {
  StatusWriter writer({{1, 0.0}, {3, 65.4}, {0, 0.0}});
  std::vector<std::pair<int, double>> seen;
  writer.SetOnStatus(
      [&seen](std::int32_t status, double seconds) { seen.emplace_back(status, seconds); });
  core::ProgressState bar;
  writer.SetProgressBar(&bar);
  writer.Execute();
  EXPECT_EQ(seen, (std::vector<std::pair<int, double>>{{1, 0.0}, {3, 65.4}, {0, 0.0}}));
  EXPECT_EQ(bar.Position(), 3);
}

TEST(Writers, DefaultsAndSettings) {
  StatusWriter writer({});
  EXPECT_EQ(writer.Pictures(), nullptr);
  // Index 2 is the 1024 x 768 row of the resolution table.
  EXPECT_EQ(writer.Resolution(), 2);
  EXPECT_EQ(writer.VideoType(), 0);
  EXPECT_EQ(writer.VideoNorm(), 0);
  EXPECT_EQ(writer.BackgroundColor(), 0u);
  EXPECT_FALSE(writer.Synchronized() || writer.ContinuousPlay() || writer.ManualChange());
  EXPECT_EQ(writer.ProgressBar(), nullptr);
  writer.SetSettings(0x28000222);  // only the slideshow program keeps a settings word
  EXPECT_EQ(writer.GetSettings(), 0);
}

// The extension is looked up case-insensitively as a substring of each kind's patterns. "pg" finds
// video through ".mpg", "." finds the small project, and "" and ".mpg.exe" find nothing.
TEST(Factories, PickTheWriterByASubstringOfThePatterns) {
  const struct {
    const char* extension;
    OutputKind kind;
  } cases[] = {
      {".exe", OutputKind::kSlideshowProgram},
      {".EXE", OutputKind::kSlideshowProgram},
      {".scr", OutputKind::kSlideshowProgram},
      {".html", OutputKind::kHtmlAlbum},
      {".htm", OutputKind::kHtmlAlbum},
      {".mpg", OutputKind::kVideo},
      {".m1v", OutputKind::kVideo},
      {".lms", OutputKind::kSmallProject},
      {".LML", OutputKind::kFullProject},
      {".", OutputKind::kSmallProject},
      {"", OutputKind::kNone},
      {".txt", OutputKind::kNone},
      {".jpg", OutputKind::kNone},
      {"pg", OutputKind::kVideo},
      {".mpg.exe", OutputKind::kNone},
  };
  const TOutputFactory factory;
  for (const auto& c : cases) {
    EXPECT_EQ(OutputKindFor(QString::fromUtf8(c.extension)), c.kind) << c.extension;
    // For every extension, the dynamic_cast checks below pass only when the created writer's class
    // matches its kind. A slideshow program or no kind matches none of the four classes.
    const std::unique_ptr<TBasicOutput> writer =
        factory.CreateOutput(QString::fromUtf8(c.extension));
    // The project files, the album and the video are the writers this build has; the others
    // arrive with
    // their own code.
    EXPECT_EQ(dynamic_cast<project::TSFileOutput*>(writer.get()) != nullptr,
              c.kind == OutputKind::kSmallProject)
        << c.extension;
    EXPECT_EQ(dynamic_cast<project::TLFileOutput*>(writer.get()) != nullptr,
              c.kind == OutputKind::kFullProject)
        << c.extension;
    EXPECT_EQ(dynamic_cast<THTMLAlbumOutput*>(writer.get()) != nullptr,
              c.kind == OutputKind::kHtmlAlbum)
        << c.extension;
    EXPECT_EQ(dynamic_cast<TMPEGFileOutput*>(writer.get()) != nullptr, c.kind == OutputKind::kVideo)
        << c.extension;
  }

  // Readers are looked up the same way, case-insensitively and by substring, so "ml" finds the
  // full project through ".lml". ".exe" finds no reader.
  const struct {
    const char* extension;
    bool small, full;
  } inputs[] = {{".lms", true, false},  {".LMS", true, false},  {".lml", false, true},
                {".LmL", false, true},  {".", true, false},     {"", false, false},
                {".txt", false, false}, {".exe", false, false}, {"ml", false, true}};
  const project::TInputFactory inputFactory;
  for (const auto& c : inputs) {
    // The readers are the same project-file classes that write those files, so the checks cast to
    // the output types.
    const std::unique_ptr<TBasicInput> reader =
        inputFactory.CreateInput(QString::fromUtf8(c.extension));
    EXPECT_EQ(dynamic_cast<project::TSFileOutput*>(reader.get()) != nullptr, c.small)
        << c.extension;
    EXPECT_EQ(dynamic_cast<project::TLFileOutput*>(reader.get()) != nullptr, c.full) << c.extension;
  }
}

}  // namespace
}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every writer that turns a film strip into a file, and of the project files that
// also read one back.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/Bitmap24.h"
#include "core/Progress.h"
#include "model/ThumbPic.h"

namespace lumora::output {

// One row of the "Optimize for" choice: the label the save dialog shows and the box the
// writers fit pictures into. Row 4 is labelled "1280 x 1024" but its box is 1200 wide.
struct ResolutionBox {
  std::string_view label;
  int width;
  int height;
};

inline constexpr std::array<ResolutionBox, 6> kResolutions{{
    {"640 x 480", 640, 480},
    {"800 x 600", 800, 600},
    {"1024 x 768", 1024, 768},
    {"1152 x 960", 1152, 960},
    {"1280 x 1024", 1200, 1024},
    {"1600 x 1200", 1600, 1200},
}};

// The row for an index; std::out_of_range for an index outside 0..5.
const ResolutionBox& ResolutionFor(int index);

// The factories' test: `extension` (with its dot), lower-cased, occurs somewhere in `pattern`
// (".scr.exe"). An empty extension matches nothing; a bare dot matches every pattern.
bool ExtensionInPattern(const QString& extension, std::string_view pattern);

// Phases a writer reports: 1, 2 and 3 name phases of its work, 0 clears the status line; a
// non-zero remainingSeconds adds an estimate of the time left.
using StatusCallback = std::function<void(std::int32_t status, double remainingSeconds)>;

// A writer is single-use: the caller creates it, fills in the fields, calls Execute once and
// frees it. The writer owns none of what the fields point to.
class TBasicOutput {
 public:
  TBasicOutput() = default;
  virtual ~TBasicOutput() = default;
  TBasicOutput(const TBasicOutput&) = delete;
  TBasicOutput& operator=(const TBasicOutput&) = delete;

  // The packed show-settings word; only the slideshow program writer keeps one.
  virtual std::int32_t GetSettings() const { return 0; }
  virtual void SetSettings(std::int32_t /*settings*/) {}
  // Writes the output the fields describe.
  virtual void Execute() = 0;

  // The film strip, in show order; borrowed, never freed by the writer.
  model::SlideList* Pictures() const { return pictures_; }
  void SetPictures(model::SlideList* slides) { pictures_ = slides; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& path) { fileName_ = path; }
  // The callers always set it: the chosen music, or the silence file when none was chosen.
  const QString& MusicFile() const { return musicFile_; }
  void SetMusicFile(const QString& path) { musicFile_ = path; }
  bool Synchronized() const { return synchronized_; }
  void SetSynchronized(bool value) { synchronized_ = value; }
  // Index into kResolutions.
  std::int32_t Resolution() const { return resolution_; }
  void SetResolution(std::int32_t index) { resolution_ = index; }
  bool ContinuousPlay() const { return continuousPlay_; }
  void SetContinuousPlay(bool value) { continuousPlay_ = value; }
  // MPEG flavour: 0 VCD, 2 SVCD, 3 XSVCD.
  std::int32_t VideoType() const { return videoType_; }
  void SetVideoType(std::int32_t value) { videoType_ = value; }
  // 0 PAL, 1 NTSC.
  std::int32_t VideoNorm() const { return videoNorm_; }
  void SetVideoNorm(std::int32_t value) { videoNorm_ = value; }
  bool ManualChange() const { return manualChange_; }
  void SetManualChange(bool value) { manualChange_ = value; }
  core::Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(core::Color value) { backgroundColor_ = value; }
  // The progress bar to drive; may be null. Borrowed.
  core::IProgress* ProgressBar() const { return progressBar_; }
  void SetProgressBar(core::IProgress* progress) { progressBar_ = progress; }
  const QString& HTMLTemplate() const { return htmlTemplate_; }
  void SetHTMLTemplate(const QString& path) { htmlTemplate_ = path; }
  const StatusCallback& OnStatus() const { return onStatus_; }
  void SetOnStatus(StatusCallback callback) { onStatus_ = std::move(callback); }

  // Progress operations: each does nothing without a progress bar. Letting the user interface
  // repaint at each step is the progress object's business.
  void SetProgressMax(int max);
  void SetProgressPosition(int position);
  // 0 without a progress bar.
  int GetProgressPosition() const;
  void SetProgressVisible(bool visible);
  // Hides the bar, sets position 0 and the maximum, and shows it again.
  void ResetProgress(int max);
  // One step on, unless the bar is already at its maximum.
  void StepProgress();

 protected:
  // Calls OnStatus when it is set.
  void ReportStatus(std::int32_t status, double remainingSeconds = 0.0) const;

 private:
  model::SlideList* pictures_ = nullptr;
  QString fileName_;
  QString musicFile_;
  bool synchronized_ = false;
  std::int32_t resolution_ = 2;
  bool continuousPlay_ = false;
  std::int32_t videoType_ = 0;
  std::int32_t videoNorm_ = 0;
  bool manualChange_ = false;
  core::Color backgroundColor_ = 0;
  core::IProgress* progressBar_ = nullptr;
  QString htmlTemplate_;
  StatusCallback onStatus_;
};

// Hides a writer's progress bar when it goes out of scope, so a run ends with the bar hidden
// also when it throws.
class ProgressHider {
 public:
  explicit ProgressHider(TBasicOutput& output) : output_(output) {}
  ~ProgressHider() { output_.SetProgressVisible(false); }
  ProgressHider(const ProgressHider&) = delete;
  ProgressHider& operator=(const ProgressHider&) = delete;

 private:
  TBasicOutput& output_;
};

// A writer whose files can also be read back: the project files.
class TBasicInput : public TBasicOutput {
 public:
  // Appends the slides stored in the file FileName to Pictures and sets MusicFile. An error
  // ends the load with a message naming the file; the slides read until then stay.
  virtual void Load() = 0;

  // Whether Load builds each slide's thumbnail at once, as the film strip wants; a front end
  // that never draws them can leave them to be built on demand.
  bool BuildThumbnails() const { return buildThumbnails_; }
  void SetBuildThumbnails(bool value) { buildThumbnails_ = value; }

 private:
  bool buildThumbnails_ = true;
};

}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/BasicOutput.h"

#include <stdexcept>
#include <string>

namespace lumora::output {

const ResolutionBox& ResolutionFor(int index) {
  if (index < 0 || index >= static_cast<int>(kResolutions.size())) {
    // The message gives the valid range; for example, index 6 gives "No picture size 6: the sizes
    // are 0 to 5".
    throw std::out_of_range("No picture size " + std::to_string(index) + ": the sizes are 0 to " +
                            std::to_string(kResolutions.size() - 1));
  }
  return kResolutions[static_cast<std::size_t>(index)];
}

bool ExtensionInPattern(const QString& extension, std::string_view pattern) {
  if (extension.isEmpty()) return false;
  const QString lower = extension.toLower();
  // This is a substring test, so ".sc" also matches ".scr.exe". Only the extension is lower-cased;
  // the pattern is compared as given.
  return QLatin1String(pattern.data(), static_cast<qsizetype>(pattern.size())).contains(lower);
}

void TBasicOutput::SetProgressMax(int max) {
  if (progressBar_ != nullptr) progressBar_->SetMax(max);
}

void TBasicOutput::SetProgressPosition(int position) {
  if (progressBar_ != nullptr) progressBar_->SetPosition(position);
}

int TBasicOutput::GetProgressPosition() const {
  return progressBar_ != nullptr ? progressBar_->Position() : 0;
}

void TBasicOutput::SetProgressVisible(bool visible) {
  if (progressBar_ != nullptr) progressBar_->SetVisible(visible);
}

void TBasicOutput::ResetProgress(int max) {
  SetProgressVisible(false);
  // The position is set to 0 before the maximum changes, so it is never left above a smaller new
  // maximum.
  SetProgressPosition(0);
  SetProgressMax(max);
  SetProgressVisible(true);
}

void TBasicOutput::StepProgress() {
  if (progressBar_ == nullptr) return;
  const int position = progressBar_->Position();
  // Stepping stops at the maximum: with a maximum of 10 and position 10, further steps leave it at
  // 10.
  if (position < progressBar_->Max()) SetProgressPosition(position + 1);
}

void TBasicOutput::ReportStatus(std::int32_t status, double remainingSeconds) const {
  // An empty callback is skipped, so writers can report a phase without checking OnStatus first.
  if (onStatus_) onStatus_(status, remainingSeconds);
}

}  // namespace lumora::output

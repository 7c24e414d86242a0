// SPDX-License-Identifier: GPL-3.0-or-later
// What the commands of lumora-cli share: their arguments, values given on the command line,
// progress on standard error and the project they read.
#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "core/Progress.h"
#include "model/ThumbPic.h"

namespace lumora::cli {

// A command line that does not say what it should: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue;
};

// The arguments after the command word: plain arguments in order, and options given as
// "--name value" or "--name=value" (flags without a value).
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
  std::optional<std::string> Value(const std::string& option) const;
};

// Throws UsageError for an option not in `specs`, a missing value or an option given twice.
Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& specs);

// Values of options; each throws UsageError naming the option (`option`, such as "--fps")
// when the text does not fit.
double ParseNumber(const std::string& text, const std::string& option, double min, double max);
int ParseWhole(const std::string& text, const std::string& option, int min, int max);
// "RRGGBB" (with or without "#") as a colour value.
core::Color ParseColor(const std::string& text, const std::string& option);
// "WxH".
void ParseSize(const std::string& text, const std::string& option, int& width, int& height);
// A transition code (0 random, 1..27, 255 none) or a transition's name: its key ("Blend") or
// its text in the user's language from the language file ("Cross-fade"), without regard to case.
int ParseTransition(const std::string& text, const std::string& option);

// The lower-cased extension with its dot ("" when there is none).
QString ExtensionOf(const std::string& path);

// Progress on standard error: a line when a writer starts a phase, then the share done at most
// once a second, so that short work stays quiet.
class ConsoleProgress : public core::IProgress {
 public:
  void SetMax(int max) override;
  void SetPosition(int position) override;
  int Position() const override { return position_; }
  int Max() const override { return max_; }
  void SetVisible(bool) override {}

  // Names what the bar measures from now on; `announce` prints the name at once.
  void SetPhase(const std::string& phase, bool announce = false);
  // A writer's status callback: 1 drawing slides, 2 preparing transitions, 3 encoding with the
  // seconds left, 0 done.
  void Status(int status, double remainingSeconds);

 private:
  void Report();

  std::string phase_;
  int max_ = 0;
  int position_ = 0;
  double remaining_ = 0;
  std::chrono::steady_clock::time_point lastLine_ = std::chrono::steady_clock::now();
};

// A project read from a file. A full project's files are unpacked into a private folder that is
// removed with the object.
struct LoadedProject {
  LoadedProject() = default;
  ~LoadedProject();
  LoadedProject(const LoadedProject&) = delete;
  LoadedProject& operator=(const LoadedProject&) = delete;

  model::SlideList slides;
  QString music;
  std::string extractionFolder;
};

// Reads a .lms or .lml project (UsageError for another extension, std::runtime_error when it
// cannot be read). Thumbnails are not built.
std::unique_ptr<LoadedProject> LoadProject(const std::string& path, ConsoleProgress& progress);

// Throws std::runtime_error naming the first picture slide whose file is missing.
void CheckPicturesExist(const model::SlideList& slides);

// An absolute, clean path for a file named on the command line.
QString AbsolutePath(const std::string& path);

}  // namespace lumora::cli

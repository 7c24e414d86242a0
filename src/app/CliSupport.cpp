// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/TempFiles.h"
#include "i18n/MultiLanguage.h"
#include "project/InputFactory.h"
#include "project/ProjectFiles.h"
#include "transitions/Catalogue.h"

namespace lumora::cli {

// Returns a copy of the option's value, or nothing when it was not given; flags live in their own
// set and are never found here.
std::optional<std::string> Arguments::Value(const std::string& option) const {
  const auto it = values.find(option);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// Walks the arguments once, left to right. Anything not starting with "--", and "--" on its own,
// stays positional, so "-x" passes through. A value comes after "=" or else is the next argument,
// whatever it looks like: "--music --fps" gives --music the value "--fps".
Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& specs) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      parsed.positional.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    // Splitting at the first "=" lets the value hold "=" itself: "--music=a=b.mp3" gives option
    // "music" the value "a=b.mp3".
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto known = std::find_if(specs.begin(), specs.end(),
                                    [&](const OptionSpec& s) { return s.name == name; });
    if (known == specs.end()) throw UsageError("unknown option --" + name);
    if (parsed.values.count(name) || parsed.flags.count(name)) {
      throw UsageError("--" + name + " is given twice");
    }
    if (!known->takesValue) {
      if (value) throw UsageError("--" + name + " takes no value");
      parsed.flags.insert(name);
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
      // Advancing i here makes the loop step over the value, so it is not also kept as positional.
      value = args[++i];
    }
    parsed.values[name] = *value;
  }
  return parsed;
}

double ParseNumber(const std::string& text, const std::string& option, double min, double max) {
  bool ok = false;
  const double value = QString::fromStdString(text).toDouble(&ok);
  // The negated range test also refuses a NaN, which fails every comparison; both bounds are
  // inclusive.
  if (!ok || !(value >= min && value <= max)) {
    throw UsageError(option + " takes a number from " + QString::number(min).toStdString() +
                     " to " + QString::number(max).toStdString() + ", not \"" + text + "\"");
  }
  return value;
}

int ParseWhole(const std::string& text, const std::string& option, int min, int max) {
  bool ok = false;
  const int value = QString::fromStdString(text).toInt(&ok);
  if (!ok || value < min || value > max) {
    throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not \"" + text + "\"");
  }
  return value;
}

core::Color ParseColor(const std::string& text, const std::string& option) {
  QString hex = QString::fromStdString(text);
  if (hex.startsWith('#')) hex.remove(0, 1);
  // The length test runs first, so a wrong length skips toUInt and ok stays false. The bytes are
  // then swapped: "#123456" gives 0x563412, with 0x12 as red in the low byte.
  bool ok = hex.size() == 6;
  const unsigned rgb = ok ? hex.toUInt(&ok, 16) : 0;
  if (!ok) throw UsageError(option + " takes a colour as RRGGBB, not \"" + text + "\"");
  // RRGGBB on the command line; colour values hold red in the low byte.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

void ParseSize(const std::string& text, const std::string& option, int& width, int& height) {
  // Lower-casing accepts "1280X720" as well as "1280x720"; anything but exactly one "x" leaves
  // both flags false and throws.
  const QStringList parts = QString::fromStdString(text).toLower().split('x');
  bool okW = false, okH = false;
  if (parts.size() == 2) {
    width = parts[0].toInt(&okW);
    height = parts[1].toInt(&okH);
  }
  if (!okW || !okH || width < 1 || height < 1 || width > 8192 || height > 8192) {
    throw UsageError(option + " takes a size as WIDTHxHEIGHT, not \"" + text + "\"");
  }
}

int ParseTransition(const std::string& text, const std::string& option) {
  const QString wanted = QString::fromStdString(text).trimmed();
  bool isNumber = false;
  const int code = wanted.toInt(&isNumber);
  // A number is accepted only when the transition table holds that code; other text is matched by
  // name.
  if (isNumber) {
    if (transitions::IndexOf(code) < 0) {
      throw UsageError(option + ": there is no transition " + text);
    }
    return code;
  }
  // The names as the editor shows them come from the window program's language file, which is
  // installed beside this one.
  i18n::TMultiLanguage language;
  language.SetLangFile(QCoreApplication::applicationDirPath() + QStringLiteral("/lumora.lng"));
  i18n::SelectStartLanguage(language, i18n::SystemLanguageName());
  for (const transitions::TransitionEntry& entry : transitions::TransitionTable) {
    const QString key = QString::fromLatin1(entry.name.data(), entry.name.size());
    const QString shown = language.Text(key);
    // The first table entry whose key or shown text equals the text, case ignored, wins; empty
    // translations are skipped so they never match.
    if (wanted.compare(key, Qt::CaseInsensitive) == 0 ||
        (!shown.isEmpty() && wanted.compare(shown, Qt::CaseInsensitive) == 0)) {
      return entry.code;
    }
  }
  throw UsageError(option + ": there is no transition \"" + text +
                   "\" (give a name such as Blend or a code such as 11)");
}

QString ExtensionOf(const std::string& path) {
  // Taking the file name first keeps dots in folder names out: "shows.v2/album" gives "",
  // "Trip.LMS" gives ".lms".
  const QString name = QFileInfo(QString::fromStdString(path)).fileName();
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

void ConsoleProgress::SetMax(int max) {
  max_ = max;
}

void ConsoleProgress::SetPosition(int position) {
  position_ = position;
  Report();
}

// A repeat of the current phase is ignored, so Status can call this on every update without
// printing again. A new phase clears the time left and restarts the one-second clock.
void ConsoleProgress::SetPhase(const std::string& phase, bool announce) {
  if (phase == phase_) return;
  phase_ = phase;
  remaining_ = 0;
  lastLine_ = std::chrono::steady_clock::now();
  if (announce) {
    std::fprintf(stderr, "%s...\n", phase_.c_str());
    std::fflush(stderr);
  }
}

void ConsoleProgress::Status(int status, double remainingSeconds) {
  static const char* const kPhases[] = {"", "drawing the slides", "preparing the transitions",
                                        "encoding"};
  // Status 0 and unknown values change nothing. Repeated 3s keep the phase and only refresh the
  // seconds left.
  if (status < 1 || status > 3) return;
  SetPhase(kPhases[status], true);
  remaining_ = remainingSeconds;
}

void ConsoleProgress::Report() {
  const auto now = std::chrono::steady_clock::now();
  if (phase_.empty() || max_ <= 0 || now - lastLine_ < std::chrono::seconds(1)) return;
  lastLine_ = now;
  // Position is clamped into 0..max: 150 of 600 prints 25%, 700 of 600 prints 100%. Time left of
  // 125.4 s rounds to 125 and prints "2:05 left".
  const long percent = 100L * std::clamp(position_, 0, max_) / max_;
  if (remaining_ > 0.5) {
    const long s = std::lround(remaining_);
    std::fprintf(stderr, "%s: %ld%% (%ld:%02ld left)\n", phase_.c_str(), percent, s / 60, s % 60);
  } else {
    std::fprintf(stderr, "%s: %ld%%\n", phase_.c_str(), percent);
  }
  std::fflush(stderr);
}

LoadedProject::~LoadedProject() {
  // Removal errors are dropped, since a destructor must not throw; an empty name means nothing was
  // unpacked.
  std::error_code ignored;
  if (!extractionFolder.empty()) std::filesystem::remove_all(extractionFolder, ignored);
}

std::unique_ptr<LoadedProject> LoadProject(const std::string& path, ConsoleProgress& progress) {
  // The reader is chosen by extension before the file is looked for, so a wrong extension is a
  // usage error even for a missing file.
  auto reader = project::TInputFactory().CreateInput(ExtensionOf(path));
  if (!reader) throw UsageError("a project file ends in .lms or .lml: \"" + path + "\"");
  if (!QFileInfo(QString::fromStdString(path)).isFile()) {
    throw std::runtime_error("Cannot find the project \"" + path + "\"");
  }
  auto project = std::make_unique<LoadedProject>();
  if (auto* full = dynamic_cast<project::TLFileOutput*>(reader.get())) {
    // A folder of this run's own, so that runs side by side never share unpacked files.
    std::string pattern = core::TempFolder() + "/project-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then names the new folder. It is stored
    // before Load runs, so if loading throws, the project's destructor still removes it.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a folder in " + pattern);
    project->extractionFolder = pattern;
    full->SetExtractionFolder(QFile::decodeName(pattern.c_str()));
  }
  progress.SetPhase("reading the project");
  reader->SetFileName(AbsolutePath(path));
  reader->SetPictures(&project->slides);
  reader->SetBuildThumbnails(false);
  reader->SetProgressBar(&progress);
  reader->Load();
  project->music = reader->MusicFile();
  return project;
}

void CheckPicturesExist(const model::SlideList& slides) {
  for (const auto& slide : slides) {
    // Text cards have no picture file and are skipped; the first missing file stops the check.
    if (!slide->IsTextCard() && !QFileInfo(slide->GetFileName()).isFile()) {
      throw std::runtime_error("The picture \"" + slide->GetFileName().toStdString() +
                               "\" is missing");
    }
  }
}

QString AbsolutePath(const std::string& path) {
  // Relative paths are taken from the current directory; cleanPath drops "." and ".." parts.
  return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

}  // namespace lumora::cli

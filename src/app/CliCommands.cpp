// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/CliSupport.h"
#include "core/FileIo.h"
#include "core/SilenceFile.h"
#include "core/TempFiles.h"
#include "model/PictureFunctions.h"
#include "output/MclMovie.h"
#include "output/OutputFactory.h"
#include "output/PreparedSlides.h"
#include "transitions/Catalogue.h"
#include "transitions/RenderSequence.h"
#include "transitions/TransitionTiming.h"

namespace lumora::cli {

namespace {

// Seconds per slide for new when neither --duration nor --random-duration is given.
constexpr double kDefaultDuration = 4.0;
// The thumbnail size the film strip uses, given to slides made by new.
constexpr int kStripThumbWidth = 115, kStripThumbHeight = 86;

std::string Utf8(const QString& text) {
  // toStdString gives UTF-8. Used for messages and printed paths.
  return text.toStdString();
}

// The picture files an input names: the file itself, or a folder's supported pictures sorted
// by name.
QStringList PicturesOf(const std::string& input) {
  const QFileInfo info(QString::fromStdString(input));
  // A missing path is a runtime error. An existing folder with no pictures is not an error here:
  // it gives an empty list, and the caller decides.
  if (!info.exists()) throw std::runtime_error("Cannot find \"" + input + "\"");
  if (info.isDir()) {
    QStringList found;
    const QDir dir(info.absoluteFilePath());
    // QDir::Files lists only files, so subfolders are not searched. In a folder, unsupported files
    // are silently skipped, unlike a single named file, which throws below.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
      const QString path = dir.absoluteFilePath(name);
      if (model::IsSupportedPictureExtension(QFileInfo(name).suffix())) {
        found.push_back(QDir::cleanPath(path));
      }
    }
    return found;
  }
  if (!model::IsSupportedPictureExtension(info.suffix())) {
    throw std::runtime_error("\"" + input + "\" is not a picture file Lumora reads");
  }
  return {QDir::cleanPath(info.absoluteFilePath())};
}

// The writer for a target, by its extension as the output factory sees it.
std::unique_ptr<output::TBasicOutput> WriterFor(const std::string& target) {
  const QString extension = ExtensionOf(target);
  // The factory returns null when it has no writer for the extension.
  auto writer = output::TOutputFactory().CreateOutput(extension);
  if (writer) return writer;
  // Splits the two failures: an extension that names no output is a usage error, while a known
  // output with no writer here is a runtime error.
  if (output::OutputKindFor(extension) == output::OutputKind::kNone) {
    throw UsageError("\"" + target +
                     "\" is no output type: give it one of the extensions .lms .lml .m1v .mpg "
                     ".exe .scr .htm .html");
  }
  throw std::runtime_error("Writing " + Utf8(extension) +
                           " files is not available in this version of Lumora");
}

// The music as the main window hands it to a writer: the project's when its file is there,
// else the silence file.
QString MusicForWriter(const QString& music) {
  const QString trimmed = music.trimmed();
  // Surrounding spaces are trimmed, and the path must be an existing regular file. Empty, missing
  // or folder paths all fall back to the path WriteSilenceFile gives.
  if (!trimmed.isEmpty() && QFileInfo(trimmed).isFile()) return trimmed;
  return QFile::decodeName(core::WriteSilenceFile().c_str());
}

QJsonObject SlideJson(const model::TThumbPic& slide) {
  QJsonObject o;
  // ClassName's data and size are read as Latin-1 text.
  o["class"] = QString::fromLatin1(slide.ClassName().data(), slide.ClassName().size());
  o["ThumbWidth"] = slide.ThumbWidth();
  o["ThumbHeight"] = slide.ThumbHeight();
  o["Transition"] = slide.GetTransition();
  o["UseGlobalTransition"] = slide.UseGlobalTransition();
  o["Duration"] = slide.GetDuration();
  o["UseGlobalDuration"] = slide.UseGlobalDuration();
  o["RandomDuration"] = slide.RandomDuration();
  o["Rotation"] = slide.Rotation();
  o["RotationFixed"] = slide.RotationFixed();
  o["Enlarge"] = slide.Enlarge();
  o["FileName"] = slide.GetFileName();
  // Only text cards get the intro fields and the font object. For any other slide class the cast
  // is null, and only the common fields are written.
  if (const auto* card = dynamic_cast<const model::TIntroThumbPic*>(&slide)) {
    const model::TIntro& intro = card->Intro();
    o["LineSpacing"] = intro.GetLineSpacing();
    o["PictureFile"] = intro.GetPictureFile();
    o["Position"] = intro.GetPosition();
    // The colour is widened to qint64 before it goes into the JSON value.
    o["BackColor"] = static_cast<qint64>(intro.GetBackColor());
    o["DesignHeight"] = intro.GetDesignHeight();
    o["DesignWidth"] = intro.GetDesignWidth();
    o["HorzAlign"] = intro.GetHorzAlign();
    o["VertAlign"] = intro.GetVertAlign();
    const model::TFont& f = intro.GetFont();
    o["Font"] = QJsonObject{
        {"Name", f.Name()},     {"Charset", f.Charset()}, {"Color", static_cast<qint64>(f.Color())},
        {"Height", f.Height()}, {"Pitch", f.Pitch()},     {"PixelsPerInch", f.PixelsPerInch()},
        {"Size", f.Size()},     {"Style", f.Style()}};
    o["Lines"] = QJsonArray::fromStringList(intro.GetLines());
  }
  return o;
}

std::string TransitionName(int code) {
  const std::string_view name = transitions::NameOf(code);
  // Codes with no catalogue name print as their number, for example "99".
  return name.empty() ? std::to_string(code) : std::string(name);
}

// Applies the options of the global settings panel to a loaded film strip.
void ApplyGlobalSettings(const Arguments& a, model::SlideList& slides, core::Color background) {
  if (const auto v = a.Value("transition-time")) {
    // The transition time is set through transitions::SetTransitionTime, not on the slides. It
    // must lie between 0.8 and 8 seconds.
    transitions::SetTransitionTime(ParseNumber(*v, "--transition-time", 0.8, 8.0));
  }
  if (const auto v = a.Value("global-transition")) {
    const int code = ParseTransition(*v, "--global-transition");
    for (auto& s : slides) {
      // Slides with a transition of their own keep it. Only those following the global setting
      // change.
      if (s->UseGlobalTransition()) s->SetTransition(code);
    }
  }
  if (const auto v = a.Value("global-duration")) {
    // 0 stands for a random display time, as in the settings panel.
    const double seconds = ParseNumber(*v, "--global-duration", 0, 60);
    for (auto& s : slides) {
      if (!s->UseGlobalDuration()) continue;
      s->SetDuration(seconds);
      // With --global-duration 0, each global-duration slide gets duration 0 and is marked random.
      // Any other value clears the random mark.
      s->SetRandomDuration(seconds == 0);
    }
  }
  // The background goes onto every slide, whatever their global flags. Callers pass 0 when
  // --background is absent.
  for (auto& s : slides)
    s->SetBackgroundColor(background);
}

// Files written into a folder, removed again unless the work is kept; so is the folder when it
// was made for them.
class WrittenFiles {
 public:
  explicit WrittenFiles(std::string madeFolder) : madeFolder_(std::move(madeFolder)) {}
  // Runs on every exit from the scope, including an exception thrown part way through writing.
  // Unless Keep was called, the partial output is removed.
  ~WrittenFiles() {
    if (kept_) return;
    for (const std::string& f : files_)
      std::remove(f.c_str());
    // The error_code overload keeps a failed remove from throwing inside the destructor. A folder
    // that still holds other files stays.
    std::error_code ignored;
    // An empty madeFolder means the folder existed before, so it is never removed.
    if (!madeFolder_.empty()) std::filesystem::remove(madeFolder_, ignored);
  }
  void Add(const std::string& file) { files_.push_back(file); }
  void Keep() { kept_ = true; }

 private:
  std::string madeFolder_;
  std::vector<std::string> files_;
  bool kept_ = false;
};

}  // namespace

int RunNew(const Args& args) {
  const Arguments a = ParseArguments(
      args,
      {{"duration", true}, {"random-duration", false}, {"transition", true}, {"music", true}});
  // positional[0] is the project, and everything after it is a picture or folder to add.
  if (a.positional.size() < 2) {
    throw UsageError("new needs a project file and at least one picture or folder");
  }
  const std::string& target = a.positional[0];
  const output::OutputKind kind = output::OutputKindFor(ExtensionOf(target));
  // new only writes projects. Every other output kind is refused before any picture is read.
  if (kind != output::OutputKind::kSmallProject && kind != output::OutputKind::kFullProject) {
    throw UsageError("a project file ends in .lms or .lml: \"" + target + "\"");
  }
  const bool random = a.Has("random-duration");
  // A random display time leaves the duration at 0, as the random global switch does.
  const double duration = a.Value("duration")
                              ? ParseNumber(*a.Value("duration"), "--duration", 0, 60)
                              : (random ? 0.0 : kDefaultDuration);
  const int transition = a.Value("transition")
                             ? ParseTransition(*a.Value("transition"), "--transition")
                             : transitions::kRandomTransition;
  QString music;
  if (const auto m = a.Value("music")) {
    // A given music file must exist. Without one, the project gets the silence file path, as
    // MusicForWriter does for an empty name.
    if (!QFileInfo(QString::fromStdString(*m)).isFile()) {
      throw std::runtime_error("Cannot find the music file \"" + *m + "\"");
    }
    music = AbsolutePath(*m);
  } else {
    music = MusicForWriter(QString());
  }

  model::SlideList slides;
  for (std::size_t i = 1; i < a.positional.size(); ++i) {
    for (const QString& path : PicturesOf(a.positional[i])) {
      // As the film strip adds a picture.
      auto slide = std::make_unique<model::TFileThumbPic>();
      slide->SetThumbSize(kStripThumbWidth, kStripThumbHeight);
      slide->SetFileName(path);
      slide->SetDuration(duration);
      // Slides are marked as following the global duration and transition, so make's global
      // options can change them later.
      slide->SetUseGlobalDuration(true);
      slide->SetRandomDuration(random);
      slide->SetTransition(transition);
      slide->SetUseGlobalTransition(true);
      slides.push_back(std::move(slide));
    }
  }
  // Raised only when every input gave no pictures. Single bad files have already thrown in
  // PicturesOf.
  if (slides.empty()) throw std::runtime_error("There are no pictures in what was given");

  ConsoleProgress progress;
  progress.SetPhase("writing the project");
  // The kind check above allows only project targets, but this can still throw if this build has
  // no writer for one.
  auto writer = WriterFor(target);
  writer->SetFileName(AbsolutePath(target));
  writer->SetMusicFile(music);
  writer->SetPictures(&slides);
  writer->SetProgressBar(&progress);
  writer->Execute();
  std::printf("%s: %zu slide(s)\n", target.c_str(), slides.size());
  return 0;
}

int RunInfo(const Args& args) {
  const Arguments a = ParseArguments(args, {{"json", false}});
  // info takes exactly one project file and no other positional argument.
  if (a.positional.size() != 1) throw UsageError("info needs exactly one project file");
  ConsoleProgress progress;
  const auto project = LoadProject(a.positional[0], progress);
  if (a.Has("json")) {
    QJsonArray slides;
    for (const auto& s : project->slides)
      slides.push_back(SlideJson(*s));
    // With --json, only the slides and the music path are printed, in indented JSON.
    const QJsonObject root{{"slides", slides}, {"music", project->music}};
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
  }
  std::printf("slides: %zu\n", project->slides.size());
  int n = 0;
  for (const auto& s : project->slides) {
    const std::string shown =
        s->IsTextCard() ? "text card: " + Utf8(s->GetDisplayName()) : Utf8(s->GetFileName());
    // Each line shows a running index padded to 3 places, the duration in seconds with " (random)"
    // when set, the transition name or number, and then the file or card.
    std::printf("%3d  %s s%s  %s  %s\n", ++n,
                QString::number(s->GetDuration()).toUtf8().constData(),
                s->RandomDuration() ? " (random)" : "", TransitionName(s->GetTransition()).c_str(),
                shown.c_str());
  }
  std::printf("music: %s\n", project->music.isEmpty() ? "none" : Utf8(project->music).c_str());
  return 0;
}

int RunMake(const Args& args) {
  const Arguments a = ParseArguments(args, {{"video", true},
                                            {"norm", true},
                                            {"resolution", true},
                                            {"continuous", false},
                                            {"manual", false},
                                            {"template", true},
                                            {"background", true},
                                            {"transition-time", true},
                                            {"global-transition", true},
                                            {"global-duration", true}});
  if (a.positional.size() != 2) throw UsageError("make needs a project file and an output file");
  const std::map<std::string, int> videoTypes{{"vcd", output::kVideoTypeVcd},
                                              {"svcd", output::kVideoTypeSvcd},
                                              {"xsvcd", output::kVideoTypeXsvcd}};
  const std::map<std::string, int> norms{{"pal", output::kVideoNormPal},
                                         {"ntsc", output::kVideoNormNtsc}};
  int videoType = output::kVideoTypeVcd, norm = output::kVideoNormPal;
  if (const auto v = a.Value("video")) {
    // count is checked before at(), so an unknown name gives a usage message rather than
    // std::out_of_range.
    if (!videoTypes.count(*v)) throw UsageError("--video takes vcd, svcd or xsvcd");
    videoType = videoTypes.at(*v);
  }
  if (const auto v = a.Value("norm")) {
    if (!norms.count(*v)) throw UsageError("--norm takes pal or ntsc");
    norm = norms.at(*v);
  }
  // Resolution must be a whole number from 0 to 5. The default is 2.
  const int resolution =
      a.Value("resolution") ? ParseWhole(*a.Value("resolution"), "--resolution", 0, 5) : 2;
  const core::Color background =
      a.Value("background") ? ParseColor(*a.Value("background"), "--background") : 0;
  const std::string& target = a.positional[1];
  // The writer is made before the project loads, so an unusable target fails before any loading
  // work.
  auto writer = WriterFor(target);

  ConsoleProgress progress;
  const auto project = LoadProject(a.positional[0], progress);
  // Global options are applied first, then the pictures are checked for existence, before anything
  // is written.
  ApplyGlobalSettings(a, project->slides, background);
  CheckPicturesExist(project->slides);

  progress.SetPhase("writing " + target);
  writer->SetFileName(AbsolutePath(target));
  writer->SetMusicFile(MusicForWriter(project->music));
  writer->SetBackgroundColor(background);
  writer->SetContinuousPlay(a.Has("continuous"));
  writer->SetManualChange(a.Has("manual"));
  writer->SetResolution(resolution);
  writer->SetVideoType(videoType);
  writer->SetVideoNorm(norm);
  writer->SetPictures(&project->slides);
  writer->SetProgressBar(&progress);
  // The template is set only when given, as an absolute path.
  if (const auto t = a.Value("template")) writer->SetHTMLTemplate(AbsolutePath(*t));
  // The callback holds progress by reference. progress lives until the end of this function, after
  // Execute has returned.
  writer->SetOnStatus(
      [&progress](int status, double seconds) { progress.Status(status, seconds); });
  writer->Execute();
  return 0;
}

int RunFrames(const Args& args) {
  const Arguments a = ParseArguments(args, {{"size", true},
                                            {"fps", true},
                                            {"tail", false},
                                            {"display-4x3", false},
                                            {"transition-time", true},
                                            {"background", true}});
  if (a.positional.size() != 2) throw UsageError("frames needs a project file and a folder");
  // The frame size defaults to 352 x 288, overridden by --size.
  int width = 352, height = 288;
  if (const auto v = a.Value("size")) ParseSize(*v, "--size", width, height);
  // Frames per second, from 1 to 100. The default is 25.
  const double fps = a.Value("fps") ? ParseNumber(*a.Value("fps"), "--fps", 1, 100) : 25.0;
  const core::Color background =
      a.Value("background") ? ParseColor(*a.Value("background"), "--background") : 0;

  ConsoleProgress progress;
  const auto project = LoadProject(a.positional[0], progress);
  ApplyGlobalSettings(a, project->slides, background);
  CheckPicturesExist(project->slides);

  output::PreparedSlides prepared;
  transitions::TTransitionPictureList sequence;
  sequence.BackgroundColor = background;
  sequence.FrameRate = fps;
  sequence.ProgressBar = &progress;
  // The tail is added only with --tail and uses the frame size.
  sequence.AddTail = a.Has("tail");
  sequence.TailWidth = width;
  sequence.TailHeight = height;
  // Status 1 is shown while the slides are prepared, one step per slide, and status 2 while the
  // sequence is built.
  progress.Status(1, 0);
  progress.SetMax(static_cast<int>(project->slides.size()));
  progress.SetPosition(0);
  for (const auto& slide : project->slides) {
    prepared.Add(*slide, sequence, width, height, a.Has("display-4x3"));
    progress.SetPosition(progress.Position() + 1);
  }
  progress.Status(2, 0);
  // The same order of calls that bench_render_sequence's Fill uses before Build.
  sequence.ResolveRandom();
  sequence.AssignTransitionTimes();
  sequence.AdjustDurations();
  sequence.Build();

  // The unique frame pictures under names of their own, and the list of frame periods.
  const std::string folder = a.positional[1];
  // create_directories returns true only when it made the folder. An existing folder is passed as
  // empty, so cleanup after a failure never deletes it.
  WrittenFiles written(std::filesystem::create_directories(folder) ? folder : std::string());
  std::map<std::string, std::string> names;
  std::string list;
  // One entry per frame period. A period with no frame file adds an empty line to the list.
  const int count = sequence.FrameCount();
  for (int i = 0; i < count; ++i) {
    const std::string file = sequence.FrameFile(i);
    if (!file.empty()) {
      // A source file listed in several periods keeps the single name it got first and is copied
      // only once.
      auto [it, isNew] = names.try_emplace(file);
      if (isNew) {
        char name[32];
        // names.size() is counted after the insert, so the first picture is frame00001.bmp.
        std::snprintf(name, sizeof name, "frame%05zu.bmp", names.size());
        it->second = name;
        const std::string copy = folder + "/" + name;
        written.Add(copy);
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
      }
      // frames.txt lists, per period, the copy's name, so the list refers to files inside the
      // folder.
      list += it->second;
    }
    list += '\n';
  }
  const std::string listFile = folder + "/frames.txt";
  written.Add(listFile);
  core::WriteFileBytes(listFile, reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
  // Keep comes only after every copy and the list are written. If copy_file or the write throws,
  // the destructor removes what was written.
  written.Keep();
  std::printf("%s: %d frame periods, %zu pictures\n", folder.c_str(), count, names.size());
  return 0;
}

int RunFit(const Args& args) {
  // fit reads its arguments directly, with no option parsing: picture, output, width, height and
  // an optional rotation.
  if (args.size() < 4 || args.size() > 5) {
    throw UsageError("fit needs PICTURE OUTPUT.jpg WIDTH HEIGHT [ROTATION]");
  }
  const int width = ParseWhole(args[2], "WIDTH", 1, 65535);
  const int height = ParseWhole(args[3], "HEIGHT", 1, 65535);
  // Rotation must be 0 to 3 when given. The default is 0.
  const int rotation = args.size() == 5 ? ParseWhole(args[4], "ROTATION", 0, 3) : 0;
  auto jpeg = model::FitRotateToJpeg(QString::fromStdString(args[0]), width, height, rotation);
  // A null result means the picture could not be loaded.
  if (!jpeg) throw std::runtime_error("Cannot load the picture \"" + args[0] + "\"");
  jpeg->SaveToFile(args[1]);
  // Prints the size of the JPEG actually written, taken from the result.
  std::printf("%s: %d x %d\n", args[1].c_str(), jpeg->Width(), jpeg->Height());
  return 0;
}

}  // namespace lumora::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/HTMLAlbumOutput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Stream.h"
#include "core/TempFiles.h"
#include "model/PictureFunctions.h"

namespace lumora::output {
namespace {

using album::Quoted;

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString FolderOf(const QString& file) {
  return QFileInfo(file).absolutePath();
}

void EnsureFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    throw std::runtime_error("Cannot create the folder " + Quoted(folder) + ".");
  }
}

// Written to a temporary file beside the target and renamed over it, so an error never leaves
// half a page or picture. Album files are made again at will, so no forced flush to the disk.
void WriteWhole(const QString& path, const char* data, std::size_t size) {
  EnsureFolder(FolderOf(path));
  core::AtomicFileOutputStream out(Local(path), /*durable=*/false);
  out.Write(data, size);
  out.Commit();
}

void CopyFile(const QString& from, const QString& to) {
  core::FileInputStream in(Local(from));
  EnsureFolder(FolderOf(to));
  core::AtomicFileOutputStream out(Local(to), /*durable=*/false);
  core::CopyStream(in, static_cast<std::int64_t>(in.Size()), out);
  out.Commit();
}

// Copies what `from` holds into `to`, sub-folders included. Links are left out: a template is
// often a download, and a link in it could otherwise carry any file of the user's into an album
// that is then published. `skip` (a canonical path) is left out too: the album's own folder when
// it lies inside the template's folder.
void CopyFolderContents(const QString& from, const QString& to, const QString& skip) {
  const QFileInfoList entries = QDir(from).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink()) continue;
    const QString target = to + u'/' + entry.fileName();
    if (entry.isDir()) {
      if (entry.canonicalFilePath() == skip) continue;
      EnsureFolder(target);
      CopyFolderContents(entry.filePath(), target, skip);
    } else if (entry.isFile()) {
      CopyFile(entry.filePath(), target);
    }
  }
}

// The file `argument` names below `folder`, refused when it could lead out of it.
QString PathBelow(const QString& folder, const QString& argument, const char* tag,
                  const QString& templateFile, const char* whose) {
  const std::optional<QString> relative = album::PathInsideFolder(argument);
  if (!relative) {
    throw AlbumError("The HTML template " + Quoted(templateFile) + " names " + Quoted(argument) +
                     " in " + tag + ", which leads out of " + whose +
                     " folder: names there must stay inside it, without \"..\".");
  }
  return relative->isEmpty() ? folder : folder + u'/' + *relative;
}

// Ends a run of the progress bar as every writer does: reset to nothing (the bar shows again
// for that) and hidden, also when the run throws.
class ProgressReset {
 public:
  explicit ProgressReset(TBasicOutput& output) : output_(output) {}
  ~ProgressReset() {
    output_.ResetProgress(0);
    output_.SetProgressVisible(false);
  }
  ProgressReset(const ProgressReset&) = delete;
  ProgressReset& operator=(const ProgressReset&) = delete;

 private:
  TBasicOutput& output_;
};

}  // namespace

// What one album keeps while its templates are expanded.
struct THTMLAlbumOutput::Run {
  QString albumFolder;     // pages and pictures go below it
  QString templateFolder;  // nested templates are read from it
  QStringList expanding;   // canonical paths of the templates being expanded, outermost first
  int listDepth = 0;       // lists being expanded, one inside a copy of the other
  std::vector<QString> names;
  std::vector<std::string> cardFiles;  // per slide: the rendered card, once made

  ~Run() {
    for (const std::string& file : cardFiles) {
      if (!file.empty()) QFile::remove(QFile::decodeName(file.c_str()));
    }
  }
};

THTMLAlbumOutput::THTMLAlbumOutput() = default;
THTMLAlbumOutput::~THTMLAlbumOutput() = default;

int THTMLAlbumOutput::SlideCount() const {
  return Pictures() != nullptr ? static_cast<int>(Pictures()->size()) : 0;
}

void THTMLAlbumOutput::Execute() {
  if (HTMLTemplate().isEmpty()) throw AlbumError("No HTML template was chosen for the album.");
  const QFileInfo templateInfo(HTMLTemplate());
  if (!templateInfo.isFile()) {
    throw AlbumError("The HTML template " + Quoted(HTMLTemplate()) + " does not exist.");
  }
  if (FileName().isEmpty()) throw AlbumError("No file name was given for the album.");

  ProgressHider hider(*this);
  ProgressReset reset(*this);
  const QString albumFolder = FolderOf(FileName());
  EnsureFolder(albumFolder);
  const QString templateFolder = templateInfo.absolutePath();
  const QString albumCanonical = QFileInfo(albumFolder).canonicalFilePath();
  if (QFileInfo(templateFolder).canonicalFilePath() != albumCanonical) {
    CopyFolderContents(templateFolder, albumFolder, albumCanonical);
  }
  ResetProgress(SlideCount());
  ProcessTemplate(-1, HTMLTemplate(), FileName());
}

void THTMLAlbumOutput::ProcessTemplate(int index, const QString& templateFile,
                                       const QString& outputFile) {
  const bool outermost = run_ == nullptr;
  if (outermost) {
    run_ = std::make_unique<Run>();
    run_->albumFolder = FolderOf(outputFile);
    run_->templateFolder = FolderOf(templateFile);
    if (Pictures() != nullptr) run_->names = album::AlbumNames(*Pictures());
    run_->cardFiles.resize(run_->names.size());
  }
  struct EndRun {
    THTMLAlbumOutput& self;
    bool active;
    ~EndRun() {
      if (active) self.run_.reset();
    }
  } endRun{*this, outermost};

  const QString key = QFileInfo(templateFile).canonicalFilePath();
  if (!key.isEmpty() && run_->expanding.contains(key)) {
    throw AlbumError("The HTML template " + Quoted(templateFile) +
                     " is called again while it is being expanded (" +
                     (run_->expanding.join(QStringLiteral(" -> ")) + " -> " + key).toStdString() +
                     "): a template may not call itself, directly or through others.");
  }
  const std::vector<std::uint8_t> bytes = core::ReadFileBytes(Local(templateFile));
  QString text = album::TemplateTextFromBytes(QByteArray::fromRawData(
      reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  run_->expanding.append(key);
  struct Pop {
    QStringList& list;
    ~Pop() { list.removeLast(); }
  } pop{run_->expanding};

  // The thumbnail box holds for the whole file, wherever its pair stands.
  QSize thumbSize(album::kDefaultThumbWidth, album::kDefaultThumbHeight);
  while (const auto pair = album::FindPair(text, album::kThumbSize, 0, templateFile)) {
    if (const auto size = album::ParseThumbSize(pair->Argument(text))) thumbSize = *size;
    text.remove(pair->open, pair->end - pair->open);
  }

  const int count = SlideCount();
  std::vector<int> listed;
  if (index < 0) {
    for (int i = 0; i < count; ++i)
      listed.push_back(i);
  } else if (index < count) {
    listed.push_back(index);
  }
  // The bar counts the copies of the outermost list only: a list met while one of its copies
  // is expanded (in a nested template) counts the same slides again, and would make the bar run
  // ahead and back.
  const bool countsSlides = run_->listDepth == 0;
  qsizetype from = 0;
  while (const auto pair = album::FindPair(text, album::kPhotoList, from, templateFile)) {
    const QString block = pair->Argument(text);
    text.remove(pair->open, pair->end - pair->open);
    QString copies;
    for (const int i : listed) {
      if (countsSlides) StepProgress();
      ++run_->listDepth;
      struct Leave {
        int& depth;
        ~Leave() { --depth; }
      } leave{run_->listDepth};
      copies += Expand(block, i, i, thumbSize, templateFile, outputFile);
    }
    text.insert(pair->open, copies);
    from = pair->open + copies.size();
  }

  const int slide = index >= 0 && index < count ? index : count - 1;
  text = Expand(text, slide, index, thumbSize, templateFile, outputFile);

  const QByteArray page = album::PageBytes(text);
  WriteWhole(outputFile, page.constData(), static_cast<std::size_t>(page.size()));
}

QString THTMLAlbumOutput::Expand(const QString& block, int slide, int nestedIndex, QSize thumbSize,
                                 const QString& templateFile, const QString& outputFile) {
  QString text = block;
  QString name, date;
  if (slide >= 0) {
    name = album::HtmlEscape(run_->names[static_cast<std::size_t>(slide)]);
    date = (*Pictures())[static_cast<std::size_t>(slide)]->ExifDateTime();
    date = album::HtmlEscape(date.left(date.indexOf(QChar(0))));
  }
  album::ReplaceTag(text, album::kFileNameTag, name);
  album::ReplaceTag(text, album::kExifDateTag, date);

  const ResolutionBox& resolution = ResolutionFor(Resolution());
  GeneratePictures(text, album::kGenerateImage, slide, QSize(resolution.width, resolution.height),
                   ".jpg", templateFile, outputFile);
  GeneratePictures(text, album::kGenerateThumb, slide, thumbSize, "_th.jpg", templateFile,
                   outputFile);

  while (const auto pair = album::FindPair(text, album::kParseExternal, 0, templateFile)) {
    const QString argument = pair->Argument(text);
    text.remove(pair->open, pair->end - pair->open);
    // Split before the references of a name are turned back, so a quote or comma in a picture's
    // name stays part of the page's name.
    std::optional<album::ExternalCall> call = album::ParseExternalCall(argument);
    if (!call) {
      throw AlbumError("The HTML template " + Quoted(templateFile) + " has " +
                       Quoted(argument.trimmed()) + " in " + album::kParseExternal.open +
                       ", which needs a flag, a template and a page: (1, photo.htm, page.htm).");
    }
    call->templateName = album::HtmlUnescape(call->templateName);
    call->outputName = album::HtmlUnescape(call->outputName);
    const QString nested = PathBelow(run_->templateFolder, call->templateName,
                                     album::kParseExternal.open, templateFile, "the template's");
    const QString page = PathBelow(run_->albumFolder, call->outputName, album::kParseExternal.open,
                                   templateFile, "the album's");
    ProcessTemplate(call->flag == 0 ? -1 : nestedIndex, nested, page);
  }
  return text;
}

void THTMLAlbumOutput::GeneratePictures(QString& text, const album::TagPair& tags, int slide,
                                        QSize box, const char* suffix, const QString& templateFile,
                                        const QString& outputFile) {
  while (const auto pair = album::FindPair(text, tags, 0, templateFile)) {
    const QString argument = album::HtmlUnescape(album::FolderArgument(pair->Argument(text)));
    text.remove(pair->open, pair->end - pair->open);
    const QString folder =
        PathBelow(FolderOf(outputFile), argument, tags.open, templateFile, "the album's");
    if (slide >= 0) WritePicture(slide, folder, box, suffix);
  }
}

QString THTMLAlbumOutput::SourceFile(int slide) {
  model::TThumbPic& pic = *(*Pictures())[static_cast<std::size_t>(slide)];
  if (!pic.IsTextCard()) return pic.GetFileName();
  std::string& file = run_->cardFiles[static_cast<std::size_t>(slide)];
  if (file.empty()) {
    const core::Bitmap24 card = static_cast<model::TIntroThumbPic&>(pic).Intro().RenderDesignSize();
    const std::string path = core::MakeTempFileName(".bmp", "Lumora");
    core::WriteBmpFile(path, card);
    file = path;
  }
  return QFile::decodeName(file.c_str());
}

void THTMLAlbumOutput::WritePicture(int slide, const QString& folder, QSize box,
                                    const char* suffix) {
  const QString source = SourceFile(slide);
  if (!model::IsSupportedPictureExtension(model::PictureExtension(source))) return;
  model::TThumbPic& pic = *(*Pictures())[static_cast<std::size_t>(slide)];
  const std::unique_ptr<model::Picture> jpeg =
      model::FitRotateToJpeg(source, box.width(), box.height(), pic.TakeRotation());
  // A missing or unreadable picture: the user was warned before the album was made.
  if (!jpeg) return;
  const std::vector<std::uint8_t>& data = jpeg->JpegData();
  WriteWhole(folder + u'/' + run_->names[static_cast<std::size_t>(slide)] + QLatin1String(suffix),
             reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace lumora::output

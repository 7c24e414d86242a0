// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectFiles.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>

#include "core/SilenceFile.h"
#include "core/Stream.h"
#include "core/TempFiles.h"
#include "model/EmbeddedFiles.h"

namespace lumora::project {
namespace {

// The smallest slide entry: a tag of 13 characters after its length, then a base record with
// an empty file name. A count beyond what the rest of the file can hold is damage.
constexpr std::uint64_t kMinEntrySize = 4 + 13 + 33;

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

std::string Quoted(const QString& path) {
  return "\"" + path.toStdString() + "\"";
}

// Runs a save or a load so that any error leaves with the project file's name, the progress bar
// hidden in every case.
void Guarded(output::TBasicOutput& file, const char* what, const std::function<void()>& work) {
  const output::ProgressHider hider(file);
  try {
    work();
  } catch (const std::exception& e) {
    throw ProjectFileError(std::string(what) + " the project " + Quoted(file.FileName()) + ": " +
                           e.what());
  }
}

void WriteSlides(output::TBasicOutput& file, core::OutputStream& out,
                 const std::function<void(const model::TThumbPic&)>& writeRecord) {
  const model::SlideList& slides = *file.Pictures();
  if (slides.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw core::StreamError("Too many slides to store");
  }
  core::WriteInt32(out, static_cast<std::int32_t>(slides.size()));
  for (const auto& slide : slides) {
    file.StepProgress();
    core::WriteString(out, slide->ClassName());
    writeRecord(*slide);
  }
}

// Reads the count and the slide entries, appending each slide once its record is read.
void ReadSlides(output::TBasicInput& file, core::InputStream& in,
                const std::function<void(model::TThumbPic&)>& readRecord) {
  const std::int32_t count = core::ReadInt32(in);
  if (count < 0 || static_cast<std::uint64_t>(count) > in.Remaining() / kMinEntrySize) {
    throw core::StreamError("Damaged data: a count of " + std::to_string(count) +
                            " slides is more than the file can hold");
  }
  file.ResetProgress(count);
  for (std::int32_t i = 0; i < count; ++i) {
    file.StepProgress();
    const std::uint64_t at = in.Position();
    const std::string tag = core::ReadString(in);
    std::unique_ptr<model::TThumbPic> slide = model::TThumbPic::CreateFromClassName(tag);
    if (!slide) {
      // Records carry no length, so an entry of an unknown kind cannot be skipped.
      throw core::StreamError("Damaged data: slide " + std::to_string(i + 1) + " at byte " +
                              std::to_string(at) + " is of no known kind (\"" + tag.substr(0, 40) +
                              "\")");
    }
    readRecord(*slide);
    file.Pictures()->push_back(std::move(slide));
    // A new card drew its thumbnail before its record was read: never keep that one.
    if (file.BuildThumbnails()) {
      file.Pictures()->back()->BuildThumbnail();
    } else {
      file.Pictures()->back()->InvalidateThumbnail();
    }
  }
}

// The music name; a file that ends right after its slides has none.
std::string ReadMusicName(core::InputStream& in) {
  return in.Remaining() == 0 ? std::string() : core::ReadString(in);
}

}  // namespace

void TSFileOutput::Execute() {
  if (Pictures() == nullptr) return;
  Guarded(*this, "Cannot save", [this] {
    ResetProgress(static_cast<int>(Pictures()->size()));
    core::AtomicFileOutputStream out(LocalPath(FileName()));
    WriteSlides(*this, out, [&out](const model::TThumbPic& slide) { slide.SaveToStream(out); });
    core::WriteString(out, Utf8(MusicFile()));
    out.Commit();
  });
}

void TSFileOutput::Load() {
  if (Pictures() == nullptr) return;
  Guarded(*this, "Cannot load", [this] {
    core::FileInputStream in(LocalPath(FileName()));
    ReadSlides(*this, in, [&in](model::TThumbPic& slide) { slide.LoadFromStream(in); });
    SetMusicFile(QString::fromStdString(ReadMusicName(in)));
  });
}

void TLFileOutput::Execute() {
  if (Pictures() == nullptr) return;
  Guarded(*this, "Cannot save", [this] {
    ResetProgress(static_cast<int>(Pictures()->size()));
    core::AtomicFileOutputStream out(LocalPath(FileName()));
    WriteSlides(*this, out, [&out](const model::TThumbPic& slide) { slide.SaveEmbedded(out); });
    if (QFileInfo(MusicFile()).isFile()) {
      core::WriteString(out, Utf8(MusicFile()));
      model::WriteEmbeddedFile(out, MusicFile());
    } else {
      core::WriteString(out, "");
    }
    out.Commit();
  });
}

void TLFileOutput::Load() {
  if (Pictures() == nullptr) return;
  Guarded(*this, "Cannot load", [this] {
    core::FileInputStream in(LocalPath(FileName()));
    model::EmbeddedFiles files(extractionFolder_.isEmpty() ? core::ExtractionFolder()
                                                           : LocalPath(extractionFolder_));
    ReadSlides(*this, in, [&](model::TThumbPic& slide) { slide.LoadEmbedded(in, files); });
    const std::string music = ReadMusicName(in);
    SetMusicFile(QString());
    if (music.empty()) return;
    const std::int64_t size = core::ReadInt64(in);
    // The stand-in for no music: its bytes end the file and stay unread.
    if (core::IsSilenceFileName(music)) return;
    SetMusicFile(files.Extract(music, size, in));
  });
}

}  // namespace lumora::project

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProjectFixtures.h"

#include <QFile>
#include <filesystem>

#include "PictureFixtures.h"
#include "core/FileIo.h"
#include "core/TempFiles.h"

namespace lumora::test {

// Q and Local convert through Qt's local 8-bit file name encoding, so a path made in one comes
// back unchanged through the other.
QString Q(const std::string& path) {
  return QFile::decodeName(path.c_str());
}

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// scratch_ is declared before cache_, so it exists when cache_ points XDG_CACHE_HOME into it. The
// extraction folder therefore lands under scratch/cache.
ProjectTest::ProjectTest() : cache_("XDG_CACHE_HOME", scratch_.File("cache")) {
  // Two folders let two different pictures share the name a.jpg.
  std::filesystem::create_directory(scratch_.File("one"));
  std::filesystem::create_directory(scratch_.File("two"));
  one_ = WriteNamedPicture(Quadrants(32, 24), scratch_.File("one"), "a.jpg");
  two_ = WriteNamedPicture(Gradient(32, 24), scratch_.File("two"), "a.jpg");
  background_ = WriteNamedPicture(Noise(16, 12), scratch_.Path(), "bg.png");
  // 500 bytes of i * 31 + 7 modulo 256, e.g. 7, 38, 69, so a round trip must keep each byte's
  // position.
  Bytes song(500);
  for (std::size_t i = 0; i < song.size(); ++i)
    song[i] = static_cast<std::uint8_t>(i * 31 + 7);
  core::WriteFileBytes(scratch_.File("song.mp3"), song);
  song_ = Q(scratch_.File("song.mp3"));
  core::WriteFileBytes(scratch_.File("empty.ogg"), Bytes{});
  emptyMusic_ = Q(scratch_.File("empty.ogg"));
}

// Each setter applies to the slide just pushed through slides.back().
model::SlideList ProjectTest::Strip() const {
  model::SlideList slides;
  auto picture = [&](const QString& file) {
    auto s = std::make_unique<model::TFileThumbPic>();
    s->SetThumbSize(115, 86);
    s->SetFileName(file);
    return s;
  };
  slides.push_back(picture(one_));
  slides.back()->SetTransition(7);
  slides.back()->SetDuration(4.0);
  slides.back()->SetRotation(1);

  model::TIntro card;
  card.SetLines({QStringLiteral("Sommer"), QString(), QStringLiteral("2024 – Küste")});
  card.SetPictureFile(background_);
  card.SetPosition(model::kPictureStretch);
  card.SetBackColor(0x00336699);
  slides.push_back(std::make_unique<model::TIntroThumbPic>(&card));
  slides.back()->SetTransition(255);

  slides.push_back(picture(two_));
  slides.back()->SetRandomDuration(true);
  slides.back()->RotateCounterClockwise();

  model::TIntro plain;
  plain.SetLines({QStringLiteral("Ende")});
  plain.SetHorzAlign(model::kAlignLeft);
  slides.push_back(std::make_unique<model::TIntroThumbPic>(&plain));
  slides.back()->SetDuration(2.5);

  slides.push_back(picture(one_));
  slides.back()->SetEnlarge(true);
  return slides;
}

namespace {

// Both kinds are driven through the same TBasicInput calls for saving and loading.
std::unique_ptr<output::TBasicInput> MakeFile(Kind kind) {
  if (kind == Kind::kSmall) return std::make_unique<project::TSFileOutput>();
  return std::make_unique<project::TLFileOutput>();
}

}  // namespace

// Execute reports failure by throwing, so a failed save never returns a path. progress may be
// null.
std::string ProjectTest::Save(Kind kind, model::SlideList& slides, const QString& music,
                              const std::string& name, core::IProgress* progress) const {
  const std::string path = scratch_.File(name);
  const std::unique_ptr<output::TBasicInput> writer = MakeFile(kind);
  writer->SetFileName(Q(path));
  writer->SetPictures(&slides);
  writer->SetMusicFile(music);
  writer->SetProgressBar(progress);
  writer->Execute();
  return path;
}

// Slides are read straight into into.slides, so what was read before a throw stays there.
// into.music is set only when Load returns.
void ProjectTest::LoadInto(Kind kind, const std::string& path, Loaded& into,
                           core::IProgress* progress, bool thumbnails) const {
  const std::unique_ptr<output::TBasicInput> reader = MakeFile(kind);
  reader->SetFileName(Q(path));
  reader->SetPictures(&into.slides);
  reader->SetProgressBar(progress);
  reader->SetBuildThumbnails(thumbnails);
  reader->Load();
  into.music = reader->MusicFile();
}

ProjectTest::Loaded ProjectTest::Load(Kind kind, const std::string& path,
                                      core::IProgress* progress) const {
  Loaded loaded;
  // Builds thumbnails as the film strip does.
  LoadInto(kind, path, loaded, progress, /*thumbnails=*/true);
  return loaded;
}

std::string ProjectTest::ExtractionFolder() const {
  return core::ExtractionFolder();
}

Bytes Record(const model::TThumbPic& slide) {
  core::MemoryOutputStream out;
  slide.SaveToStream(out);
  return out.Bytes();
}

}  // namespace lumora::test

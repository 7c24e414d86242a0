// SPDX-License-Identifier: GPL-3.0-or-later
// Both project files: their layout, round trips, the embedded files and the music, saving
// safely, and files written by the Windows ancestors.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProjectFixtures.h"
#include "core/FileIo.h"
#include "core/SilenceFile.h"
#include "core/Stream.h"
#include "core/TempFiles.h"

namespace lumora::test {
namespace {

using model::SlideList;

// The bytes WriteString produces. For "TFileThumbPic" this is a 4-byte length and 13 characters,
// 17 bytes in all.
Bytes Text(std::string_view s) {
  core::MemoryOutputStream out;
  core::WriteString(out, s);
  return out.Bytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Counts directory entries, folders included, without descending into them.
std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// The 4-byte slide count of zero plus the 4-byte length of an empty music name, in both kinds.
TEST_F(ProjectTest, AnEmptyStripWithoutMusicIsEightZeroBytes) {
  SlideList none;
  for (Kind kind : {Kind::kSmall, Kind::kFull}) {
    const std::string path = Save(kind, none, QString(), "empty.project");
    EXPECT_EQ(core::ReadFileBytes(path), Bytes(8, 0));
    const Loaded back = Load(kind, path);
    EXPECT_TRUE(back.slides.empty());
    EXPECT_TRUE(back.music.isEmpty());
  }
}

TEST_F(ProjectTest, SmallProjectEntriesAreATagThenTheRecord) {
  SlideList slides = Strip();
  // Keeps the picture from folder one and the card over bg.png.
  slides.resize(2);  // a picture and a card
  const std::string path = Save(Kind::kSmall, slides, song_, "two.lms");
  // A little-endian count of 2, then each slide's tag and record, then the music path as a string.
  const Bytes expected = Concat({{2, 0, 0, 0},
                                 Text("TFileThumbPic"),
                                 Record(*slides[0]),
                                 Text("TIntroThumbPic"),
                                 Record(*slides[1]),
                                 Text(Local(song_))});
  EXPECT_EQ(core::ReadFileBytes(path), expected);
  // The picture entry: a 4 + 13 byte tag and the base record of 33 bytes plus the name.
  EXPECT_EQ(Record(*slides[0]).size(), 33 + Local(one_).size());
  EXPECT_EQ(Text("TFileThumbPic").size(), 17u);
}

TEST_F(ProjectTest, SmallProjectRoundTripKeepsSlidesOrderAndMusic) {
  SlideList slides = Strip();
  core::ProgressState progress;
  // The maximum is the slide count of 5. After saving, the position reaches it and the bar is
  // hidden again.
  const std::string path = Save(Kind::kSmall, slides, song_, "show.lms", &progress);
  EXPECT_EQ(progress.Max(), 5);
  EXPECT_EQ(progress.Position(), 5);
  EXPECT_FALSE(progress.Visible());

  core::ProgressState loading;
  // Load builds thumbnails, so every slide reports one below.
  const Loaded back = Load(Kind::kSmall, path, &loading);
  EXPECT_EQ(loading.Position(), 5);
  EXPECT_FALSE(loading.Visible());
  ASSERT_EQ(back.slides.size(), slides.size());
  for (std::size_t i = 0; i < slides.size(); ++i) {
    EXPECT_EQ(back.slides[i]->ClassName(), slides[i]->ClassName()) << i;
    EXPECT_EQ(Record(*back.slides[i]), Record(*slides[i])) << i;
    EXPECT_TRUE(back.slides[i]->HasThumbnail()) << i;
  }
  EXPECT_EQ(back.music, song_);
  auto& card = static_cast<model::TIntroThumbPic&>(*back.slides[1]);
  // A small project stores paths, so the card's background is the original bg.png.
  EXPECT_EQ(card.Intro().GetPictureFile(), background_) << "referenced by path, not copied";
  EXPECT_EQ(back.slides[0]->GetFileName(), one_);

  // Left to be built on demand, a card's thumbnail shows the loaded card, not a default one.
  Loaded lazy;
  LoadInto(Kind::kSmall, path, lazy);
  ASSERT_EQ(lazy.slides.size(), slides.size());
  EXPECT_FALSE(lazy.slides[1]->HasThumbnail());
  EXPECT_TRUE(lazy.slides[1]->GetThumbnail().SamePixels(back.slides[1]->GetThumbnail()));
}

TEST_F(ProjectTest, FullProjectRoundTripUnpacksEveryFile) {
  SlideList slides = Strip();
  const std::string path = Save(Kind::kFull, slides, song_, "show.lml");
  // Read now because the originals are deleted before loading.
  const Bytes first = core::ReadFileBytes(Local(one_)), second = core::ReadFileBytes(Local(two_));
  const Bytes song = core::ReadFileBytes(Local(song_));
  // The pictures may go: only the embedded copies are used.
  std::filesystem::remove_all(scratch_.File("one"));
  std::filesystem::remove_all(scratch_.File("two"));
  std::filesystem::remove(Local(background_));
  std::filesystem::remove(Local(song_));

  const Loaded back = Load(Kind::kFull, path);
  ASSERT_EQ(back.slides.size(), 5u);
  const std::string folder = ExtractionFolder();
  EXPECT_EQ(Local(back.slides[0]->GetFileName()), folder + "/a.jpg");
  // Both pictures are named a.jpg, and the one from folder two gets a suffix so it does not
  // overwrite the first.
  EXPECT_EQ(Local(back.slides[2]->GetFileName()), folder + "/a_2.jpg")
      << "another picture with the same name is kept apart";
  // Slide 4 refers to the same file as slide 0, so both get one unpacked path.
  EXPECT_EQ(back.slides[4]->GetFileName(), back.slides[0]->GetFileName())
      << "one picture used twice is unpacked once";
  auto& card = static_cast<model::TIntroThumbPic&>(*back.slides[1]);
  EXPECT_EQ(Local(card.Intro().GetPictureFile()), folder + "/bg.png");
  auto& plain = static_cast<model::TIntroThumbPic&>(*back.slides[3]);
  EXPECT_TRUE(plain.Intro().GetPictureFile().isEmpty());
  EXPECT_EQ(Local(back.music), folder + "/song.mp3");
  // a.jpg, a_2.jpg, bg.png and song.mp3.
  EXPECT_EQ(FilesIn(folder), 4u);

  // Each slide shows its own picture: the unpacked files hold what was saved.
  EXPECT_EQ(core::ReadFileBytes(folder + "/a.jpg"), first);
  EXPECT_EQ(core::ReadFileBytes(folder + "/a_2.jpg"), second);
  EXPECT_EQ(core::ReadFileBytes(folder + "/song.mp3"), song);

  // Everything else of each slide is as saved.
  for (std::size_t i = 0; i < slides.size(); ++i) {
    // Unpacked paths differ from the saved ones. Restoring the original picture and background
    // paths leaves any remaining record difference to the other fields.
    back.slides[i]->SetFileName(slides[i]->GetFileName());
    if (back.slides[i]->IsTextCard()) {
      static_cast<model::TIntroThumbPic&>(*back.slides[i])
          .Intro()
          .SetPictureFile(static_cast<model::TIntroThumbPic&>(*slides[i]).Intro().GetPictureFile());
    }
    EXPECT_EQ(Record(*back.slides[i]), Record(*slides[i])) << i;
  }
}

TEST_F(ProjectTest, FullProjectMusicOfLengthZeroAndMissingMusic) {
  SlideList slides = Strip();
  slides.resize(1);
  // emptyMusic_ is a real file of zero bytes.
  const std::string withEmpty = Save(Kind::kFull, slides, emptyMusic_, "a.lml");
  const Loaded back = Load(Kind::kFull, withEmpty);
  EXPECT_EQ(Local(back.music), ExtractionFolder() + "/empty.ogg");
  EXPECT_TRUE(core::FileExists(Local(back.music)));
  EXPECT_TRUE(core::ReadFileBytes(Local(back.music)).empty());
  const Bytes file = core::ReadFileBytes(withEmpty);
  // The file ends with the 64-bit length 0 and no music bytes after it.
  EXPECT_EQ(Bytes(file.end() - 8, file.end()), Bytes(8, 0)) << "length 0, no bytes";

  // gone.mp3 does not exist, so the save writes an empty music name and nothing more.
  const std::string withoutMusic = Save(Kind::kFull, slides, Q(scratch_.File("gone.mp3")), "b.lml");
  const Bytes bytes = core::ReadFileBytes(withoutMusic);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Bytes(4, 0)) << "an empty music name";
  EXPECT_TRUE(Load(Kind::kFull, withoutMusic).music.isEmpty());
}

TEST_F(ProjectTest, TheSilenceFileIsEmbeddedButDroppedOnLoading) {
  // Points TMPDIR at the scratch folder, so WriteSilenceFile writes there.
  const ScopedEnv tmp("TMPDIR", scratch_.Path());
  const QString silence = Q(core::WriteSilenceFile());
  SlideList slides = Strip();
  slides.resize(1);
  const std::string path = Save(Kind::kFull, slides, silence, "quiet.lml");
  const Bytes bytes = core::ReadFileBytes(path);
  // The music is the last field, so the file's tail is the silence wave itself.
  EXPECT_EQ(Bytes(bytes.end() - 2802, bytes.end()), core::SilenceWaveBytes());

  const Loaded back = Load(Kind::kFull, path);
  EXPECT_TRUE(back.music.isEmpty());
  // Embedded silence is skipped on loading rather than unpacked.
  EXPECT_FALSE(core::FileExists(ExtractionFolder() + "/silence.wav"));

  // The small project keeps the path as it is.
  const std::string small = Save(Kind::kSmall, slides, silence, "quiet.lms");
  EXPECT_EQ(Load(Kind::kSmall, small).music, silence);
}

TEST_F(ProjectTest, AFailedSaveKeepsTheEarlierProject) {
  SlideList slides = Strip();
  const std::string path = Save(Kind::kFull, slides, song_, "keep.lml");
  const Bytes before = core::ReadFileBytes(path);
  const std::size_t filesBefore = FilesIn(scratch_.Path());

  // Points the third slide at a picture that does not exist, so the full save must fail while
  // embedding it.
  slides[2]->SetFileName(Q(scratch_.File("two/gone.jpg")));
  core::ProgressState progress;
  try {
    Save(Kind::kFull, slides, song_, "keep.lml", &progress);
    FAIL() << "saving a missing picture succeeded";
  } catch (const project::ProjectFileError& e) {
    const std::string message = e.what();
    // The error names both the project path and the missing picture.
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("gone.jpg"), std::string::npos) << message;
  }
  EXPECT_FALSE(progress.Visible());
  // The earlier project stays byte for byte as it was, and the scratch folder holds no extra
  // entry.
  EXPECT_EQ(core::ReadFileBytes(path), before);
  EXPECT_EQ(FilesIn(scratch_.Path()), filesBefore) << "no temporary file left behind";

  // The target folder does not exist, so even a small save throws.
  EXPECT_THROW(Save(Kind::kSmall, slides, song_, "no-such-folder/x.lms"),
               project::ProjectFileError);
  EXPECT_THROW(Load(Kind::kSmall, scratch_.File("no-such.lms")), project::ProjectFileError);
}

TEST_F(ProjectTest, WithoutAStripNothingHappens) {
  for (Kind kind : {Kind::kSmall, Kind::kFull}) {
    std::unique_ptr<output::TBasicInput> file;
    if (kind == Kind::kSmall) {
      file = std::make_unique<project::TSFileOutput>();
    } else {
      file = std::make_unique<project::TLFileOutput>();
    }
    // No SetPictures call is made, so Execute writes no file and Load leaves the music name
    // untouched.
    file->SetFileName(Q(scratch_.File("never")));
    file->SetMusicFile(QStringLiteral("/kept"));
    file->Execute();
    file->Load();
    EXPECT_FALSE(core::FileExists(scratch_.File("never")));
    EXPECT_EQ(file->MusicFile(), QStringLiteral("/kept"));
  }
}

TEST_F(ProjectTest, ExplicitExtractionFolder) {
  SlideList slides = Strip();
  slides.resize(1);
  const std::string path = Save(Kind::kFull, slides, QString(), "x.lml");
  // The folder is created before loading.
  std::filesystem::create_directory(scratch_.File("elsewhere"));
  project::TLFileOutput reader;
  SlideList back;
  reader.SetFileName(Q(path));
  reader.SetPictures(&back);
  // Replaces the default extraction folder under the cache, so the picture is unpacked here
  // instead.
  reader.SetExtractionFolder(Q(scratch_.File("elsewhere")));
  reader.Load();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Local(back[0]->GetFileName()), scratch_.File("elsewhere/a.jpg"));
}

TEST_F(ProjectTest, ReadsTheWindowsCodePageOfOlderFiles) {
  // One picture, one card and the music, with names and text in Windows-1252 bytes.
  core::MemoryOutputStream out;
  core::WriteInt32(out, 2);
  core::WriteString(out, "TFileThumbPic");
  model::TFileThumbPic picture;
  core::MemoryOutputStream base;
  picture.SaveToStream(base);
  Bytes record = base.TakeBytes();
  // The base picture record up to its file name, which is then written as raw Windows-1252 bytes.
  record.resize(29);  // up to the file name
  out.Write(record.data(), record.size());
  core::WriteString(out, "C:\\Fotos\\Caf\xE9.jpg");
  core::WriteString(out, "TIntroThumbPic");
  model::TIntroThumbPic card;
  card.Intro().SetLines({QStringLiteral("placeholder")});
  core::MemoryOutputStream cardOut;
  card.SaveToStream(cardOut);
  Bytes cardRecord = cardOut.TakeBytes();
  // Strips the 4-byte line count and the one line, a 4-byte length plus the 11 bytes of
  // "placeholder", leaving the card record up to its line count.
  cardRecord.resize(cardRecord.size() - (4 + 11) - 4);  // without the count and the line
  out.Write(cardRecord.data(), cardRecord.size());
  core::WriteInt32(out, 2);
  core::WriteString(out,
                    "Gr\xFC\xDF"
                    "e aus K\xF6ln");
  core::WriteString(out, "\x80 5");
  core::WriteString(out, "D:\\Musik\\\xC4rger.mp3");
  core::WriteFileBytes(scratch_.File("old.lms"), out.Bytes());

  const Loaded back = Load(Kind::kSmall, scratch_.File("old.lms"));
  ASSERT_EQ(back.slides.size(), 2u);
  EXPECT_EQ(back.slides[0]->GetFileName(), QStringLiteral("C:\\Fotos\\Café.jpg"));
  // The display name is taken after the last backslash of the stored Windows path.
  EXPECT_EQ(back.slides[0]->GetDisplayName(), QStringLiteral("Café.jpg"));
  const auto& lines = static_cast<model::TIntroThumbPic&>(*back.slides[1]).Intro().GetLines();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Grüße aus Köln"), QStringLiteral("€ 5")}));
  EXPECT_EQ(back.music, QStringLiteral("D:\\Musik\\Ärger.mp3"));
}

TEST_F(ProjectTest, StoredNamesCannotLeaveTheExtractionFolder) {
  const struct {
    std::string stored, unpacked;
  } cases[] = {
      {"..\\..\\..\\evil.jpg", "evil.jpg"},
      {"/etc/cron.d/evil", "evil"},
      {"..", "embedded"},
      {"C:\\Fotos\\", "embedded"},
  };
  for (const auto& c : cases) {
    core::MemoryOutputStream out;
    core::WriteInt32(out, 1);
    core::WriteString(out, "TFileThumbPic");
    model::TFileThumbPic picture;
    picture.SetFileName(QString::fromStdString(c.stored));
    picture.SaveToStream(out);
    // Embedded picture: a 64-bit length of 3 and its bytes. The music follows with a hostile name
    // and 2 bytes.
    core::WriteInt64(out, 3);
    out.Write("abc", 3);
    core::WriteString(out, "../../music.mp3");
    core::WriteInt64(out, 2);
    out.Write("mm", 2);
    core::WriteFileBytes(scratch_.File("hostile.lml"), out.Bytes());
    // Emptied for each case, so the folder count below sees only this case's picture and music.
    core::EmptyExtractionFolder();

    const Loaded back = Load(Kind::kFull, scratch_.File("hostile.lml"));
    ASSERT_EQ(back.slides.size(), 1u);
    EXPECT_EQ(Local(back.slides[0]->GetFileName()), ExtractionFolder() + "/" + c.unpacked);
    EXPECT_EQ(core::ReadFileBytes(ExtractionFolder() + "/" + c.unpacked), (Bytes{'a', 'b', 'c'}));
    // "../../music.mp3" is kept to its last component, too.
    EXPECT_EQ(Local(back.music), ExtractionFolder() + "/music.mp3");
    EXPECT_EQ(FilesIn(ExtractionFolder()), 2u) << c.stored;
  }
  // Nothing escaped to the scratch folder or into the cache folder above the extraction folder.
  EXPECT_FALSE(core::FileExists(scratch_.File("evil.jpg")));
  EXPECT_FALSE(core::FileExists(scratch_.File("cache/music.mp3")));
}

}  // namespace
}  // namespace lumora::test

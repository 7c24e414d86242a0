// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking embedded files: plain names only, and different files with one name kept apart.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "core/FileIo.h"
#include "model/EmbeddedFiles.h"
#include "support/TestSupport.h"

namespace lumora::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Converts to the local 8-bit file-name encoding so results can be compared with the std::string
// paths of ScratchDir.
std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Counts every entry in the folder, so leftover temporary files would raise the count.
std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(EmbeddedFiles, StoredPathsGiveOnlyPlainNames) {
  const struct {
    std::string_view stored, plain;
  } cases[] = {
      {"C:\\Bilder\\Urlaub\\a.jpg", "a.jpg"},
      {"/home/u/b.png", "b.png"},
      {"mixed/sep\\c.gif", "c.gif"},
      {"plain.bmp", "plain.bmp"},
      {"../../../etc/passwd", "passwd"},
      {"..", "embedded"},
      {".", "embedded"},
      {"C:\\folder\\", "embedded"},
      {"", "embedded"},
      {"/abs/..", "embedded"},
      {std::string_view("x\0y/../z.jpg", 12), "z.jpg"},
      {std::string_view("a\nb\0.jpg", 8), "a_b_.jpg"},
  };
  // Only the text after the last slash or backslash is kept, whatever mix of separators the name
  // uses. If that is empty, "." or "..", the name becomes "embedded". The explicit lengths keep
  // the NUL bytes inside the views, and NUL and LF turn into "_".
  for (const auto& c : cases)
    EXPECT_EQ(PlainFileName(c.stored), c.plain) << c.stored;
}

TEST(EmbeddedFiles, OneNameWithOtherBytesGetsANumberedName) {
  test::ScratchDir dir;
  EmbeddedFiles files(dir.Path());
  const Bytes first = {1, 2, 3}, second = {4, 5, 6, 7}, third = {8};
  Bytes stream;
  // The stream holds 3+4+3+1+4 = 15 bytes. Each Extract takes exactly its size, so all of it is
  // used up by the end.
  for (const Bytes* b : {&first, &second, &first, &third, &second})
    stream.insert(stream.end(), b->begin(), b->end());
  core::MemoryInputStream in(stream);

  const QString a = files.Extract("C:\\one\\pic.jpg", 3, in);
  // Other bytes under the same plain name pic.jpg get the first free numbered name, pic_2.jpg.
  const QString b = files.Extract("/two/pic.jpg", 4, in);
  // Bytes equal to an earlier file of the same plain name reuse that file, so nothing new is
  // written.
  const QString again = files.Extract("D:\\three\\pic.jpg", 3, in);  // same bytes as the first
  // With pic_2.jpg taken, the next different content under pic.jpg goes to pic_3.jpg.
  const QString c = files.Extract("pic.jpg", 1, in);
  // Stored as pic_2.jpg, these bytes match the file already there, so the call gives back b's
  // path.
  const QString d = files.Extract("pic_2.jpg", 4, in);  // same bytes as b, but its own name
  EXPECT_EQ(in.Remaining(), 0u);

  EXPECT_EQ(Local(a), dir.File("pic.jpg"));
  EXPECT_EQ(Local(b), dir.File("pic_2.jpg"));
  EXPECT_EQ(again, a);
  EXPECT_EQ(Local(c), dir.File("pic_3.jpg"));
  EXPECT_EQ(d, b);
  EXPECT_EQ(core::ReadFileBytes(Local(a)), first);
  EXPECT_EQ(core::ReadFileBytes(Local(b)), second);
  EXPECT_EQ(core::ReadFileBytes(Local(c)), third);
  // Exactly three files remain, one for each distinct content, so no temporary copies are left
  // behind.
  EXPECT_EQ(FilesIn(dir.Path()), 3u) << "no temporary copies left";
}

TEST(EmbeddedFiles, ReplacesLeftoversAndLinksWithoutFollowingThem) {
  test::ScratchDir dir, outside;
  const std::string target = outside.File("victim.txt");
  core::WriteFileBytes(target, {'k', 'e', 'e', 'p'});
  // link.jpg points at a file in a different folder. Its "keep" bytes must come through the
  // extraction unchanged.
  std::filesystem::create_symlink(target, dir.File("link.jpg"));
  core::WriteFileBytes(dir.File("old.jpg"), {0, 0, 0, 0, 0});

  EmbeddedFiles files(dir.Path());
  const Bytes data = {9, 9};
  core::MemoryInputStream in1(data), in2(data);
  // A file left in the folder from before, whether a link or a regular file, is replaced under its
  // own name rather than given a numbered one.
  EXPECT_EQ(Local(files.Extract("link.jpg", 2, in1)), dir.File("link.jpg"));
  EXPECT_EQ(Local(files.Extract("old.jpg", 2, in2)), dir.File("old.jpg"));
  // The link is replaced by a regular file holding the new bytes, and its target is not written
  // to.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("link.jpg")));
  EXPECT_EQ(core::ReadFileBytes(dir.File("link.jpg")), data);
  EXPECT_EQ(core::ReadFileBytes(dir.File("old.jpg")), data);
  EXPECT_EQ(core::ReadFileBytes(target), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST(EmbeddedFiles, SizesThatDoNotFitWriteNothing) {
  test::ScratchDir dir;
  EmbeddedFiles files(dir.Path());
  const Bytes data = {1, 2, 3};
  // A size larger than the stream holds, a negative size and both int64 extremes throw
  // StreamError. No byte is read and no file is created.
  for (std::int64_t size : {std::int64_t{4}, std::int64_t{-1}, INT64_MAX, INT64_MIN}) {
    core::MemoryInputStream in(data);
    EXPECT_THROW(files.Extract("a.jpg", size, in), core::StreamError) << size;
    EXPECT_EQ(in.Position(), 0u);
  }
  EXPECT_EQ(FilesIn(dir.Path()), 0u);

  EmbeddedFiles missing(dir.File("no-such-folder"));
  core::MemoryInputStream in(data);
  try {
    missing.Extract("a.jpg", 3, in);
    FAIL() << "extracting into a missing folder succeeded";
  } catch (const std::runtime_error& e) {
    // When the folder is missing, the error names the path it tried to write.
    EXPECT_NE(std::string(e.what()).find("no-such-folder/a.jpg"), std::string::npos) << e.what();
  }
}

TEST(EmbeddedFiles, WritesASizeThenTheWholeFile) {
  test::ScratchDir dir;
  Bytes content(70000);
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<std::uint8_t>(i * 13);
  core::WriteFileBytes(dir.File("f.bin"), content);
  core::MemoryOutputStream out;
  WriteEmbeddedFile(out, QFile::decodeName(dir.File("f.bin").c_str()));
  // The output is an 8-byte size followed by the file's bytes, with nothing else between or after
  // them.
  ASSERT_EQ(out.Bytes().size(), 8 + content.size());
  core::MemoryInputStream in(out.Bytes());
  // ReadInt64 reads the size back as 70000, matching the file.
  EXPECT_EQ(core::ReadInt64(in), 70000);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), out.Bytes().begin() + 8));
  // A file that does not exist makes WriteEmbeddedFile throw std::runtime_error.
  EXPECT_THROW(WriteEmbeddedFile(out, QFile::decodeName(dir.File("gone.bin").c_str())),
               std::runtime_error);
}

}  // namespace
}  // namespace lumora::model

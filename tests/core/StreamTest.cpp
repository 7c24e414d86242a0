// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FileIo.h"
#include "core/Stream.h"
#include "core/TextCodec.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StreamPrimitives, WriteLittleEndianWithoutPadding) {
  MemoryOutputStream out;
  WriteInt32(out, 115);
  WriteInt32(out, -2);
  WriteFlag(out, true);
  WriteDouble(out, 4.0);
  WriteInt64(out, 0x0102030405060708LL);
  WriteColor(out, 0x00FF8000);
  WriteString(out, "");
  WriteString(out, "C:\\P\\a.jpg");
  // 115 is 0x73, -2 is FE FF FF FF, and the flag takes one byte. 4.0 is 0x4010000000000000 stored
  // low byte first. The colour 0x00FF8000 becomes 00 80 FF 00. Each string is a 4-byte length
  // followed by its bytes, with no terminator.
  const Bytes expected = {0x73, 0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0,   0,  0,
                          0,    0,    0,    0x10, 0x40, 8,    7,    6,    5,    4,   3,  2,
                          1,    0x00, 0x80, 0xFF, 0x00, 0,    0,    0,    0,    10,  0,  0,
                          0,    'C',  ':',  '\\', 'P',  '\\', 'a',  '.',  'j',  'p', 'g'};
  EXPECT_EQ(out.Bytes(), expected);

  MemoryInputStream in(out.Bytes());
  EXPECT_EQ(ReadInt32(in), 115);
  EXPECT_EQ(ReadInt32(in), -2);
  EXPECT_TRUE(ReadFlag(in));
  EXPECT_EQ(ReadDouble(in), 4.0);
  EXPECT_EQ(ReadInt64(in), 0x0102030405060708LL);
  EXPECT_EQ(ReadColor(in), 0x00FF8000u);
  EXPECT_EQ(ReadString(in), "");
  EXPECT_EQ(ReadString(in), "C:\\P\\a.jpg");
  EXPECT_EQ(in.Remaining(), 0u);
  // Reading past the end throws StreamError instead of returning a value.
  EXPECT_THROW(ReadByte(in), StreamError);
}

TEST(StreamPrimitives, AnyNonZeroFlagByteReadsTrue) {
  const Bytes flags = {0, 1, 2, 0xFF};
  MemoryInputStream in(flags);
  EXPECT_FALSE(ReadFlag(in));
  // The three remaining bytes are 1, 2 and 0xFF.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(ReadFlag(in));
}

TEST(StreamPrimitives, FontRecordInItsFieldOrder) {
  FontRecord font;
  font.name = "Sans";
  font.charset = 0;
  font.color = 0x0000FF;
  font.height = -16;
  font.pitch = 2;
  font.pixelsPerInch = 96;
  font.size = 12;
  font.style = 1 | 2;  // bold and italic
  MemoryOutputStream out;
  WriteFont(out, font);
  // The order is the name (length and bytes), a 1-byte charset, a 4-byte colour, height -16 as F0
  // FF FF FF, a 1-byte pitch, 4-byte pixels per inch and size, and a 1-byte style. That makes 27
  // bytes in all.
  const Bytes expected = {4,    0,    0,    0, 'S', 'a', 'n', 's', 0,  0xFF, 0, 0, 0, 0xF0,
                          0xFF, 0xFF, 0xFF, 2, 96,  0,   0,   0,   12, 0,    0, 0, 3};
  EXPECT_EQ(out.Bytes(), expected);
  MemoryInputStream in(out.Bytes());
  EXPECT_EQ(ReadFont(in), font);
}

TEST(StreamPrimitives, TextIsUtf8OrElseWindows1252) {
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},                                             // UTF-8 stays
      {"Caf\xE9", "Caf\xC3\xA9"},                        // 1252 e-acute
      {"\x80 5", "\xE2\x82\xAC 5"},                      // 1252 euro sign
      {"\xC3", "\xC3\x83"},                              // a cut UTF-8 sequence is 1252
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong form is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
  };
  // Writing stores the bytes unchanged. Only reading decides between keeping valid UTF-8 and
  // converting each byte from Windows-1252.
  for (const auto& c : cases) {
    MemoryOutputStream out;
    WriteString(out, c.stored);
    MemoryInputStream in(out.Bytes());
    EXPECT_EQ(ReadString(in), c.read) << c.stored;
  }
}

TEST(StreamPrimitives, LengthsThatDoNotFitAreRefused) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"beyond the end", {5, 0, 0, 0, 'a', 'b'}},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"length cut short", {1, 0}},
  };
  for (const auto& c : cases) {
    MemoryInputStream in(c.bytes);
    EXPECT_THROW(ReadString(in), StreamError) << c.what;
  }
  const Bytes three = {1, 2, 3};
  MemoryOutputStream sink;
  MemoryInputStream in(three);
  // Neither failing copy may consume input or write output, since the copy of 3 afterwards must
  // still deliver all three bytes.
  EXPECT_THROW(CopyStream(in, 4, sink), StreamError);
  EXPECT_THROW(CopyStream(in, -1, sink), StreamError);
  CopyStream(in, 3, sink);
  EXPECT_EQ(sink.Bytes(), three);
}

TEST(FileStreams, ReadAcrossBufferBoundariesAndReplaceOnlyOnCommit) {
  test::ScratchDir dir;
  const std::string path = dir.File("data.bin");
  Bytes big(200000);
  // Mixing in i / 256 keeps the pattern from repeating in step with any buffer size, so a
  // misplaced block would show.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  {
    AtomicFileOutputStream out(path);
    out.Write(big.data(), 10);
    out.Write(big.data() + 10, 100000);  // larger than the write buffer
    out.Write(big.data() + 100010, big.size() - 100010);
    out.Commit();
  }
  {
    FileInputStream in(path);
    EXPECT_EQ(in.Size(), big.size());
    Bytes back(big.size());
    std::size_t at = 0;
    // The pieces total 135539 bytes, ending well inside the file, and the rest (64461 bytes) is
    // read in one call.
    for (std::size_t piece : {1u, 65535u, 3u, 70000u}) {
      in.Read(back.data() + at, piece);
      at += piece;
    }
    in.Read(back.data() + at, back.size() - at);
    EXPECT_EQ(back, big);
    EXPECT_THROW(in.Read(back.data(), 1), StreamError);
  }
  {
    // Destroying the stream without Commit must leave the committed file as it was and remove its
    // temporary file.
    AtomicFileOutputStream failed(path);
    failed.Write("partial", 7);
    // no Commit: as if the save had thrown
  }
  EXPECT_EQ(ReadFileBytes(path), big);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "no temporary file left behind";
  EXPECT_THROW(FileInputStream(dir.File("missing")), std::runtime_error);
  // A missing parent folder fails when the stream is constructed, not at Commit.
  EXPECT_THROW(AtomicFileOutputStream(dir.File("no-such-folder/x")), std::runtime_error);
}

}  // namespace
}  // namespace lumora::core

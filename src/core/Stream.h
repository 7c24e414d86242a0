// SPDX-License-Identifier: GPL-3.0-or-later
// Byte streams and the primitives project files and slideshow records are made of: little-endian
// integers, IEEE doubles, one-byte flags, colours, strings (32-bit length + bytes) and fonts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Bitmap24.h"

namespace lumora::core {

// A stream that ends early or holds a value that cannot be right.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Throws on failure (a full disk included).
  virtual void Write(const void* data, std::size_t size) = 0;
};

// Knows how many bytes remain, so a length read from the data is checked before it is used.
class InputStream {
 public:
  virtual ~InputStream() = default;
  // Reads exactly `size` bytes or throws StreamError.
  virtual void Read(void* data, std::size_t size) = 0;
  virtual std::uint64_t Remaining() const = 0;
  virtual std::uint64_t Position() const = 0;
};

class MemoryOutputStream : public OutputStream {
 public:
  void Write(const void* data, std::size_t size) override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads from memory the caller keeps alive.
class MemoryInputStream : public InputStream {
 public:
  explicit MemoryInputStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  void Read(void* data, std::size_t size) override;
  std::uint64_t Remaining() const override { return bytes_.size() - position_; }
  std::uint64_t Position() const override { return position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

class FileInputStream : public InputStream {
 public:
  // Throws std::runtime_error naming the file when it cannot be opened.
  explicit FileInputStream(const std::string& path);
  ~FileInputStream() override;
  FileInputStream(const FileInputStream&) = delete;
  FileInputStream& operator=(const FileInputStream&) = delete;

  void Read(void* data, std::size_t size) override;
  std::uint64_t Remaining() const override { return size_ - position_; }
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const { return size_; }

 private:
  void Fill();

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferPos_ = 0;
};

// Writes a file in place of `path` safely: the bytes go to a temporary file in the same folder,
// which Commit() renames over the target. Without Commit() (an error, an exception) the
// temporary file is removed and an existing target stays as it was.
class AtomicFileOutputStream : public OutputStream {
 public:
  // `durable`: Commit() first forces the bytes to the disk, as a user's file deserves; scratch
  // copies that are made again at will can skip that cost.
  explicit AtomicFileOutputStream(const std::string& path, bool durable = true);
  ~AtomicFileOutputStream() override;
  AtomicFileOutputStream(const AtomicFileOutputStream&) = delete;
  AtomicFileOutputStream& operator=(const AtomicFileOutputStream&) = delete;

  void Write(const void* data, std::size_t size) override;
  void Commit() { CommitAs(path_); }
  // Commits under another name in the same folder, for a writer that picks the name only once
  // it knows the content. A link at `target` is replaced, never followed.
  void CommitAs(const std::string& target);
  const std::string& Path() const { return path_; }

  // Hands the buffered bytes to the temporary file, which then holds all written so far and can
  // be read at TemporaryPath() until the stream commits or goes.
  void Flush();
  const std::string& TemporaryPath() const { return tempPath_; }

 private:
  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
  bool durable_ = true;
  bool committed_ = false;
};

// The font record: face name, character set, colour, height in pixels (negative as Windows
// stores it), pitch, pixels per inch, size in points, style bits (1 bold, 2 italic, 4 underline,
// 8 strike-out).
struct FontRecord {
  std::string name = "Arial";
  std::uint8_t charset = 1;
  Color color = 0;
  std::int32_t height = -13;
  std::uint8_t pitch = 0;
  std::int32_t pixelsPerInch = 96;
  std::int32_t size = 10;
  std::uint8_t style = 0;

  bool operator==(const FontRecord&) const = default;
};

void WriteInt32(OutputStream& s, std::int32_t value);
void WriteInt64(OutputStream& s, std::int64_t value);
void WriteDouble(OutputStream& s, double value);
void WriteByte(OutputStream& s, std::uint8_t value);
void WriteFlag(OutputStream& s, bool value);
void WriteColor(OutputStream& s, Color value);
// A 32-bit length, then the text's UTF-8 bytes.
void WriteString(OutputStream& s, std::string_view text);
void WriteFont(OutputStream& s, const FontRecord& font);

std::int32_t ReadInt32(InputStream& s);
std::int64_t ReadInt64(InputStream& s);
double ReadDouble(InputStream& s);
std::uint8_t ReadByte(InputStream& s);
bool ReadFlag(InputStream& s);  // any non-zero byte is true
Color ReadColor(InputStream& s);
// The stored bytes as UTF-8 (see DecodeStoredText). A negative length or one beyond the rest
// of the stream throws StreamError.
std::string ReadString(InputStream& s);
FontRecord ReadFont(InputStream& s);

// Copies exactly `count` bytes from `in` to `out` in pieces; StreamError when `count` is
// negative or more than remains.
void CopyStream(InputStream& in, std::int64_t count, OutputStream& out);

}  // namespace lumora::core

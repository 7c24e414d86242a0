// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "core/TextCodec.h"

namespace lumora::core {
namespace {

// 64 KiB: the read buffer size, the point at which buffered writes go to the file, and the largest
// piece CopyStream moves at once.
constexpr std::size_t kBufferSize = 1 << 16;

std::runtime_error FileError(const char* what, const std::string& path, int err) {
  return std::runtime_error(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

// The folder part of a path: "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

template <typename T>
void WriteLe(OutputStream& s, T value) {
  // Least significant byte first whatever the host's byte order; going through the unsigned type
  // keeps the shifts defined for negative values, so -2 as int32 becomes FE FF FF FF.
  std::uint8_t bytes[sizeof(T)];
  using U = std::make_unsigned_t<T>;
  const U u = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
  s.Write(bytes, sizeof bytes);
}

template <typename T>
T ReadLe(InputStream& s) {
  std::uint8_t bytes[sizeof(T)];
  // A short stream throws from Read here, so the loop below always sees sizeof(T) real bytes.
  s.Read(bytes, sizeof bytes);
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    u |= static_cast<U>(bytes[i]) << (8 * i);
  return static_cast<T>(u);
}

}  // namespace

void MemoryOutputStream::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void MemoryInputStream::Read(void* data, std::size_t size) {
  // Checked before copying, so a failed read leaves the position where it was.
  if (size > Remaining()) {
    throw StreamError("The data ends early (at byte " + std::to_string(bytes_.size()) + ")");
  }
  // memcpy is skipped for an empty read, where `data` may be null.
  if (size > 0) std::memcpy(data, bytes_.data() + position_, size);
  position_ += size;
}

FileInputStream::FileInputStream(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw FileError("Cannot open", path, errno);
  struct stat st {};
  // A folder can be opened read-only but not read as a file, so it is refused with EISDIR.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd_);
    throw FileError("Cannot read", path, err);
  }
  // The size is taken once here; Remaining() and the checks in Read depend on it.
  size_ = static_cast<std::uint64_t>(st.st_size);
}

FileInputStream::~FileInputStream() {
  if (fd_ >= 0) ::close(fd_);
}

// Replaces the buffer with the next piece of the file, retrying when a signal interrupts the read;
// at end of file the buffer is left empty.
void FileInputStream::Fill() {
  buffer_.resize(kBufferSize);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError("Cannot read", path_, errno);
    buffer_.resize(static_cast<std::size_t>(got));
    bufferPos_ = 0;
    return;
  }
}

void FileInputStream::Read(void* data, std::size_t size) {
  // A request beyond the size known at open fails before any byte is consumed.
  if (size > Remaining()) {
    throw StreamError("The file \"" + path_ + "\" ends early (at byte " + std::to_string(size_) +
                      ")");
  }
  auto* out = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    if (bufferPos_ == buffer_.size()) {
      Fill();
      // Reached only when the file has become shorter than it was at open.
      if (buffer_.empty()) throw StreamError("The file \"" + path_ + "\" ends early");
    }
    const std::size_t n = std::min(size, buffer_.size() - bufferPos_);
    std::memcpy(out, buffer_.data() + bufferPos_, n);
    bufferPos_ += n;
    position_ += n;
    out += n;
    size -= n;
  }
}

AtomicFileOutputStream::AtomicFileOutputStream(const std::string& path, bool durable)
    : path_(path), durable_(durable) {
  // The temporary file is a hidden name beside the target, e.g. "/home/u/show.lml" gives
  // "/home/u/.show.lml.XXXXXX", so the later rename stays inside one folder and one file system.
  const std::string base =
      path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string pattern = FolderOf(path) + "/." + base + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) throw FileError("Cannot create", path, errno);
  tempPath_ = pattern;
  // mkostemp makes the file private; give it the mode a plain new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  buffer_.reserve(kBufferSize);
}

AtomicFileOutputStream::~AtomicFileOutputStream() {
  if (fd_ >= 0) ::close(fd_);
  // After a commit the temporary name has become the target, so it must not be removed.
  if (!committed_) ::unlink(tempPath_.c_str());
}

// Loops because write may take fewer bytes than asked; a write that takes none is reported as a
// full disk.
void AtomicFileOutputStream::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw FileError("Cannot write", path_, put < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void AtomicFileOutputStream::Write(const void* data, std::size_t size) {
  if (committed_) throw std::logic_error("Write after Commit");
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Buffered bytes go first so the order is kept: with 60,000 bytes buffered, a 10,000-byte write
  // would make 70,000 > 65,536, so the buffer is flushed and the new bytes are then held.
  if (buffer_.size() + size > kBufferSize) Flush();
  // A piece at least as large as the buffer is written through at once instead of being held.
  if (size >= kBufferSize) {
    buffer_.assign(p, p + size);
    Flush();
  } else {
    buffer_.insert(buffer_.end(), p, p + size);
  }
}

void AtomicFileOutputStream::CommitAs(const std::string& target) {
  if (committed_) return;
  // fd_ is -1 only after an earlier commit closed the file and then failed.
  if (fd_ < 0) throw std::logic_error("Commit after a failed commit");
  Flush();
  // Forcing the bytes to the disk before the rename means the target name never points at a file
  // whose contents are not yet stored.
  if (durable_ && ::fsync(fd_) != 0) throw FileError("Cannot write", target, errno);
  const int rc = ::close(fd_);
  // Cleared before the result is checked, so neither a later call nor the destructor closes the
  // descriptor again.
  fd_ = -1;
  if (rc != 0) throw FileError("Cannot write", target, errno);
  // rename replaces an existing target in one step; readers see either the old file or the new
  // one.
  if (::rename(tempPath_.c_str(), target.c_str()) != 0)
    throw FileError("Cannot replace", target, errno);
  committed_ = true;
}

void WriteInt32(OutputStream& s, std::int32_t value) {
  WriteLe(s, value);
}
void WriteInt64(OutputStream& s, std::int64_t value) {
  WriteLe(s, value);
}
void WriteDouble(OutputStream& s, double value) {
  // The double's IEEE bit pattern, stored as eight little-endian bytes.
  WriteLe(s, std::bit_cast<std::uint64_t>(value));
}
void WriteByte(OutputStream& s, std::uint8_t value) {
  s.Write(&value, 1);
}
void WriteFlag(OutputStream& s, bool value) {
  WriteByte(s, value ? 1 : 0);
}
void WriteColor(OutputStream& s, Color value) {
  WriteLe(s, value);
}

void WriteString(OutputStream& s, std::string_view text) {
  // The length must fit a non-negative int32, the type ReadString reads it back as.
  if (text.size() > 0x7FFFFFFF) throw StreamError("Text too long to store");
  WriteInt32(s, static_cast<std::int32_t>(text.size()));
  s.Write(text.data(), text.size());
}

// The field order here is the stored format and must match ReadFont.
void WriteFont(OutputStream& s, const FontRecord& font) {
  WriteString(s, font.name);
  WriteByte(s, font.charset);
  WriteColor(s, font.color);
  WriteInt32(s, font.height);
  WriteByte(s, font.pitch);
  WriteInt32(s, font.pixelsPerInch);
  WriteInt32(s, font.size);
  WriteByte(s, font.style);
}

std::int32_t ReadInt32(InputStream& s) {
  return ReadLe<std::int32_t>(s);
}
std::int64_t ReadInt64(InputStream& s) {
  return ReadLe<std::int64_t>(s);
}
double ReadDouble(InputStream& s) {
  return std::bit_cast<double>(ReadLe<std::uint64_t>(s));
}
std::uint8_t ReadByte(InputStream& s) {
  return ReadLe<std::uint8_t>(s);
}
bool ReadFlag(InputStream& s) {
  return ReadByte(s) != 0;
}
Color ReadColor(InputStream& s) {
  return ReadLe<std::uint32_t>(s);
}

std::string ReadString(InputStream& s) {
  const std::int32_t length = ReadInt32(s);
  // Checked before allocating, so a damaged length such as 2,000,000,000 in a small stream throws
  // instead of reserving gigabytes; Position() - 4 points back at the length field itself.
  if (length < 0 || static_cast<std::uint64_t>(length) > s.Remaining()) {
    throw StreamError("Damaged data: a text of " + std::to_string(length) + " bytes at byte " +
                      std::to_string(s.Position() - 4) + " does not fit");
  }
  std::string bytes(static_cast<std::size_t>(length), '\0');
  s.Read(bytes.data(), bytes.size());
  return DecodeStoredText(bytes);
}

FontRecord ReadFont(InputStream& s) {
  FontRecord f;
  f.name = ReadString(s);
  f.charset = ReadByte(s);
  f.color = ReadColor(s);
  f.height = ReadInt32(s);
  f.pitch = ReadByte(s);
  f.pixelsPerInch = ReadInt32(s);
  f.size = ReadInt32(s);
  f.style = ReadByte(s);
  return f;
}

void CopyStream(InputStream& in, std::int64_t count, OutputStream& out) {
  if (count < 0 || static_cast<std::uint64_t>(count) > in.Remaining()) {
    throw StreamError("Damaged data: " + std::to_string(count) + " bytes at byte " +
                      std::to_string(in.Position()) + " do not fit");
  }
  // The chunk is no larger than needed: a 100-byte copy allocates 100 bytes, and a count of 0
  // allocates nothing and skips the loop.
  std::vector<std::uint8_t> chunk(std::min<std::int64_t>(count, kBufferSize));
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count, kBufferSize));
    in.Read(chunk.data(), n);
    out.Write(chunk.data(), n);
    count -= static_cast<std::int64_t>(n);
  }
}

}  // namespace lumora::core

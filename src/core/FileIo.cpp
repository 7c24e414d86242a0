// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lumora::core {
namespace {

// The message is the action, the quoted path, and then the system's text for err.
std::runtime_error SystemError(const std::string& what, const std::string& path, int err) {
  return std::runtime_error(what + " \"" + path + "\": " + std::strerror(err));
}

// Owns a descriptor and closes it when it leaves scope; release hands it back so the caller can
// close it and check the result.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Shared by ReadFileBytes (whole = true, maxBytes ignored) and ReadFileHead. The fstat size only
// sets the reservation; the loop reads until end of file or until maxBytes is reached.
std::vector<std::uint8_t> ReadUpTo(const std::string& path, std::size_t maxBytes, bool whole) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw SystemError("Cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw SystemError("Cannot read", path, errno);
  // Opening a directory read-only succeeds, so it is caught here and reported as EISDIR.
  if (S_ISDIR(st.st_mode)) throw SystemError("Cannot read", path, EISDIR);
  std::vector<std::uint8_t> bytes;
  std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (!whole) expected = std::min(expected, maxBytes);
  bytes.reserve(expected);
  std::uint8_t buffer[65536];
  while (whole || bytes.size() < maxBytes) {
    std::size_t want = sizeof buffer;
    // With whole false and maxBytes 0, the loop never runs and the result is empty.
    if (!whole) want = std::min(want, maxBytes - bytes.size());
    const ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      throw SystemError("Cannot read", path, errno);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  return ReadUpTo(path, 0, true);
}

std::vector<std::uint8_t> ReadFileHead(const std::string& path, std::size_t maxBytes) {
  return ReadUpTo(path, maxBytes, false);
}

void WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> whole(data, size);
  WriteFilePieces(path, std::span(&whole, 1));
}

void WriteFilePieces(const std::string& path,
                     std::span<const std::span<const std::uint8_t>> pieces) {
  // O_TRUNC replaces an existing file; a new file gets mode 0644, less the process umask.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw SystemError("Cannot create", path, errno);
  std::vector<iovec> iov;
  iov.reserve(pieces.size());
  for (const auto& piece : pieces) {
    // Empty pieces are dropped, so every remaining iovec has a nonzero length; the stepping loop
    // below relies on this to advance.
    if (!piece.empty()) iov.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
  }
  std::size_t first = 0;
  while (first < iov.size()) {
    // writev accepts at most IOV_MAX entries per call, so long lists go out in batches.
    const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
    const ssize_t put = ::writev(fd.get(), iov.data() + first, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of 0 bytes made no progress and is reported as a full disk; whatever was already
      // written is deleted.
      const int err = put < 0 ? errno : ENOSPC;
      ::unlink(path.c_str());
      throw SystemError("Cannot write", path, err);
    }
    // Step over what was written; a piece written in part continues where it stopped.
    auto left = static_cast<std::size_t>(put);
    // Example: with pieces of 54 and 3000 bytes and put = 1000, the first piece is stepped over,
    // leaving 946, and the second resumes 946 bytes in with 2054 left.
    while (left > 0 && left >= iov[first].iov_len)
      left -= iov[first++].iov_len;
    if (left > 0) {
      iov[first].iov_base = static_cast<std::uint8_t*>(iov[first].iov_base) + left;
      iov[first].iov_len -= left;
    }
  }
  // release stops Fd from closing the descriptor a second time; a failed close also removes the
  // file.
  if (::close(fd.release()) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    throw SystemError("Cannot write", path, err);
  }
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Directories count as not existing.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace lumora::core

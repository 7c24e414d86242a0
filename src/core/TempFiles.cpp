// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TempFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lumora::core {
namespace {

std::runtime_error FolderError(const std::string& folder, const std::string& why) {
  return std::runtime_error("Cannot use the temporary folder \"" + folder + "\": " + why);
}

// Makes `folder` exist as a real folder (not a link) owned by this user with mode 0700.
void EnsurePrivateFolder(const std::string& folder) {
  // An existing entry is accepted here and examined through the descriptor below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw FolderError(folder, std::strerror(errno));
  }
  // Check what is there now through a descriptor, so the check and the result are one object.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // O_NOFOLLOW makes a link fail with ELOOP and O_DIRECTORY makes a plain file fail with ENOTDIR;
  // both become "it is not a folder".
  if (fd < 0) {
    const int err = errno;
    throw FolderError(folder,
                      err == ELOOP || err == ENOTDIR ? "it is not a folder" : std::strerror(err));
  }
  struct stat st {};
  const bool statOk = ::fstat(fd, &st) == 0;
  // errno is saved before close can change it.
  const int statErr = errno;
  if (!statOk) {
    ::close(fd);
    throw FolderError(folder, std::strerror(statErr));
  }
  // A folder of the right name made by another user in the shared temporary folder is refused.
  if (st.st_uid != ::getuid()) {
    ::close(fd);
    throw FolderError(folder, "it belongs to another user");
  }
  // Only the group and other bits are examined: 0755 is tightened to 0700, while 0700 is left
  // alone.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    const int err = errno;
    ::close(fd);
    throw FolderError(folder, std::strerror(err));
  }
  ::close(fd);
}

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache. Created
// (private) when missing; an existing one is left as the user keeps it.
std::string UserCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string folder;
  // A relative $XDG_CACHE_HOME is ignored, as the XDG specification requires.
  if (xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // $HOME is used only when absolute; otherwise the password database supplies the home folder.
    std::string homeFolder = home != nullptr && home[0] == '/' ? home : "";
    if (homeFolder.empty()) {
      const passwd* pw = ::getpwuid(::getuid());
      if (pw == nullptr || pw->pw_dir == nullptr || pw->pw_dir[0] != '/') {
        throw std::runtime_error("Cannot find the home folder for the cache folder");
      }
      homeFolder = pw->pw_dir;
    }
    folder = homeFolder + "/.cache";
  }
  // Trailing slashes are dropped but a lone "/" is kept, so "/home/u/.cache/" becomes
  // "/home/u/.cache".
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    // create_directories also makes missing parents; only the last folder is then restricted to
    // 0700.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw FolderError(folder, ec.message());
    ::chmod(folder.c_str(), 0700);
  }
  return folder;
}

}  // namespace

std::string SystemTempFolder() {
  const char* env = std::getenv("TMPDIR");
  // An empty $TMPDIR counts as unset.
  std::string folder = env != nullptr && env[0] != '\0' ? env : "/tmp";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string UserTempFolder(const std::string& name) {
  // A plain name keeps the folder directly inside the system's temporary folder.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    throw std::invalid_argument("Temporary folder name must be a plain name: \"" + name + "\"");
  }
  const std::string folder =
      SystemTempFolder() + "/" + name + "-" + std::to_string(static_cast<unsigned>(::getuid()));
  EnsurePrivateFolder(folder);
  return folder;
}

std::string TempFolder() {
  return UserTempFolder("Lumora");
}

std::string MakeTempFileName(const std::string& extension, const std::string& subFolder) {
  const std::string folder = UserTempFolder(subFolder);
  const std::string prefix = extension.substr(0, 3);
  if (prefix.find('/') != std::string::npos || extension.find('/') != std::string::npos) {
    throw std::invalid_argument("A file extension cannot hold a \"/\": \"" + extension + "\"");
  }
  const std::string suffix = ".TMP" + extension;
  std::string pattern = folder + "/" + prefix + "XXXXXX" + suffix;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemps fills the six X's and leaves the last suffix.size() characters alone; it writes into
  // the buffer, hence the terminated copy.
  const int fd = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw FolderError(folder, std::strerror(errno));
  ::close(fd);
  std::string path(buffer.data());
  ::unlink(path.c_str());
  return path;
}

std::string ExtractionFolder() {
  const std::string lumora = UserCacheFolder() + "/Lumora";
  // The parent is made first, because EnsurePrivateFolder creates only the last level.
  EnsurePrivateFolder(lumora);
  const std::string folder = lumora + "/TempLMLFiles";
  EnsurePrivateFolder(folder);
  return folder;
}

void EmptyExtractionFolder() {
  const std::string folder = ExtractionFolder();
  std::error_code ec;
  std::vector<std::filesystem::path> entries;
  // Entries are listed first and removed afterwards, so removal does not disturb the iteration.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) throw FolderError(folder, ec.message());
  // remove_all deletes a link itself, never what it points to.
  for (const std::filesystem::path& entry : entries) {
    std::filesystem::remove_all(entry, ec);
    // Stops at the first failure; entries removed before it stay removed.
    if (ec) throw FolderError(folder, "cannot remove \"" + entry.string() + "\": " + ec.message());
  }
}

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace lumora::core {
namespace {

std::runtime_error FolderError(const std::string& folder, const std::string& why) {
  return std::runtime_error("Cannot use the temporary folder \"" + folder + "\": " + why);
}

}  // namespace

std::string SystemTempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env != nullptr && env[0] != '\0' ? env : "/tmp";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string UserTempFolder(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    throw std::invalid_argument("Temporary folder name must be a plain name: \"" + name + "\"");
  }
  const std::string folder =
      SystemTempFolder() + "/" + name + "-" + std::to_string(static_cast<unsigned>(::getuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw FolderError(folder, std::strerror(errno));
  }
  // Check what is there now through a descriptor, so the check and the result are one object.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    throw FolderError(folder,
                      err == ELOOP || err == ENOTDIR ? "it is not a folder" : std::strerror(err));
  }
  struct stat st {};
  const bool statOk = ::fstat(fd, &st) == 0;
  const int statErr = errno;
  if (!statOk) {
    ::close(fd);
    throw FolderError(folder, std::strerror(statErr));
  }
  if (st.st_uid != ::getuid()) {
    ::close(fd);
    throw FolderError(folder, "it belongs to another user");
  }
  if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    const int err = errno;
    ::close(fd);
    throw FolderError(folder, std::strerror(err));
  }
  ::close(fd);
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
  const int fd = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw FolderError(folder, std::strerror(errno));
  ::close(fd);
  std::string path(buffer.data());
  ::unlink(path.c_str());
  return path;
}

}  // namespace lumora::core

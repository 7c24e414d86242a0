// SPDX-License-Identifier: GPL-3.0-or-later
// Files carried inside a full project: stored whole after their length, and unpacked again into
// one folder when the project is loaded.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/Stream.h"

namespace lumora::model {

// Writes the size of the file at `path` as a 64-bit integer, then all its bytes. Throws
// std::runtime_error naming the file when it cannot be read.
void WriteEmbeddedFile(core::OutputStream& out, const QString& path);

// The plain name an embedded file is unpacked under: the part of its stored path after the last
// "/" or "\", with control characters replaced by "_"; "embedded" when that leaves nothing, "."
// or "..". Never a folder part, so the file lands inside the unpacking folder.
std::string PlainFileName(std::string_view storedPath);

// Unpacks the embedded files of one project load into a folder. Each file goes under the plain
// name of its stored path, replacing a file of that name left from before. Within the load, the
// same name with the same bytes (one picture used by two slides) gives the same file, while a
// different file that brings a name already used gets a numbered name ("a_2.jpg", "a_3.jpg" ...),
// so no slide shows another slide's picture.
class EmbeddedFiles {
 public:
  // `folder` must exist (core::ExtractionFolder() makes it).
  explicit EmbeddedFiles(std::string folder);

  // Copies `size` bytes from `in` into the folder and returns the file's path. A negative size
  // or one beyond the rest of the stream throws core::StreamError before anything is written;
  // a file that cannot be written throws std::runtime_error naming it. Nothing is left behind
  // on failure.
  QString Extract(std::string_view storedName, std::int64_t size, core::InputStream& in);

  const std::string& Folder() const { return folder_; }

 private:
  struct Unpacked {
    std::string path;
    std::int64_t size = 0;
  };

  std::string folder_;
  std::map<std::string, Unpacked> byName_;
};

}  // namespace lumora::model

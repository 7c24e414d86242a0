// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "output/BasicOutput.h"

namespace lumora::output {

// The kinds of output, in the order the factory tests their extension patterns.
enum class OutputKind {
  kNone,
  kSmallProject,      // ".lms"
  kFullProject,       // ".lml"
  kVideo,             // ".m1v.mpg"
  kSlideshowProgram,  // ".scr.exe": the slideshow program and the screen saver
  kHtmlAlbum,         // ".htm.html"
};

// The first kind whose pattern contains the lower-cased extension (with its dot); kNone when
// none does. A substring test: a bare dot is a small project, an empty extension nothing.
OutputKind OutputKindFor(const QString& extension);

// Picks the writer by the target's extension.
class TOutputFactory {
 public:
  // A new writer for the extension's kind, owned by the caller; null for kNone and for a kind
  // whose writer this build does not have yet.
  std::unique_ptr<TBasicOutput> CreateOutput(const QString& extension) const;
};

}  // namespace lumora::output

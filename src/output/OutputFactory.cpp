// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/OutputFactory.h"

#include <array>
#include <string_view>
#include <utility>

#include "output/HTMLAlbumOutput.h"
#include "output/MPEGFileOutput.h"
#include "project/ProjectFiles.h"

namespace lumora::output {
namespace {

// The first pattern that contains the extension wins, so these entries must stay in the order
// OutputKind lists. Each pattern joins several extensions of one kind: ".htm" and ".html" both
// occur in ".htm.html", and ".m1v" and ".mpg" both occur in ".m1v.mpg".
constexpr std::array<std::pair<std::string_view, OutputKind>, 5> kPatterns{{
    {".lms", OutputKind::kSmallProject},
    {".lml", OutputKind::kFullProject},
    {".m1v.mpg", OutputKind::kVideo},
    {".scr.exe", OutputKind::kSlideshowProgram},
    {".htm.html", OutputKind::kHtmlAlbum},
}};

}  // namespace

OutputKind OutputKindFor(const QString& extension) {
  for (const auto& [pattern, kind] : kPatterns) {
    // Entries are tried in table order, so an extension that fits two patterns gets the earlier
    // kind.
    if (ExtensionInPattern(extension, pattern)) return kind;
  }
  return OutputKind::kNone;
}

std::unique_ptr<TBasicOutput> TOutputFactory::CreateOutput(const QString& extension) const {
  switch (OutputKindFor(extension)) {
    case OutputKind::kSmallProject:
      return std::make_unique<project::TSFileOutput>();
    case OutputKind::kFullProject:
      return std::make_unique<project::TLFileOutput>();
    case OutputKind::kHtmlAlbum:
      return std::make_unique<THTMLAlbumOutput>();
    case OutputKind::kVideo:
      return std::make_unique<TMPEGFileOutput>();
    // A slideshow program is recognised but has no writer here. So ".scr" and ".exe" give null
    // just like an unknown extension, and the caller must check for null.
    case OutputKind::kSlideshowProgram:
    case OutputKind::kNone:
      break;
  }
  return nullptr;
}

}  // namespace lumora::output

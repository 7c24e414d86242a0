// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "output/BasicOutput.h"

namespace lumora::project {

// Picks the project file reader for an extension (with its dot): the small project file when
// the lower-cased extension occurs in ".lms", else the full one when it occurs in ".lml", else
// none. A substring test: a bare dot gives the small project reader, an empty extension none.
class TInputFactory {
 public:
  std::unique_ptr<output::TBasicInput> CreateInput(const QString& extension) const;
};

}  // namespace lumora::project

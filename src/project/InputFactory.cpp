// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/InputFactory.h"

#include "project/ProjectFiles.h"

namespace lumora::project {

// The project writers also serve as readers. The patterns and their order match OutputKindFor, so
// each project file opens with the class that writes that kind.
std::unique_ptr<output::TBasicInput> TInputFactory::CreateInput(const QString& extension) const {
  if (output::ExtensionInPattern(extension, ".lms")) return std::make_unique<TSFileOutput>();
  if (output::ExtensionInPattern(extension, ".lml")) return std::make_unique<TLFileOutput>();
  return nullptr;
}

}  // namespace lumora::project

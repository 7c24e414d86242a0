// SPDX-License-Identifier: GPL-3.0-or-later
// Looking texts up by key, for code that must not depend on widgets (the model builds its hints
// through this; the language object implements it).
#pragma once

#include <QString>

namespace lumora::i18n {

class ITextSource {
 public:
  virtual ~ITextSource() = default;
  // The text for `key`; empty when the key is missing.
  virtual QString Text(const QString& key) const = 0;
};

}  // namespace lumora::i18n

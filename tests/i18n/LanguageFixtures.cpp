// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageFixtures.h"

#include "core/FileIo.h"
#include "i18n/Scramble.h"

namespace lumora::test {

// Scramble works in place on this by-value copy, so the caller's array keeps its plain bytes.
QByteArray Scrambled(QByteArray bytes) {
  i18n::Scramble(bytes.data(), static_cast<std::size_t>(bytes.size()));
  return bytes;
}

void WriteScrambledBytes(const std::string& path, const QByteArray& bytes) {
  const QByteArray scrambled = Scrambled(bytes);
  core::WriteFileBytes(path, reinterpret_cast<const std::uint8_t*>(scrambled.constData()),
                       static_cast<std::size_t>(scrambled.size()));
}

void WriteLanguageFile(const std::string& path, const QString& text) {
  QString crlf = text;
  // The replace runs on a copy, so the caller's text is kept; a text that already holds CR LF
  // would come out with CR CR LF.
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  WriteScrambledBytes(path, crlf.toUtf8());
}

}  // namespace lumora::test

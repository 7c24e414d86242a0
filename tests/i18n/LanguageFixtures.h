// SPDX-License-Identifier: GPL-3.0-or-later
// Language files made in the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace lumora::test {

// `bytes` scrambled from the first byte, as a language file stores them.
QByteArray Scrambled(QByteArray bytes);

// Writes `text` as a language file: LF line breaks become CR LF, the UTF-8 bytes are scrambled.
void WriteLanguageFile(const std::string& path, const QString& text);

// Writes raw bytes, scrambled, for encodings other than UTF-8 and damaged files.
void WriteScrambledBytes(const std::string& path, const QByteArray& bytes);

}  // namespace lumora::test

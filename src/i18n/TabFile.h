// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the scrambled, tab-separated language file: header lists and sections.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumora::i18n {

// A language file larger than this is refused as not being one.
inline constexpr qint64 kMaxLanguageFileSize = 16 * 1024 * 1024;
// Both header lines must lie within this many bytes at the start of the file.
inline constexpr qint64 kLanguageHeaderSize = 1024;

struct TabEntry {
  QString key;
  QString value;
  bool operator==(const TabEntry&) const = default;
};

// The unscrambled language file, one string per line.
//
// Layout: line 1 is a skipped character, then the display name of each language separated by
// TABs; line 2 the same with the start of each language's own name as the system gives it
// ("English", "Deutsch"); then sections, each a line "[Name]" followed by entry lines
// "key TAB value-of-language-0 TAB value-of-language-1 ..." up to an empty line, the next
// section or the end. A missing or empty value falls back to the language-0 value.
class TTabFile {
 public:
  // Reads, unscrambles and splits a language file. Throws std::runtime_error naming the file and
  // the reason when it cannot be read or is too large to be a language file.
  explicit TTabFile(const QString& fileName);

  // A file from text that is already unscrambled (the packing tool checks its source with it).
  static TTabFile FromText(const QString& text);

  const QStringList& FileLines() const { return lines_; }

  // The names of all sections in file order: the text between "[" and the first "]" of every line
  // that begins with "["; a line without "]" or with an empty name is not a section.
  QStringList ListSections() const;

  // The entries of the first section called `name` (case-sensitive), with the value of language
  // `column` (0-based). Lines without a TAB carry no key and are skipped. An absent section gives
  // no entries. Values are returned as stored, "~~" and "~`" included.
  QList<TabEntry> ReadSection(const QString& name, int column) const;

 private:
  TTabFile() = default;
  QStringList lines_;
};

// Decodes the bytes of an unscrambled language file: UTF-8 when they are valid UTF-8, else
// Windows-1252 (files written by Windows editors).
QString DecodeLanguageText(const QByteArray& bytes);

// Splits text into lines; CR LF, a lone CR and a lone LF each end a line. A final line break
// gives no empty last line.
QStringList SplitLines(const QString& text);

// Replaces "~~" by CR LF and "~`" by TAB, the two escapes allowed in every value.
QString ExpandValueEscapes(QString value);

// The display names of the languages (header line 1) and the starts of their own names as the
// system reports them (header line 2), read from the first kLanguageHeaderSize bytes of a
// language file. Empty when the file cannot be opened or read.
QStringList ReadLanguageNames(const QString& fileName);
QStringList ReadLanguageMatches(const QString& fileName);

// The list items of one header line (without its skipped first character): split at TABs, each
// item without trailing blanks and with the blanks after its TAB skipped; the list stops at the
// first empty item.
QStringList SplitHeaderLine(const QString& line);

}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/TabFile.h"

#include <QFile>
#include <stdexcept>

#include "core/TextCodec.h"
#include "i18n/Scramble.h"

namespace lumora::i18n {
namespace {

// Every code unit up to U+0020 counts as blank, so TAB, CR, LF and other control characters are
// trimmed as well as spaces.
bool IsBlank(QChar c) {
  return c.unicode() <= u' ';
}

QString TrimRight(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && IsBlank(s[end - 1]))
    --end;
  return s.left(end);
}

// Builds a message such as "Cannot open \"x.lng\": <reason>".
std::runtime_error FileError(const QString& what, const QString& fileName, const QString& why) {
  return std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(what, fileName, why).toStdString());
}

// The unscrambled first bytes of a language file, cut after its second line so that a multi-byte
// character cut at the byte limit does not spoil the decoding. Empty when unreadable.
QString ReadHeaderText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A file shorter than the limit simply gives fewer bytes; the same key stream makes this head
  // match the start of the whole unscrambled file.
  QByteArray head = file.read(kLanguageHeaderSize);
  if (head.isEmpty()) return {};
  Scramble(head.data(), static_cast<std::size_t>(head.size()));
  int breaks = 0;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c != '\r' && c != '\n') continue;
    // CR LF counts as one break, and the LF is taken in so the truncation keeps it: "a\r\nb\r\nc"
    // breaks at index 2, then index 5, and is cut to "a\r\nb\r\n". With fewer than two breaks the
    // whole head is decoded.
    if (c == '\r' && i + 1 < head.size() && head[i + 1] == '\n') ++i;
    if (++breaks == 2) {
      head.truncate(i + 1);
      break;
    }
  }
  return DecodeLanguageText(head);
}

QStringList HeaderList(const QString& fileName, int line) {
  const QStringList lines = SplitLines(ReadHeaderText(fileName));
  // A file with only one line gives a name list but no match list.
  if (lines.size() <= line) return {};
  return SplitHeaderLine(lines[line].mid(1));  // the first character is skipped by contract
}

}  // namespace

TTabFile::TTabFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot open", fileName, file.errorString());
  // The size is checked before reading so that an oversized file is refused without loading it.
  if (file.size() > kMaxLanguageFileSize) {
    throw FileError("Cannot read", fileName, "the file is too large for a language file");
  }
  // Read one byte more than allowed, so a file that grows or lies about its size is caught too.
  QByteArray bytes = file.read(kMaxLanguageFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    throw FileError("Cannot read", fileName, file.errorString());
  }
  // The check after the read catches a file whose reported size was smaller than what it held.
  if (bytes.size() > kMaxLanguageFileSize) {
    throw FileError("Cannot read", fileName, "the file is too large for a language file");
  }
  Scramble(bytes.data(), static_cast<std::size_t>(bytes.size()));
  lines_ = SplitLines(DecodeLanguageText(bytes));
}

// The text is neither unscrambled nor size-checked here.
TTabFile TTabFile::FromText(const QString& text) {
  TTabFile file;
  file.lines_ = SplitLines(text);
  return file;
}

QStringList TTabFile::ListSections() const {
  QStringList names;
  for (const QString& line : lines_) {
    if (!line.startsWith(u'[')) continue;
    const qsizetype close = line.indexOf(u']');
    // Requiring `close > 1` drops "[]" with an empty name; "[Menu] x" gives "Menu".
    if (close > 1) names.append(line.mid(1, close - 1));
  }
  return names;
}

QList<TabEntry> TTabFile::ReadSection(const QString& name, int column) const {
  QList<TabEntry> entries;
  // The match is by prefix, so "[Menu] comment" starts section "Menu", while "[Menus]" does not.
  const QString head = u'[' + name + u']';
  qsizetype current = 0;
  while (current < lines_.size() && !lines_[current].startsWith(head))
    ++current;
  if (current == lines_.size()) return entries;
  // A negative column reads language 0.
  const qsizetype field = column < 0 ? 0 : column;
  for (++current; current < lines_.size(); ++current) {
    const QString& line = lines_[current];
    // An empty line or the next section header ends the section; a line without a TAB inside it is
    // only skipped.
    if (line.isEmpty() || line.startsWith(u'[')) break;
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) continue;
    // The list always holds at least one item, so `fields[0]` exists even for "key\t". For
    // "Save\tSave\t\tSpeichern", column 1 and column 5 both fall back to "Save", and column 2
    // gives "Speichern".
    const QStringList fields = line.mid(tab + 1).split(u'\t');
    QString value = field < fields.size() ? fields[field] : QString();
    if (value.isEmpty()) value = fields[0];
    // The key is everything before the first TAB, untrimmed.
    entries.append({line.left(tab), value});
  }
  return entries;
}

QString DecodeLanguageText(const QByteArray& bytes) {
  // `QString::fromStdString` reads the returned bytes as UTF-8.
  return QString::fromStdString(
      core::DecodeStoredText(std::string_view(bytes.constData(), bytes.size())));
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    // A CR directly followed by LF ends one line only, whereas "a\r\n\nb" gives "a", "" and "b".
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // The text after the last break becomes the final line; empty text gives an empty list.
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

QString ExpandValueEscapes(QString value) {
  // "~~" is replaced first, left to right: "~~~`" becomes CR LF then "~`", which is then replaced,
  // giving CR LF TAB.
  value.replace(QStringLiteral("~~"), QStringLiteral("\r\n"));
  value.replace(QStringLiteral("~`"), QStringLiteral("\t"));
  return value;
}

QStringList SplitHeaderLine(const QString& line) {
  QStringList items;
  // Trailing blanks, including TABs, are removed first, so a final TAB adds no empty item.
  const QString text = TrimRight(line);
  qsizetype pos = 0;
  while (pos <= text.size()) {
    qsizetype tab = text.indexOf(u'\t', pos);
    if (tab < 0) tab = text.size();
    const QString item = TrimRight(text.mid(pos, tab - pos));
    // For "English\t  Deutsch  \t\tFrench" the items are "English" and "Deutsch"; the empty item
    // between the two TABs stops the list before "French". Empty text gives no items.
    if (item.isEmpty()) break;
    items.append(item);
    pos = tab + 1;
    // The skip stops at a TAB so that an empty item is still seen.
    while (pos < text.size() && text[pos] != u'\t' && IsBlank(text[pos]))
      ++pos;
  }
  return items;
}

QStringList ReadLanguageNames(const QString& fileName) {
  return HeaderList(fileName, 0);
}

QStringList ReadLanguageMatches(const QString& fileName) {
  return HeaderList(fileName, 1);
}

}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/TabFile.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

#include "i18n/Scramble.h"

namespace lumora::i18n {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned codes stay C1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsBlank(QChar c) {
  return c.unicode() <= u' ';
}

QString TrimRight(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && IsBlank(s[end - 1]))
    --end;
  return s.left(end);
}

std::runtime_error FileError(const QString& what, const QString& fileName, const QString& why) {
  return std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(what, fileName, why).toStdString());
}

// The unscrambled first bytes of a language file, cut after its second line so that a multi-byte
// character cut at the byte limit does not spoil the decoding. Empty when unreadable.
QString ReadHeaderText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray head = file.read(kLanguageHeaderSize);
  if (head.isEmpty()) return {};
  Scramble(head.data(), static_cast<std::size_t>(head.size()));
  int breaks = 0;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c != '\r' && c != '\n') continue;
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
  if (lines.size() <= line) return {};
  return SplitHeaderLine(lines[line].mid(1));  // the first character is skipped by contract
}

}  // namespace

TTabFile::TTabFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot open", fileName, file.errorString());
  if (file.size() > kMaxLanguageFileSize) {
    throw FileError("Cannot read", fileName, "the file is too large for a language file");
  }
  // Read one byte more than allowed, so a file that grows or lies about its size is caught too.
  QByteArray bytes = file.read(kMaxLanguageFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    throw FileError("Cannot read", fileName, file.errorString());
  }
  if (bytes.size() > kMaxLanguageFileSize) {
    throw FileError("Cannot read", fileName, "the file is too large for a language file");
  }
  Scramble(bytes.data(), static_cast<std::size_t>(bytes.size()));
  lines_ = SplitLines(DecodeLanguageText(bytes));
}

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
    if (close > 1) names.append(line.mid(1, close - 1));
  }
  return names;
}

QList<TabEntry> TTabFile::ReadSection(const QString& name, int column) const {
  QList<TabEntry> entries;
  const QString head = u'[' + name + u']';
  qsizetype current = 0;
  while (current < lines_.size() && !lines_[current].startsWith(head))
    ++current;
  if (current == lines_.size()) return entries;
  const qsizetype field = column < 0 ? 0 : column;
  for (++current; current < lines_.size(); ++current) {
    const QString& line = lines_[current];
    if (line.isEmpty() || line.startsWith(u'[')) break;
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) continue;
    const QStringList fields = line.mid(tab + 1).split(u'\t');
    QString value = field < fields.size() ? fields[field] : QString();
    if (value.isEmpty()) value = fields[0];
    entries.append({line.left(tab), value});
  }
  return entries;
}

QString DecodeLanguageText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  text.clear();
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    text.append(QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t{b}));
  }
  return text;
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

QString ExpandValueEscapes(QString value) {
  value.replace(QStringLiteral("~~"), QStringLiteral("\r\n"));
  value.replace(QStringLiteral("~`"), QStringLiteral("\t"));
  return value;
}

QStringList SplitHeaderLine(const QString& line) {
  QStringList items;
  const QString text = TrimRight(line);
  qsizetype pos = 0;
  while (pos <= text.size()) {
    qsizetype tab = text.indexOf(u'\t', pos);
    if (tab < 0) tab = text.size();
    const QString item = TrimRight(text.mid(pos, tab - pos));
    if (item.isEmpty()) break;
    items.append(item);
    pos = tab + 1;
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

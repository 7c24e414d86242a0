// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/TextFormat.h"

#include <algorithm>
#include <vector>

namespace lumora::i18n {
namespace {

// Reads decimal digits at `pos`; -1 when there are none. Values stop growing at a sane limit,
// so a hand-edited "%99999999999d" cannot ask for a giant padding.
int ReadNumber(const QString& s, qsizetype& pos) {
  // When there is no digit, `pos` is left unchanged.
  if (pos >= s.size() || !s[pos].isDigit()) return -1;
  int value = 0;
  while (pos < s.size() && s[pos].isDigit()) {
    // The value is clamped at 1000 on every digit, so the multiplication cannot overflow: "99999"
    // reads as 1000.
    value = std::min(value * 10 + s[pos].digitValue(), 1000);
    ++pos;
  }
  return value;
}

QString Convert(const FormatArg& arg, QChar type, int precision) {
  if (const QString* text = std::get_if<QString>(&arg)) {
    // A text argument is written for any type and is cut only by an "s" precision.
    return type == u's' && precision >= 0 ? text->left(precision) : *text;
  }
  const qint64 number = std::get<qint64>(arg);
  QString digits;
  if (type == u'x') {
    // Hexadecimal works on the 64-bit pattern, so -1 writes FFFFFFFFFFFFFFFF. "u" keeps the low 32
    // bits, so -1 writes 4294967295.
    digits = QString::number(static_cast<quint64>(number), 16).toUpper();
  } else if (type == u'u') {
    digits = QString::number(static_cast<quint32>(number));
  } else {
    // The magnitude is taken as unsigned so that the most negative value does not overflow. The
    // sign is added after the zero padding, so "%.3d" with -5 gives "-005".
    digits = QString::number(number < 0 ? -static_cast<quint64>(number) : number);
  }
  if (type != u's' && precision > digits.size()) {
    digits = QString(precision - digits.size(), u'0') + digits;
  }
  if (type != u'u' && type != u'x' && number < 0) digits.prepend(u'-');
  return digits;
}

}  // namespace

QString FormatText(const QString& pattern, std::initializer_list<FormatArg> args) {
  const std::vector<FormatArg> list(args);
  QString out;
  out.reserve(pattern.size() + 32);
  std::size_t next = 0;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
      out += u'%';
      i += 2;
      continue;
    }
    const qsizetype start = i;
    qsizetype pos = i + 1;
    int index = -1;
    {
      // Looking ahead separately means a number is taken as an index only when a colon follows it,
      // so in "%5d" the 5 stays a width.
      qsizetype look = pos;
      const int n = ReadNumber(pattern, look);
      if (n >= 0 && look < pattern.size() && pattern[look] == u':') {
        index = n;
        pos = look + 1;
      }
    }
    const bool left = pos < pattern.size() && pattern[pos] == u'-';
    if (left) ++pos;
    const int width = ReadNumber(pattern, pos);
    int precision = -1;
    if (pos < pattern.size() && pattern[pos] == u'.') {
      ++pos;
      // A "." without digits means precision 0.
      precision = std::max(ReadNumber(pattern, pos), 0);
    }
    // The type letter is case-insensitive, so "%D" works like "%d".
    const QChar type = pos < pattern.size() ? pattern[pos].toLower() : QChar();
    const bool known = type == u'd' || type == u'u' || type == u'x' || type == u's';
    const std::size_t which = index >= 0 ? static_cast<std::size_t>(index) : next;
    if (!known || which >= list.size()) {
      // Not a placeholder this function can fill: keep the text as the translator wrote it.
      const qsizetype end = known ? pos + 1 : pos;
      // An unknown type is copied up to, but not including, its letter, which is then copied as
      // plain text. At least one character is always consumed, so a lone "%" at the end cannot
      // loop forever.
      out += pattern.mid(start, std::max<qsizetype>(end - start, 1));
      i = start + std::max<qsizetype>(end - start, 1);
      continue;
    }
    // Counting resumes after an explicit index, so "%1:s %s" uses argument 1 and then argument 2.
    next = which + 1;
    QString value = Convert(list[which], type, precision);
    // Padding is applied after precision; widths over 1000 were already clamped to 1000.
    if (width > value.size()) {
      const QString pad(width - value.size(), u' ');
      value = left ? value + pad : pad + value;
    }
    out += value;
    i = pos + 1;
  }
  return out;
}

}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/AlbumTemplate.h"

#include <QHash>
#include <QLatin1StringView>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <string_view>

#include "core/TextCodec.h"

namespace lumora::output::album {
namespace {

// Qt's search and replace take the tag as Latin-1 text; the tags are plain ASCII, so they read
// unchanged.
QLatin1StringView Tag(const char* tag) {
  return QLatin1StringView(tag);
}

AlbumError TemplateProblem(const QString& templateName, const std::string& what) {
  // Every template error reads as "The HTML template "name" has ...", so the message always begins
  // by naming the template.
  return AlbumError("The HTML template " + Quoted(templateName) + " " + what);
}

// A leading "(" and a trailing ")" become blanks, then the text is trimmed.
QString WithoutParentheses(QString text) {
  text = text.trimmed();
  if (text.startsWith(u'(')) text[0] = u' ';
  if (text.endsWith(u')')) text[text.size() - 1] = u' ';
  return text.trimmed();
}

QString WithoutQuotes(QString text) {
  // Quotes anywhere in the text are removed, not only those at its ends.
  return text.remove(u'"').trimmed();
}

// A part of ThumbSize: a positive whole number, else the stand-in.
int SizePart(const QString& text, int standIn) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value > 0 ? value : standIn;
}

bool BreaksALink(QChar c) {
  return c == u'#' || c == u'?' || c == u'%' || c == u'\\' || c == u':' || c.unicode() < 0x20 ||
         c.unicode() == 0x7F;
}

QString BaseName(const QString& path) {
  // Names stored by Windows programs use "\" between folders.
  QString name = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
  // With no separator both searches give -1, so the whole path is kept. The last dot cuts the
  // extension, so "a.b.jpg" gives "a.b" and ".jpg" gives an empty name.
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  for (QChar& c : name) {
    if (BreaksALink(c)) c = u'_';
  }
  return name.isEmpty() ? QStringLiteral("picture") : name;
}

}  // namespace

std::string Quoted(const QString& path) {
  std::string quoted(1, '"');
  quoted += path.toStdString();
  quoted += '"';
  return quoted;
}

std::optional<PairSpan> FindPair(const QString& text, const TagPair& tags, qsizetype from,
                                 const QString& templateName) {
  const QLatin1StringView open = Tag(tags.open), close = Tag(tags.close);
  // Both searches start at `from`. The pair is defined by the first close tag, so the open tag is
  // judged against it.
  const qsizetype closeAt = text.indexOf(close, from, Qt::CaseInsensitive);
  const qsizetype openAt = text.indexOf(open, from, Qt::CaseInsensitive);
  if (closeAt < 0) {
    if (openAt < 0) return std::nullopt;
    throw TemplateProblem(templateName, "has " + std::string(tags.open) + " without " +
                                            std::string(tags.close) + " after it.");
  }
  // An open tag after the first close tag leaves that close tag unpaired, as in "</X> <X>".
  if (openAt < 0 || openAt > closeAt) {
    throw TemplateProblem(templateName, "has " + std::string(tags.close) + " without " +
                                            std::string(tags.open) + " before it.");
  }
  const PairSpan span{openAt, openAt + open.size(), closeAt, closeAt + close.size()};
  // The search resumes after the open tag for a second open tag before closeAt, so "<X>a<X>b</X>"
  // throws. A pair that starts after closeAt is not looked at here.
  const qsizetype inner = text.indexOf(open, span.argument, Qt::CaseInsensitive);
  if (inner >= 0 && inner < closeAt) {
    throw TemplateProblem(templateName,
                          "has " + std::string(tags.open) + " inside another such pair.");
  }
  return span;
}

void ReplaceTag(QString& text, const char* tag, const QString& value) {
  text.replace(Tag(tag), value, Qt::CaseInsensitive);
}

QString FolderArgument(const QString& argument) {
  return WithoutQuotes(argument.trimmed());
}

std::optional<QSize> ParseThumbSize(const QString& argument) {
  const QString text = WithoutParentheses(argument);
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) return std::nullopt;
  // Everything after the first comma is the height part, so "(120, 90, 5)" gives 120 by 75,
  // because "90, 5" is not a number.
  return QSize(SizePart(text.left(comma), kDefaultThumbWidth),
               SizePart(text.mid(comma + 1), kDefaultThumbHeight));
}

std::optional<ExternalCall> ParseExternalCall(const QString& argument) {
  // Parentheses are stripped before quotes, so in "\"(1,a,b)\"" they survive: the parts become
  // "(1", "a" and "b)", and the flag is 0.
  const QStringList parts = WithoutQuotes(WithoutParentheses(argument)).split(u',');
  if (parts.size() < 3) return std::nullopt;
  ExternalCall call;
  bool ok = false;
  call.flag = parts[0].trimmed().toInt(&ok);
  if (!ok) call.flag = 0;
  call.templateName = parts[1].trimmed();
  call.outputName = parts[2].trimmed();
  if (call.templateName.isEmpty() || call.outputName.isEmpty()) return std::nullopt;
  return call;
}

std::optional<QString> PathInsideFolder(const QString& path) {
  QString clean = path;
  // Backslashes are turned into "/" first, so "..\x" is split and refused just like "../x".
  clean.replace(u'\\', u'/');
  if (clean.startsWith(u'/')) return std::nullopt;
  // A letter followed by a colon, as in "C:x", is refused even without a separator after it.
  if (clean.size() >= 2 && clean[1] == u':' && clean[0].isLetter()) return std::nullopt;
  QStringList kept;
  // Empty parts and "." parts are dropped, so "./a//b/" gives "a/b". A ".." is refused rather than
  // resolved, so "a/../b" gives none.
  for (const QString& part : clean.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QLatin1StringView("..")) return std::nullopt;
    if (part != QLatin1StringView(".")) kept.append(part);
  }
  return kept.join(u'/');
}

QString HtmlEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Each character is looked at once, so an existing "&amp;" becomes "&amp;amp;", and HtmlUnescape
  // turns that back into "&amp;".
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        out += QLatin1StringView("&amp;");
        break;
      case u'<':
        out += QLatin1StringView("&lt;");
        break;
      case u'>':
        out += QLatin1StringView("&gt;");
        break;
      case u'"':
        out += QLatin1StringView("&quot;");
        break;
      case u'\'':
        out += QLatin1StringView("&#39;");
        break;
      case u',':
        out += QLatin1StringView("&#44;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString HtmlUnescape(const QString& text) {
  static const std::pair<QLatin1StringView, QChar> kReferences[] = {
      {QLatin1StringView("&amp;"), u'&'},  {QLatin1StringView("&lt;"), u'<'},
      {QLatin1StringView("&gt;"), u'>'},   {QLatin1StringView("&quot;"), u'"'},
      {QLatin1StringView("&#39;"), u'\''}, {QLatin1StringView("&#44;"), u','},
  };
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    bool matched = false;
    if (text[i] == u'&') {
      for (const auto& [reference, c] : kReferences) {
        // Only these six references are recognised, matched with letter case as written; any other
        // "&", as in "&nbsp;", is copied as it is.
        if (QStringView(text).sliced(i).startsWith(reference)) {
          out += c;
          i += reference.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

QString TemplateTextFromBytes(const QByteArray& bytes) {
  std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
  QString text = QString::fromStdString(core::DecodeStoredText(view));
  // CR LF must go first: turning lone CRs first would make each CR LF into two line breaks.
  text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QByteArray PageBytes(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
  lines.replace(u'\r', u'\n');
  // An empty text stays empty rather than becoming a single line break.
  if (lines.isEmpty()) return {};
  // As a list of lines: a final line break ends the last line rather than starting another.
  if (!lines.endsWith(u'\n')) lines += u'\n';
  // Everything is LF at this point, so each line ends in exactly one CR LF and no existing CR LF
  // is doubled.
  lines.replace(QLatin1StringView("\n"), QLatin1StringView("\r\n"));
  return lines.toUtf8();
}

std::vector<QString> AlbumNames(const model::SlideList& slides) {
  std::vector<QString> names;
  names.reserve(slides.size());
  QSet<QString> taken;                 // lower-cased names given so far
  QHash<QString, QString> nameOfFile;  // file -> its name
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const model::TThumbPic& slide = *slides[i];
    // Cards have no file; a key no file can have keeps each one apart.
    const QString file = slide.IsTextCard() ? QStringLiteral("\n%1").arg(i) : slide.GetFileName();
    // A file seen before gets its first name again, so two slides of "a.jpg" both get "a".
    if (const auto known = nameOfFile.constFind(file); known != nameOfFile.cend()) {
      names.push_back(*known);
      continue;
    }
    const QString base = slide.IsTextCard() ? QStringLiteral("textcard-%1").arg(i + 1)
                                            : BaseName(slide.GetFileName());
    QString name = base;
    // The check ignores letter case and numbering starts at 2, so "A.jpg", "a.png" and "a.gif"
    // give "A", "a_2" and "a_3". When "a_2" is already a base name in use, n keeps rising.
    for (int n = 2; taken.contains(name.toLower()); ++n)
      name = base + QStringLiteral("_%1").arg(n);
    taken.insert(name.toLower());
    // The key is the file name as stored, so the reuse check compares paths exactly, with letter
    // case.
    nameOfFile.insert(file, name);
    names.push_back(name);
  }
  return names;
}

}  // namespace lumora::output::album

// SPDX-License-Identifier: GPL-3.0-or-later
// The text side of HTML album templates: the placeholder tags, their arguments, the names the
// album gives its pictures and the way a page is stored. THTMLAlbumOutput puts them together.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ThumbPic.h"

namespace lumora::output {

// A template that cannot be used as it stands (a path leaving the album's folder, a template
// calling itself, tags that do not pair up, an argument missing a part); the message names the
// template.
class AlbumError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace album {

// A pair of placeholder tags; both are matched without regard to letter case.
struct TagPair {
  const char* open;
  const char* close;
};

inline constexpr TagPair kThumbSize{"<!--LM.ThumbSize-->", "<!--/LM.ThumbSize-->"};
inline constexpr TagPair kPhotoList{"<!--LM.PhotoList-->", "<!--/LM.PhotoList-->"};
inline constexpr TagPair kGenerateImage{"<!--LM.GenerateImage-->", "<!--/LM.GenerateImage-->"};
inline constexpr TagPair kGenerateThumb{"<!--LM.GenerateThumb-->", "<!--/LM.GenerateThumb-->"};
inline constexpr TagPair kParseExternal{"<!--LM.ParseExternal-->", "<!--/LM.ParseExternal-->"};
inline constexpr const char* kFileNameTag = "<!--LM.FileName-->";
inline constexpr const char* kExifDateTag = "<!--LM.Exif_Date-->";

// The thumbnail box of a template without a ThumbSize pair, and the stand-ins for a part of one
// that is not a positive number.
inline constexpr int kDefaultThumbWidth = 100;
inline constexpr int kDefaultThumbHeight = 75;

// Where a pair sits in a text: the open tag starts at `open`, its argument runs from `argument`
// to `close`, where the close tag starts, and the pair ends before `end`.
struct PairSpan {
  qsizetype open;
  qsizetype argument;
  qsizetype close;
  qsizetype end;

  QString Argument(const QString& text) const { return text.mid(argument, close - argument); }
};

// The first pair at or after `from`: the first close tag and the open tag before it. None when
// no close tag and no open tag follow. A close tag without an open tag before it, an open tag
// without a close tag, or a second open tag inside the pair throws AlbumError naming
// `templateName`.
std::optional<PairSpan> FindPair(const QString& text, const TagPair& tags, qsizetype from,
                                 const QString& templateName);

// Replaces every `tag` (any letter case) in `text`.
void ReplaceTag(QString& text, const char* tag, const QString& value);

// A folder argument: trimmed, every double quote removed, trimmed again.
QString FolderArgument(const QString& argument);

// A ThumbSize argument "(width, height)": the box, with 100 and 75 standing in for a part that is
// not a positive number; none when the argument has no comma.
std::optional<QSize> ParseThumbSize(const QString& argument);

// A ParseExternal argument "(flag, template, page)": the flag (0 when not a number) and the two
// names, trimmed and without double quotes; anything after a further comma is ignored. None
// when a part is missing or a name is empty.
struct ExternalCall {
  int flag = 0;
  QString templateName;
  QString outputName;
};
std::optional<ExternalCall> ParseExternalCall(const QString& argument);

// `path` as a path below a folder, with "/" between its parts (templates written on Windows use
// "\"); empty for the folder itself. None for a path that could lead elsewhere: an absolute
// path, one starting with a drive letter, or one with a ".." part.
std::optional<QString> PathInsideFolder(const QString& path);

// Text for a page: "&", "<", ">", both quotes and "," as character references, so a picture's
// name or date cannot add markup or split a tag's argument; HtmlUnescape turns exactly these back,
// for arguments that name files.
QString HtmlEscape(const QString& text);
QString HtmlUnescape(const QString& text);

// A template file's text, with its lines joined by "\n" whatever ended them (CR LF, LF or CR)
// and a UTF-8 byte-order mark dropped. Bytes that are not UTF-8 are read as Windows-1252.
QString TemplateTextFromBytes(const QByteArray& bytes);

// A page as stored: UTF-8, every line ending in CR LF, the last one included.
QByteArray PageBytes(const QString& text);

// The name each slide's files and the FileName tag use: the picture file's name without its
// folder and extension, with the characters that would break a link ("#", "?", "%", "\", ":"
// and control characters) replaced by "_"; a text card is "textcard-" and its position from 1.
// Names are unique without regard to letter case: a later slide with another file under a name
// already taken gets "_2", "_3" ..., so no picture replaces another's files. The same file gets
// the same name.
std::vector<QString> AlbumNames(const model::SlideList& slides);

// "\"path\"" for messages.
std::string Quoted(const QString& path);

}  // namespace album
}  // namespace lumora::output

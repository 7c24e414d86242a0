// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the placeholders of a language-file text ("%s is %d wide").
#pragma once

#include <QString>
#include <initializer_list>
#include <variant>

namespace lumora::i18n {

using FormatArg = std::variant<qint64, QString>;

// Fills `pattern` like the Format of the language files: each placeholder
// "%" [index ":"] ["-"] [width] ["." precision] type takes the next argument (or the one at
// `index`, counting from 0, after which counting goes on from there). Types: "d" and "u" write
// a number in decimal ("." precision pads with zeros), "x" in upper-case hexadecimal, "s" a text
// ("." precision cuts it); "%%" is one "%". Width pads with blanks on the left, or the right
// with "-". Language files are edited by hand, so a bad text never throws: a number given to
// "s" writes its decimal digits, a text given to "d" writes the text, and a placeholder without
// an argument or with an unknown type stays as written.
QString FormatText(const QString& pattern, std::initializer_list<FormatArg> args);

}  // namespace lumora::i18n

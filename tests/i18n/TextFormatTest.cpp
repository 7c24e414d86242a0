// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "i18n/TextFormat.h"

namespace lumora::i18n {
namespace {

// Placeholders are printf-like. "%1:s" picks argument 1, and the next plain placeholder continues
// from there, so "%1:s %0:s %s" gives b, a, b. "%.3d" pads digits with zeros after the sign, "-"
// left-aligns within the width, "%x" writes upper-case hex and "%%" gives one percent sign.
TEST(FormatText, FillsPlaceholdersInOrderWithWidthPrecisionAndIndex) {
  const struct {
    const char* pattern;
    std::initializer_list<FormatArg> args;
    const char* expected;
  } cases[] = {
      {"%s~%d x %d", {QStringLiteral("a.jpg"), qint64{1024}, qint64{768}}, "a.jpg~1024 x 768"},
      {"100%% %s", {QStringLiteral("done")}, "100% done"},
      {"[%5d] [%-5s] [%5s]",
       {qint64{42}, QStringLiteral("ab"), QStringLiteral("cd")},
       "[   42] [ab   ] [   cd]"},
      {"%.3d %.3d %.2s", {qint64{5}, qint64{-5}, QStringLiteral("abcdef")}, "005 -005 ab"},
      {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b a b"},
      {"%x %u %D", {qint64{255}, qint64{7}, qint64{-12}}, "FF 7 -12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected))
        << c.pattern;
  }
}

// Placeholders that cannot be filled stay in the output as written. This covers a missing
// argument, an unknown type letter, a lone "%" at the end, and an index past the last argument.
// Mismatched types are printed anyway: text for %d as it is, and a number for %s in decimal.
TEST(FormatText, NeverFailsOnTextsThatDoNotMatchTheirArguments) {
  const struct {
    const char* pattern;
    std::initializer_list<FormatArg> args;
    const char* expected;
  } cases[] = {
      {"%s and %s", {QStringLiteral("one")}, "one and %s"},  // an argument short
      {"%d", {QStringLiteral("text")}, "text"},              // a text for a number
      {"%s", {qint64{12}}, "12"},                            // a number for a text
      {"%q %", {qint64{1}}, "%q %"},                         // unknown type, lone sign at the end
      {"%5:s", {QStringLiteral("x")}, "%5:s"},               // an index beyond the arguments
      {"%99999999999d|", {qint64{1}}, nullptr},              // absurd width: capped, no crash
  };
  for (const auto& c : cases) {
    const QString out = FormatText(QString::fromUtf8(c.pattern), c.args);
    if (c.expected) {
      EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.pattern;
    } else {
      // An absurd width is capped. The output stays within 1002 characters, and the number and the
      // text after the placeholder still appear at its end.
      EXPECT_LE(out.size(), 1002) << c.pattern;
      EXPECT_TRUE(out.endsWith(QStringLiteral("1|"))) << c.pattern;
    }
  }
}

}  // namespace
}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
// The language file the program ships: complete in both languages for every key the program uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "i18n/LanguageKeys.h"
#include "i18n/TabFile.h"

namespace lumora::i18n {
namespace {

// The build provides both paths: the packed file the program ships and the text it is packed from.
const QString kShipped = QStringLiteral(LUMORA_LANGUAGE_FILE);
const QString kSource = QStringLiteral(LUMORA_LANGUAGE_SOURCE);
constexpr int kEnglish = 0, kGerman = 1;

// A source that cannot be opened reads as an empty string, so the comparisons fail instead of the
// test stopping.
QString SourceText() {
  QFile file(kSource);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The Format placeholders of a text in order: "%s%d" for "%s is %d wide".
QString Placeholders(const QString& text) {
  // A placeholder is "%", then flag, width, precision or index characters, then a letter or "%".
  // "%%" is a literal percent and is dropped, so "%d%% of %s" gives "%d%s".
  static const QRegularExpression placeholder(QStringLiteral("%[-0-9.:]*[a-zA-Z%]"));
  QString signature;
  for (const auto& match : placeholder.globalMatch(text)) {
    if (match.captured() != QLatin1String("%%")) signature += match.captured();
  }
  return signature;
}

TEST(ShippedLanguageFile, ListsEnglishAndGermanAndIsTheSourcePacked) {
  EXPECT_EQ(ReadLanguageNames(kShipped), (QStringList{"English", "Deutsch"}));
  EXPECT_EQ(ReadLanguageMatches(kShipped), (QStringList{"English", "Deutsch"}));
  const TTabFile shipped(kShipped);
  // The shipped file's lines must equal the source's lines, which shows it is exactly the source,
  // packed.
  EXPECT_EQ(shipped.FileLines(), SplitLines(SourceText()));
  EXPECT_TRUE(shipped.ListSections().contains(QStringLiteral("Strings")));
  EXPECT_TRUE(shipped.ListSections().contains(QStringLiteral("Translations")));
}

TEST(ShippedLanguageFile, HoldsEveryKeyInBothLanguagesWithItsArguments) {
  const TTabFile shipped(kShipped);
  for (int language : {kEnglish, kGerman}) {
    QHash<QString, QString> texts;
    // Reading a language column fills each missing text from English, so this checks that keys
    // exist, not that German is complete.
    for (const TabEntry& e : shipped.ReadSection(QStringLiteral("Strings"), language)) {
      texts.insert(e.key, e.value);
    }
    QSet<QString> known;
    for (const LanguageKey& k : kStringKeys) {
      const QString key = QString::fromUtf8(k.key.data(), static_cast<qsizetype>(k.key.size()));
      known.insert(key);
      SCOPED_TRACE(key.toStdString() + " in language " + std::to_string(language));
      // ASSERT stops this language's loop at the first missing key.
      ASSERT_TRUE(texts.contains(key));
      EXPECT_FALSE(texts[key].trimmed().isEmpty());
      EXPECT_EQ(Placeholders(texts[key]),
                QString::fromUtf8(k.arguments.data(), static_cast<qsizetype>(k.arguments.size())));
    }
    // A key the program never asks for is a misspelt one.
    for (const QString& key : texts.keys())
      EXPECT_TRUE(known.contains(key)) << key.toStdString();
  }
}

TEST(ShippedLanguageFile, EveryEntryHasItsOwnGermanTextAndAUniqueKey) {
  // Read from the source: the reader would hide a missing German text behind the English one.
  const TTabFile source = TTabFile::FromText(SourceText());
  const QStringList& lines = source.FileLines();
  int entries = 0;
  QSet<QString> keys;
  QString section;
  // Starting at 2 skips the two header lines. Each section header clears the key set, so keys must
  // be unique within a section, compared case-folded as the lookups are.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[')) {
      section = line;
      keys.clear();
      continue;
    }
    SCOPED_TRACE((section + u' ' + line).toStdString());
    ++entries;
    const QStringList fields = line.split(u'\t');
    // Each entry has exactly three fields: the key, the English text and the German text.
    ASSERT_EQ(fields.size(), 3);
    EXPECT_FALSE(fields[1].isEmpty());
    EXPECT_FALSE(fields[2].isEmpty());
    EXPECT_FALSE(keys.contains(fields[0].toCaseFolded())) << "twice";
    keys.insert(fields[0].toCaseFolded());
  }
  // Entries from every section count here, so the total is at least the number of string keys.
  EXPECT_GE(entries, static_cast<int>(kStringKeys.size()));
}

}  // namespace
}  // namespace lumora::i18n

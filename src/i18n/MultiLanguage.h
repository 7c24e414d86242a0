// SPDX-License-Identifier: GPL-3.0-or-later
// The language object: the current language, text look-ups by key, translation of forms.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "i18n/TabFile.h"
#include "i18n/TextSource.h"

class QWidget;

namespace lumora::i18n {

// The one text the program carries itself, shown when no language file can be read.
inline constexpr char kLanguageFileMissingText[] =
    "Language file not found! Please reinstall Lumora.";

// Holds the current language and the "Strings" of the language file for it. The main window owns
// one (`ML`); every user-visible text of the program is looked up through its Text().
class TMultiLanguage : public QObject, public ITextSource {
 public:
  // Language -1 (none), ApplyFont off, LangFile the running program's path with ".lng".
  explicit TMultiLanguage(QObject* owner = nullptr);

  // Index of the current language, the value column of the file; -1 = none, nothing translated.
  int Language() const { return language_; }
  // When the value differs: stores it and reads the strings again (Translate without a form),
  // which throws std::runtime_error when the language file cannot be read; the language stays
  // set then. Values below -1 are ignored.
  void SetLanguage(int value);

  const QString& LangFile() const { return langFile_; }
  void SetLangFile(const QString& value) { langFile_ = value; }

  // Also set the forms' fonts from the "Translations" section. Setting it translates again
  // without a form (and may throw like SetLanguage).
  bool ApplyFont() const { return applyFont_; }
  void SetApplyFont(bool value);

  // The "Strings" section for the current language with "~~" and "~`" expanded, in file order.
  const QList<TabEntry>& StringTable() const { return stringTable_; }

  // The text for `key` (case-insensitive; the first of equal keys); empty when it is missing.
  QString Text(const QString& key) const override;

  // The display names of the languages and the starts of their own names (header lines 1, 2);
  // empty when the file cannot be read.
  QStringList LanguageNames() const;
  QStringList LanguageMatches() const;

  // TranslateFile(form, LangFile()).
  void Translate(QWidget* form = nullptr);

  // With no form: reloads StringTable and translates every form that has a "Form." section. With
  // a form: translates only that form's section. In both cases the captions of every form are
  // then translated through the "Translations" section (and fonts set when ApplyFont is on).
  // Nothing happens while Language is -1. A different `fileName` becomes LangFile. Throws
  // std::runtime_error naming the file when it cannot be read; texts and forms stay as they
  // were then. A form's section is "Form." + its objectName.
  void TranslateFile(QWidget* form, const QString& fileName);

 private:
  int language_ = -1;
  QString langFile_;
  bool applyFont_ = false;
  QList<TabEntry> stringTable_;
  QHash<QString, QString> stringIndex_;  // case-folded key -> text
};

// The language file of a program: its path with the extension replaced by (or, without one,
// followed by) ".lng".
QString DefaultLangFile(const QString& executablePath);

// The system's own name for the user's language in that language, such as "English" or
// "Deutsch" (without a regional variant), at most 100 characters; empty for the C locale.
QString SystemLanguageName();

// The language choice at start-up. Sets language 0 (file errors ignored), then picks the first
// language whose entry in LanguageMatches() equals, ignoring case, as many leading characters of
// `systemLanguageName`; without a match language 0 stays. Returns false, changing nothing more,
// when LanguageNames() is empty: the language file is missing or unreadable, and the caller
// shows kLanguageFileMissingText and ends.
bool SelectStartLanguage(TMultiLanguage& ml, const QString& systemLanguageName);

}  // namespace lumora::i18n

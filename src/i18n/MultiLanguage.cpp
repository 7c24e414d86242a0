// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/MultiLanguage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QSet>
#include <QWidget>
#include <exception>

#include "i18n/FormTranslation.h"

namespace lumora::i18n {
namespace {

// Reads an integer from a table keyed by case-folded keys, folding `key` the same way. The text is
// trimmed first, so " 12 " gives 12, while a missing entry or text such as "12pt" gives
// `fallback`.
int IntegerOr(const QHash<QString, QString>& table, const QString& key, int fallback) {
  bool ok = false;
  const int n = table.value(key.toCaseFolded()).trimmed().toInt(&ok);
  return ok ? n : fallback;
}

}  // namespace

// The default file name needs the running application's path, so without a QCoreApplication
// langFile_ stays empty until SetLangFile sets it.
TMultiLanguage::TMultiLanguage(QObject* owner) : QObject(owner) {
  if (QCoreApplication::instance() != nullptr) {
    langFile_ = DefaultLangFile(QCoreApplication::applicationFilePath());
  }
}

// The language is stored before Translate runs, so it stays set when reading the file throws.
// Setting the current value again reads nothing.
void TMultiLanguage::SetLanguage(int value) {
  if (value < -1 || value == language_) return;
  language_ = value;
  Translate(nullptr);
}

// Unlike SetLanguage, this translates again even when the value is unchanged.
void TMultiLanguage::SetApplyFont(bool value) {
  applyFont_ = value;
  Translate(nullptr);
}

QString TMultiLanguage::Text(const QString& key) const {
  return stringIndex_.value(key.toCaseFolded());
}

QStringList TMultiLanguage::LanguageNames() const {
  return ReadLanguageNames(langFile_);
}

QStringList TMultiLanguage::LanguageMatches() const {
  return ReadLanguageMatches(langFile_);
}

void TMultiLanguage::Translate(QWidget* form) {
  TranslateFile(form, langFile_);
}

void TMultiLanguage::TranslateFile(QWidget* form, const QString& fileName) {
  // While no language is set nothing happens, and LangFile does not take `fileName` either.
  if (language_ < 0) return;
  // LangFile changes before the file is opened, so it stays changed even when reading fails. The
  // file's sections are listed before any table is cleared.
  if (fileName != langFile_) langFile_ = fileName;
  const TTabFile file(langFile_);
  const QStringList sections = file.ListSections();

  // Only a translation without a form rebuilds the texts. StringTable keeps every entry in file
  // order, duplicates included, while the index keeps the first text of each case-folded key.
  if (form == nullptr) {
    stringTable_.clear();
    stringIndex_.clear();
    for (TabEntry& entry : file.ReadSection(QStringLiteral("Strings"), language_)) {
      entry.value = ExpandValueEscapes(entry.value);
      const QString key = entry.key.toCaseFolded();
      if (!stringIndex_.contains(key)) stringIndex_.insert(key, entry.value);
      stringTable_.append(std::move(entry));
    }
  }

  const QList<QWidget*> forms = ApplicationForms();
  QSet<QString> done;  // a section named twice is read once: ReadSection finds the first anyway
  for (const QString& section : sections) {
    if (!section.startsWith(QLatin1String("Form.")) || done.contains(section)) continue;
    done.insert(section);
    const QString formName = section.mid(5);
    QWidget* target = nullptr;
    if (form != nullptr) {
      // A given form must carry the section's name with exactly this case, whereas the search
      // among all forms below ignores case and takes the first match.
      if (form->objectName() != formName) continue;
      target = form;
    } else {
      for (QWidget* w : forms) {
        if (w->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
          target = w;
          break;
        }
      }
      if (target == nullptr) continue;
    }
    QList<TabEntry> entries = file.ReadSection(section, language_);
    for (TabEntry& entry : entries)
      entry.value = ExpandValueEscapes(entry.value);
    ApplyFormEntries(target, entries);
  }

  QHash<QString, QString> translations;
  for (const TabEntry& entry : file.ReadSection(QStringLiteral("Translations"), language_)) {
    const QString key = entry.key.toCaseFolded();
    if (!translations.contains(key)) translations.insert(key, ExpandValueEscapes(entry.value));
  }
  // Qt fonts have no character set, so "Font.Charset" has nothing to set here.
  const QString face = translations.value(QStringLiteral("Font.Name").toCaseFolded());
  // A missing or non-numeric size gives 8, and % 256 keeps large sizes in range, so 300 becomes
  // 44. A negative size stays negative and leaves the point size alone below.
  const int size = IntegerOr(translations, QStringLiteral("Font.Size"), 8) % 256;

  // Captions are translated on every top-level form even when one form was given. That form is
  // added when it is not top-level itself.
  QList<QWidget*> targets = forms;
  if (form != nullptr && !targets.contains(form)) targets.append(form);
  for (QWidget* w : targets) {
    if (applyFont_) {
      QFont font = w->font();
      if (!face.isEmpty()) font.setFamily(face);
      if (size > 0) font.setPointSize(size);
      w->setFont(font);
    }
    ApplyCaptionTranslations(w, translations);
  }
}

// Only the text after the last dot of the file name is replaced: "/opt/app/lumora" gives
// "/opt/app/lumora.lng" and "Lumora.exe" gives "Lumora.lng". A name whose only dot is its first
// character, such as ".app", becomes ".app.lng".
QString DefaultLangFile(const QString& executablePath) {
  const QFileInfo info(executablePath);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString folder = executablePath.left(executablePath.size() - name.size());
  return folder + base + QStringLiteral(".lng");
}

QString SystemLanguageName() {
  const QLocale system = QLocale::system();
  if (system.language() == QLocale::C) return {};
  // The world-wide form of the language: "English", not "American English".
  return QLocale(system.language(), QLocale::World).nativeLanguageName().left(100);
}

bool SelectStartLanguage(TMultiLanguage& ml, const QString& systemLanguageName) {
  try {
    ml.SetLanguage(0);
  } catch (const std::exception&) {
    // An unreadable file shows as an empty language list below.
  }
  const QStringList matches = ml.LanguageMatches();
  const QStringList names = ml.LanguageNames();
  if (names.isEmpty()) return false;
  const QString system = systemLanguageName.toCaseFolded();
  // Only languages with both a name and a match entry are tried. A match entry must be a prefix of
  // the folded system name, so "eng" matches "english" and an empty entry matches any name.
  for (qsizetype i = 0; i < names.size() && i < matches.size(); ++i) {
    const QString match = matches[i].toCaseFolded();
    if (system.left(match.size()) != match) continue;
    try {
      ml.SetLanguage(static_cast<int>(i));
    } catch (const std::exception&) {
      // The header was readable a moment ago; a file that vanished since leaves empty texts.
    }
    break;
  }
  return true;
}

}  // namespace lumora::i18n

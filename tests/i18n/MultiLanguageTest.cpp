// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "LanguageFixtures.h"
#include "i18n/FormTranslation.h"
#include "i18n/MultiLanguage.h"
#include "support/TestSupport.h"

namespace lumora::i18n {
namespace {

// Column indices in kLanguageText, in header order.
constexpr int kEnglish = 0, kGerman = 1, kFrench = 2;

// The first header line holds the names and the second the matches. The start-up test shows that a
// system name picks a column when it begins with that column's match, ignoring case. In values,
// "~~" becomes CR LF and "~`" becomes a tab. An empty field falls back to English, as in the
// German "Title". Font.Size 267 becomes 11, which is 267 mod 256. The form lines that name a
// missing child, an unknown property or no property must be passed over, while the other lines are
// checked one by one.
const char kLanguageText[] =
    "\tEnglish\tDeutsch\tFrançais\n"
    "\tEnglish\tDeutsch\tFran\n"
    "\n"
    "[Strings]\n"
    "Hello\tHello~~World\tHallo~~Welt\tBonjour\n"
    "Tab\tA~`B\n"
    "Title\tHello\t\tBonjour\n"
    "hello\tsecond of a name, never used\n"
    "\n"
    "[Form.TestForm]\n"
    ".Caption\tTest form\tTestformular\n"
    "BtnLoad.Caption\tLoad\tLaden\n"
    "btnload.Hint \tLoads a project\t Lädt ein Projekt\n"
    "Combo.Items.3\tfour\tvier\n"
    "Combo.Items.x\tnot a number\n"
    "Unselected.Items.1\ttwo\tzwei\n"
    "Box.Title\tOptions\tOptionen\n"
    "Label.Text\tLine~~two\tZeile~~zwei\n"
    "Memo.Lines.1\tsecond\tzweite\n"
    "Notes.Text\tSome~~notes\tEinige~~Notizen\n"
    "SaveDialog.Filter\tText (*.txt)|*.txt\tText (*.txt)|*.txt|Alle (*.*)|*.*\n"
    "List.Items.0\tfirst\terste\n"
    "Tree.Columns.1.Caption\tSize\tGröße\n"
    "Tree.Columns.1.Width\t77\n"
    "Tree.Columns.9.Caption\tno such column\n"
    "Tabs.Tabs.1\tSecond\tZweite\n"
    "Page1.Caption\tFirst page\tErste Seite\n"
    "Spin.Value\t$0C\n"
    "Spin.Tag\tclRed\n"
    "Spin.Note\tset\tgesetzt\n"
    "Spin.Enabled\tFalse\n"
    "Missing.Caption\tnobody\n"
    "BtnLoad.NoSuchProperty\tnothing\n"
    "BtnLoad\tnothing\n"
    "\n"
    "[Form.OtherForm]\n"
    ".Caption\tOther\tAnderes\n"
    "\n"
    "[Translations]\n"
    "Create SlideShow\tCreate slideshow\tDiashow erstellen\n"
    "Untranslated\t\n"
    "Font.Name\tDejaVu Sans\n"
    "Font.Size\t267\n";

// A small window with the kinds of controls language files address.
struct TestForm {
  // Each object gets the form as parent and a name that matches a key in [Form.TestForm], so the
  // form owns it and destroys it.
  TestForm() {
    form.setObjectName(QStringLiteral("TestForm"));
    form.setWindowTitle(QStringLiteral("Design title"));
    // The lambda returns the widget with its own type, so the typed members need no cast.
    const auto make = [this](auto* widget, const char* name) {
      widget->setParent(&form);
      widget->setObjectName(QString::fromLatin1(name));
      return widget;
    };
    button = make(new QPushButton(QStringLiteral("&Load...")), "BtnLoad");
    combo = make(new QComboBox, "Combo");
    combo->addItems({"one", "two"});
    // The selection is on index 1 so the test can check it survives when Items.3 grows the list.
    combo->setCurrentIndex(1);
    unselected = make(new QComboBox, "Unselected");
    box = make(new QGroupBox(QStringLiteral("Design")), "Box");
    label = make(new QLabel(QStringLiteral("Design")), "Label");
    memo = make(new QPlainTextEdit(QStringLiteral("first")), "Memo");
    notes = make(new QPlainTextEdit, "Notes");
    // A plain QObject with a dynamic "Filter" property. It shows that entries reach properties by
    // name, whatever the type of the object.
    saveDialog = new QObject(&form);  // a holder of a file dialog's filter, as a window keeps one
    saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    saveDialog->setProperty("Filter", QString());
    list = make(new QListWidget, "List");
    tree = make(new QTreeWidget, "Tree");
    tree->setHeaderLabels({"Name", "Size", "Date"});
    tabs = make(new QTabWidget, "Tabs");
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page1"));
    // The page is named Page1 so that "Page1.Caption" sets tab 0. "Tabs.Tabs.1" sets tab 1 by its
    // index.
    tabs->addTab(page, QStringLiteral("one"));
    tabs->addTab(new QWidget, QStringLiteral("two"));
    spin = make(new QSpinBox, "Spin");
    // Tag and Note are given an int and a string value, so the file's "$0C", "clRed" and "gesetzt"
    // land on properties of a known kind.
    spin->setProperty("Tag", 0);
    spin->setProperty("Note", QString());
    // Its text equals a [Translations] key but it is input, so it must stay as it is.
    edit = make(new QLineEdit(QStringLiteral("Create SlideShow")), "Edit");
    create = make(new QPushButton(QStringLiteral("Create &SlideShow")), "Create");
    createToo = make(new QPushButton(QStringLiteral("create slideshow")), "CreateToo");
    untranslated = make(new QPushButton(QStringLiteral("Untranslated")), "Untranslated");
    // The menu and its action are reached only through [Translations], since no section names
    // them.
    menu = new QMenu(QStringLiteral("Create SlideShow"), &form);  // a pop-up, not a form
    action = menu->addAction(QStringLiteral("Create SlideShow"));
  }

  QWidget form;
  QPushButton* button;
  QComboBox* combo;
  QComboBox* unselected;
  QGroupBox* box;
  QLabel* label;
  QPlainTextEdit* memo;
  QPlainTextEdit* notes;
  QObject* saveDialog;
  QListWidget* list;
  QTreeWidget* tree;
  QTabWidget* tabs;
  QSpinBox* spin;
  QLineEdit* edit;
  QPushButton* create;
  QPushButton* createToo;
  QPushButton* untranslated;
  QMenu* menu;
  QAction* action;
};

class MultiLanguageTest : public ::testing::Test {
 protected:
  // Every test gets a fresh file in its own scratch folder. SetLangFile only names the file, and
  // nothing is read until a language is chosen.
  void SetUp() override {
    file_ = QString::fromStdString(scratch_.File("test.lng"));
    test::WriteLanguageFile(scratch_.File("test.lng"), QString::fromUtf8(kLanguageText));
    ml_.SetLangFile(file_);
  }

  // Members are built in the order they are declared and destroyed in reverse, so ml_ is gone
  // before scratch_ removes the folder.
  test::ScratchDir scratch_;
  QString file_;
  TMultiLanguage ml_;
};

TEST_F(MultiLanguageTest, TextLooksUpTheStringsOfTheLanguage) {
  EXPECT_EQ(ml_.Language(), -1);
  EXPECT_TRUE(ml_.Text("Hello").isEmpty());  // nothing read before a language is chosen

  ml_.SetLanguage(kGerman);
  // The "~~" in the stored text comes back as CR LF.
  EXPECT_EQ(ml_.Text("Hello"), QStringLiteral("Hallo\r\nWelt"));
  EXPECT_EQ(ml_.Text("HELLO"), QStringLiteral("Hallo\r\nWelt"));  // keys ignore case; first wins
  EXPECT_EQ(ml_.Text("Tab"), QStringLiteral("A\tB"));             // German falls back to English
  EXPECT_EQ(ml_.Text("Title"), QStringLiteral("Hello"));
  EXPECT_TRUE(ml_.Text("Missing").isEmpty());
  // There are four entries. The table keeps the second "hello" line, although lookups return the
  // first match.
  EXPECT_EQ(ml_.StringTable().size(), 4);

  ml_.SetLanguage(kFrench);
  EXPECT_EQ(ml_.Text("Title"), QStringLiteral("Bonjour"));
  ml_.SetLanguage(kEnglish);
  EXPECT_EQ(ml_.Text("hello"), QStringLiteral("Hello\r\nWorld"));

  // The language stays at English.
  ml_.SetLanguage(-7);  // out of range: ignored
  EXPECT_EQ(ml_.Language(), kEnglish);
}

TEST_F(MultiLanguageTest, AnUnreadableFileThrowsAndKeepsTheTexts) {
  ml_.SetLanguage(kEnglish);
  const QString missing = QString::fromStdString(scratch_.File("missing.lng"));
  // The file name is changed before the read fails, yet the texts of the earlier file stay and the
  // name list is empty.
  EXPECT_THROW(ml_.TranslateFile(nullptr, missing), std::runtime_error);
  EXPECT_EQ(ml_.LangFile(), missing);
  EXPECT_EQ(ml_.Text("Tab"), QStringLiteral("A\tB"));
  EXPECT_TRUE(ml_.LanguageNames().isEmpty());

  TMultiLanguage fresh;
  fresh.SetLangFile(missing);
  EXPECT_THROW(fresh.SetLanguage(kEnglish), std::runtime_error);
  // The index is stored even though reading the file threw.
  EXPECT_EQ(fresh.Language(), kEnglish);
  EXPECT_TRUE(fresh.Text("Tab").isEmpty());
}

TEST_F(MultiLanguageTest, TranslatesAFormByPropertyPaths) {
  TestForm t;
  ml_.SetLanguage(kGerman);
  ml_.Translate(&t.form);

  EXPECT_EQ(t.form.windowTitle(), QStringLiteral("Testformular"));
  EXPECT_EQ(t.button->text(), QStringLiteral("Laden"));
  EXPECT_EQ(t.button->toolTip(), QStringLiteral(" Lädt ein Projekt"));  // leading blanks stay
  ASSERT_EQ(t.combo->count(), 4);
  // Items.3 on a two-item list pads index 2 with an empty item. Items.x is not a number and adds
  // nothing.
  EXPECT_EQ(t.combo->itemText(2), QString());
  EXPECT_EQ(t.combo->itemText(3), QStringLiteral("vier"));
  EXPECT_EQ(t.combo->currentIndex(), 1);  // the selection is kept
  EXPECT_EQ(t.unselected->count(), 2);
  EXPECT_EQ(t.unselected->currentIndex(), -1);
  EXPECT_EQ(t.box->title(), QStringLiteral("Optionen"));
  // A label keeps the CR LF from "~~", while the plain-text editors below show a single LF.
  EXPECT_EQ(t.label->text(), QStringLiteral("Zeile\r\nzwei"));
  // Lines.1 adds a second line after the design's "first".
  EXPECT_EQ(t.memo->toPlainText(), QStringLiteral("first\nzweite"));
  EXPECT_EQ(t.notes->toPlainText(), QStringLiteral("Einige\nNotizen"));
  EXPECT_EQ(t.saveDialog->property("Filter").toString(),
            QStringLiteral("Text (*.txt)|*.txt|Alle (*.*)|*.*"));
  ASSERT_EQ(t.list->count(), 1);
  EXPECT_EQ(t.list->item(0)->text(), QStringLiteral("erste"));
  EXPECT_EQ(t.tree->headerItem()->text(1), QStringLiteral("Größe"));
  // The width line has only an English field, and German falls back to it.
  EXPECT_EQ(t.tree->header()->sectionSize(1), 77);
  EXPECT_EQ(t.tabs->tabText(0), QStringLiteral("Erste Seite"));
  EXPECT_EQ(t.tabs->tabText(1), QStringLiteral("Zweite"));
  // "$0C" is read as hex 12.
  EXPECT_EQ(t.spin->value(), 12);                   // an integer read as a number
  // "clRed" is the value 0x0000FF, which is 255.
  EXPECT_EQ(t.spin->property("Tag").toInt(), 255);  // ... or as a colour name
  EXPECT_EQ(t.spin->property("Note").toString(), QStringLiteral("gesetzt"));
  // The file says False, yet the box stays enabled.
  EXPECT_TRUE(t.spin->isEnabled());  // a Boolean is not a kind a language file sets
}

// SetLanguage alone translates every open window whose object name has a [Form.*] section. A
// window without a name is left alone.
TEST_F(MultiLanguageTest, TranslatingWithoutAFormReachesEveryWindowWithASection) {
  TestForm t;
  QDialog other;
  other.setObjectName(QStringLiteral("otherform"));  // form names ignore case here
  QDialog unnamed;
  unnamed.setWindowTitle(QStringLiteral("Untouched"));
  ml_.SetLanguage(kGerman);
  EXPECT_EQ(t.form.windowTitle(), QStringLiteral("Testformular"));
  EXPECT_EQ(other.windowTitle(), QStringLiteral("Anderes"));
  EXPECT_EQ(unnamed.windowTitle(), QStringLiteral("Untouched"));

  // With a form given, only that form's section applies.
  other.setWindowTitle(QStringLiteral("Again"));
  t.form.setWindowTitle(QStringLiteral("Again"));
  // With a form given, the other window keeps "Again".
  ml_.Translate(&t.form);
  EXPECT_EQ(other.windowTitle(), QStringLiteral("Again"));
  EXPECT_EQ(t.form.windowTitle(), QStringLiteral("Testformular"));
}

// [Translations] matches a caption with its ampersand removed and case ignored, so "Create
// &SlideShow" and "create slideshow" both hit "Create SlideShow".
TEST_F(MultiLanguageTest, CaptionsTranslateWithOrWithoutAmpersands) {
  TestForm t;
  ml_.SetLanguage(kGerman);
  ml_.Translate(&t.form);
  EXPECT_EQ(t.create->text(), QStringLiteral("Diashow erstellen"));
  EXPECT_EQ(t.createToo->text(), QStringLiteral("Diashow erstellen"));  // keys ignore case
  EXPECT_EQ(t.menu->title(), QStringLiteral("Diashow erstellen"));
  EXPECT_EQ(t.action->text(), QStringLiteral("Diashow erstellen"));
  EXPECT_EQ(t.edit->text(), QStringLiteral("Create SlideShow"));      // input, not a caption
  EXPECT_EQ(t.untranslated->text(), QStringLiteral("Untranslated"));  // empty value
  // Fonts are applied only when asked for; the size is taken modulo 256.
  EXPECT_NE(t.form.font().family(), QStringLiteral("DejaVu Sans"));
  // Turning fonts on applies them at once to the open form, with no further Translate call.
  ml_.SetApplyFont(true);
  EXPECT_EQ(t.form.font().family(), QStringLiteral("DejaVu Sans"));
  // 267 mod 256 = 11.
  EXPECT_EQ(t.form.font().pointSize(), 11);
}

// With no language chosen, neither Translate nor the font switch changes anything, and no strings
// are read.
TEST_F(MultiLanguageTest, NothingIsTranslatedWithoutALanguage) {
  TestForm t;
  ml_.Translate(&t.form);
  ml_.SetApplyFont(true);
  EXPECT_EQ(t.form.windowTitle(), QStringLiteral("Design title"));
  EXPECT_EQ(t.create->text(), QStringLiteral("Create &SlideShow"));
  EXPECT_TRUE(ml_.StringTable().isEmpty());
}

TEST_F(MultiLanguageTest, StartUpPicksTheLanguageOfTheSystem) {
  // "Klingon", "" and "Deut" match no column and fall back to column 0. "Deut" is shorter than the
  // "Deutsch" match.
  const struct {
    const char* system;
    int language;
  } cases[] = {{"English", kEnglish}, {"Deutsch", kGerman},  {"deutsch", kGerman},
               {"Français", kFrench}, {"Klingon", kEnglish}, {"", kEnglish},
               {"Deut", kEnglish}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    TMultiLanguage ml;
    ml.SetLangFile(file_);
    // The call returns true whenever the file could be read, including on a fallback.
    EXPECT_TRUE(SelectStartLanguage(ml, QString::fromUtf8(c.system)));
    EXPECT_EQ(ml.Language(), c.language);
    EXPECT_FALSE(ml.Text("Title").isEmpty());
  }
  TMultiLanguage none;
  none.SetLangFile(QString::fromStdString(scratch_.File("missing.lng")));
  // With the file missing, the call returns false and the language is still set to 0 with no
  // texts.
  EXPECT_FALSE(SelectStartLanguage(none, QStringLiteral("Deutsch")));
  EXPECT_EQ(none.Language(), 0);
  EXPECT_TRUE(none.Text("Title").isEmpty());
}

// The last extension of the file name is replaced. Dots in folder names are kept, and a leading
// dot is not an extension, so ".lng" is added there.
TEST(LanguageFile, DefaultsToTheProgramPathWithLng) {
  EXPECT_EQ(DefaultLangFile("/usr/bin/lumora"), QStringLiteral("/usr/bin/lumora.lng"));
  EXPECT_EQ(DefaultLangFile("/opt/a.b/lumora"), QStringLiteral("/opt/a.b/lumora.lng"));
  EXPECT_EQ(DefaultLangFile("/x/Lumora.exe"), QStringLiteral("/x/Lumora.lng"));
  EXPECT_EQ(DefaultLangFile("/x/.lumora"), QStringLiteral("/x/.lumora.lng"));
  // A default object uses the path of the running program, here the test program.
  EXPECT_TRUE(TMultiLanguage().LangFile().endsWith(QStringLiteral("/i18n_tests.lng")));
}

// The cases show names that ignore case, "$" and "0x" hex, trimmed blanks and a 32-bit range. Hex
// up to eight digits keeps its bit pattern, so $80000005 is negative. Decimal 2147483648 is one
// past the qint32 maximum and is refused.
TEST(LanguageFile, ColorValues) {
  const struct {
    const char* text;
    std::optional<qint32> value;
  } cases[] = {{"clRed", 0x0000FF},
               {"CLBTNFACE", static_cast<qint32>(0x8000000F)},
               {"$FF", 255},
               {"0x00FF00", 0x00FF00},
               {"$80000005", static_cast<qint32>(0x80000005)},
               {" 42 ", 42},
               {"-1", -1},
               {"12abc", std::nullopt},
               {"$123456789", std::nullopt},
               {"$", std::nullopt},
               {"2147483648", std::nullopt},
               {"", std::nullopt},
               {"clNoSuchColour", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseColorValue(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

}  // namespace
}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTreeWidget>
#include <memory>

#include "core/FileIo.h"
#include "i18n/RegistrySave.h"
#include "support/TestSupport.h"

namespace lumora::i18n {
namespace {

// SettingsGroupForPath drops this program's registry-style prefix and leaves the group "Settings".
const QString kSettingsPath = QStringLiteral("Software\\Corvell\\Lumora\\Settings");

class RegistrySaveTest : public ::testing::Test {
 protected:
  // scratch_ is declared before ini_, so it already exists when this initializer asks it for a
  // file path.
  RegistrySaveTest() : ini_(QString::fromStdString(scratch_.File("settings.ini"))) {}

  // A fresh store on the same file, as the next program run sees it.
  std::unique_ptr<TRegistrySave> Open() {
    // There is no owner. SetPath must come before any read or write so that keys land under the
    // "Settings" group.
    auto store = std::make_unique<TRegistrySave>(ini_, nullptr);
    store->SetPath(kSettingsPath);
    return store;
  }
  // A separate QSettings on the same file shows the keys as they are stored, without the store's
  // type letters.
  QVariant Stored(const QString& key) const {
    return QSettings(ini_, QSettings::IniFormat).value(key);
  }

  test::ScratchDir scratch_;
  QString ini_;
};

// A typed name is one uppercase I, B, S or D, a colon, and a name that is not empty. Lowercase
// letters, two letters, other letters or an empty name select nothing.
TEST(TypedNames, TheLetterAndColonSelectTypeAndName) {
  const struct {
    const char* text;
    char type;  // 0: selects nothing
    const char* name;
  } cases[] = {{"I:Cache", 'I', "Cache"},
               {"B:Joliet", 'B', "Joliet"},
               {"S:x", 'S', "x"},
               {"D:Block", 'D', "Block"},
               {"Cache", 0, ""},
               {"IX:Cache", 0, ""},
               {"I:", 0, ""},
               {"i:Cache", 0, ""},
               {"Q:Cache", 0, ""},
               {"", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto typed = ParseTypedName(QString::fromUtf8(c.text));
    ASSERT_EQ(typed.has_value(), c.type != 0);
    if (typed) {
      EXPECT_EQ(typed->type, c.type);
      EXPECT_EQ(typed->name, QString::fromUtf8(c.name));
    }
  }
  // Leading and trailing backslashes are ignored, and the rest of the path becomes slash-separated
  // groups. A path outside the program's prefix is kept whole.
  EXPECT_EQ(SettingsGroupForPath(kSettingsPath), QStringLiteral("Settings"));
  EXPECT_EQ(SettingsGroupForPath("Software\\Corvell\\Lumora\\Settings\\FormMain"),
            QStringLiteral("Settings/FormMain"));
  EXPECT_EQ(SettingsGroupForPath("\\Software\\Corvell\\Lumora\\"), QString());
  EXPECT_EQ(SettingsGroupForPath("Software\\Other\\Key"), QStringLiteral("Software/Other/Key"));
}

TEST_F(RegistrySaveTest, TypedValuesRoundTrip) {
  {
    auto store = Open();
    // The letter must match the C++ type of the value.
    store->WriteValue(qint32{64}, "I:Cache");
    store->WriteValue(true, "B:Joliet");
    store->WriteValue(QStringLiteral("C:\\Pictures\\"), "S:InitialPath");
    store->WriteValue(QByteArray("\x01\x00\x02", 3), "D:Block");
    store->WriteInteger(-5, "Negative");
    store->WriteValue(qint32{1}, "Cache");             // selects nothing
    store->WriteValue(QStringLiteral("x"), "I:Typo");  // the letter and the type disagree
  }
  // The key is stored under the name without its type letter.
  EXPECT_EQ(Stored("Settings/Cache").toInt(), 64);  // under the group for the key path
  EXPECT_FALSE(Stored("Settings/Typo").isValid());

  auto store = Open();
  // ReadInteger takes the plain name and answers -1 for a missing key, the same as for a stored
  // -1.
  EXPECT_EQ(store->ReadInteger("Cache"), 64);
  EXPECT_EQ(store->ReadInteger("Negative"), -5);
  EXPECT_EQ(store->ReadInteger("Missing"), -1);
  bool joliet = false;
  store->ReadValue(joliet, "B:Joliet");
  EXPECT_TRUE(joliet);
  // ReadValue leaves the target unchanged when the key is missing.
  QString path = QStringLiteral("unchanged");
  store->ReadValue(path, "S:InitialPath");
  EXPECT_EQ(path, QStringLiteral("C:\\Pictures\\"));
  store->ReadValue(path, "S:Missing");
  EXPECT_EQ(path, QStringLiteral("C:\\Pictures\\"));
  QByteArray block;
  store->ReadValue(block, "D:Block", 4);  // a block must have the size asked for
  EXPECT_TRUE(block.isEmpty());
  store->ReadValue(block, "D:Block", 3);
  EXPECT_EQ(block, QByteArray("\x01\x00\x02", 3));
  qint32 number = 7;
  store->ReadValue(number, "I:InitialPath");  // a string is not an integer
  EXPECT_EQ(number, 7);
  // A name without a type letter reads nothing.
  store->ReadValue(number, "Cache");
  EXPECT_EQ(number, 7);
}

TEST_F(RegistrySaveTest, AStoreThatCannotBeWrittenThrows) {
  // The store's folder is a plain file, so the store can be neither made nor written.
  core::WriteFileBytes(scratch_.File("plain"), {'x'});
  // The store's folder is "plain", which is a file, so the folder cannot be created.
  TRegistrySave store(QString::fromStdString(scratch_.File("plain/settings.ini")), nullptr);
  store.SetPath(kSettingsPath);
  // A failed write throws instead of being dropped silently.
  EXPECT_THROW(store.WriteInteger(1, "Cache"), std::runtime_error);
}

// Placement is kept in dotted keys named after the window inside "Settings": PosX, SizeY,
// WindowState and Monitor.MonitorNum. A normal window gives WindowState 0.
TEST_F(RegistrySaveTest, PlacementRoundTrips) {
  QWidget saved;
  saved.setObjectName(QStringLiteral("FormMain"));
  saved.setGeometry(100, 120, 300, 200);
  Open()->SaveFormPlacement(&saved);
  EXPECT_EQ(Stored("Settings/FormMain.PosX").toInt(), 100);
  EXPECT_EQ(Stored("Settings/FormMain.SizeY").toInt(), 200);
  EXPECT_EQ(Stored("Settings/FormMain.WindowState").toInt(), 0);
  EXPECT_EQ(Stored("Settings/FormMain.Monitor.MonitorNum").toInt(), 0);

  QWidget loaded;
  loaded.setObjectName(QStringLiteral("FormMain"));
  loaded.setGeometry(10, 10, 50, 50);
  Open()->LoadFormPlacement(&loaded);
  EXPECT_EQ(loaded.geometry(), QRect(100, 120, 300, 200));

  // A maximized window stores the size it returns to, and opens maximized again.
  saved.setWindowState(Qt::WindowMaximized);
  // The maximized window stores WindowState 2, and loading that state maximizes the window.
  Open()->SaveFormPlacement(&saved);
  EXPECT_EQ(Stored("Settings/FormMain.WindowState").toInt(), 2);
  Open()->LoadFormPlacement(&loaded);
  EXPECT_TRUE(loaded.windowState() & Qt::WindowMaximized);
}

// A stored -1 counts as missing. Only PosX is -1 here, so x stays 50 while y and the size are
// loaded. MonitorNum -1 skips the screen check.
TEST_F(RegistrySaveTest, MinusOneMeansMissingAndWindowsStayOnTheirScreen) {
  QWidget w;
  w.setObjectName(QStringLiteral("FormMain"));
  w.setGeometry(-1, 40, 200, 100);  // one pixel into a screen on the left
  auto store = Open();
  store->SaveFormPlacement(&w);
  w.setGeometry(50, 60, 70, 80);
  store->WriteInteger(-1, "FormMain.Monitor.MonitorNum");
  store->LoadFormPlacement(&w);
  EXPECT_EQ(w.geometry(), QRect(50, 40, 200, 100));  // the left edge -1 is not applied

  // Sticking out of the stored screen, the window moves onto it, its size kept.
  const QRect screen = QGuiApplication::screens().at(0)->geometry();
  // The window now sticks out past the right and bottom edges. It is moved so its far edge is on
  // the screen's last pixel: x = right - 200 + 1 = right - 199, and y = bottom - 100 + 1.
  store->WriteInteger(screen.right() - 50, "FormMain.PosX");
  store->WriteInteger(screen.bottom() - 20, "FormMain.PosY");
  store->WriteInteger(0, "FormMain.Monitor.MonitorNum");
  store->LoadFormPlacement(&w);
  EXPECT_EQ(w.geometry(), QRect(screen.right() - 199, screen.bottom() - 99, 200, 100));
  // A window sticking out on the left is moved to the screen's left edge. PosY is still bottom -
  // 20, so it is clamped again to bottom - 99.
  store->WriteInteger(screen.left() - 30, "FormMain.PosX");
  store->LoadFormPlacement(&w);
  EXPECT_EQ(w.geometry().topLeft(), QPoint(screen.left(), screen.bottom() - 99));

  // A screen that is gone leaves the window where its position put it.
  store->WriteInteger(static_cast<qint32>(QGuiApplication::screens().size()),
                      "FormMain.Monitor.MonitorNum");
  // MonitorNum equals the number of screens, one past the last index, so no screen clamps the
  // stored position.
  store->LoadFormPlacement(&w);
  EXPECT_EQ(w.geometry().topLeft(), QPoint(screen.left() - 30, screen.bottom() - 20));
}

// A window with one control of each kind whose state is kept.
struct StateForm {
  // The Tag property chooses what is kept, and 0 keeps nothing. For combo boxes, 0x01 keeps the
  // selected text, 0x02 the items and 0x04 the index, so 0x06 keeps items and index.
  explicit StateForm(int comboTag = 0) {
    form.setObjectName(QStringLiteral("FormMain"));
    const auto make = [this](auto* widget, const char* name, int tag) {
      widget->setParent(&form);
      widget->setObjectName(QString::fromLatin1(name));
      if (tag != 0) widget->setProperty("Tag", tag);
      return widget;
    };
    edit = make(new QLineEdit, "Edit", 1);
    untagged = make(new QLineEdit, "Untagged", 0);
    selectedText = make(new QComboBox, "SelectedText", 0x01);
    items = make(new QComboBox, "Items", 0x02);
    selectedIndex = make(new QComboBox, "SelectedIndex", 0x04);
    itemsAndIndex = make(new QComboBox, "ItemsAndIndex", comboTag != 0 ? comboTag : 0x06);
    for (QComboBox* c : {selectedText, selectedIndex, itemsAndIndex}) {
      c->addItems({"Alpha", "Beta", "Gamma"});
    }
    check = make(new QCheckBox, "Check", 1);
    memo = make(new QPlainTextEdit, "Memo", 1);
    list = make(new QTreeWidget, "List", 1);
    list->setHeaderLabels({"Name", "Size", "Date"});
    // With no stretch and a minimum section size of 0, the widths the tests set, down to 11, stay
    // exactly as set.
    list->header()->setStretchLastSection(false);
    list->header()->setMinimumSectionSize(0);
    panel = make(new QWidget, "Panel", 1);
    // A panel aligned "alTop" keeps its height.
    panel->setProperty("Align", QStringLiteral("alTop"));
  }

  QWidget form;
  QLineEdit* edit;
  QLineEdit* untagged;
  QComboBox* selectedText;
  QComboBox* items;
  QComboBox* selectedIndex;
  QComboBox* itemsAndIndex;
  QCheckBox* check;
  QPlainTextEdit* memo;
  QTreeWidget* list;
  QWidget* panel;
};

TEST_F(RegistrySaveTest, FormStateRoundTrips) {
  {
    StateForm s;
    s.edit->setText(QStringLiteral("typed"));
    s.untagged->setText(QStringLiteral("not kept"));
    s.selectedText->setCurrentIndex(2);
    s.items->addItems({"one", "two"});
    s.selectedIndex->setCurrentIndex(1);
    s.itemsAndIndex->setCurrentIndex(2);
    s.check->setChecked(true);
    s.memo->setPlainText(QStringLiteral("a\nb"));
    // Columns 0, 1, 2 shown in the order 2, 0, 1, widths 80, 120 and 50.
    QHeaderView* header = s.list->header();
    // moveSection(2, 0) puts column 2 at display position 0, which gives the order 2, 0, 1.
    header->resizeSection(0, 80);
    header->resizeSection(1, 120);
    header->resizeSection(2, 50);
    header->moveSection(2, 0);
    s.panel->resize(40, 33);
    Open()->SaveFormState(&s.form);
  }
  // Unlike placement, state is stored in a subgroup named after the form. A memo ends each line
  // with "~~". A column list gives "logical,width;" for each display position. Items end each line
  // with CR LF.
  EXPECT_EQ(Stored("Settings/FormMain/Memo").toString(), QStringLiteral("a~~b~~"));
  EXPECT_EQ(Stored("Settings/FormMain/List").toString(), QStringLiteral("2,50;0,80;1,120;"));
  EXPECT_EQ(Stored("Settings/FormMain/Items").toString(), QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_EQ(Stored("Settings/FormMain/Panel.Height").toInt(), 33);
  // A control with no Tag stores nothing.
  EXPECT_FALSE(Stored("Settings/FormMain/Untagged").isValid());

  StateForm s;
  Open()->LoadFormState(&s.form);
  EXPECT_EQ(s.edit->text(), QStringLiteral("typed"));
  EXPECT_TRUE(s.untagged->text().isEmpty());
  EXPECT_EQ(s.selectedText->currentIndex(), 2);
  EXPECT_EQ(s.items->count(), 2);
  EXPECT_EQ(s.items->itemText(1), QStringLiteral("two"));
  EXPECT_EQ(s.selectedIndex->currentIndex(), 1);
  // Items and index share one value: the index, written last, is what comes back.
  EXPECT_EQ(s.itemsAndIndex->count(), 3);
  EXPECT_EQ(s.itemsAndIndex->currentIndex(), 2);
  EXPECT_TRUE(s.check->isChecked());
  EXPECT_EQ(s.memo->toPlainText(), QStringLiteral("a\nb"));
  const QHeaderView* header = s.list->header();
  EXPECT_EQ(header->logicalIndex(0), 2);
  EXPECT_EQ(header->logicalIndex(1), 0);
  EXPECT_EQ(header->logicalIndex(2), 1);
  EXPECT_EQ(header->sectionSize(0), 80);
  EXPECT_EQ(header->sectionSize(1), 120);
  EXPECT_EQ(header->sectionSize(2), 50);
  EXPECT_EQ(s.panel->height(), 33);
}

// The order is applied only when every column appears exactly once. In the second case, "abc" and
// "-5" give width 0. With a column given twice, the later entry sets its width. Reading stops at a
// bad or unknown identifier, and the entries before it still apply.
TEST_F(RegistrySaveTest, ColumnStringsApplyTheOrderOnlyWhenComplete) {
  const struct {
    const char* stored;
    QList<int> widths;  // of columns 0, 1, 2
    QList<int> order;   // logical column at each display position
  } cases[] = {
      {"2,50;0,80;1,120;", {80, 120, 50}, {2, 0, 1}},
      {" 1 , 30 ; 0,abc ; 2,-5 ", {0, 30, 0}, {1, 0, 2}},
      {"2,50;0,80;", {80, 11, 50}, {0, 1, 2}},     // a column missing: widths only
      {"2,50;2,80;1,5", {11, 5, 80}, {0, 1, 2}},   // a column twice: no order either
      {"2,50;x,80;1,5", {11, 11, 50}, {0, 1, 2}},  // stops at a bad identifier
      {"2,50;7,80;1,5", {11, 11, 50}, {0, 1, 2}},  // ... and at an unknown column
      {"", {11, 11, 11}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto store = Open();
    // The backslash puts the value in the FormMain subgroup, where SaveFormState writes.
    store->WriteValue(QString::fromUtf8(c.stored), "S:FormMain\\List");
    StateForm s;
    for (int column = 0; column < 3; ++column)
      s.list->header()->resizeSection(column, 11);
    store->LoadFormState(&s.form);
    QList<int> widths, order;
    for (int column = 0; column < 3; ++column) {
      widths.append(s.list->header()->sectionSize(column));
      order.append(s.list->header()->logicalIndex(column));
    }
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(RegistrySaveTest, WindowsWithoutANameOrOwnerAreLeftAlone) {
  QWidget unnamed;
  auto store = Open();
  // A window without an object name has no key to be stored under, so nothing is written.
  store->SaveFormPlacement(&unnamed);
  store->SaveFormPlacement();  // no window and no owner
  EXPECT_TRUE(QSettings(ini_, QSettings::IniFormat).allKeys().isEmpty());

  QWidget owner;
  owner.setObjectName(QStringLiteral("BurningProperties"));
  TRegistrySave owned(ini_, &owner);
  owned.SetPath(kSettingsPath);
  // With no window given, the owner passed to the constructor is the window saved.
  owned.SaveFormPlacement();
  EXPECT_TRUE(Stored("Settings/BurningProperties.PosX").isValid());
}

TEST(RegistrySaveDefaultStore, LivesInTheProgramsOwnSettings) {
  // A default store uses the program's own QSettings under its organization and application names.
  TRegistrySave store;
  store.SetPath(kSettingsPath);
  store.WriteInteger(3, "Probe");
  const QSettings settings(QStringLiteral("Corvell"), QStringLiteral("Lumora"));
  EXPECT_EQ(settings.value("Settings/Probe").toInt(), 3);
  // The test program points the settings folder at a scratch folder, never the user's.
  EXPECT_TRUE(settings.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

}  // namespace
}  // namespace lumora::i18n

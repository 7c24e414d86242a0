// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/RegistrySave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>
#include <limits>
#include <stdexcept>

#include "i18n/TabFile.h"

namespace lumora::i18n {
namespace {

constexpr char kOrganisation[] = "Corvell";
constexpr char kApplication[] = "Lumora";
// These are the Tag bits of a combo box. When several are set only the highest counts
// (HighestComboBit), so a tag of 3 keeps the items, not the selected text.
constexpr int kTagSelectedText = 0x01, kTagItems = 0x02, kTagSelectedIndex = 0x04;
// This Tag bit of a tree or table view shares its value with kTagSelectedText, because the two
// apply to different kinds of control.
constexpr int kTagColumns = 0x01;
constexpr int kMaxColumnWidth = 65535;

// Values from an INI file arrive as text, so they are read through toLongLong and refused outside
// the 32-bit range: "4294967296" gives nothing.
std::optional<qint32> ToInt32(const QVariant& v) {
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) {
    return std::nullopt;
  }
  return static_cast<qint32>(n);
}

// Accepts a real bool, the words true and false in any case, or an integer where non-zero is true.
// "yes" gives nothing.
std::optional<bool> ToBool(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  const QString s = v.toString().trimmed();
  if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  if (const auto n = ToInt32(v)) return *n != 0;
  return std::nullopt;
}

// An empty text gives no lines rather than one empty line, so an empty memo is saved as an empty
// string instead of "~~".
QStringList PlainLines(const QString& text) {
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Lines, each ended by the separator (a trailing separator starts no further line on reading).
QString JoinTerminated(const QStringList& lines, const QString& separator) {
  QString text;
  for (const QString& line : lines)
    text += line + separator;
  return text;
}

QHeaderView* ColumnHeader(QWidget* w) {
  if (auto* tree = qobject_cast<QTreeView*>(w)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(w)) return table->horizontalHeader();
  return nullptr;
}

// Writes one "logical index,width;" token per column, in display order. With column 2 moved to the
// front and widths 100, 50, 80, the text is "2,80;0,100;1,50;".
QString ColumnsText(const QHeaderView* header) {
  QString text;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int id = header->logicalIndex(visual);
    text += QStringLiteral("%1,%2;").arg(id).arg(header->sectionSize(id));
  }
  return text;
}

// Widths are applied as they are read; the display order only when every column was named
// exactly once.
void ApplyColumnsText(QHeaderView* header, const QString& text) {
  const QStringList tokens = text.split(u';');
  const int count = header->count();
  QList<int> order;
  // At most one token per column is read. The walk stops at the first empty token (such as the one
  // after the final ";"), at an unreadable ID or at one out of range.
  for (int c = 0; c < count && c < tokens.size(); ++c) {
    const QString token = tokens[c].trimmed();
    if (token.isEmpty()) break;
    const qsizetype comma = token.indexOf(u',');
    bool ok = false;
    const int id = token.left(comma < 0 ? token.size() : comma).trimmed().toInt(&ok);
    if (!ok || id < 0 || id >= count) break;
    // A missing or unreadable width becomes 0, and the column still counts in the order.
    int width = comma < 0 ? 0 : token.mid(comma + 1).trimmed().toInt(&ok);
    if (!ok || width < 0) width = 0;
    header->resizeSection(id, std::min(width, kMaxColumnWidth));
    order.append(id);
  }
  if (order.size() != count) return;
  QList<bool> seen(count, false);
  for (int id : order) {
    if (seen[id]) return;
    seen[id] = true;
  }
  // Moving a section to an earlier position shifts only the columns after it, so the columns
  // already placed stay put. The next ID, distinct from those, always sits at `visual` or later.
  for (int visual = 0; visual < count; ++visual) {
    header->moveSection(header->visualIndex(order[visual]), visual);
  }
}

int HighestComboBit(int tag) {
  if (tag & kTagSelectedIndex) return kTagSelectedIndex;
  if (tag & kTagItems) return kTagItems;
  if (tag & kTagSelectedText) return kTagSelectedText;
  return 0;
}

// "Top", "alTop" and so on, in any case; empty for anything else.
QString AlignOf(const QWidget* w) {
  QString align = w->property("Align").toString().trimmed().toLower();
  if (align.startsWith(QLatin1String("al"))) align = align.mid(2);
  return align;
}

// A control whose state is kept: a positive "Tag" and a name, which with the window's name
// makes its value name.
struct StateControl {
  QWidget* widget;
  int tag;
  QString valueName;
};

QList<StateControl> StateControls(const QWidget* window) {
  QList<StateControl> controls;
  // findChildren searches all descendants. A missing Tag property reads as 0 and leaves the
  // control out.
  for (QWidget* c : window->findChildren<QWidget*>()) {
    const int tag = c->property("Tag").toInt();
    if (tag > 0 && !c->objectName().isEmpty()) {
      controls.append({c, tag, window->objectName() + u'/' + c->objectName()});
    }
  }
  return controls;
}

// The text of a plain-text or rich-text edit ("memo"); nothing for other controls.
std::optional<QString> MemoText(const QWidget* w) {
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return memo->toPlainText();
  if (auto* memo = qobject_cast<const QTextEdit*>(w)) return memo->toPlainText();
  return std::nullopt;
}

void SetMemoText(QWidget* w, const QString& text) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(text);
  if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->setPlainText(text);
}

}  // namespace

std::optional<TypedName> ParseTypedName(const QString& typedName) {
  // A name needs a type letter, a colon and at least one more character: "I:Main.PosX" gives 'I'
  // and "Main.PosX", while "I:" and "i:X" give nothing.
  if (typedName.size() <= 2 || typedName[1] != u':') return std::nullopt;
  const char16_t letter = typedName[0].unicode();
  if (letter != u'B' && letter != u'D' && letter != u'I' && letter != u'S') return std::nullopt;
  return TypedName{static_cast<char>(letter), typedName.mid(2)};
}

// The path is trimmed of separators at both ends, and the program's own key, matched ignoring
// case, becomes the root. "\Software\Corvell\Lumora\Recent\" gives "Recent", the own key alone
// gives an empty group, and other paths keep their parts joined by "/".
QString SettingsGroupForPath(const QString& registryPath) {
  QString path = registryPath;
  path.replace(u'/', u'\\');
  while (path.startsWith(u'\\'))
    path.remove(0, 1);
  while (path.endsWith(u'\\'))
    path.chop(1);
  const QString own = QStringLiteral("Software\\Corvell\\Lumora");
  if (path.compare(own, Qt::CaseInsensitive) == 0) return {};
  if (path.startsWith(own + u'\\', Qt::CaseInsensitive)) path.remove(0, own.size() + 1);
  path.replace(u'\\', u'/');
  return path;
}

TRegistrySave::TRegistrySave(QObject* owner) : QObject(owner) {
  OpenStore();
}

TRegistrySave::TRegistrySave(const QString& iniFile, QObject* owner)
    : QObject(owner), iniFile_(iniFile) {
  OpenStore();
}

TRegistrySave::~TRegistrySave() = default;

// When an INI file is set it is used whatever private_ says. Otherwise private_ picks the user or
// system scope of the native store.
void TRegistrySave::OpenStore() {
  if (!iniFile_.isEmpty()) {
    settings_ = std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
  } else {
    settings_ = std::make_unique<QSettings>(
        QSettings::NativeFormat, private_ ? QSettings::UserScope : QSettings::SystemScope,
        kOrganisation, kApplication);
  }
}

void TRegistrySave::SetPrivate(bool value) {
  if (value == private_) return;
  private_ = value;
  if (iniFile_.isEmpty()) OpenStore();
}

// Backslashes in the name become group separators under the group of path_. For example, path_
// "Software\Corvell\Lumora\Forms" with name "Main\PosX" gives "Forms/Main/PosX".
QString TRegistrySave::Key(const QString& name) const {
  const QString group = SettingsGroupForPath(path_);
  QString key = name;
  key.replace(u'\\', u'/');
  return group.isEmpty() ? key : group + u'/' + key;
}

// sync flushes pending writes so that an access error shows in status(). The writing methods call
// this after their setValue calls, so a failed write surfaces as std::runtime_error.
void TRegistrySave::CheckWritten() const {
  settings_->sync();
  if (settings_->status() == QSettings::AccessError) {
    throw std::runtime_error("Cannot write the settings \"" + settings_->fileName().toStdString() +
                             "\"");
  }
}

// Without a window, the parent is used only if it is a window itself. A window without an
// objectName gives nullptr, because every key is built from that name.
QWidget* TRegistrySave::Window(QWidget* window) const {
  if (window == nullptr) {
    window = qobject_cast<QWidget*>(parent());
    if (window == nullptr || !window->isWindow()) return nullptr;
  }
  return window->objectName().isEmpty() ? nullptr : window;
}

std::optional<RegistryValue> TRegistrySave::ReadValue(const QString& typedName,
                                                      qsizetype size) const {
  const auto typed = ParseTypedName(typedName);
  if (!typed) return std::nullopt;
  const QVariant v = settings_->value(Key(typed->name));
  if (!v.isValid()) return std::nullopt;
  switch (typed->type) {
    case 'B':
      if (const auto b = ToBool(v)) return *b;
      return std::nullopt;
    case 'I':
      if (const auto n = ToInt32(v)) return *n;
      return std::nullopt;
    case 'S':
      // Strings refuse byte arrays, which belong to 'D'. 'D' in turn needs a byte array of exactly
      // `size` bytes, so a size of 0 or less reads nothing.
      if (v.typeId() == QMetaType::QByteArray || !v.canConvert<QString>()) return std::nullopt;
      return v.toString();
    case 'D':
      if (v.typeId() != QMetaType::QByteArray || size <= 0 || v.toByteArray().size() != size) {
        return std::nullopt;
      }
      return v.toByteArray();
  }
  return std::nullopt;
}

void TRegistrySave::WriteValue(const RegistryValue& source, const QString& typedName) {
  const auto typed = ParseTypedName(typedName);
  // Nothing is written or synced when the name cannot be parsed or the value's kind does not fit
  // the type letter, such as a QString for "I:".
  if (!typed) return;
  QVariant v;
  if (typed->type == 'B' && std::holds_alternative<bool>(source)) {
    v = std::get<bool>(source);
  } else if (typed->type == 'I' && std::holds_alternative<qint32>(source)) {
    v = std::get<qint32>(source);
  } else if (typed->type == 'S' && std::holds_alternative<QString>(source)) {
    v = std::get<QString>(source);
  } else if (typed->type == 'D' && std::holds_alternative<QByteArray>(source)) {
    v = std::get<QByteArray>(source);
  } else {
    return;
  }
  settings_->setValue(Key(typed->name), v);
  CheckWritten();
}

qint32 TRegistrySave::ReadInteger(const QString& name) const {
  // The result is -1 when nothing is read, and the Load methods take that as no stored value.
  qint32 value = -1;
  ReadValue(value, QStringLiteral("I:") + name);
  return value;
}

void TRegistrySave::WriteInteger(qint32 value, const QString& name) {
  WriteValue(value, QStringLiteral("I:") + name);
}

void TRegistrySave::SaveFormPlacement(QWidget* window) {
  QWidget* w = Window(window);
  if (w == nullptr) return;
  const QString name = w->objectName();
  const Qt::WindowStates state = w->windowState();
  // Full screen is saved as maximized (2), and minimized (1) wins when both flags are set.
  int stateValue = 0;
  if (state & Qt::WindowMinimized) {
    stateValue = 1;
  } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    stateValue = 2;
  }
  // A maximized window keeps the size it returns to.
  QRect g = w->geometry();
  // This applies to the minimized state too. Without a valid normal geometry, the current geometry
  // is stored.
  if (stateValue != 0 && w->normalGeometry().isValid()) g = w->normalGeometry();
  // The index is -1 when the window's screen is not in the list, and LoadFormPlacement then skips
  // the screen check.
  const int monitor = static_cast<int>(QGuiApplication::screens().indexOf(w->screen()));
  const std::pair<const char*, int> values[] = {{".WindowState", stateValue},
                                                {".Monitor.MonitorNum", monitor},
                                                {".PosX", g.x()},
                                                {".PosY", g.y()},
                                                {".SizeX", g.width()},
                                                {".SizeY", g.height()}};
  for (const auto& [suffix, value] : values) {
    settings_->setValue(Key(name + QLatin1String(suffix)), value);
  }
  CheckWritten();
}

void TRegistrySave::LoadFormPlacement(QWidget* window) {
  QWidget* w = Window(window);
  if (w == nullptr) return;
  const QString name = w->objectName();
  const qint32 x = ReadInteger(name + QStringLiteral(".PosX"));
  const qint32 y = ReadInteger(name + QStringLiteral(".PosY"));
  const qint32 width = ReadInteger(name + QStringLiteral(".SizeX"));
  const qint32 height = ReadInteger(name + QStringLiteral(".SizeY"));
  const qint32 state = ReadInteger(name + QStringLiteral(".WindowState"));
  QRect g = w->geometry();
  // A stored position of -1 reads like a missing one, so a window saved at x = -1 keeps its
  // current x. Sizes apply only when positive, and other stored states leave the window state
  // alone.
  if (x != -1) g.moveLeft(x);
  if (y != -1) g.moveTop(y);
  if (width > 0) g.setWidth(width);
  if (height > 0) g.setHeight(height);
  w->setGeometry(g);
  const Qt::WindowStates plain =
      w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (state == 0) w->setWindowState(plain);
  if (state == 1) w->setWindowState(plain | Qt::WindowMinimized);
  if (state == 2) w->setWindowState(plain | Qt::WindowMaximized);

  const qint32 monitor = ReadInteger(name + QStringLiteral(".Monitor.MonitorNum"));
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (monitor < 0 || monitor >= screens.size()) return;
  const QRect screen = screens[monitor]->geometry();
  g = w->geometry();
  // Right and bottom edges are clamped before left and top, so a window larger than the screen
  // ends at the screen's top-left. For example, on a screen spanning 0 to 1919, a window at x 1800
  // with width 400 moves to x 1520.
  if (g.right() > screen.right()) g.moveRight(screen.right());
  if (g.bottom() > screen.bottom()) g.moveBottom(screen.bottom());
  if (g.left() < screen.left()) g.moveLeft(screen.left());
  if (g.top() < screen.top()) g.moveTop(screen.top());
  w->setGeometry(g);
}

void TRegistrySave::SaveFormState(QWidget* window) {
  QWidget* w = Window(window);
  if (w == nullptr) return;
  // Kinds of control are tried in order and only the first that fits is saved. An Align of top or
  // bottom also keeps the height, and left or right keeps the width.
  for (const auto& [c, tag, valueName] : StateControls(w)) {
    const QString key = Key(valueName);
    const QString align = AlignOf(c);
    if (align == QLatin1String("top") || align == QLatin1String("bottom")) {
      settings_->setValue(key + QStringLiteral(".Height"), c->height());
    } else if (align == QLatin1String("left") || align == QLatin1String("right")) {
      settings_->setValue(key + QStringLiteral(".Width"), c->width());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
      settings_->setValue(key, edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
      switch (HighestComboBit(tag)) {
        case kTagSelectedText:
          settings_->setValue(key, combo->currentText());
          break;
        case kTagItems: {
          QStringList items;
          for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
          // Each item ends with CR LF. The selected index is saved as an integer, and the other
          // combo values as text.
          settings_->setValue(key, JoinTerminated(items, QStringLiteral("\r\n")));
          break;
        }
        case kTagSelectedIndex:
          settings_->setValue(key, combo->currentIndex());
          break;
      }
    } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
      settings_->setValue(key, check->isChecked());
    } else if (const auto memo = MemoText(c)) {
      settings_->setValue(key, JoinTerminated(PlainLines(*memo), "~~"));
    } else if (QHeaderView* header = ColumnHeader(c); header && (tag & kTagColumns)) {
      settings_->setValue(key, ColumnsText(header));
    }
  }
  CheckWritten();
}

void TRegistrySave::LoadFormState(QWidget* window) {
  QWidget* w = Window(window);
  if (w == nullptr) return;
  for (const auto& [c, tag, typedName] : StateControls(w)) {
    // Negative or missing sizes are skipped. The height is set before the width, each keeping the
    // control's other side.
    if (const qint32 h = ReadInteger(typedName + QStringLiteral(".Height")); h >= 0) {
      c->resize(c->width(), h);
    }
    if (const qint32 width = ReadInteger(typedName + QStringLiteral(".Width")); width >= 0) {
      c->resize(width, c->height());
    }
    // The value is read as a string for every control. A combo box saved by index and a check box
    // use the integer and bool reads below instead.
    const auto stored = ReadValue(QStringLiteral("S:") + typedName);
    const bool hasText = stored.has_value();
    QString text = hasText ? std::get<QString>(*stored) : QString();
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
      if (hasText) edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
      switch (HighestComboBit(tag)) {
        case kTagItems:
          if (!hasText) break;
          combo->clear();
          combo->addItems(SplitLines(text));
          break;
        case kTagSelectedIndex:
          if (const auto index = ReadValue(QStringLiteral("I:") + typedName)) {
            const qint32 i = std::get<qint32>(*index);
            combo->setCurrentIndex(i >= 0 && i < combo->count() ? i : -1);
          }
          break;
        case kTagSelectedText:
          // MatchFixedString compares the whole text ignoring case. A text that is not found gives
          // -1, which clears the selection.
          if (hasText) combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
          break;
      }
    } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
      bool checked = check->isChecked();
      ReadValue(checked, QStringLiteral("B:") + typedName);
      check->setChecked(checked);
    } else if (MemoText(c)) {
      // "~~" becomes CR LF again before the text is split, and the lines are joined with "\n" for
      // the edit.
      if (hasText) SetMemoText(c, SplitLines(text.replace("~~", "\r\n")).join(u'\n'));
    } else if (QHeaderView* header = ColumnHeader(c); header && hasText) {
      // Unlike saving, loading does not check the kTagColumns bit.
      ApplyColumnsText(header, text);
    }
  }
}

}  // namespace lumora::i18n

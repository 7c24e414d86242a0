// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/FormTranslation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <array>
#include <functional>
#include <limits>
#include <utility>

namespace lumora::i18n {
namespace {

// An item number beyond this is taken for damage, not for a list to grow to.
constexpr qsizetype kMaxListItems = 4096;

using Setter = std::function<void(const QString&)>;

bool SameName(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Drops trailing spaces and control characters, such as the "\r" of a line ending, and keeps
// leading ones.
QString TrimRight(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && s[end - 1].unicode() <= u' ')
    --end;
  return s.left(end);
}

// Popups, tool tips and the desktop are top-level but not forms.
bool IsForm(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// The objects below `parent` in tree order, without entering other forms.
void CollectComponents(const QObject* parent, QList<QObject*>& out) {
  // Depth-first in child order; a child form is skipped with its whole subtree, so its components
  // are translated with that form.
  for (QObject* child : parent->children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && IsForm(w)) continue;
    out.append(child);
    CollectComponents(child, out);
  }
}

// Surrounding spaces are allowed; "12" and " 12 " pass, while "12px" or a value outside [min, max]
// gives nothing.
std::optional<qint64> ParseNumber(const QString& text, qint64 min, qint64 max) {
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  if (!ok || n < min || n > max) return std::nullopt;
  return n;
}

// --- captions --------------------------------------------------------------------------------

struct Caption {
  // Both functions keep raw pointers to the object, so a Caption must not outlive it.
  std::function<QString()> get;
  Setter set;
};

// `property` is kept as a pointer and must outlive the Caption; callers pass string literals.
Caption PropertyCaption(QObject* obj, const char* property) {
  return {[obj, property] { return obj->property(property).toString(); },
          [obj, property](const QString& v) { obj->setProperty(property, v); }};
}

// What a caption is in Qt: a button's, label's or action's text, a group box's or menu's title,
// a tab page's tab text, a window's title. Input widgets have no caption.
std::optional<Caption> CaptionOf(QObject* obj) {
  if (qobject_cast<QAbstractButton*>(obj) || qobject_cast<QLabel*>(obj) ||
      qobject_cast<QAction*>(obj)) {
    return PropertyCaption(obj, "text");
  }
  if (qobject_cast<QGroupBox*>(obj) || qobject_cast<QMenu*>(obj)) {
    return PropertyCaption(obj, "title");
  }
  auto* widget = qobject_cast<QWidget*>(obj);
  if (widget == nullptr) return std::nullopt;
  // QTabWidget holds its pages in a QStackedWidget, so a page's parent is that stack and the
  // stack's parent is the tab widget; indexOf is looked up on each call, so a moved tab keeps its
  // caption.
  if (auto* stack = qobject_cast<QStackedWidget*>(widget->parent())) {
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parent())) {
      return Caption{
          [tabs, widget] { return tabs->tabText(tabs->indexOf(widget)); },
          [tabs, widget](const QString& v) { tabs->setTabText(tabs->indexOf(widget), v); }};
    }
  }
  if (widget->isWindow() || qobject_cast<QDockWidget*>(widget)) {
    return PropertyCaption(obj, "windowTitle");
  }
  return std::nullopt;
}

// --- typed property writes -------------------------------------------------------------------

// The value converted to a property's type: strings as they are, integers read as colours,
// colours from 0x00BBGGRR values. Nothing for other types.
std::optional<QVariant> ConvertValue(QMetaType type, const QString& value) {
  // Integer properties accept everything ParseColorValue does, which includes plain decimal
  // numbers; UInt gets a quint32 so that 0x80000005 keeps its value instead of going negative.
  switch (type.id()) {
    case QMetaType::QString:
      return QVariant(value);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      const auto color = ParseColorValue(value);
      if (!color) return std::nullopt;
      QVariant v(type.id() == QMetaType::UInt ? QVariant(static_cast<quint32>(*color))
                                              : QVariant(*color));
      if (!v.convert(type)) return std::nullopt;
      return v;
    }
    case QMetaType::QColor: {
      const auto color = ParseColorValue(value);
      // A set high byte marks a system colour, clNone or clDefault, none of which has RGB values;
      // clRed, 0x0000FF, becomes QColor(255, 0, 0).
      if (!color || (*color & 0xFF000000) != 0) return std::nullopt;  // system colours, none
      return QColor(*color & 0xFF, (*color >> 8) & 0xFF, (*color >> 16) & 0xFF);
    }
    default:
      return std::nullopt;
  }
}

// The first case-insensitive match by property index, so a base class's property is found before a
// subclass's.
std::optional<QMetaProperty> FindMetaProperty(const QObject* obj, QStringView name) {
  const QMetaObject* meta = obj->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (SameName(QString::fromLatin1(p.name()), name)) return p;
  }
  return std::nullopt;
}

std::optional<QByteArray> FindDynamicProperty(const QObject* obj, QStringView name) {
  for (const QByteArray& p : obj->dynamicPropertyNames()) {
    if (SameName(QString::fromUtf8(p), name)) return p;
  }
  return std::nullopt;
}

// A declared property takes precedence over a dynamic one, and a read-only declared property gives
// nothing; the setter quietly skips a value that cannot be converted.
std::optional<Setter> PlainPropertySetter(QObject* obj, QStringView name) {
  if (const auto p = FindMetaProperty(obj, name)) {
    if (!p->isWritable()) return std::nullopt;
    return Setter([obj, p = *p](const QString& value) {
      if (const auto v = ConvertValue(p.metaType(), value)) p.write(obj, *v);
    });
  }
  if (const auto p = FindDynamicProperty(obj, name)) {
    return Setter([obj, p = *p](const QString& value) {
      // The dynamic property's type is read at each call, from the value it holds then.
      if (const auto v = ConvertValue(obj->property(p).metaType(), value)) {
        obj->setProperty(p.constData(), *v);
      }
    });
  }
  return std::nullopt;
}

// A property by its name, or by the name the language files use for its part.
std::optional<Setter> PropertySetter(QObject* obj, QStringView name) {
  // The exact name comes first, so a real property wins over the aliases below: Hint becomes
  // toolTip, Text becomes a text edit's plainText, and Caption, Title or Text fall back to the
  // caption.
  if (auto setter = PlainPropertySetter(obj, name)) return setter;
  if (SameName(name, u"Hint")) return PlainPropertySetter(obj, u"toolTip");
  if (SameName(name, u"Text")) {
    if (auto setter = PlainPropertySetter(obj, u"plainText")) return setter;
  }
  if (SameName(name, u"Caption") || SameName(name, u"Title") || SameName(name, u"Text")) {
    if (auto caption = CaptionOf(obj)) return caption->set;
  }
  return std::nullopt;
}

// --- string lists and collections ------------------------------------------------------------

using ListItemSetter = std::function<void(qsizetype, const QString&)>;

QStringList PlainLines(const QString& text) {
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

template <typename Edit>
ListItemSetter LinesSetter(Edit* edit) {
  return [edit](qsizetype n, const QString& value) {
    QStringList lines = PlainLines(edit->toPlainText());
    while (lines.size() <= n)
      lines.append(QString());
    lines[n] = value;
    edit->setPlainText(lines.join(u'\n'));
  };
}

std::optional<ListItemSetter> StringListOf(QObject* obj, QStringView name) {
  if (SameName(name, u"Items")) {
    if (auto* combo = qobject_cast<QComboBox*>(obj)) {
      return ListItemSetter([combo](qsizetype n, const QString& value) {
        // The combo box is padded with empty items up to index n.
        while (combo->count() <= n)
          combo->addItem(QString());
        combo->setItemText(static_cast<int>(n), value);
      });
    }
    if (auto* list = qobject_cast<QListWidget*>(obj)) {
      return ListItemSetter([list](qsizetype n, const QString& value) {
        while (list->count() <= n)
          list->addItem(QString());
        list->item(static_cast<int>(n))->setText(value);
      });
    }
  }
  if (SameName(name, u"Lines")) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(obj)) return LinesSetter(edit);
    if (auto* edit = qobject_cast<QTextEdit*>(obj)) return LinesSetter(edit);
  }
  if (SameName(name, u"Tabs")) {  // tabs need pages, so only existing ones are renamed
    QTabBar* bar = qobject_cast<QTabBar*>(obj);
    if (auto* tabs = qobject_cast<QTabWidget*>(obj)) bar = tabs->tabBar();
    if (bar != nullptr) {
      return ListItemSetter([bar](qsizetype n, const QString& value) {
        // An index beyond the existing tabs is ignored.
        if (n < bar->count()) bar->setTabText(static_cast<int>(n), value);
      });
    }
  }
  const auto listProperty = [obj](auto key) -> std::optional<ListItemSetter> {
    // Only a property that holds a QStringList right now is treated as a list.
    if (obj->property(key).metaType().id() != QMetaType::QStringList) return std::nullopt;
    return ListItemSetter([obj, key](qsizetype n, const QString& value) {
      QStringList items = obj->property(key).toStringList();
      while (items.size() <= n)
        items.append(QString());
      items[n] = value;
      obj->setProperty(key, items);
    });
  };
  if (const auto p = FindMetaProperty(obj, name); p && p->isWritable()) {
    return listProperty(p->name());
  }
  if (const auto p = FindDynamicProperty(obj, name)) return listProperty(p->constData());
  return std::nullopt;
}

QHeaderView* ColumnHeader(QObject* obj) {
  // Tree views have one header; table views use their horizontal header for columns.
  if (auto* tree = qobject_cast<QTreeView*>(obj)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(obj)) return table->horizontalHeader();
  return nullptr;
}

// A property of column `column` of a view: "Caption" or "Text" (the header text), "Hint" (its
// tool tip), "Width".
std::optional<Setter> ColumnSetter(QHeaderView* header, int column, QStringView name) {
  const auto headerData = [header, column](int role) {
    return Setter([header, column, role](const QString& value) {
      // A view with no model has no header data, so nothing is set.
      if (header->model() != nullptr) {
        header->model()->setHeaderData(column, Qt::Horizontal, value, role);
      }
    });
  };
  if (SameName(name, u"Caption") || SameName(name, u"Text")) return headerData(Qt::DisplayRole);
  if (SameName(name, u"Hint")) return headerData(Qt::ToolTipRole);
  if (SameName(name, u"Width")) {
    return Setter([header, column](const QString& value) {
      // Widths from 0 to 1,048,576 pixels; anything else is ignored.
      if (const auto width = ParseNumber(value, 0, 1 << 20)) {
        header->resizeSection(column, static_cast<int>(*width));
      }
    });
  }
  return std::nullopt;
}

std::optional<Setter> FontSetter(QWidget* widget, QStringView name) {
  if (SameName(name, u"Name")) {
    return Setter([widget](const QString& value) {
      QFont font = widget->font();
      font.setFamily(value);
      widget->setFont(font);
    });
  }
  if (SameName(name, u"Size")) {
    return Setter([widget](const QString& value) {
      // Point sizes from 1 to 1000; anything else is ignored.
      if (const auto size = ParseNumber(value, 1, 1000)) {
        QFont font = widget->font();
        font.setPointSize(static_cast<int>(*size));
        widget->setFont(font);
      }
    });
  }
  return std::nullopt;
}

// Walks segments[i..] from `obj` to the property they name.
std::optional<Setter> Resolve(QObject* obj, const QStringList& segments, qsizetype i) {
  // Each segment is a string list, which takes the next segment as its index; Columns, which takes
  // an index and a property; Font, which takes a property; the final property; or an object-valued
  // property that leads on. E.g. "ListBox1.Items.3" reaches Items at i = 1, and the setter writes
  // item 3.
  for (; i < segments.size(); ++i) {
    const QString& segment = segments[i];
    const bool last = i + 1 == segments.size();
    if (auto list = StringListOf(obj, segment)) {
      // A list named without an index sets nothing.
      if (last) return std::nullopt;
      const auto n = ParseNumber(segments[i + 1], 0, kMaxListItems - 1);
      if (!n) return std::nullopt;
      // Segments after the index are not examined.
      return Setter([list = std::move(*list), n = *n](const QString& v) { list(n, v); });
    }
    if (QHeaderView* header = ColumnHeader(obj); header && SameName(segment, u"Columns")) {
      // Exactly three segments from here on: "Columns", the column and its property, as in
      // "Tree.Columns.1.Width".
      if (i + 3 != segments.size() || header->model() == nullptr) return std::nullopt;
      // Only existing columns count; with no columns the range is empty and nothing matches.
      const auto id = ParseNumber(segments[i + 1], 0, header->model()->columnCount() - 1);
      if (!id) return std::nullopt;
      return ColumnSetter(header, static_cast<int>(*id), segments[i + 2]);
    }
    if (auto* widget = qobject_cast<QWidget*>(obj); widget && SameName(segment, u"Font")) {
      if (i + 2 != segments.size()) return std::nullopt;
      return FontSetter(widget, segments[i + 1]);
    }
    if (last) return PropertySetter(obj, segment);
    // A property that holds an object leads on to that object.
    const auto p = FindMetaProperty(obj, segment);
    if (!p || !(p->metaType().flags() & QMetaType::PointerToQObject)) return std::nullopt;
    obj = p->read(obj).value<QObject*>();
    if (obj == nullptr) return std::nullopt;
  }
  // Reached when the key held only a component name, so the loop never ran.
  return std::nullopt;  // the path named an object, not a property
}

struct NamedColor {
  const char* name;
  quint32 value;
};

// Colour names as language files write them: 0x00BBGGRR values, and the system colours as
// 0x80000000 plus the system's colour index.
constexpr std::array<NamedColor, 47> kColorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
}};

}  // namespace

// Colour names are tried first, case-insensitively; then "$" or "0x" hex of at most eight digits,
// kept as a bit pattern so "$80000005" becomes negative; then a decimal int32. "clRed" and
// "$0000FF" both give 255.
std::optional<qint32> ParseColorValue(const QString& text) {
  const QString t = text.trimmed();
  for (const NamedColor& c : kColorNames) {
    if (SameName(t, QString::fromLatin1(c.name))) return static_cast<qint32>(c.value);
  }
  QStringView digits;
  if (t.startsWith(u'$')) {
    digits = QStringView(t).mid(1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    digits = QStringView(t).mid(2);
  }
  bool ok = false;
  if (!digits.isNull()) {
    // A bare "$" or "0x", or more than eight hex digits, is refused.
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    const quint32 pattern = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<qint32>(pattern);
  }
  const auto n =
      ParseNumber(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  if (!n) return std::nullopt;
  return static_cast<qint32>(*n);
}

QList<QWidget*> ApplicationForms() {
  QList<QWidget*> forms;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (IsForm(w)) forms.append(w);
  }
  return forms;
}

void ApplyFormEntries(QWidget* form, const QList<TabEntry>& entries) {
  QList<QObject*> components;
  CollectComponents(form, components);
  QHash<QString, QObject*> byName;  // of equal names, the first in tree order
  for (QObject* c : components) {
    // Names are case-folded, so keys find components whatever their case.
    const QString name = c->objectName().toCaseFolded();
    if (!name.isEmpty() && !byName.contains(name)) byName.insert(name, c);
  }

  for (const TabEntry& entry : entries) {
    const QStringList segments = TrimRight(entry.key).split(u'.');
    // A key that starts with "." (empty first segment), such as ".Caption", addresses the form
    // itself.
    QObject* component = segments[0].isEmpty() ? form : byName.value(segments[0].toCaseFolded());
    if (component == nullptr) continue;
    auto* combo = qobject_cast<QComboBox*>(component);
    // The blocker does nothing for a null pointer. For a combo box it keeps its signals quiet
    // while its items change, and the selection is restored afterwards, since adding the first
    // item to an empty combo box selects it.
    const QSignalBlocker quiet(combo);
    const int selected = combo != nullptr ? combo->currentIndex() : -1;
    // Entries that name no settable property are skipped.
    if (const auto setter = Resolve(component, segments, 1)) (*setter)(entry.value);
    if (combo != nullptr && combo->currentIndex() != selected) combo->setCurrentIndex(selected);
  }
}

void ApplyCaptionTranslations(QWidget* form, const QHash<QString, QString>& translations) {
  if (translations.isEmpty()) return;
  QList<QObject*> components;
  CollectComponents(form, components);
  for (QObject* component : components) {
    const auto caption = CaptionOf(component);
    if (!caption) continue;
    QString text = caption->get();
    // The '&' mnemonic marks are removed before lookup, so "&Open" matches the key "open"; the
    // translation is set as given, so its own '&' picks the shortcut.
    text.remove(u'&');
    if (text.isEmpty()) continue;
    const QString translated = translations.value(text.toCaseFolded());
    // An entry that is missing or empty leaves the caption unchanged.
    if (!translated.isEmpty()) caption->set(translated);
  }
}

}  // namespace lumora::i18n

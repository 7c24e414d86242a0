// SPDX-License-Identifier: GPL-3.0-or-later
// Saved settings and window state on top of QSettings.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

class QSettings;
class QWidget;

namespace lumora::i18n {

// A typed value name: one letter, a colon, the value's name ("I:Cache"). The letter selects the
// type: 'B' Boolean, 'D' binary block, 'I' 32-bit integer, 'S' string. Names of two characters or
// less, without the colon in second place or with another letter select nothing.
struct TypedName {
  char type;
  QString name;
};
std::optional<TypedName> ParseTypedName(const QString& typedName);

using RegistryValue = std::variant<bool, qint32, QString, QByteArray>;

// The settings group that stands for a registry key path: the program's own prefix
// "Software\Corvell\Lumora\" is dropped (the store is already the program's own) and the
// remaining backslashes become group separators: "Software\Corvell\Lumora\Settings" gives
// "Settings".
QString SettingsGroupForPath(const QString& registryPath);

// Keeps single typed values, window placement and the state of some controls of a window under
// one key, `Path`. The main window owns one; other windows use it for their values too.
// A slash or backslash in a value name separates groups, as in a key path.
class TRegistrySave : public QObject {
 public:
  // The user's settings of organisation "Corvell", application "Lumora", in Qt's native store.
  explicit TRegistrySave(QObject* owner = nullptr);
  // The settings kept in the INI file `iniFile` instead (tests, portable set-ups).
  TRegistrySave(const QString& iniFile, QObject* owner);
  ~TRegistrySave() override;

  // true: the user's settings; false: the machine-wide ones (read-only for most users). Without
  // effect for an INI file.
  bool Private() const { return private_; }
  void SetPrivate(bool value);

  // The key path the values live under, such as "Software\Corvell\Lumora\Settings".
  const QString& Path() const { return path_; }
  void SetPath(const QString& value) { path_ = value; }

  // The stored value of a typed name, of the type its letter selects; nothing when the name
  // selects nothing, the value is missing, or it cannot be read as that type. A "D:" block is
  // returned only when it holds exactly `size` bytes.
  std::optional<RegistryValue> ReadValue(const QString& typedName, qsizetype size = 0) const;
  // Sets `target` from the stored value when there is one of target's type; else leaves it.
  template <typename T>
  void ReadValue(T& target, const QString& typedName, qsizetype size = 0) const {
    if (const auto value = ReadValue(typedName, size)) {
      if (const T* v = std::get_if<T>(&*value)) target = *v;
    }
  }

  // Writes `source` under a typed name whose letter matches its type; a name that selects
  // nothing or another type writes nothing. Throws std::runtime_error when the store cannot be
  // written.
  void WriteValue(const RegistryValue& source, const QString& typedName);

  // The integer `name`, or -1 when it is missing.
  qint32 ReadInteger(const QString& name) const;
  void WriteInteger(qint32 value, const QString& name);

  // Placement of a window under its objectName + ".WindowState" (0 normal, 1 minimized,
  // 2 maximized), ".Monitor.MonitorNum" (index among the screens), ".PosX", ".PosY", ".SizeX",
  // ".SizeY" (its normal geometry, frame excluded). Loading applies each value that is not -1,
  // then moves the window wholly onto the stored screen when that screen exists, its size kept.
  // A null window means the owner, when that is a window; otherwise, and for windows without an
  // objectName, nothing happens.
  void SaveFormPlacement(QWidget* window = nullptr);
  void LoadFormPlacement(QWidget* window = nullptr);

  // State of the window's controls with a positive dynamic property "Tag", each under its
  // objectName in the group Path + "\" + the window's objectName: a line edit's text; a combo
  // box's selected text (Tag bit 0x01), items (0x02) or selected index (0x04); a check box's
  // state; a plain-text edit's lines, each ended by "~~"; a tree or table view's columns in
  // display order as "id,width;" (Tag bit 0x01). A control with the dynamic property "Align"
  // ("Top", "Bottom", "Left", "Right") also keeps its height or width under name + ".Height" or
  // ".Width". A combo box with several bits keeps what its highest bit names: the bits share one
  // value.
  void SaveFormState(QWidget* window = nullptr);
  void LoadFormState(QWidget* window = nullptr);

 private:
  void OpenStore();
  void CheckWritten() const;
  QString Key(const QString& name) const;
  QWidget* Window(QWidget* window) const;

  bool private_ = true;
  QString path_;
  QString iniFile_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace lumora::i18n

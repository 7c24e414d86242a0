// SPDX-License-Identifier: GPL-3.0-or-later
// Setting widget properties from language-file entries: property paths and caption translations.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "i18n/TabFile.h"

class QObject;
class QWidget;

namespace lumora::i18n {

// Applies the entries of a form's section to the form. Each key is a dot-separated path: the
// first segment names a descendant of the form by objectName (case-insensitive; empty = the form
// itself), the others name properties, walked one by one:
//  - a property of the current object, matched case-insensitively among its meta-object and
//    dynamic properties; "Caption", "Hint", "Title", "Text" and "Filter" also reach the Qt
//    property that plays that part (text, title or window title; tool tip; ...);
//  - a string list ("Items" of a combo box or list widget, "Lines" of a text edit, any
//    QStringList property) takes an item number N next: the list is extended with empty items to
//    more than N items and item N set;
//  - a collection ("Columns" of a tree or table view, "Tabs" of a tab widget) takes an item ID
//    (the column or tab index) next, then a property of that item ("Caption"/"Text", "Hint",
//    "Width");
//  - "Font" is followed by "Name" or "Size".
// The walk ends on a property: a string property takes the value, an integer property the value
// read as a colour (ParseColorValue), other kinds nothing. Paths naming what does not exist are
// skipped. A combo box keeps its selected index, and translating emits no signals of it.
// Values are taken as they are: the caller expands "~~" and "~`".
void ApplyFormEntries(QWidget* form, const QList<TabEntry>& entries);

// Translates captions: every descendant of `form` that has a caption (button, label, group box,
// menu, action, tab page) and whose caption, without its "&" marks, is a key of `translations`
// (folded to lower case) with a non-empty value gets that value. Other windows below the form
// are left to their own turn.
void ApplyCaptionTranslations(QWidget* form, const QHash<QString, QString>& translations);

// The windows of the application that count as forms: top-level widgets that are neither pop-ups
// nor tool tips.
QList<QWidget*> ApplicationForms();

// A colour from a language file or a property value: a colour name such as clRed or clBtnFace
// (case-insensitive), a decimal number in the 32-bit signed range, or a hexadecimal number with
// "$" or "0x" (up to 8 digits, read as the 32-bit pattern). Nothing for anything else.
std::optional<qint32> ParseColorValue(const QString& text);

}  // namespace lumora::i18n

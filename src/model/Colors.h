// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include "core/Bitmap24.h"

namespace lumora::model {

// High byte of a system colour: 0x80000000 plus the index of a desktop colour (8 = window text).
constexpr core::Color kSystemColorFlag = 0x80000000u;
constexpr core::Color kWindowTextColor = kSystemColorFlag | 8;

// The plain 0x00BBGGRR value of a colour. System colours take the values of the standard light
// desktop scheme (window text black, window white, button face light grey ...), not the current
// theme's, so a card or thumbnail looks the same on every desktop; unknown indexes and other
// values with a high byte give black.
core::Color ResolveColor(core::Color color);

// ResolveColor as a QColor.
QColor ToQColor(core::Color color);

}  // namespace lumora::model

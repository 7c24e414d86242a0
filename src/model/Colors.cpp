// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Colors.h"

#include <array>

namespace lumora::model {

core::Color ResolveColor(core::Color color) {
  using core::MakeColor;
  // The desktop colours by index, as the standard light scheme sets them.
  static constexpr std::array<core::Color, 25> kSystem = {
      MakeColor(200, 200, 200),  // scroll bar
      MakeColor(0, 0, 0),        // desktop
      MakeColor(153, 180, 209),  // active caption
      MakeColor(191, 205, 219),  // inactive caption
      MakeColor(240, 240, 240),  // menu
      MakeColor(255, 255, 255),  // window
      MakeColor(100, 100, 100),  // window frame
      MakeColor(0, 0, 0),        // menu text
      MakeColor(0, 0, 0),        // window text
      MakeColor(0, 0, 0),        // caption text
      MakeColor(180, 180, 180),  // active border
      MakeColor(244, 247, 252),  // inactive border
      MakeColor(171, 171, 171),  // application workspace
      MakeColor(0, 120, 215),    // highlight
      MakeColor(255, 255, 255),  // highlighted text
      MakeColor(240, 240, 240),  // button face
      MakeColor(160, 160, 160),  // button shadow
      MakeColor(109, 109, 109),  // grey text
      MakeColor(0, 0, 0),        // button text
      MakeColor(0, 0, 0),        // inactive caption text
      MakeColor(255, 255, 255),  // button highlight
      MakeColor(105, 105, 105),  // 3D dark shadow
      MakeColor(227, 227, 227),  // 3D light
      MakeColor(0, 0, 0),        // tool tip text
      MakeColor(255, 255, 225),  // tool tip background
  };
  if ((color & 0xFF000000u) == 0) return color;
  if ((color & 0xFF000000u) == kSystemColorFlag) {
    const core::Color index = color & 0x00FFFFFFu;
    if (index < kSystem.size()) return kSystem[index];
  }
  return 0;
}

QColor ToQColor(core::Color color) {
  const core::Color c = ResolveColor(color);
  return QColor(core::RedOf(c), core::GreenOf(c), core::BlueOf(c));
}

}  // namespace lumora::model

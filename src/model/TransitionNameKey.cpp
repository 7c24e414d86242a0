// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TransitionNameKey.h"

#include <array>

#include "i18n/LanguageKeys.h"

namespace lumora::model {

std::string_view TransitionNameKey(int code) {
  // The codes of the transition lists, in the order of their name keys at the start of the
  // language keys. The transitions layer's catalogue holds the same table; this one serves the
  // model's hints until the model links that layer.
  static constexpr std::array<int, i18n::kTransitionNameCount> kCodes = {
      255, 0,  1,  23, 2,  24, 3,  4,  5,  27, 6,  21, 7,  8, 9,
      10,  26, 11, 12, 25, 13, 14, 15, 16, 17, 18, 19, 20, 22};
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (kCodes[i] == code) return i18n::kStringKeys[i].key;
  }
  return {};
}

}  // namespace lumora::model

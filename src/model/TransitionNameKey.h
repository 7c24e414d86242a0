// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace lumora::model {

// The language-file key naming transition `code` ("None" for 255, "Random" for 0, the effect's
// own key for 1..27); empty for a code the catalogue does not know.
std::string_view TransitionNameKey(int code);

}  // namespace lumora::model

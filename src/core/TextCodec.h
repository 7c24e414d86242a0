// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace lumora::core {

bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined map to the C1
// controls of the same number, as Windows itself does.
std::string Windows1252ToUtf8(std::string_view bytes);

// Text stored by this program (UTF-8) or by its Windows ancestors (the ANSI code page, taken as
// Windows-1252): valid UTF-8 is kept, anything else is read as Windows-1252.
std::string DecodeStoredText(std::string_view bytes);

}  // namespace lumora::core

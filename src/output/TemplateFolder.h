// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora::output {

// The folder of the HTML templates that ship with the program, where the template chooser
// starts until the user picks another: "Templates" in the running program's own folder when it
// is there (a build tree, or a copy unpacked in one folder), else "../share/lumora/Templates"
// from that folder (an installed program: /usr/bin/lumora finds /usr/share/lumora/Templates).
// When neither exists, the installed place.
QString DefaultTemplateFolder();

}  // namespace lumora::output

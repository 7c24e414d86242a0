// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lumora::core {

// The system's temporary folder: $TMPDIR when set, else /tmp.
std::string SystemTempFolder();

// The private folder `name` + "-" + the user id inside the system's temporary folder, created
// with mode 0700 when missing. /tmp is shared between users, so an existing folder is used only
// when it is a real folder (not a link) owned by this user; its mode is then tightened to 0700.
// Anything else throws std::runtime_error with a message for the user.
std::string UserTempFolder(const std::string& name);

// The program's working folder for prepared pictures and frame files: UserTempFolder("Lumora").
std::string TempFolder();

// A fresh path in UserTempFolder(`subFolder`) for a file that does not exist yet. The name is
// the first three characters of `extension`, a unique part, ".TMP" and `extension`, so with
// ".bmp" names look like ".bmA1b2C3.TMP.bmp". The name is reserved by creating the file
// exclusively, then the file is removed, as callers create it themselves; the folder being
// private to the user keeps that safe. Throws std::runtime_error when no name can be made.
std::string MakeTempFileName(const std::string& extension, const std::string& subFolder = "Lumora");

// The folder a full project's embedded files are unpacked into: the per-user cache folder
// ($XDG_CACHE_HOME, else ~/.cache) + "/Lumora/TempLMLFiles", created private (0700) when missing
// and checked like UserTempFolder. Throws std::runtime_error when it cannot be used.
std::string ExtractionFolder();

// Removes everything inside ExtractionFolder() (links themselves, not what they point to) and
// leaves the folder there, empty. The main window and the command line call it at start, before
// every project load and at exit.
void EmptyExtractionFolder();

}  // namespace lumora::core

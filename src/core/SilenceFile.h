// SPDX-License-Identifier: GPL-3.0-or-later
// The short silent wave file that stands in as the music of a show without music.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::core {

inline constexpr std::string_view kSilenceFileName = "silence.wav";

// The file's bytes: a PCM wave file, 2 channels, 44100 Hz, 16 bits, with a "fact" chunk and 686
// frames of silence; 2,802 bytes in all.
std::vector<std::uint8_t> SilenceWaveBytes();

// TempFolder() + "/silence.wav".
std::string SilenceFilePath();

// Writes the silence file into the temporary folder, replacing it, and returns its path. The
// main window and the command line call it at start. Throws std::runtime_error on failure.
std::string WriteSilenceFile();

// Whether the file-name part of `path` (after the last "/" or "\") is "silence.wav", compared
// without regard to ASCII case: the mark of the stand-in music in a full project.
bool IsSilenceFileName(std::string_view path);

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SilenceFile.h"

#include <algorithm>
#include <cctype>

#include "core/FileIo.h"
#include "core/Stream.h"
#include "core/TempFiles.h"

namespace lumora::core {
namespace {

constexpr std::int32_t kChannels = 2;
constexpr std::int32_t kSampleRate = 44100;
constexpr std::int32_t kBitsPerSample = 16;
// At 44100 frames a second, 686 frames last about 15.6 ms.
constexpr std::int32_t kFrames = 686;

// Writes only the four characters of the tag, not the literal's terminating zero, so every tag
// takes exactly four bytes.
void WriteTag(OutputStream& s, const char (&tag)[5]) {
  s.Write(tag, 4);
}

}  // namespace

std::vector<std::uint8_t> SilenceWaveBytes() {
  // Bytes per frame: 2 channels × 16 bits / 8 = 4.
  constexpr std::int32_t blockAlign = kChannels * kBitsPerSample / 8;
  // 686 frames × 4 bytes = 2,744 bytes of samples.
  constexpr std::int32_t dataSize = kFrames * blockAlign;
  // A format chunk of 18 bytes (with its empty extension size) goes with a "fact" chunk.
  constexpr std::int32_t fmtSize = 18, factSize = 4;
  // The RIFF size counts everything after its own field: "WAVE" (4), then each chunk's 8-byte
  // header and body: 4 + 26 + 12 + 2,752 = 2,794, so with the leading "RIFF" and this field the
  // file is 2,802 bytes.
  constexpr std::int32_t riffSize = 4 + (8 + fmtSize) + (8 + factSize) + (8 + dataSize);

  MemoryOutputStream s;
  WriteTag(s, "RIFF");
  WriteInt32(s, riffSize);
  WriteTag(s, "WAVE");
  WriteTag(s, "fmt ");
  WriteInt32(s, fmtSize);
  // Format tag 1 (PCM) as a little-endian 16-bit value; the byte arrays here spell out the 16-bit
  // fields by hand.
  const std::uint8_t pcm[2] = {1, 0};
  s.Write(pcm, 2);
  const std::uint8_t channels[2] = {kChannels, 0};
  s.Write(channels, 2);
  WriteInt32(s, kSampleRate);
  // The byte rate: 44100 × 4 = 176,400 bytes a second.
  WriteInt32(s, kSampleRate * blockAlign);
  const std::uint8_t alignAndBits[4] = {blockAlign, 0, kBitsPerSample, 0};
  s.Write(alignAndBits, 4);
  const std::uint8_t noExtension[2] = {0, 0};
  s.Write(noExtension, 2);
  WriteTag(s, "fact");
  WriteInt32(s, factSize);
  WriteInt32(s, kFrames);
  WriteTag(s, "data");
  WriteInt32(s, dataSize);
  // A 16-bit signed sample of zero is silence.
  const std::vector<std::uint8_t> silence(dataSize, 0);
  s.Write(silence.data(), silence.size());
  return s.TakeBytes();
}

std::string SilenceFilePath() {
  return TempFolder() + "/" + std::string(kSilenceFileName);
}

std::string WriteSilenceFile() {
  const std::string path = SilenceFilePath();
  WriteFileBytes(path, SilenceWaveBytes());
  return path;
}

bool IsSilenceFileName(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  // The four-iterator std::equal also requires equal lengths, so "xsilence.wav" or
  // "silence.wav.bak" does not match; the casts to unsigned char keep std::tolower defined for
  // bytes above 0x7F.
  return std::equal(name.begin(), name.end(), kSilenceFileName.begin(), kSilenceFileName.end(),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace lumora::core

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <span>

#include "core/FileIo.h"
#include "core/SilenceFile.h"
#include "core/Stream.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

TEST(SilenceFile, IsAStereoWaveOf686SilentFramesWithAFactChunk) {
  const std::vector<std::uint8_t> wave = SilenceWaveBytes();
  // 58 header bytes plus 686 frames of 4 bytes (2744) make 2802. The RIFF size at offset 4
  // excludes its own first 8 bytes, giving 2794.
  ASSERT_EQ(wave.size(), 2802u);
  const auto tag = [&](std::size_t at) {
    return std::string(reinterpret_cast<const char*>(wave.data() + at), 4);
  };
  // Reads 16 bits little-endian by hand. The 32-bit reads go through the stream reader so that its
  // byte order is checked too.
  const auto int16At = [&](std::size_t at) { return wave[at] | wave[at + 1] << 8; };
  const auto int32At = [&](std::size_t at) {
    MemoryInputStream at32(std::span<const std::uint8_t>(wave).subspan(at, 4));
    return ReadInt32(at32);
  };
  EXPECT_EQ(tag(0), "RIFF");
  EXPECT_EQ(int32At(4), 2794);
  EXPECT_EQ(tag(8), "WAVE");
  EXPECT_EQ(tag(12), "fmt ");
  // The 18-byte format chunk includes the zero extra-size field at offset 36.
  EXPECT_EQ(int32At(16), 18);
  EXPECT_EQ(int16At(20), 1);  // PCM
  EXPECT_EQ(int16At(22), 2);
  EXPECT_EQ(int32At(24), 44100);
  // The byte rate is the sample rate times the block align of 4: 2 channels of 2 bytes each.
  EXPECT_EQ(int32At(28), 44100 * 4);
  EXPECT_EQ(int16At(32), 4);
  EXPECT_EQ(int16At(34), 16);
  EXPECT_EQ(int16At(36), 0);
  EXPECT_EQ(tag(38), "fact");
  EXPECT_EQ(int32At(42), 4);
  EXPECT_EQ(int32At(46), 686);
  EXPECT_EQ(tag(50), "data");
  EXPECT_EQ(int32At(54), 686 * 4);
  // Zero samples are silence in 16-bit PCM.
  EXPECT_TRUE(std::all_of(wave.begin() + 58, wave.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(SilenceFile, IsWrittenIntoTheTemporaryFolderAndKnownByName) {
  test::ScratchDir scratch;
  {
    const test::ScopedEnv tmp("TMPDIR", scratch.Path());
    const std::string path = WriteSilenceFile();
    // The file goes into a per-user folder named with the numeric user id under TMPDIR.
    EXPECT_EQ(path, scratch.Path() + "/Lumora-" + std::to_string(::getuid()) + "/silence.wav");
    EXPECT_EQ(path, SilenceFilePath());
    EXPECT_EQ(ReadFileBytes(path), SilenceWaveBytes());
  }

  const struct {
    const char* path;
    // Only a final path component of exactly "silence.wav" matches, ignoring case, after either
    // kind of separator. A longer name, a folder of that name, or an empty path does not match.
    bool silence;
  } names[] = {{"/tmp/Lumora-1000/silence.wav", true},
               {"C:\\Temp\\Lumora\\SILENCE.WAV", true},
               {"silence.wav", true},
               {"/music/silence.wav.mp3", false},
               {"/music/my silence.wav", false},
               {"/silence.wav/song.mp3", false},
               {"", false}};
  for (const auto& n : names)
    EXPECT_EQ(IsSilenceFileName(n.path), n.silence) << n.path;
}

}  // namespace
}  // namespace lumora::core

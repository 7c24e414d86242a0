// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder with its movie, end to end: what ffprobe, ffmpeg and vcdimager find in the files it
// writes for every flavour and norm, how frames are fed, the sound track against the video, and
// that a failed run reports why and leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "output/MclMovie.h"
#include "output/MediaProbe.h"
#include "support/TestSupport.h"

namespace lumora::output {
namespace {

using lumora::test::ColorDistance;
using lumora::test::ScratchDir;
using test::DecodeFrames;
using test::DecodeSound;
using test::Probe;
using test::Rms;

// A movie of a plain frame list that records the callbacks it gets.
class ListMovie : public TMclMovie {
 public:
  explicit ListMovie(const transitions::FrameList& frames) { Source = &frames; }
  void EncodeStarted() override { ++started; }
  void EncodeFinished() override { ++finished; }
  void FrameEncoded() override { ++encoded; }
  void VideoFunc(int index, core::Bitmap24& picture) override {
    decoded.push_back(index);
    TMclMovie::VideoFunc(index, picture);
  }
  void Error(int code, int& answer) override {
    errors.push_back(std::to_string(code) + " " + Handle->ErrorText());
    TMclMovie::Error(code, answer);
    if (stopOnError) answer = 0;
  }
  int started = 0, finished = 0, encoded = 0;
  std::vector<int> decoded;  // frame indexes whose picture was read
  std::vector<std::string> errors;
  bool stopOnError = false;
};

std::string WriteFrame(const ScratchDir& dir, const std::string& name, const core::Bitmap24& b) {
  const std::string path = dir.File(name);
  core::WriteBmpFile(path, b);
  return path;
}

// "4:3" as a number.
double Ratio(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return 0;
  return std::stod(text.substr(0, colon)) / std::stod(text.substr(colon + 1));
}

// The video buffer bound in bytes that the program stream's first system header gives stream
// 0xE0; -1 when there is none.
int SystemHeaderVideoBuffer(const std::string& path) {
  const std::vector<std::uint8_t> head = core::ReadFileHead(path, 64 * 1024);
  for (std::size_t i = 0; i + 12 <= head.size(); ++i) {
    if (head[i] != 0 || head[i + 1] != 0 || head[i + 2] != 1 || head[i + 3] != 0xBB) continue;
    const std::size_t end = std::min(head.size(), i + 6 + ((head[i + 4] << 8) | head[i + 5]));
    for (std::size_t at = i + 12; at + 3 <= end; at += 3) {
      if (head[at] != 0xE0) continue;
      const int scale = (head[at + 1] & 0x20) ? 1024 : 128;
      return (((head[at + 1] & 0x1F) << 8) | head[at + 2]) * scale;
    }
    return -1;
  }
  return -1;
}

struct Flavour {
  const char* name;
  int type;
  int norm;
  const char* codec;
  int width, height;
  const char* rate;
  int videoBuffer;            // bytes the system header promises the video decoder
  const char* vcdimagerType;  // null: no disc format takes it
};

class VideoFlavours : public ::testing::TestWithParam<Flavour> {};

TEST_P(VideoFlavours, StreamsAreWhatTheDiscFormatWants) {
  const Flavour& f = GetParam();
  ScratchDir dir;
  const std::string a = WriteFrame(dir, "a.bmp", lumora::test::Gradient(f.width, f.height));
  const std::string b = WriteFrame(dir, "b.bmp", lumora::test::Quadrants(f.width, f.height));
  const std::string music = dir.File("music.wav");
  test::WriteToneWav(music, 3.0);
  // A little over a second: a few groups of pictures, the sound cut to the video.
  const int frames = f.norm == kVideoNormPal ? 33 : 40;
  transitions::FrameList list(frames / 2, a);
  list.resize(frames, b);

  ListMovie movie(list);
  ApplyVideoType(movie, f.type, f.norm);
  movie.FileName = dir.File("show.mpg");
  movie.SetAudioFiles({music});
  movie.Convert();

  const test::MediaInfo info = Probe(movie.FileName);
  EXPECT_EQ(info.formatName, "mpeg");
  const test::StreamInfo* video = info.Find("video");
  const test::StreamInfo* sound = info.Find("audio");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(video->codecName, f.codec);
  EXPECT_EQ(video->width, f.width);
  EXPECT_EQ(video->height, f.height);
  EXPECT_EQ(video->frameRate, f.rate);
  // Shown at 4:3: MPEG-2 says so outright, MPEG-1 through the nearest pixel shape of its table.
  EXPECT_NEAR(Ratio(video->displayAspect), 4.0 / 3.0, 0.01) << video->displayAspect;
  EXPECT_EQ(video->frames, frames);
  // 6 KiB beyond the encoder's own buffer (40 KiB for a Video CD, 224 KiB for a Super Video CD):
  // without the encoder's buffer size the muxer would promise 230 KiB to every player.
  EXPECT_EQ(SystemHeaderVideoBuffer(movie.FileName), f.videoBuffer);
  EXPECT_EQ(sound->codecName, "mp2");
  EXPECT_EQ(sound->sampleRate, 44100);
  EXPECT_EQ(sound->channels, 2);
  EXPECT_EQ(sound->bitRate, 224000);
  // The sound lasts as long as the video, give or take one MP2 frame.
  const double seconds = frames / (f.norm == kVideoNormPal ? 25.0 : 30.0);
  EXPECT_NEAR(DecodeSound(movie.FileName).size() / 2 / 44100.0, seconds, 1152 / 44100.0);

  if (f.vcdimagerType) {
    int status = -1;
    const std::string out =
        test::RunCommand("cd " + test::Quoted(dir.Path()) + " && vcdimager -t " + f.vcdimagerType +
                             " -c disc.cue -b disc.bin show.mpg 2>&1",
                         &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("finished ok"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, VideoFlavours,
                         ::testing::Values(Flavour{"VcdPal", kVideoTypeVcd, kVideoNormPal,
                                                   "mpeg1video", 352, 288, "25/1", 47104, "vcd2"},
                                           Flavour{"VcdNtsc", kVideoTypeVcd, kVideoNormNtsc,
                                                   "mpeg1video", 352, 240, "30/1", 47104, "vcd2"},
                                           Flavour{"SvcdPal", kVideoTypeSvcd, kVideoNormPal,
                                                   "mpeg2video", 480, 576, "25/1", 235520, "svcd"},
                                           Flavour{"SvcdNtsc", kVideoTypeSvcd, kVideoNormNtsc,
                                                   "mpeg2video", 480, 480, "30/1", 235520, "svcd"},
                                           Flavour{"XsvcdPal", kVideoTypeXsvcd, kVideoNormPal,
                                                   "mpeg2video", 720, 576, "25/1", 235520, nullptr},
                                           Flavour{"XsvcdNtsc", kVideoTypeXsvcd, kVideoNormNtsc,
                                                   "mpeg2video", 720, 480, "30/1", 235520,
                                                   nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder with its movie, end to end: what ffprobe, ffmpeg and vcdimager find in the files it
// writes for every flavour and norm, how frames are fed, the sound track against the video, and
// that a failed run reports why and leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/SilenceFile.h"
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

constexpr int kVcdWidth = 352, kVcdHeight = 288;

core::Bitmap24 Solid(core::Color color) {
  core::Bitmap24 b(kVcdWidth, kVcdHeight);
  b.Fill(color);
  return b;
}

core::Color CentreOf(const core::Bitmap24& b) {
  return b.Pixel(b.Width() / 2, b.Height() / 2);
}

TEST(MpegVideo, FramesAreFedByIndexAndEachRunOfAFileIsReadOnce) {
  ScratchDir dir;
  const std::string red = WriteFrame(dir, "red.bmp", Solid(lumora::test::kRed));
  const std::string blue = WriteFrame(dir, "blue.bmp", Solid(lumora::test::kBlue));
  const std::string damaged = dir.File("damaged.bmp");
  core::WriteFileBytes(damaged, std::vector<std::uint8_t>{'B', 'M', 1, 2, 3});
  // An empty entry shows the frame before (black before any), a damaged file too.
  const transitions::FrameList list{"", red, red, "", blue, blue, "", red, damaged, ""};
  ListMovie movie(list);
  ApplyVideoType(movie, kVideoTypeVcd, kVideoNormPal);
  movie.FileName = dir.File("show.m1v");
  movie.Convert();

  EXPECT_EQ(movie.decoded, (std::vector<int>{1, 4, 7}));
  ASSERT_EQ(movie.errors.size(), 1u);
  EXPECT_EQ(movie.errors[0].rfind("1 ", 0), 0u) << movie.errors[0];
  EXPECT_NE(movie.errors[0].find("damaged.bmp"), std::string::npos) << movie.errors[0];
  EXPECT_EQ(movie.started, 1);
  EXPECT_EQ(movie.encoded, 10);
  EXPECT_EQ(movie.finished, 1);
  EXPECT_EQ(Probe(movie.FileName).Find("audio"), nullptr) << "no music, no sound track";

  const std::vector<core::Bitmap24> frames = DecodeFrames(movie.FileName, kVcdWidth, kVcdHeight);
  ASSERT_EQ(frames.size(), list.size());
  const core::Color expected[] = {0,
                                  lumora::test::kRed,
                                  lumora::test::kRed,
                                  lumora::test::kRed,
                                  lumora::test::kBlue,
                                  lumora::test::kBlue,
                                  lumora::test::kBlue,
                                  lumora::test::kRed,
                                  lumora::test::kRed,
                                  lumora::test::kRed};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_LE(ColorDistance(CentreOf(frames[i]), expected[i]), 24) << "frame " << i;
  }
}

TEST(MpegVideo, ARenderSequenceIsEncodedForItsPlannedLengthWithProgress) {
  ScratchDir dir;
  transitions::TTransitionPictureList pictures;
  // A picture before a picture without transition plans out frames that are never rendered:
  // the encoder holds the last frame for them, so the video keeps its planned length.
  transitions::TTransitionPicture first;
  first.FileName = WriteFrame(dir, "a.bmp", lumora::test::Gradient(kVcdWidth, kVcdHeight));
  first.Duration = 0.4;
  first.Transition = 11;
  transitions::TTransitionPicture second = first;
  second.FileName = WriteFrame(dir, "b.bmp", Solid(lumora::test::kGreen));
  second.Transition = 255;
  pictures.Add(first);
  pictures.Add(second);
  pictures.AssignTransitionTimes();

  core::ProgressState bar;
  std::vector<std::pair<int, double>> statuses;
  TMclPictureTransitionMovie movie;
  ApplyVideoType(movie, kVideoTypeVcd, kVideoNormPal);
  movie.FileName = dir.File("show.mpg");
  movie.ProgressBar = &bar;
  movie.OnStatus = [&](int status, double seconds) { statuses.push_back({status, seconds}); };
  movie.SetPictures(&pictures);
  const int planned = pictures.FrameCount();
  ASSERT_LT(static_cast<int>(pictures.Frames().size()), planned);
  movie.Convert();

  EXPECT_EQ(Probe(movie.FileName).Find("video")->frames, planned);
  EXPECT_EQ(bar.Max(), planned);
  EXPECT_EQ(bar.Position(), planned);
  EXPECT_FALSE(bar.Visible());
  ASSERT_EQ(statuses.size(), static_cast<std::size_t>(planned) + 2);
  for (const auto& [status, seconds] : statuses) {
    EXPECT_EQ(status, 3);
    EXPECT_GE(seconds, 0);
  }
  EXPECT_EQ(statuses.back().second, 0);
  EXPECT_EQ(movie.Handle, nullptr);
}

// A show of `seconds` at 25 frames a second with `music` as its sound track; returns the file.
std::string EncodeWithMusic(const ScratchDir& dir, const std::string& music, double seconds) {
  const transitions::FrameList list(static_cast<std::size_t>(seconds * 25),
                                    WriteFrame(dir, "a.bmp", Solid(lumora::test::kWhite)));
  ListMovie movie(list);
  ApplyVideoType(movie, kVideoTypeVcd, kVideoNormPal);
  movie.FileName = dir.File("show.mpg");
  movie.SetAudioFiles({music});
  movie.Convert();
  return movie.FileName;
}

constexpr double kToneRms = 8000 / M_SQRT2;  // the test tone's level

// The sound track of a 6 s show whose music is a tone of `musicSeconds`, after checking that it
// lasts as long as the video and begins at the tone's level.
std::vector<std::int16_t> SoundOfShowWithTone(double musicSeconds) {
  ScratchDir dir;
  const std::string music = dir.File("tone.wav");
  test::WriteToneWav(music, musicSeconds);
  std::vector<std::int16_t> sound = DecodeSound(EncodeWithMusic(dir, music, 6.0));
  EXPECT_NEAR(sound.size() / 2 / 44100.0, 6.0, 1152 / 44100.0);
  EXPECT_NEAR(Rms(sound, 0.2, 0.8), kToneRms, 0.05 * kToneRms);
  return sound;
}

TEST(MpegVideo, LongerMusicIsCutAtTheEndAndFadesOutOverTheLastFiveSeconds) {
  const std::vector<std::int16_t> sound = SoundOfShowWithTone(20.0);
  // From second 1 the gain falls by a fifth each second and the samples follow its cube.
  const double expected[][2] = {{2.0, 0.8}, {3.5, 0.5}, {5.0, 0.2}};
  for (const auto& [at, gain] : expected) {
    EXPECT_NEAR(Rms(sound, at - 0.05, at + 0.05), kToneRms * gain * gain * gain,
                0.1 * kToneRms * gain * gain * gain + 20)
        << "at " << at << " s";
  }
  EXPECT_LT(Rms(sound, 5.85, 6.0), 5);
}

TEST(MpegVideo, ShorterMusicRepeatsButStartsNoRoundCloseToTheEnd) {
  const std::vector<std::int16_t> sound = SoundOfShowWithTone(1.0);
  // Rounds start at 1, 2 and 3 s, fading from second 1 (gain 0.9 at 1.5 s, 0.5 at 3.5 s).
  EXPECT_NEAR(Rms(sound, 1.4, 1.6), kToneRms * 0.729, 0.1 * kToneRms);
  EXPECT_NEAR(Rms(sound, 3.4, 3.6), kToneRms * 0.125, 0.03 * kToneRms);
  // With less than the music's length and a second left, no new round begins.
  EXPECT_LT(Rms(sound, 4.1, 6.0), 5);
}

TEST(MpegVideo, SilentMusicGivesASilentTrackOfTheVideosLength) {
  ScratchDir dir;
  const std::string silence = dir.File("silence.wav");
  core::WriteFileBytes(silence, core::SilenceWaveBytes());  // 686 sample frames, repeated
  const std::string video = EncodeWithMusic(dir, silence, 6.0);
  ASSERT_NE(Probe(video).Find("audio"), nullptr);
  const std::vector<std::int16_t> sound = DecodeSound(video);
  EXPECT_NEAR(sound.size() / 2 / 44100.0, 6.0, 1152 / 44100.0);
  EXPECT_LT(Rms(sound, 0, 6.0), 1);
}

TEST(MpegVideo, AFailedRunSaysWhyAndLeavesNothingBehind) {
  ScratchDir dir;
  const std::string frame = WriteFrame(dir, "a.bmp", Solid(lumora::test::kRed));
  const std::string damaged = dir.File("damaged.bmp");
  core::WriteFileBytes(damaged, std::vector<std::uint8_t>{1, 2, 3});
  const std::string notAFolder = dir.File("file");
  core::WriteFileBytes(notAFolder, std::vector<std::uint8_t>{1});
  const std::string existing = dir.File("old.mpg");
  core::WriteFileBytes(existing, std::vector<std::uint8_t>{'o', 'l', 'd'});

  struct Case {
    const char* name;
    std::string target;
    transitions::FrameList frames;
    std::string reason;  // part of the message
  };
  const Case cases[] = {
      {"target in a folder that cannot exist",
       notAFolder + "/show.mpg",
       {frame},
       "Not a directory"},
      {"target in a missing folder",
       dir.File("missing/show.mpg"),
       {frame},
       "No such file or directory"},
      {"a frame the run stops at", existing, {frame, damaged, frame}, "damaged.bmp"},
      {"no frames at all", dir.File("empty.mpg"), {}, "no frames"},
  };
  for (const Case& c : cases) {
    ListMovie movie(c.frames);
    movie.stopOnError = true;
    ApplyVideoType(movie, kVideoTypeVcd, kVideoNormPal);
    movie.FileName = c.target;
    try {
      movie.Convert();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  // The existing file kept its bytes, and no partial file is left anywhere.
  EXPECT_EQ(core::ReadFileBytes(existing), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "damaged.bmp", "file", "old.mpg"}));
}

}  // namespace
}  // namespace lumora::output

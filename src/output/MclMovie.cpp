// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/MclMovie.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Rounding.h"

namespace lumora::output {

using core::Extended;
using core::RoundHalfEven;

namespace {

// The sound fades over the last five whole seconds of the video.
constexpr double kFadeSeconds = 5.0;

// Seconds of video, rounded to whole seconds as the music's timing counts them.
Extended VideoSeconds(int frames, double frameRate) {
  // For example, 1550 frames at 25 fps give 62 s, and 75 frames at 30 fps give 2.5 s, which rounds
  // to 2. A frame rate of 0 or less gives 0.
  return frameRate > 0 ? static_cast<Extended>(RoundHalfEven(Extended(frames) / frameRate)) : 0;
}

}  // namespace

void TMclMovie::VideoSource(int frameIndex) {
  // Any index at or past the last frame ends the video source.
  if (frameIndex < FrameCount()) {
    Handle->SrcSetFile(FrameFile(frameIndex));
  } else {
    Handle->SrcFinished();
  }
}

// There is no drawing per frame, because each frame reaches the encoder as a file through
// SrcSetFile.
void TMclMovie::VideoFunc(int, core::Bitmap24&) {}

void TMclMovie::AudioSource(int sourceIndex) {
  // Round 0 resets the fade state, and the length of each round starts as the video's length.
  if (sourceIndex == 0) {
    fadePending_ = true;
    moreMusic_ = true;
    musicLength_ = static_cast<double>(VideoSeconds(FrameCount(), FrameRate));
  }
  // The sound stops when there is no music or when AudioFunc has ruled out more rounds.
  if (AudioFiles.empty() || !moreMusic_) {
    Handle->SrcFinished();
    return;
  }
  const std::string& music = AudioFiles.front();
  // The file is the same in every round: its playing time is read in the first.
  if (sourceIndex == 0) {
    musicDuration_ = 0;
    try {
      const SoundFileInfo info = ProbeSoundFile(music);
      // Each round plays the shorter of the music and the video. For example, a 40 s song under a
      // 62 s video plays 40 s per round.
      if (info.Duration < musicLength_) musicLength_ = info.Duration;
      musicDuration_ = info.Duration;
    } catch (const std::runtime_error&) {
      // Dropped: the file still goes to the encoder, whose error callback then decides.
    }
  }
  Handle->SrcSetFile(music);
  Handle->SrcSetLenTime(musicLength_);
}

void TMclMovie::AudioFunc(SoundBuffer& buffer, std::int64_t position) {
  const Extended v = VideoSeconds(FrameCount(), FrameRate);
  // The position counts samples of the track the movie asked for, whatever the music's rate.
  const Extended p = SampleRate > 0 ? RoundHalfEven(Extended(position) / SampleRate) : 0;
  // For example, with v = 62 the samples are left untouched until p reaches 57.
  if (v == 0 || p < v - kFadeSeconds) return;
  // No new round of the music this close to the end.
  if (p >= v - std::trunc(Extended(musicDuration_) + 1)) moreMusic_ = false;
  if (fadePending_) {
    fadePending_ = false;
    FadeGain = 1.0;
    // Over the seconds left; at the very end within one second.
    FadeStep = static_cast<double>(1 / std::max<Extended>(v - p, 1));
  }
  // The gain falls by FadeStep each second, sample frame by sample frame: for the encoder's
  // half-second blocks of N stereo values that is FadeStep / N per frame. The channels of a
  // frame take the same gain.
  const int channels = std::max(1, buffer.Channels);
  const int frames = buffer.Count / channels;
  if (frames <= 0 || buffer.SampleRate <= 0) return;
  // The step is spread over each sample frame of a second. The samples are scaled by the cube of
  // the gain, so a gain of 0.5 scales them by 0.125, and once the gain drops below 0 they become
  // silence.
  const Extended perFrame = Extended(FadeStep) / buffer.SampleRate;
  for (int f = 0; f < frames; ++f) {
    FadeGain = static_cast<double>(FadeGain - perFrame);
    const Extended cube = Extended(FadeGain) * FadeGain * FadeGain;
    std::int16_t* sample = buffer.Samples + static_cast<std::ptrdiff_t>(f) * channels;
    for (int c = 0; c < channels; ++c) {
      sample[c] =
          FadeGain < 0 ? 0 : static_cast<std::int16_t>(RoundHalfEven(Extended(sample[c]) * cube));
    }
  }
}

void TMclMovie::Progress(int kind, int, int) {
  switch (kind) {
    case kProgressStarted:
      EncodeStarted();
      break;
    case kProgressFinished:
      EncodeFinished();
      break;
    case kProgressFrame:
      FrameEncoded();
      break;
    default:
      break;
  }
}

void TMclMovie::Error(int, int& answer) {
  // Every encoder error gets the answer kErrorGoOn, whatever its code.
  answer = kErrorGoOn;
}

int TMclMovie::FrameCount() const {
  return Source ? static_cast<int>(Source->size()) : 0;
}

std::string TMclMovie::FrameFile(int index) const {
  if (!Source || index < 0 || static_cast<std::size_t>(index) >= Source->size()) return {};
  return (*Source)[static_cast<std::size_t>(index)];
}

void TMclMovie::Convert() {
  MpegEncoder encoder;
  // Handle points at the local encoder only while Convert runs. Release clears it on return or on
  // a throw, and the callbacks use it only during encoder.Convert.
  Handle = &encoder;
  struct Release {
    TMclMovie& movie;
    ~Release() { movie.Handle = nullptr; }
  } release{*this};

  encoder.AssignVideoSource([this](int index) { VideoSource(index); });
  encoder.AssignVideoFunc(
      [this](int index, core::Bitmap24& picture) { VideoFunc(index, picture); });
  // Without audio files no audio callbacks are assigned, so AudioSource and AudioFunc are never
  // called.
  if (!AudioFiles.empty()) {
    encoder.AssignAudioSource([this](int index) { AudioSource(index); });
    encoder.AssignAudioFunc(
        [this](SoundBuffer& buffer, std::int64_t position) { AudioFunc(buffer, position); });
  }
  encoder.AssignProgress([this](int kind, int a, int b) { Progress(kind, a, b); });
  encoder.AssignError([this](int code, int& answer) { Error(code, answer); });
  encoder.SetOutputFile(FileName, FileName);
  encoder.SetFrameRate(FrameRate);
  encoder.SetKeepDuration(KeepDuration);
  encoder.SetResolution(Width, Height);
  encoder.SetAspectRatio(AspectRatio);
  encoder.SetCodec(VideoStream, Codec);
  encoder.SetBitRate(VideoStream, VideoBitRate, VideoRate2, VideoRate3, VideoRate4);
  encoder.SetAudioFormat(SampleRate, Channels, BitsPerSample);
  encoder.SetBitRate(AudioStream, AudioBitRate, AudioRate2, AudioRate3, AudioRate4);
  encoder.SetQuality(VideoStream, 0);
  encoder.ForceCompatibility(ForceCompatibility);
  encoder.Convert();
}

void TMclPictureTransitionMovie::SetPictures(transitions::TTransitionPictureList* pictures) {
  Pictures = pictures;
  if (!Pictures) return;
  // The frame rate is set before Build, so FrameRate must already hold the movie's rate, as
  // ApplyVideoType sets it.
  Pictures->FrameRate = FrameRate;
  Pictures->Build();
}

void TMclPictureTransitionMovie::EncodeStarted() {
  if (ProgressBar) {
    ProgressBar->SetMax(FrameCount());
    ProgressBar->SetPosition(0);
    ProgressBar->SetVisible(true);
  }
  // Status 3 carries the encoder's estimate of the seconds left, or 0 when there is no encoder.
  ReportStatus(Handle ? Handle->GetRemainingTime(FrameCount(), 1) : 0);
}

void TMclPictureTransitionMovie::FrameEncoded() {
  if (ProgressBar) ProgressBar->SetPosition(ProgressBar->Position() + 1);
  ReportStatus(Handle ? Handle->GetRemainingTime(FrameCount(), 1) : 0);
}

void TMclPictureTransitionMovie::EncodeFinished() {
  if (ProgressBar) ProgressBar->SetVisible(false);
  ReportStatus(0);
}

void TMclPictureTransitionMovie::ReportStatus(double remainingSeconds) const {
  if (OnStatus) OnStatus(3, remainingSeconds);
}

int TMclPictureTransitionMovie::FrameCount() const {
  return Pictures ? Pictures->FrameCount() : 0;
}

std::string TMclPictureTransitionMovie::FrameFile(int index) const {
  return Pictures ? Pictures->FrameFile(index) : std::string();
}

namespace {

// Each row holds one video type. Its four rates go to the encoder as the main bit rate followed by
// three more.
struct VideoTypeRow {
  int type;
  int width;
  int heightPal, heightNtsc;
  int codec;
  int videoRates[4];
  int audioRates[4];
};

// clang-format off
constexpr VideoTypeRow kVideoTypes[] = {
    // type           width  PAL  NTSC  codec               video rates             sound rates
    {kVideoTypeVcd,   352,   288, 240,  kCodecVideoCd,      {1150, 1151, 0, -1},    {224, 224, 224, -1}},
    {kVideoTypeSvcd,  480,   576, 480,  kCodecSuperVideoCd, {2376, 2420, 1982, 0},  {224, kNoRate, kNoRate, -1}},
    {kVideoTypeXsvcd, 720,   576, 480,  kCodecSuperVideoCd, {2376, 2420, 1982, 0},  {224, kNoRate, kNoRate, -1}},
};
// clang-format on

}  // namespace

void ApplyVideoType(TMclMovie& movie, int videoType, int videoNorm) {
  // The norm is checked before the type, so a call where both are invalid reports the norm.
  if (videoNorm != kVideoNormPal && videoNorm != kVideoNormNtsc) {
    throw std::invalid_argument("There is no video norm " + std::to_string(videoNorm));
  }
  const auto row = std::find_if(std::begin(kVideoTypes), std::end(kVideoTypes),
                                [videoType](const VideoTypeRow& r) { return r.type == videoType; });
  if (row == std::end(kVideoTypes)) {
    throw std::invalid_argument("There is no video type " + std::to_string(videoType));
  }
  const bool pal = videoNorm == kVideoNormPal;
  movie.Width = row->width;
  movie.Height = pal ? row->heightPal : row->heightNtsc;
  // PAL gets 25 frames per second and NTSC gets 30.
  movie.FrameRate = pal ? 25.0 : 30.0;
  movie.Codec = row->codec;
  movie.VideoBitRate = row->videoRates[0];
  movie.VideoRate2 = row->videoRates[1];
  movie.VideoRate3 = row->videoRates[2];
  movie.VideoRate4 = row->videoRates[3];
  movie.AudioBitRate = row->audioRates[0];
  movie.AudioRate2 = row->audioRates[1];
  movie.AudioRate3 = row->audioRates[2];
  movie.AudioRate4 = row->audioRates[3];
  // Every type in the table gets the 4:3 aspect ratio.
  movie.AspectRatio = kAspect4x3;
}

bool VideoTypeDisplaysAs4x3(int videoType) {
  // VCD and any other type return false.
  return videoType == kVideoTypeSvcd || videoType == kVideoTypeXsvcd;
}

}  // namespace lumora::output

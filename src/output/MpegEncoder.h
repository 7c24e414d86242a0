// SPDX-License-Identifier: GPL-3.0-or-later
// The MPEG encoder: one object per output file, configured, run once, and fed through
// callbacks. Frames come as picture files named by the client frame by frame; the sound track
// comes as a chain of sound files, each cut to a length the client gives. It writes Video CD
// (MPEG-1) and Super Video CD (MPEG-2) program streams with MP2 sound through FFmpeg.
//
// Run order: construct; assign the callbacks (the sound ones only for a track with sound); set
// the output file, frame rate, keep-duration, resolution, aspect ratio, codec and bit rates of
// the video stream, the sound format and bit rates of the sound stream, the quality and the
// compatibility; Convert. Callbacks run synchronously inside Convert, on its thread, and reach
// the encoder through the reference they were given (SrcSetFile and friends), so several
// encoders may exist side by side.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Bitmap24.h"

namespace lumora::output {

// Stream numbers of the calls that name a stream.
inline constexpr int kVideoStream = 11;
inline constexpr int kAudioStream = 18;

// Codec numbers of the video stream.
inline constexpr int kCodecVideoCd = 1;       // MPEG-1 video in a Video CD program stream
inline constexpr int kCodecSuperVideoCd = 3;  // MPEG-2 video in a Super Video CD program stream

// A rate value that gives nothing.
inline constexpr std::int32_t kNoRate = static_cast<std::int32_t>(0xAF100D7C);

// Aspect ratio codes: how the frame is shown.
inline constexpr int kAspectSquarePixels = 1;
inline constexpr int kAspect4x3 = 2;  // the whole frame fills a 4:3 display
inline constexpr int kAspect16x9 = 3;

// Kinds of the progress callback: the run started, one frame was encoded, the run finished.
// (Kind 2, a pass of a multi-pass encode, is never sent by this encoder.)
inline constexpr int kProgressFinished = 0;
inline constexpr int kProgressStarted = 1;
inline constexpr int kProgressFrame = 3;

// Codes of the error callback, for sources that cannot be read. The callback's answer decides:
// kErrorGoOn lets the run go on (a frame picture is replaced by the previous frame, a sound
// source ends the sound track); any other answer stops the run with the error.
inline constexpr int kErrorVideoSource = 1;
inline constexpr int kErrorAudioSource = 2;
inline constexpr int kErrorGoOn = 2;

// A block of the sound track as the sound function sees it: interleaved 16-bit samples,
// `Count` values in all (Count / Channels sample frames). The encoder hands the track over in
// blocks of half a second; only the track's last block may be shorter.
struct SoundBuffer {
  std::int16_t* Samples = nullptr;
  int Count = 0;
  int Channels = 0;
  int SampleRate = 0;
};

// What a sound file holds: its playing time and the sample rate of its sound.
struct SoundFileInfo {
  double Duration = 0;
  double UnitsPerSecond = 0;
};

// Opens a sound file (any format FFmpeg reads) and reads its playing time. Throws
// std::runtime_error naming the file and the reason when it has no readable sound.
SoundFileInfo ProbeSoundFile(const std::string& path);

class MpegEncoder {
 public:
  // The frame with this index is wanted: answer with SrcSetFile or SrcFinished.
  using VideoSourceFunc = std::function<void(int frameIndex)>;
  // A new frame picture was read, before it is encoded; it may be changed in place.
  using VideoFunc = std::function<void(int frameIndex, core::Bitmap24& picture)>;
  // The next sound source (0, 1, ...) is wanted: answer with SrcSetFile and, to cut it,
  // SrcSetLenTime; or with SrcFinished.
  using AudioSourceFunc = std::function<void(int sourceIndex)>;
  // A block of the sound track before it is encoded; `position` is the track's sample frame
  // at the block's start, counted at the track's sample rate. It may change the samples.
  using AudioFunc = std::function<void(SoundBuffer& buffer, std::int64_t position)>;
  using ProgressFunc = std::function<void(int kind, int value1, int value2)>;
  // A source could not be read (code, as above); ErrorText() says why. Store the answer.
  using ErrorFunc = std::function<void(int code, int& answer)>;

  MpegEncoder();
  ~MpegEncoder();
  MpegEncoder(const MpegEncoder&) = delete;
  MpegEncoder& operator=(const MpegEncoder&) = delete;

  void AssignVideoSource(VideoSourceFunc f) { videoSource_ = std::move(f); }
  void AssignVideoFunc(VideoFunc f) { videoFunc_ = std::move(f); }
  // A run without a sound source writes a video without a sound track.
  void AssignAudioSource(AudioSourceFunc f) { audioSource_ = std::move(f); }
  void AssignAudioFunc(AudioFunc f) { audioFunc_ = std::move(f); }
  void AssignProgress(ProgressFunc f) { progress_ = std::move(f); }
  void AssignError(ErrorFunc f) { error_ = std::move(f); }

  // The program stream file: video and sound go to one file, so both names must be the same.
  void SetOutputFile(const std::string& videoPath, const std::string& audioPath);
  void SetFrameRate(double framesPerSecond);
  // Kept for the interface; every frame lasts exactly one frame period here.
  void SetKeepDuration(int value) { keepDuration_ = value; }
  void SetResolution(int width, int height);
  void SetAspectRatio(int code);
  void SetCodec(int stream, int codec);
  // Rates in kbit/s. Video: r1 is the bit rate; a Video CD holds it constant, a Super Video CD
  // takes it as the average and stays within the format's ceiling of 2516 kbit/s; r2 ... r4 are
  // kept for the interface. Sound: r1 is the MP2 bit rate; the others are kept.
  void SetBitRate(int stream, int r1, int r2, int r3, int r4);
  // Sample rate, channels (1 or 2) and bits per sample (16) of the sound track.
  void SetAudioFormat(int sampleRate, int channels, int bitsPerSample);
  // Kept for the interface: 0 is the normal quality, the only one there is.
  void SetQuality(int stream, int quality);
  // Kept for the interface: the streams always follow the rules of the codec's disc format.
  void ForceCompatibility(int value) { forceCompatibility_ = value; }

  // Encodes the whole file, calling back as it goes. The file is written under a temporary
  // name in the target's folder and renamed over the target only when everything succeeded;
  // on failure nothing is left behind (an existing target stays as it was) and
  // std::runtime_error says what failed, with FFmpeg's or the system's own reason.
  void Convert();

  // Answers from inside the source callbacks. An empty path asks for the previous frame again
  // (a black frame before any picture); for sound it ends the track.
  void SrcSetFile(const std::string& path);
  // Cuts the current sound source after that many seconds.
  void SrcSetLenTime(double seconds);
  void SrcFinished();

  // The seconds the run still needs for `totalFrames` frames, estimated from the time the
  // frames so far took; 0 before the first frame. `unit` 1 asks for seconds.
  double GetRemainingTime(int totalFrames, int unit) const;

  // Why the last source could not be read (for the error callback).
  const std::string& ErrorText() const { return errorText_; }

 private:
  struct Run;
  friend struct Run;
  enum class Request { kNone, kVideo, kAudio };

  // The settings' own checks, before anything is opened.
  void CheckSettings() const;
  // Ask the source callbacks; false when they say there is nothing more.
  bool AskVideo(int index, std::string& path);
  bool AskSound(int index, std::string& path, double& seconds);
  // Hands a failed source to the error callback; true when its answer lets the run go on.
  bool GoOn(int code, const std::string& reason);

  VideoSourceFunc videoSource_;
  VideoFunc videoFunc_;
  AudioSourceFunc audioSource_;
  AudioFunc audioFunc_;
  ProgressFunc progress_;
  ErrorFunc error_;

  std::string outputFile_;
  double frameRate_ = 25.0;
  int keepDuration_ = -1;
  int width_ = 352;
  int height_ = 288;
  int aspectRatio_ = kAspect4x3;
  int codec_ = kCodecVideoCd;
  int videoBitRate_ = 1150;
  int audioBitRate_ = 224;
  int sampleRate_ = 44100;
  int channels_ = 2;
  int quality_ = 0;
  int forceCompatibility_ = -1;

  // The answer to the callback that runs now.
  Request request_ = Request::kNone;
  bool answered_ = false;
  bool finished_ = false;
  std::string answerPath_;
  double answerLength_ = -1;

  bool running_ = false;
  std::chrono::steady_clock::time_point started_;
  int framesDone_ = 0;
  std::string errorText_;
};

}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding jobs. A movie holds the settings of one MPEG file, drives the encoder through one
// run and answers its callbacks: which picture each frame shows, the music as the sound track
// with its fade-out, and the progress. The picture-transition movie takes its frames from a
// render sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap24.h"
#include "core/Progress.h"
#include "output/BasicOutput.h"
#include "output/MpegEncoder.h"
#include "transitions/RenderSequence.h"

namespace lumora::output {

// One encoding job. The fields are the encoder's settings, read by Convert.
class TMclMovie {
 public:
  TMclMovie() = default;
  virtual ~TMclMovie() = default;
  TMclMovie(const TMclMovie&) = delete;
  TMclMovie& operator=(const TMclMovie&) = delete;

  // The encoder while Convert runs; null otherwise.
  MpegEncoder* Handle = nullptr;
  // The base class's frames: one file per frame period; not owned, may be null.
  const transitions::FrameList* Source = nullptr;
  // Music files; only the first is used. Without any the video has no sound track.
  std::vector<std::string> AudioFiles;
  std::int32_t VideoStream = kVideoStream;
  std::int32_t AudioStream = kAudioStream;
  std::string FileName;
  double FrameRate = 30.0;
  std::int32_t KeepDuration = -1;
  std::int32_t ForceCompatibility = -1;
  std::int32_t Width = 352;
  std::int32_t Height = 288;
  std::int32_t Codec = 0;
  std::int32_t AudioBitRate = 224;
  std::int32_t VideoBitRate = 1700;
  std::int32_t VideoRate2 = 0;
  std::int32_t VideoRate3 = 0;
  std::int32_t VideoRate4 = -1;
  std::int32_t Channels = 2;
  std::int32_t BitsPerSample = 16;
  std::int32_t AudioRate2 = kNoRate;
  std::int32_t AudioRate3 = kNoRate;
  std::int32_t AudioRate4 = -1;
  std::int32_t SampleRate = 44100;
  // The music's fade-out as it goes.
  double FadeGain = 1.0;
  double FadeStep = 0.0;
  StatusCallback OnStatus;
  std::int32_t AspectRatio = kAspect4x3;

  // The encoder's callbacks, in this order.
  // Names the file of frame `frameIndex`, or ends the video at FrameCount.
  virtual void VideoSource(int frameIndex);
  // Does nothing.
  virtual void VideoFunc(int frameIndex, core::Bitmap24& picture);
  // Supplies the music: the first file, cut to the video's length, again and again while it is
  // shorter, but no new round within the last seconds of the video.
  virtual void AudioSource(int sourceIndex);
  // Fades the music out over the video's last 5 seconds.
  virtual void AudioFunc(SoundBuffer& buffer, std::int64_t position);
  // Kind 1 calls EncodeStarted, 3 FrameEncoded, 0 EncodeFinished; 2 does nothing.
  virtual void Progress(int kind, int value1, int value2);
  // Lets the encoder go on (answer 2).
  virtual void Error(int code, int& answer);
  virtual void EncodeStarted() = 0;
  virtual void EncodeFinished() = 0;
  virtual void FrameEncoded() = 0;
  // The number of frame periods: the size of Source, 0 without one.
  virtual int FrameCount() const;
  // The file of frame `index`: from Source, empty without one or out of range.
  virtual std::string FrameFile(int index) const;

  void SetAudioFiles(const std::vector<std::string>& files) { AudioFiles = files; }

  // Encodes FileName in one run. Throws std::runtime_error with the reason when the video
  // cannot be written; nothing of the file is left then.
  void Convert();

 private:
  // The music during one run.
  bool fadePending_ = false;
  bool moreMusic_ = false;
  double musicLength_ = 0;    // seconds each round of the music may play
  double musicDuration_ = 0;  // the music file's own playing time
};

// A movie of the frames of a render sequence, with progress on a bar and the status callback.
class TMclPictureTransitionMovie : public TMclMovie {
 public:
  // Not owned; set through SetPictures.
  transitions::TTransitionPictureList* Pictures = nullptr;
  // Not owned; may be null.
  core::IProgress* ProgressBar = nullptr;

  // Takes the sequence, gives it the movie's frame rate and builds all its frame files.
  void SetPictures(transitions::TTransitionPictureList* pictures);

  // The bar's maximum becomes FrameCount, and status 3 reports the estimate.
  void EncodeStarted() override;
  // Hides the bar; status 3 with 0 seconds.
  void EncodeFinished() override;
  // The bar moves one step; status 3 with the new estimate.
  void FrameEncoded() override;
  // The sequence's planned count and its frame files (a file may be empty: the encoder then
  // shows the frame before again); 0 and empty without a sequence.
  int FrameCount() const override;
  std::string FrameFile(int index) const override;

 private:
  void ReportStatus(double remainingSeconds) const;
};

// Video types, as the save dialog and the CD window give them.
inline constexpr int kVideoTypeVcd = 0;
inline constexpr int kVideoTypeSvcd = 2;
inline constexpr int kVideoTypeXsvcd = 3;
// Video norms.
inline constexpr int kVideoNormPal = 0;
inline constexpr int kVideoNormNtsc = 1;

// Sets the frame size, frame rate, codec and rates of `videoType` in `videoNorm` (PAL 25
// frames a second, NTSC exactly 30). Throws std::invalid_argument for a type or norm there is
// no row for.
void ApplyVideoType(TMclMovie& movie, int videoType, int videoNorm);

// Whether slides are drawn for a 4:3 display of the frame: SVCD and XSVCD, whose pixels are far
// from square (a Video CD's 352 pixels are drawn as they are).
bool VideoTypeDisplaysAs4x3(int videoType);

}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// One sound file decoded for the encoder's sound track: any format FFmpeg reads, converted to
// interleaved 16-bit samples at the track's rate and channel count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/FfmpegSupport.h"

namespace lumora::output {

class SoundSource {
 public:
  // Opens `path` for a track of `sampleRate` and `channels`; at most `maxFrames` sample frames
  // are read from it. Throws std::runtime_error naming the file and FFmpeg's reason.
  SoundSource(const std::string& path, int sampleRate, int channels, std::int64_t maxFrames);

  // Reads up to `frames` sample frames into `out`; returns how many, 0 once the file (or its
  // allowed length) has ended. A damaged packet is skipped, as players do; other decoding
  // errors throw.
  int Read(std::int16_t* out, int frames);

  // True when the whole file was read, not only up to the allowed length.
  bool ReachedFileEnd() const { return decoderDrained_ && pendingFrames() == 0; }

 private:
  // Decodes until more converted samples are pending or the file has ended.
  void DecodeMore();
  void Convert(const AVFrame* frame);
  std::size_t pendingFrames() const { return (pending_.size() - pendingStart_) / channels_; }

  std::string path_;
  int sampleRate_;
  int channels_;
  std::int64_t framesLeft_;
  ffmpeg::InputPtr format_;
  ffmpeg::CodecPtr decoder_;
  ffmpeg::SwrPtr resampler_;
  ffmpeg::FramePtr frame_;
  ffmpeg::PacketPtr packet_;
  int stream_ = -1;
  bool inputEnded_ = false;
  bool decoderDrained_ = false;
  std::vector<std::int16_t> pending_;
  std::size_t pendingStart_ = 0;  // values of pending_ already handed out
};

}  // namespace lumora::output

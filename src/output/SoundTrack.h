// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder's sound track: sound sources played one after the other, each cut to its given
// length, handed to the sound function in blocks of half a second, and encoded. A short file
// set again right after itself (music shorter than the video) is played again from memory. The
// track is exactly as long as the encoder asks: silence follows when the sources end early, and a
// source that runs past the end is cut there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/FfmpegSupport.h"
#include "output/MpegEncoder.h"
#include "output/SoundSource.h"

namespace lumora::output {

class SoundTrack {
 public:
  struct Hooks {
    // Asks for source `index`: false when there is none; `seconds` < 0 means the whole file.
    std::function<bool(int index, std::string& path, double& seconds)> nextSource;
    // May be empty.
    MpegEncoder::AudioFunc soundFunc;
    // A source failed for `reason`: true lets the track go on (the failed source ends it).
    std::function<bool(const std::string& reason)> goOnAfterError;
    // Takes each encoded packet, its times in the encoder's time base.
    std::function<void(AVPacket* packet)> writePacket;
  };

  // `encoder` is an opened encoder for interleaved 16-bit samples; it stays the caller's.
  SoundTrack(AVCodecContext* encoder, Hooks hooks);

  // Produces the whole blocks that end at or before sample frame `frames`.
  void FillUntil(std::int64_t frames);
  // Produces the rest up to exactly `frames` and drains the encoder.
  void Finish(std::int64_t frames);

 private:
  void ProduceBlock(int frames);
  void OpenNextSource();
  // Reads from the current source; 0 when it has ended (or failed and the track goes on).
  int ReadSource(std::int16_t* out, int frames);
  void EncodeQueued(bool final);
  void Drain();

  AVCodecContext* encoder_;
  Hooks hooks_;
  int channels_;
  int sampleRate_;
  int blockFrames_;
  std::int64_t position_ = 0;  // sample frames handed to the sound function so far
  std::int64_t encoded_ = 0;   // sample frames given to the encoder so far
  std::vector<std::int16_t> block_;
  std::vector<std::int16_t> queue_;  // samples waiting for a whole encoder frame

  // The current source: a file being decoded, or (source_ null) a file played again from memory.
  bool sourceOpen_ = false;
  std::unique_ptr<SoundSource> source_;
  std::int64_t sourceFrames_ = 0;  // read from the current source
  std::int64_t sourceLimit_ = 0;   // the most it may give
  // The last file decoded, while it is short enough to keep; complete once read to its end.
  std::string cachePath_;
  std::vector<std::int16_t> cache_;
  bool caching_ = false;
  bool cacheComplete_ = false;
  int nextSourceIndex_ = 0;
  bool ended_ = false;  // no more sources: silence from here on

  ffmpeg::FramePtr frame_;
  ffmpeg::PacketPtr packet_;
};

}  // namespace lumora::output

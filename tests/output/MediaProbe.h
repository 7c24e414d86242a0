// SPDX-License-Identifier: GPL-3.0-or-later
// For the video tests: generated sound files, and what ffprobe and ffmpeg find in a video.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap24.h"

namespace lumora::output::test {

// A PCM wave file of a sine tone: 16 bits, `channels` channels, `seconds` long.
void WriteToneWav(const std::string& path, double seconds, double frequency = 440,
                  int amplitude = 8000, int sampleRate = 44100, int channels = 2);

// Runs a shell command; returns its standard output, and its exit status in `status`.
std::string RunCommand(const std::string& command, int* status = nullptr);

// `text` in single quotes for the shell.
std::string Quoted(const std::string& text);

struct StreamInfo {
  std::string codecType;  // "video" or "audio"
  std::string codecName;
  int width = 0;
  int height = 0;
  std::string frameRate;  // "25/1"
  std::string sampleAspect;
  std::string displayAspect;
  int sampleRate = 0;
  int channels = 0;
  long long bitRate = 0;
  int frames = 0;  // frames ffprobe decoded
};

struct MediaInfo {
  std::string formatName;
  std::vector<StreamInfo> streams;
  // The first stream of that type, or null.
  const StreamInfo* Find(const std::string& codecType) const;
};

// ffprobe's view of the file, every frame counted. Fails the test (and returns empty) when
// ffprobe cannot read it.
MediaInfo Probe(const std::string& path);

// The sound track decoded to interleaved 16-bit stereo at 44100 Hz.
std::vector<std::int16_t> DecodeSound(const std::string& path);

// The root mean square of the stereo samples from `from` to `to` seconds.
double Rms(const std::vector<std::int16_t>& samples, double from, double to);

// Every video frame decoded at width x height.
std::vector<core::Bitmap24> DecodeFrames(const std::string& path, int width, int height);

}  // namespace lumora::output::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/MediaProbe.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/FileIo.h"

namespace lumora::output::test {

namespace {

// Writes `value` in little-endian order, lowest byte first, using `bytes` bytes; 0x0102 with 2
// gives 02 01. Higher bytes are dropped.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters, so `tag` must hold at least four.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

void WriteToneWav(const std::string& path, double seconds, double frequency, int amplitude,
                  int sampleRate, int channels) {
  // Rounded to whole frames: 1.5 s at 44100 Hz gives 66150.
  const auto frames = static_cast<std::uint32_t>(std::lround(seconds * sampleRate));
  // Two bytes per 16-bit sample in each channel: 66150 * 2 * 2 = 264600 bytes.
  const std::uint32_t dataSize = frames * channels * 2;
  std::vector<std::uint8_t> wav;
  PutTag(wav, "RIFF");
  // The RIFF size counts all that follows this field: "WAVE" (4), the fmt chunk (8 + 16) and the
  // data header (8) make 36, plus the data.
  PutLe(wav, 36 + dataSize, 4);
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, channels, 2);
  PutLe(wav, sampleRate, 4);
  // Byte rate, followed by block align, the bytes in one frame of all channels.
  PutLe(wav, sampleRate * channels * 2, 4);
  PutLe(wav, channels * 2, 2);
  PutLe(wav, 16, 2);
  PutTag(wav, "data");
  PutLe(wav, dataSize, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // One sample is computed per frame and put into every channel. The cast to uint16 keeps its
    // two's-complement bits for PutLe.
    const auto s = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * M_PI * frequency * i / sampleRate)));
    for (int c = 0; c < channels; ++c)
      PutLe(wav, static_cast<std::uint16_t>(s), 2);
  }
  core::WriteFileBytes(path, wav);
}

std::string Quoted(const std::string& text) {
  // Each quote inside becomes '\'' (close, escaped quote, reopen), so "it's" gives 'it'\''s'.
  std::string q = "'";
  for (char c : text)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string RunCommand(const std::string& command, int* status) {
  // popen runs the command through the shell. Only standard output is read, until end of file.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  const int rc = ::pclose(pipe);
  // A command that does not exit normally reports -1. With a null `status`, the exit status is
  // dropped.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

const StreamInfo* MediaInfo::Find(const std::string& codecType) const {
  // Returns a pointer into `streams`, valid only as long as this MediaInfo and its vector are
  // unchanged.
  for (const StreamInfo& s : streams) {
    if (s.codecType == codecType) return &s;
  }
  return nullptr;
}

MediaInfo Probe(const std::string& path) {
  int status = 0;
  const std::string json = RunCommand(
      "ffprobe -v error -count_frames -show_format -show_streams -of json " + Quoted(path),
      &status);
  MediaInfo info;
  // EXPECT lets the test go on. Output that is not JSON gives an empty object, and so an empty
  // MediaInfo.
  EXPECT_EQ(status, 0) << "ffprobe cannot read " << path;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  info.formatName = root["format"].toObject()["format_name"].toString().toStdString();
  for (const QJsonValue& v : root["streams"].toArray()) {
    const QJsonObject s = v.toObject();
    StreamInfo st;
    st.codecType = s["codec_type"].toString().toStdString();
    st.codecName = s["codec_name"].toString().toStdString();
    st.width = s["width"].toInt();
    st.height = s["height"].toInt();
    st.frameRate = s["r_frame_rate"].toString().toStdString();
    st.sampleAspect = s["sample_aspect_ratio"].toString().toStdString();
    st.displayAspect = s["display_aspect_ratio"].toString().toStdString();
    // ffprobe gives the sample rate, bit rate and frame count as JSON strings, so they are parsed
    // from text. A missing field gives 0 or an empty string.
    st.sampleRate = s["sample_rate"].toString().toInt();
    st.channels = s["channels"].toInt();
    st.bitRate = s["bit_rate"].toString().toLongLong();
    st.frames = s["nb_read_frames"].toString().toInt();
    info.streams.push_back(st);
  }
  return info;
}

std::vector<std::int16_t> DecodeSound(const std::string& path) {
  int status = 0;
  const std::string raw = RunCommand(
      "ffmpeg -v error -i " + Quoted(path) + " -map 0:a -f s16le -ac 2 -ar 44100 -", &status);
  EXPECT_EQ(status, 0) << "ffmpeg cannot decode the sound of " << path;
  // A trailing odd byte is dropped. Each sample is put together low byte first.
  std::vector<std::int16_t> samples(raw.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                           (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
  }
  return samples;
}

double Rms(const std::vector<std::int16_t>& samples, double from, double to) {
  // Seconds become sample indices: two samples per stereo frame, so 10 s ends at 882000, clipped
  // to the vector's size. An empty range gives 0.
  const auto begin = static_cast<std::size_t>(std::max(0.0, from) * 44100) * 2;
  const auto end = std::min(samples.size(), static_cast<std::size_t>(to * 44100) * 2);
  if (end <= begin) return 0;
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i)
    sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - begin));
}

std::vector<core::Bitmap24> DecodeFrames(const std::string& path, int width, int height) {
  int status = 0;
  const std::string raw =
      RunCommand("ffmpeg -v error -i " + Quoted(path) + " -map 0:v -f rawvideo -pix_fmt bgr24 -s " +
                     std::to_string(width) + "x" + std::to_string(height) + " -",
                 &status);
  EXPECT_EQ(status, 0) << "ffmpeg cannot decode the frames of " << path;
  const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
  std::vector<core::Bitmap24> frames;
  // A trailing partial frame is dropped.
  for (std::size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    core::Bitmap24 b(width, height);
    for (int y = 0; y < height; ++y) {
      // The raw stream holds rows packed at width * 3 bytes, so each row is copied to the start of
      // the bitmap's row.
      std::copy_n(raw.data() + at + static_cast<std::size_t>(y) * width * 3, width * 3,
                  reinterpret_cast<char*>(b.Row(y)));
    }
    frames.push_back(std::move(b));
  }
  return frames;
}

}  // namespace lumora::output::test

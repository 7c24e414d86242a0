// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SoundSource.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "output/MpegEncoder.h"

namespace lumora::output {

namespace {

// Opens a file and finds its sound stream; returns the stream's index.
int OpenSound(const std::string& path, ffmpeg::InputPtr& format, const AVCodec** codec) {
  // Every failing call below reports this text, so errors name the file.
  const std::string what = "Cannot read the sound file \"" + path + "\"";
  AVFormatContext* raw = nullptr;
  ffmpeg::Check(avformat_open_input(&raw, path.c_str(), nullptr, nullptr), what);
  // The context is given to `format` only after the open succeeded, so `format` owns only an
  // opened input.
  format.reset(raw);
  ffmpeg::Check(avformat_find_stream_info(format.get(), nullptr), what);
  // A file without a sound stream fails here. With `codec` null, as the probe passes it, no
  // decoder is looked for.
  return ffmpeg::Check(av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, codec, 0),
                       what);
}

}  // namespace

SoundFileInfo ProbeSoundFile(const std::string& path) {
  ffmpeg::QuietLogging();
  ffmpeg::InputPtr format;
  const int index = OpenSound(path, format, nullptr);
  const AVStream* stream = format->streams[index];
  SoundFileInfo info;
  // The container's duration is in AV_TIME_BASE units: 180000000 gives 180 s.
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
    info.Duration = static_cast<double>(format->duration) / AV_TIME_BASE;
  } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    info.Duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  } else {
    throw std::runtime_error("The playing time of the sound file \"" + path + "\" is unknown");
  }
  info.UnitsPerSecond = stream->codecpar->sample_rate;
  return info;
}

SoundSource::SoundSource(const std::string& path, int sampleRate, int channels,
                         std::int64_t maxFrames)
    : path_(path),
      sampleRate_(sampleRate),
      channels_(channels),
      framesLeft_(maxFrames),
      frame_(ffmpeg::NewFrame()),
      packet_(ffmpeg::NewPacket()) {
  ffmpeg::QuietLogging();
  const std::string what = "Cannot read the sound file \"" + path + "\"";
  const AVCodec* codec = nullptr;
  stream_ = OpenSound(path, format_, &codec);
  decoder_.reset(avcodec_alloc_context3(codec));
  if (!decoder_) throw std::bad_alloc();
  ffmpeg::Check(avcodec_parameters_to_context(decoder_.get(), format_->streams[stream_]->codecpar),
                what);
  ffmpeg::Check(avcodec_open2(decoder_.get(), codec, nullptr), what);

  // An unspecified order carries only a channel count, so the default layout for that count is
  // used (2 gives stereo). This gives the resampler a real layout.
  AVChannelLayout in{};
  if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&in, decoder_->ch_layout.nb_channels);
  } else {
    ffmpeg::Check(av_channel_layout_copy(&in, &decoder_->ch_layout), what);
  }
  AVChannelLayout out{};
  av_channel_layout_default(&out, channels);
  SwrContext* swr = nullptr;
  const int made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, sampleRate, &in,
                                       decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr);
  // The layouts are released before the result is checked, so a throw does not leave them
  // allocated.
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  ffmpeg::Check(made, what);
  resampler_.reset(swr);
  // The resampler converts to packed 16-bit samples at the track's rate and channel count.
  ffmpeg::Check(swr_init(resampler_.get()), what);
}

int SoundSource::Read(std::int16_t* out, int frames) {
  // Decoding continues until the request can be met or the decoder is drained. A short file can
  // therefore end with fewer frames pending than asked for.
  while (pendingFrames() < static_cast<std::size_t>(frames) && !decoderDrained_)
    DecodeMore();
  // The count is the smallest of what is pending, what was asked and what the allowed length
  // leaves. Once framesLeft_ reaches 0, Read returns 0 even with samples pending, so
  // ReachedFileEnd stays false for a cut file.
  const auto n = static_cast<int>(
      std::min<std::int64_t>({static_cast<std::int64_t>(pendingFrames()), frames, framesLeft_}));
  if (n <= 0) return 0;
  // Samples are interleaved, so 100 frames of stereo are 200 values.
  const std::size_t values = static_cast<std::size_t>(n) * channels_;
  std::memcpy(out, pending_.data() + pendingStart_, values * sizeof(std::int16_t));
  pendingStart_ += values;
  framesLeft_ -= n;
  // When everything is handed out, the buffer is emptied at no cost. Otherwise Convert drops the
  // used front before it grows the buffer.
  if (pendingStart_ == pending_.size()) {
    pending_.clear();
    pendingStart_ = 0;
  }
  return n;
}

void SoundSource::DecodeMore() {
  const std::string what = "Cannot read the sound file \"" + path_ + "\"";
  for (;;) {
    // The decoder is asked first, because it may still hold frames from a packet already sent.
    // EAGAIN means it needs more input.
    const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
    if (received == 0) {
      Convert(frame_.get());
      av_frame_unref(frame_.get());
      return;
    }
    if (received == AVERROR_EOF) {
      // Converting with no frame flushes the samples the resampler keeps for its filter.
      Convert(nullptr);  // what the resampler still holds
      decoderDrained_ = true;
      return;
    }
    // A damaged frame is skipped and the next one is tried.
    if (received == AVERROR_INVALIDDATA) continue;
    if (received != AVERROR(EAGAIN)) ffmpeg::Check(received, what);
    // inputEnded_ means the flush packet went in, after which the decoder should only give frames
    // or EOF.
    if (inputEnded_) {
      // Cannot happen after the flush packet, but never spin.
      decoderDrained_ = true;
      return;
    }
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read == AVERROR_EOF) {
      inputEnded_ = true;
      // The null packet puts the decoder into draining mode; later receives give its held frames,
      // then AVERROR_EOF.
      ffmpeg::Check(avcodec_send_packet(decoder_.get(), nullptr), what);
      continue;
    }
    ffmpeg::Check(read, what);
    // Packets of other streams, such as video or cover art, are dropped, but they are still
    // released below.
    if (packet_->stream_index == stream_) {
      const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
      if (sent != AVERROR_INVALIDDATA) ffmpeg::Check(sent, what);
    }
    av_packet_unref(packet_.get());
  }
}

void SoundSource::Convert(const AVFrame* frame) {
  const int inFrames = frame ? frame->nb_samples : 0;
  // This is an upper bound on the output for `inFrames` input plus what the resampler holds; with
  // no input it covers only the held samples.
  const int room = ffmpeg::Check(swr_get_out_samples(resampler_.get(), inFrames),
                                 "Cannot convert the sound of \"" + path_ + "\"");
  if (room <= 0) return;
  // The used front is removed before growing, so pending_ does not keep growing with consumed
  // samples.
  if (pendingStart_ > 0) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
    pendingStart_ = 0;
  }
  const std::size_t old = pending_.size();
  pending_.resize(old + static_cast<std::size_t>(room) * channels_);
  // Packed 16-bit output uses a single plane, written straight after the samples already pending.
  auto* outPtr = reinterpret_cast<std::uint8_t*>(pending_.data() + old);
  const int converted = ffmpeg::Check(
      swr_convert(resampler_.get(), &outPtr, room,
                  frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                  inFrames),
      "Cannot convert the sound of \"" + path_ + "\"");
  // The buffer is trimmed to what was actually converted, which can be less than `room`.
  pending_.resize(old + static_cast<std::size_t>(converted) * channels_);
}

}  // namespace lumora::output

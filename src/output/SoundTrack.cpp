// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SoundTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace lumora::output {

namespace {

// The longest sound file kept in memory once decoded, for playing it again.
constexpr int kCacheSeconds = 30;

}  // namespace

// A block is half a second: 44100 Hz gives blocks of 22050 frames. The encoder is only borrowed.
SoundTrack::SoundTrack(AVCodecContext* encoder, Hooks hooks)
    : encoder_(encoder),
      hooks_(std::move(hooks)),
      channels_(encoder->ch_layout.nb_channels),
      sampleRate_(encoder->sample_rate),
      blockFrames_(encoder->sample_rate / 2),
      frame_(ffmpeg::NewFrame()),
      packet_(ffmpeg::NewPacket()) {}

void SoundTrack::FillUntil(std::int64_t frames) {
  // Only whole blocks are produced. At position 0, FillUntil(50000) makes two blocks and stops at
  // 44100; the rest waits for a later call or Finish.
  while (position_ + blockFrames_ <= frames)
    ProduceBlock(blockFrames_);
}

void SoundTrack::Finish(std::int64_t frames) {
  FillUntil(frames);
  // The last, shorter block: going from 44100 up to 50000 produces 5900 frames.
  if (position_ < frames) ProduceBlock(static_cast<int>(frames - position_));
  EncodeQueued(true);
  // The null frame tells the encoder to give out what it still holds.
  ffmpeg::Check(avcodec_send_frame(encoder_, nullptr), "Cannot encode the sound");
  Drain();
}

void SoundTrack::ProduceBlock(int frames) {
  // The block starts as zeros, so whatever no source fills stays silent.
  block_.assign(static_cast<std::size_t>(frames) * channels_, 0);
  int filled = 0;
  while (filled < frames) {
    if (!sourceOpen_) {
      if (ended_) break;  // the rest of the block stays silent
      OpenNextSource();
      continue;
    }
    const int got =
        ReadSource(block_.data() + static_cast<std::size_t>(filled) * channels_, frames - filled);
    // A source that gave sound is closed, and the next one is asked for on the next pass of the
    // loop.
    if (got == 0) {
      // A source that gives no sound at all ends the track, or it would be asked for forever.
      if (sourceFrames_ == 0) ended_ = true;
      source_.reset();
      sourceOpen_ = false;
      continue;
    }
    filled += got;
    sourceFrames_ += got;
  }
  if (hooks_.soundFunc) {
    SoundBuffer buffer{block_.data(), frames * channels_, channels_, sampleRate_};
    hooks_.soundFunc(buffer, position_);
  }
  position_ += frames;
  queue_.insert(queue_.end(), block_.begin(), block_.end());
  EncodeQueued(false);
}

void SoundTrack::OpenNextSource() {
  std::string path;
  double seconds = -1;
  // The index advances even when the hook gives nothing.
  if (!hooks_.nextSource(nextSourceIndex_++, path, seconds) || path.empty()) {
    ended_ = true;
    return;
  }
  sourceLimit_ = std::numeric_limits<std::int64_t>::max();
  // Seconds are capped before multiplying to keep the product within 64 bits. For example, 2.5 s
  // at 44100 Hz is a limit of 110250 frames.
  if (seconds >= 0) sourceLimit_ = std::llround(std::min(seconds, 1e9) * sampleRate_);
  sourceFrames_ = 0;
  // A file is replayed from memory only if its last decode reached the file's end. source_ stays
  // null, so ReadSource reads cache_.
  if (cacheComplete_ && path == cachePath_) {
    sourceOpen_ = true;  // played again from memory
    return;
  }
  cachePath_ = path;
  cache_.clear();
  cacheComplete_ = false;
  caching_ = true;
  try {
    source_ = std::make_unique<SoundSource>(path, sampleRate_, channels_, sourceLimit_);
    sourceOpen_ = true;
  } catch (const std::runtime_error& e) {
    // If the hook declines, the error leaves the track. Otherwise the track ends and silence
    // follows.
    if (!hooks_.goOnAfterError(e.what())) throw;
    ended_ = true;
  }
}

int SoundTrack::ReadSource(std::int16_t* out, int frames) {
  if (!source_) {
    const std::int64_t cached = static_cast<std::int64_t>(cache_.size()) / channels_;
    // For example, with 100000 frames cached, 90000 already read and 22050 asked for, 10000 are
    // copied.
    const auto n = static_cast<int>(std::max<std::int64_t>(
        0, std::min({std::int64_t{frames}, cached - sourceFrames_, sourceLimit_ - sourceFrames_})));
    std::copy_n(cache_.data() + sourceFrames_ * channels_, static_cast<std::size_t>(n) * channels_,
                out);
    return n;
  }
  int got = 0;
  try {
    got = source_->Read(out, frames);
  } catch (const std::runtime_error& e) {
    if (!hooks_.goOnAfterError(e.what())) throw;
    ended_ = true;
    caching_ = false;
    return 0;
  }
  if (caching_) {
    // A short file played whole is kept, so that playing it again costs no decoding.
    cache_.insert(cache_.end(), out, out + static_cast<std::size_t>(got) * channels_);
    // Past 30 s (2646000 values at 44100 Hz stereo), caching stops and the memory is given back.
    if (cache_.size() > static_cast<std::size_t>(kCacheSeconds) * sampleRate_ * channels_) {
      caching_ = false;
      std::vector<std::int16_t>().swap(cache_);
    } else if (got == 0 && source_->ReachedFileEnd()) {
      cacheComplete_ = true;
    }
  }
  return got;
}

void SoundTrack::EncodeQueued(bool final) {
  const int frameSize = encoder_->frame_size;
  const std::size_t frameValues = static_cast<std::size_t>(frameSize) * channels_;
  // With a frame size of 1152 in stereo (2304 values), a queue of 5000 values is padded to 6912.
  if (final && queue_.size() % frameValues != 0) {
    // The encoder takes whole frames only: the last one is completed with silence.
    queue_.resize((queue_.size() / frameValues + 1) * frameValues, 0);
  }
  std::size_t done = 0;
  while (queue_.size() - done >= frameValues) {
    // Each frame gets a fresh buffer, because the encoder may still hold a reference to the
    // previous one.
    av_frame_unref(frame_.get());
    frame_->nb_samples = frameSize;
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = sampleRate_;
    ffmpeg::Check(av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout),
                  "Cannot encode the sound");
    ffmpeg::Check(av_frame_get_buffer(frame_.get(), 0), "Cannot encode the sound");
    std::memcpy(frame_->data[0], queue_.data() + done, frameValues * sizeof(std::int16_t));
    // Timestamps count sample frames from the start of the track.
    frame_->pts = encoded_;
    encoded_ += frameSize;
    done += frameValues;
    ffmpeg::Check(avcodec_send_frame(encoder_, frame_.get()), "Cannot encode the sound");
    // Packets are collected after every frame, so they do not pile up inside the encoder.
    Drain();
  }
  // Used samples are removed once per call, not once per frame.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));
}

void SoundTrack::Drain() {
  for (;;) {
    const int got = avcodec_receive_packet(encoder_, packet_.get());
    // EAGAIN means the encoder wants more input; AVERROR_EOF follows the final flush.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    ffmpeg::Check(got, "Cannot encode the sound");
    hooks_.writePacket(packet_.get());
    av_packet_unref(packet_.get());
  }
}

}  // namespace lumora::output

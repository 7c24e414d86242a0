// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers around FFmpeg's C interface for the encoder: owners that free what FFmpeg
// allocates, and errors that carry FFmpeg's own text.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace lumora::output::ffmpeg {

// FFmpeg's text for an error code, such as "Permission denied".
std::string ErrorText(int code);

// Throws std::runtime_error("<what>: <FFmpeg's text>") when `code` is negative; returns it
// otherwise.
int Check(int code, const std::string& what);

// Quietens FFmpeg's own logging once per process: failures reach the user through the errors
// above. LUMORA_CODEC_LOG=1 in the environment keeps FFmpeg's messages for diagnosis.
void QuietLogging();

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct InputClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

// Allocations that throw std::bad_alloc instead of returning null.
FramePtr NewFrame();
PacketPtr NewPacket();

}  // namespace lumora::output::ffmpeg

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/FfmpegSupport.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <stdexcept>

namespace lumora::output::ffmpeg {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // av_strerror returns a negative value when it has no text for the code, and the fallback then
  // names the bare number, such as "error -42".
  if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
  return text;
}

int Check(int code, const std::string& what) {
  if (code < 0) throw std::runtime_error(what + ": " + ErrorText(code));
  return code;
}

void QuietLogging() {
  static std::once_flag once;
  // call_once runs the environment check only once, even when encoders start on several threads at
  // the same time. An unset, empty or "0" value silences FFmpeg's log.
  std::call_once(once, [] {
    const char* keep = std::getenv("LUMORA_CODEC_LOG");
    if (!keep || !*keep || *keep == '0') av_log_set_level(AV_LOG_QUIET);
  });
}

FramePtr NewFrame() {
  FramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

PacketPtr NewPacket() {
  PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

}  // namespace lumora::output::ffmpeg

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/MpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/Stream.h"
#include "output/FfmpegSupport.h"
#include "output/SoundTrack.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace lumora::output {

namespace {

// What the two disc formats fix. Every pack fills one Mode 2 Form 2 sector's payload; a Video CD
// is read at 75 sectors of 2352 bytes a second, a Super Video CD at twice that.
constexpr int kSectorPayload = 2324;
// 75 sectors × 2352 bytes × 8 bits gives 1,411,200 bit/s for a Video CD. FormatOf doubles it to
// 2,822,400 bit/s for a Super Video CD, and Open hands it to the muxer as its "muxrate".
constexpr std::int64_t kVideoCdMuxRate = 75 * 2352 * 8;
constexpr int kFirstPackDelay = 440000;  // microseconds: the first packs hold padding only
// Microseconds, set as the muxer's max_delay: how long interleaving may hold a packet of one
// stream back while waiting for the other.
constexpr int kMaxInterleaveDelay = 700000;
constexpr int kVideoCdBuffer = 40 * 1024 * 8;  // the decoder's video buffer, in bits
// 224 KiB in bits, the MPEG-2 decoder's video buffer. Like the Video CD value, it becomes the
// encoder's rc_buffer_size.
constexpr int kSuperVideoCdBuffer = 224 * 1024 * 8;
// Bits per second. It is the ceiling for both rc_max_rate and the average bit_rate of a Super
// Video CD.
constexpr std::int64_t kSuperVideoCdPeakRate = 2516000;
// Size of the FFmpeg I/O buffer in front of FileSink. Once the context is created, the buffer
// belongs to muxer->pb.
constexpr int kIoBufferSize = 1 << 16;

// One row per disc format: the muxer's short name, the video encoder, a name for messages, the mux
// rate in bit/s and the decoder's video buffer in bits.
struct DiscFormat {
  const char* muxer;
  AVCodecID codec;
  const char* name;
  std::int64_t muxRate;
  int videoBuffer;
};

// Only kCodecVideoCd selects the vcd row; every other codec falls to svcd. CheckSettings has
// already rejected anything but the two codec numbers before Open calls this.
DiscFormat FormatOf(int codec) {
  if (codec == kCodecVideoCd) {
    return {"vcd", AV_CODEC_ID_MPEG1VIDEO, "MPEG-1", kVideoCdMuxRate, kVideoCdBuffer};
  }
  return {"svcd", AV_CODEC_ID_MPEG2VIDEO, "MPEG-2", 2 * kVideoCdMuxRate, kSuperVideoCdBuffer};
}

// The shape of one pixel that shows the whole width x height frame at the display's aspect:
// 12/11 for 352 x 288 at 4:3, 10/11 for 352 x 240.
AVRational PixelAspect(int code, int width, int height) {
  // Square pixels and unknown codes keep 1/1.
  AVRational r{1, 1};
  if (code == kAspect4x3) {
    av_reduce(&r.num, &r.den, 4LL * height, 3LL * width, 1 << 16);
  } else if (code == kAspect16x9) {
    // At 16:9, 352 x 288 gives 16·288 / 9·352 = 4608/3168, which reduces to 16/11. The 1 << 16
    // bound caps both terms.
    av_reduce(&r.num, &r.den, 16LL * height, 9LL * width, 1 << 16);
  }
  return r;
}

// Bytes from FFmpeg's muxer go through the safe file writer of the core.
struct FileSink {
  explicit FileSink(const std::string& path) : file(path) {}
  core::AtomicFileOutputStream file;
  std::string error;

  // The AVIO write callback. Exceptions must not travel through FFmpeg's C code, so a write
  // failure is stored as text and reported as EIO. CheckSink later rethrows that text.
  static int Write(void* opaque, std::uint8_t* data, int size) {
    auto* sink = static_cast<FileSink*>(opaque);
    try {
      sink->file.Write(data, static_cast<std::size_t>(size));
      return size;
    } catch (const std::exception& e) {
      sink->error = e.what();
      return AVERROR(EIO);
    }
  }
};

}  // namespace

// Everything one Convert opens, freed in reverse order whatever happens.
struct MpegEncoder::Run {
  explicit Run(MpegEncoder& encoder) : e(encoder), packet(ffmpeg::NewPacket()) {}
  // avio_context_free does not free the I/O buffer, so it is freed first. Members are destroyed
  // after this body runs, so the sink outlives the context that points to it.
  ~Run() {
    if (muxer) {
      if (muxer->pb) {
        av_freep(&muxer->pb->buffer);
        avio_context_free(&muxer->pb);
      }
      avformat_free_context(muxer);
    }
  }

  void Open();
  void EncodeFrame(int index, const std::string& path);
  void Finish(int frames);
  // frames × sampleRate × fps.den / fps.num, rounded to nearest. At 30000/1001 fps and 44100 Hz,
  // 30 frames give 1,324,323,000 / 30000 = 44144 sample frames.
  std::int64_t SamplesAt(int frames) const {
    return av_rescale(frames, static_cast<std::int64_t>(e.sampleRate_) * fps.den, fps.num);
  }

  void OpenVideo(const DiscFormat& format);
  void OpenSound();
  void LoadPicture(int index, const std::string& path);
  ffmpeg::FramePtr ToFrame(const core::Bitmap24& picture);
  void Send(AVCodecContext* encoder, const AVFrame* frame, AVStream* stream);
  void WritePacket(AVPacket* p, AVCodecContext* encoder, AVStream* stream);
  // Stops with the file's own write error when the sink has one.
  void CheckSink(int code, const std::string& what);

  MpegEncoder& e;
  std::string what;  // "Cannot write the video "<target>""
  // Replaced in Open by the rational form of the configured frame rate.
  AVRational fps{25, 1};
  AVFormatContext* muxer = nullptr;
  // The opaque pointer of muxer->pb.
  std::unique_ptr<FileSink> sink;
  ffmpeg::CodecPtr video;
  AVStream* videoStream = nullptr;
  ffmpeg::CodecPtr sound;
  AVStream* soundStream = nullptr;
  // Exists only when an audio source was assigned. It is declared after `sound`, whose context it
  // uses, so it is destroyed before it.
  std::unique_ptr<SoundTrack> track;
  // Kept across pictures; sws_getCachedContext reuses it while sizes and formats stay the same.
  ffmpeg::SwsPtr scaler;
  ffmpeg::PacketPtr packet;
  // The frame sent last, sent again while its picture repeats; the encoder keeps its own
  // reference to the pixels, which are never written again.
  ffmpeg::FramePtr current;
  // Path of the picture in `current`, or of a failed picture that the previous frame replaces.
  std::string currentPath;
};

MpegEncoder::MpegEncoder() {
  ffmpeg::QuietLogging();
}

MpegEncoder::~MpegEncoder() = default;

void MpegEncoder::SetOutputFile(const std::string& videoPath, const std::string& audioPath) {
  if (videoPath != audioPath) {
    throw std::invalid_argument("Video and sound go to one file: the two names must be equal");
  }
  outputFile_ = videoPath;
}

void MpegEncoder::SetFrameRate(double framesPerSecond) {
  frameRate_ = framesPerSecond;
}

void MpegEncoder::SetResolution(int width, int height) {
  width_ = width;
  height_ = height;
}

void MpegEncoder::SetAspectRatio(int code) {
  aspectRatio_ = code;
}

namespace {
void CheckStream(int stream) {
  if (stream != kVideoStream && stream != kAudioStream) {
    throw std::invalid_argument("There is no stream " + std::to_string(stream));
  }
}
}  // namespace

// A codec for the sound stream is accepted but not stored: the sound is always MP2.
void MpegEncoder::SetCodec(int stream, int codec) {
  CheckStream(stream);
  if (stream == kVideoStream) codec_ = codec;
}

void MpegEncoder::SetBitRate(int stream, int r1, int, int, int) {
  CheckStream(stream);
  (stream == kVideoStream ? videoBitRate_ : audioBitRate_) = r1;
}

// Only the bit depth is checked here; the channel count waits for CheckSettings.
void MpegEncoder::SetAudioFormat(int sampleRate, int channels, int bitsPerSample) {
  if (bitsPerSample != 16) {
    throw std::invalid_argument("The sound track takes 16-bit samples, not " +
                                std::to_string(bitsPerSample));
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
}

void MpegEncoder::SetQuality(int stream, int quality) {
  CheckStream(stream);
  quality_ = quality;
}

void MpegEncoder::CheckSettings() const {
  const auto fail = [this](const std::string& why) {
    throw std::runtime_error("Cannot write the video \"" + outputFile_ + "\": " + why);
  };
  if (outputFile_.empty()) throw std::runtime_error("Cannot write a video without a file name");
  if (codec_ != kCodecVideoCd && codec_ != kCodecSuperVideoCd) {
    fail("there is no video codec " + std::to_string(codec_));
  }
  // Even sizes keep the halved 4:2:0 chroma planes whole.
  if (width_ < 16 || height_ < 16 || width_ > 4096 || height_ > 4096 || width_ % 2 || height_ % 2) {
    fail("the frame size " + std::to_string(width_) + " x " + std::to_string(height_) +
         " cannot be encoded");
  }
  // The negated test also rejects NaN, which fails both comparisons.
  if (!(frameRate_ > 0 && frameRate_ <= 1000)) fail("the frame rate must be above 0");
  if (videoBitRate_ <= 0 || audioBitRate_ <= 0) fail("the bit rates must be above 0");
  if (channels_ != 1 && channels_ != 2) fail("the sound track has 1 or 2 channels");
  if (sampleRate_ <= 0) fail("the sample rate must be above 0");
}

void MpegEncoder::Run::Open() {
  what = "Cannot write the video \"" + e.outputFile_ + "\"";
  // The bound limits numerator and denominator; 25.0 gives 25/1 and 30.0 gives 30/1.
  fps = av_d2q(e.frameRate_, 1001000);
  const DiscFormat format = FormatOf(e.codec_);
  ffmpeg::Check(avformat_alloc_output_context2(&muxer, nullptr, format.muxer, nullptr), what);
  OpenVideo(format);
  // Without an audio source the program stream carries only video.
  if (e.audioSource_) OpenSound();

  sink = std::make_unique<FileSink>(e.outputFile_);  // throws "Cannot create ..." itself
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) throw std::bad_alloc();
  // Write flag set, with no read or seek callbacks: bytes reach the sink strictly in order.
  muxer->pb =
      avio_alloc_context(buffer, kIoBufferSize, 1, sink.get(), nullptr, &FileSink::Write, nullptr);
  if (!muxer->pb) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  // Each pack fills the payload of one sector.
  muxer->packet_size = kSectorPayload;
  muxer->max_delay = kMaxInterleaveDelay;
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "muxrate", format.muxRate, 0);
  av_dict_set_int(&options, "preload", kFirstPackDelay, 0);
  // avformat_write_header removes the options it consumed, so whatever is left in the dictionary
  // was not understood.
  const int written = avformat_write_header(muxer, &options);
  const int unused = av_dict_count(options);
  av_dict_free(&options);
  // A write failure is reported, with the file's own reason, before the option check can throw.
  CheckSink(written, what);
  if (unused != 0) throw std::logic_error("The muxer did not take every option");
}

void MpegEncoder::Run::OpenVideo(const DiscFormat& format) {
  const std::string whatCodec = std::string("Cannot open the ") + format.name + " video encoder";
  const AVCodec* codec = avcodec_find_encoder(format.codec);
  if (!codec) throw std::runtime_error(whatCodec + ": FFmpeg was built without it");
  video.reset(avcodec_alloc_context3(codec));
  if (!video) throw std::bad_alloc();
  AVCodecContext& c = *video;
  c.width = e.width_;
  c.height = e.height_;
  c.pix_fmt = AV_PIX_FMT_YUV420P;
  // Time base 1/fps: a frame's pts is simply its index, as EncodeFrame sets it.
  c.time_base = av_inv_q(fps);
  c.framerate = fps;
  c.sample_aspect_ratio = PixelAspect(e.aspectRatio_, e.width_, e.height_);
  // A group of pictures of about 0.6 s, as the disc formats want: 15 frames at 25, 18 at 30.
  c.gop_size = std::max(1, static_cast<int>(std::lround(av_q2d(fps) * 0.6)));
  // No B-frames, so coded order equals display order.
  c.max_b_frames = 0;
  c.rc_buffer_size = format.videoBuffer;
  AVDictionary* options = nullptr;
  if (e.codec_ == kCodecVideoCd) {
    // A Video CD carries its video at one constant rate.
    c.bit_rate = c.rc_max_rate = c.rc_min_rate = 1000LL * e.videoBitRate_;
  } else {
    c.rc_max_rate = kSuperVideoCdPeakRate;
    c.rc_min_rate = 0;
    // 1700 kbit/s stays 1,700,000 bit/s; 3000 kbit/s is cut to 2,516,000.
    c.bit_rate = std::min<std::int64_t>(1000LL * e.videoBitRate_, kSuperVideoCdPeakRate);
    // Room in the user data that players fill with the scan offsets of the disc's index.
    av_dict_set(&options, "scan_offset", "1", 0);
  }
  // One thread: at these frame sizes, waking slice threads for every frame costs more than it
  // saves (a Video CD encodes about a third faster without them).
  c.thread_count = 1;
  const int opened = avcodec_open2(video.get(), codec, &options);
  const int unused = av_dict_count(options);
  av_dict_free(&options);
  // The open result is checked first, so a failed open reports FFmpeg's reason rather than
  // leftover options.
  ffmpeg::Check(opened, whatCodec);
  if (unused != 0) throw std::logic_error("The video encoder did not take every option");

  videoStream = avformat_new_stream(muxer, nullptr);
  if (!videoStream) throw std::bad_alloc();
  ffmpeg::Check(avcodec_parameters_from_context(videoStream->codecpar, video.get()), whatCodec);
  videoStream->time_base = c.time_base;
  // The muxer sizes the system header's video buffer from this; without it the header is wrong.
  for (int i = 0; i < c.nb_coded_side_data; ++i) {
    const AVPacketSideData& side = c.coded_side_data[i];
    if (side.type != AV_PKT_DATA_CPB_PROPERTIES) continue;
    // Only the coded-picture-buffer properties are copied to the stream.
    std::uint8_t* copy = av_stream_new_side_data(videoStream, side.type, side.size);
    if (!copy) throw std::bad_alloc();
    std::copy(side.data, side.data + side.size, copy);
  }
}

void MpegEncoder::Run::OpenSound() {
  const std::string whatCodec = "Cannot open the MP2 sound encoder";
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!codec) throw std::runtime_error(whatCodec + ": FFmpeg was built without it");
  sound.reset(avcodec_alloc_context3(codec));
  if (!sound) throw std::bad_alloc();
  // 16-bit interleaved samples, the layout SoundBuffer gives AudioFunc.
  sound->sample_fmt = AV_SAMPLE_FMT_S16;
  sound->sample_rate = e.sampleRate_;
  // The default layout for 1 or 2 channels: mono or stereo.
  av_channel_layout_default(&sound->ch_layout, e.channels_);
  sound->bit_rate = 1000LL * e.audioBitRate_;
  sound->time_base = AVRational{1, e.sampleRate_};
  ffmpeg::Check(avcodec_open2(sound.get(), codec, nullptr), whatCodec);
  soundStream = avformat_new_stream(muxer, nullptr);
  if (!soundStream) throw std::bad_alloc();
  ffmpeg::Check(avcodec_parameters_from_context(soundStream->codecpar, sound.get()), whatCodec);
  soundStream->time_base = sound->time_base;

  // SoundTrack reaches the client only through these hooks: sources via AskSound, errors via GoOn,
  // and encoded packets into this muxer's sound stream.
  SoundTrack::Hooks hooks;
  hooks.nextSource = [this](int index, std::string& path, double& seconds) {
    return e.AskSound(index, path, seconds);
  };
  hooks.soundFunc = e.audioFunc_;
  hooks.goOnAfterError = [this](const std::string& reason) {
    return e.GoOn(kErrorAudioSource, reason);
  };
  hooks.writePacket = [this](AVPacket* p) { WritePacket(p, sound.get(), soundStream); };
  track = std::make_unique<SoundTrack>(sound.get(), std::move(hooks));
}

void MpegEncoder::Run::EncodeFrame(int index, const std::string& path) {
  // An empty name repeats the frame before; a name listed again in a row is not read again.
  if (!path.empty() && path != currentPath) LoadPicture(index, path);
  // Black when no picture has loaded yet, including when the first one failed and the error
  // callback let the run go on.
  if (!current) current = ToFrame(core::Bitmap24(e.width_, e.height_));  // black
  // The same frame object is sent again for a repeated picture, with only its pts advanced.
  current->pts = index;
  Send(video.get(), current.get(), videoStream);
}

void MpegEncoder::Run::LoadPicture(int index, const std::string& path) {
  core::Bitmap24 picture;
  try {
    picture = core::ReadBmpFile(path);
    if (picture.IsEmpty()) throw std::runtime_error("The frame picture \"" + path + "\" is empty");
  } catch (const std::runtime_error& error) {
    // Only runtime_error is offered to the error callback; if the answer is not to go on, the
    // original exception propagates.
    if (!e.GoOn(kErrorVideoSource, error.what())) throw;
    currentPath = path;  // the previous frame stands in for this one wherever it is listed
    return;
  }
  // The video function sees each newly read picture once; repeats are not passed to it again.
  if (e.videoFunc_) e.videoFunc_(index, picture);
  current = ToFrame(picture);
  currentPath = path;
}

ffmpeg::FramePtr MpegEncoder::Run::ToFrame(const core::Bitmap24& picture) {
  ffmpeg::FramePtr frame = ffmpeg::NewFrame();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = e.width_;
  frame->height = e.height_;
  ffmpeg::Check(av_frame_get_buffer(frame.get(), 0), what);
  // Frame pictures come at the frame size; another size is scaled to it.
  scaler.reset(sws_getCachedContext(scaler.release(), picture.Width(), picture.Height(),
                                    AV_PIX_FMT_BGR24, e.width_, e.height_, AV_PIX_FMT_YUV420P,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler) {
    throw std::runtime_error(what + ": cannot convert a picture of " +
                             std::to_string(picture.Width()) + " x " +
                             std::to_string(picture.Height()));
  }
  // One packed BGR24 plane, read through the bitmap's own first-row pointer and stride.
  const std::uint8_t* rows[1] = {picture.Row(0)};
  const int strides[1] = {static_cast<int>(picture.Stride())};
  ffmpeg::Check(
      sws_scale(scaler.get(), rows, strides, 0, picture.Height(), frame->data, frame->linesize),
      what);
  return frame;
}

// A null frame flushes the encoder; Finish uses this to drain the last packets.
void MpegEncoder::Run::Send(AVCodecContext* encoder, const AVFrame* frame, AVStream* stream) {
  ffmpeg::Check(avcodec_send_frame(encoder, frame), what);
  for (;;) {
    const int got = avcodec_receive_packet(encoder, packet.get());
    // EAGAIN means the encoder wants more input; EOF comes after a flush.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    ffmpeg::Check(got, what);
    WritePacket(packet.get(), encoder, stream);
  }
}

void MpegEncoder::Run::WritePacket(AVPacket* p, AVCodecContext* encoder, AVStream* stream) {
  // The muxer may change a stream's time base in avformat_write_header, so packet times are
  // converted from the encoder's time base.
  av_packet_rescale_ts(p, encoder->time_base, stream->time_base);
  p->stream_index = stream->index;
  CheckSink(av_interleaved_write_frame(muxer, p), what);  // takes the packet's data
}

void MpegEncoder::Run::CheckSink(int code, const std::string& whatFailed) {
  if (code >= 0) return;
  // FFmpeg only saw EIO, so the sink's own message is preferred.
  if (sink && !sink->error.empty()) throw std::runtime_error(sink->error);
  ffmpeg::Check(code, whatFailed);
}

void MpegEncoder::Run::Finish(int frames) {
  // Order matters: drain the video, end the sound at the video's length, write the trailer, flush,
  // then check for a late write error. Commit comes last, so any earlier failure leaves the target
  // untouched.
  Send(video.get(), nullptr, videoStream);
  if (track) track->Finish(SamplesAt(frames));
  CheckSink(av_write_trailer(muxer), what);
  avio_flush(muxer->pb);
  CheckSink(muxer->pb->error, what);
  sink->file.Commit();
}

bool MpegEncoder::AskVideo(int index, std::string& path) {
  request_ = Request::kVideo;
  answered_ = finished_ = false;
  answerPath_.clear();
  if (videoSource_) videoSource_(index);
  request_ = Request::kNone;
  // SrcFinished wins over SrcSetFile in the same callback. No callback, or no answer, also ends
  // the video.
  if (!answered_ || finished_) return false;
  path = answerPath_;
  return true;
}

bool MpegEncoder::AskSound(int index, std::string& path, double& seconds) {
  request_ = Request::kAudio;
  answered_ = finished_ = false;
  answerPath_.clear();
  // -1 stands for "no cut given" when SrcSetLenTime is not called.
  answerLength_ = -1;
  // Not checked for null: only the sound track calls this, and it exists only when a source was
  // assigned.
  audioSource_(index);
  request_ = Request::kNone;
  if (!answered_ || finished_) return false;
  path = answerPath_;
  seconds = answerLength_;
  return true;
}

bool MpegEncoder::GoOn(int code, const std::string& reason) {
  errorText_ = reason;
  // Without an error callback the answer stays 0, and the run stops.
  int answer = 0;
  if (error_) error_(code, answer);
  return answer == kErrorGoOn;
}

void MpegEncoder::SrcSetFile(const std::string& path) {
  if (request_ == Request::kNone) throw std::logic_error("SrcSetFile outside a source callback");
  answered_ = true;
  answerPath_ = path;
}

void MpegEncoder::SrcSetLenTime(double seconds) {
  if (request_ != Request::kAudio) throw std::logic_error("SrcSetLenTime outside a sound source");
  answerLength_ = seconds;
}

void MpegEncoder::SrcFinished() {
  if (request_ == Request::kNone) throw std::logic_error("SrcFinished outside a source callback");
  answered_ = finished_ = true;
}

double MpegEncoder::GetRemainingTime(int totalFrames, int) const {
  if (framesDone_ <= 0) return 0;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Linear estimate: 50 of 200 frames in 10 s leaves 150 × 10 / 50 = 30 s.
  return std::max(0, totalFrames - framesDone_) * elapsed / framesDone_;
}

void MpegEncoder::Convert() {
  // Callbacks run inside Convert, so this also blocks a nested call from one of them.
  if (running_) throw std::logic_error("Convert is already running");
  CheckSettings();
  running_ = true;
  framesDone_ = 0;
  started_ = std::chrono::steady_clock::now();
  // Clears the running flag and any open request on every exit, exceptions included.
  struct Reset {
    MpegEncoder& e;
    ~Reset() {
      e.running_ = false;
      e.request_ = Request::kNone;
    }
  } reset{*this};

  // Declared after `reset`, so the run's FFmpeg objects are freed before the encoder's flags are
  // cleared.
  Run run(*this);
  run.Open();
  if (progress_) progress_(kProgressStarted, 0, 0);
  int index = 0;
  for (std::string path; AskVideo(index, path); ++index) {
    run.EncodeFrame(index, path);
    framesDone_ = index + 1;
    if (progress_) progress_(kProgressFrame, index + 1, 0);
    // After each frame the sound is filled up to the same time, e.g. 44100 sample frames after
    // frame 25 at 25 fps and 44100 Hz. This keeps both streams level for interleaving.
    if (run.track) run.track->FillUntil(run.SamplesAt(index + 1));
  }
  // Thrown before Finish, so Commit is never reached and no file is committed.
  if (index == 0) {
    throw std::runtime_error("Cannot write the video \"" + outputFile_ + "\": it has no frames");
  }
  run.Finish(index);
  if (progress_) progress_(kProgressFinished, index, 0);
}

}  // namespace lumora::output

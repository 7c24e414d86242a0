// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Jpeg.h"

#include <turbojpeg.h>

#include <memory>
#include <stdexcept>

namespace lumora::core {
namespace {

// Lets unique_ptr destroy codec handles on every exit path, including throws.
struct HandleDeleter {
  void operator()(void* h) const { tjDestroy(h); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

Handle NewDecompressor() {
  Handle h(tjInitDecompress());
  // With no handle to ask, the error text comes from tjGetErrorStr2(nullptr).
  if (!h) throw std::runtime_error(std::string("JPEG decoder: ") + tjGetErrorStr2(nullptr));
  return h;
}

std::runtime_error CodecError(const char* what, void* handle) {
  return std::runtime_error(std::string(what) + ": " + tjGetErrorStr2(handle));
}

struct Header {
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
};

Header ReadHeader(void* handle, const std::uint8_t* data, std::size_t size) {
  // The codec takes the size as unsigned long, so larger sizes are refused here rather than cut
  // short.
  if (size == 0 || size > 0xFFFFFFFFu) throw std::runtime_error("Not a JPEG picture");
  Header h;
  if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &h.width, &h.height,
                          &h.subsampling, &h.colorspace) != 0) {
    throw CodecError("Not a readable JPEG picture", handle);
  }
  if (h.width <= 0 || h.height <= 0) throw std::runtime_error("JPEG picture without pixels");
  return h;
}

bool ValidDenominator(int d) {
  return d == 1 || d == 2 || d == 4 || d == 8;
}

// Adobe writes CMYK inverted (0 = full ink), which is what practically every CMYK JPEG is.
void CmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x) {
    // In inverted CMYK, 255 means no ink, so each colour is its ink value times k / 255, rounded.
    // With y = 255 and k = 255 the result is (65025 + 127) / 255 = 255; with y = 128 and k = 128
    // it is 16511 / 255 = 64.
    const int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
    // Yellow gives blue, magenta gives green and cyan gives red, written in the bitmap's blue,
    // green, red order.
    bgr[3 * x] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

}  // namespace

JpegInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size) {
  // Each call makes a fresh handle, so nothing is shared between calls.
  Handle h = NewDecompressor();
  const Header header = ReadHeader(h.get(), data, size);
  return {header.width, header.height};
}

int JpegScaledSize(int size, int denominator) {
  // Ceiling division: 1001 at 1/8 gives (1001 + 7) / 8 = 126.
  return (size + denominator - 1) / denominator;
}

Bitmap24 DecodeJpeg(const std::uint8_t* data, std::size_t size, int denominator, bool fast) {
  // These are the only scales accepted; any other value throws before a handle is made.
  if (!ValidDenominator(denominator))
    throw std::invalid_argument("JPEG scale must be 1, 2, 4 or 8");
  Handle h = NewDecompressor();
  const Header header = ReadHeader(h.get(), data, size);
  const int width = JpegScaledSize(header.width, denominator);
  const int height = JpegScaledSize(header.height, denominator);
  Bitmap24 out(width, height);
  const int flags = fast ? TJFLAG_FASTDCT : TJFLAG_ACCURATEDCT;
  // CMYK and YCCK pictures go through a 4-byte-per-pixel buffer that CmykToBgr then turns into
  // colour.
  const bool cmyk = header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK;
  int rc = 0;
  std::vector<std::uint8_t> cmykPixels;
  if (cmyk) {
    cmykPixels.resize(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
    rc = tjDecompress2(h.get(), data, static_cast<unsigned long>(size), cmykPixels.data(), width,
                       width * 4, height, TJPF_CMYK, flags);
  } else {
    // Every other picture, grey included, decodes straight into the bitmap using its stride.
    rc = tjDecompress2(h.get(), data, static_cast<unsigned long>(size), out.Bits(), width,
                       out.Stride(), height, TJPF_BGR, flags);
  }
  // A warning still leaves decoded pixels, so only real errors throw.
  if (rc != 0 && tjGetErrorCode(h.get()) != TJERR_WARNING) {
    throw CodecError("Cannot decode JPEG picture", h.get());
  }
  if (cmyk) {
    for (int y = 0; y < height; ++y) {
      CmykToBgr(cmykPixels.data() + static_cast<std::size_t>(y) * width * 4, out.Row(y), width);
    }
  }
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality) {
  // An empty bitmap is rejected before any codec handle is made.
  if (bitmap.IsEmpty()) throw std::invalid_argument("Cannot encode an empty picture as JPEG");
  Handle h(tjInitCompress());
  if (!h) throw std::runtime_error(std::string("JPEG encoder: ") + tjGetErrorStr2(nullptr));
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  // The codec allocates buffer and sets length; buffer is freed with tjFree on both paths, after
  // being copied into the vector on success.
  if (tjCompress2(h.get(), bitmap.Bits(), bitmap.Width(), bitmap.Stride(), bitmap.Height(),
                  TJPF_BGR, &buffer, &length, TJSAMP_420, quality, TJFLAG_ACCURATEDCT) != 0) {
    tjFree(buffer);
    throw CodecError("Cannot encode JPEG picture", h.get());
  }
  std::vector<std::uint8_t> out(buffer, buffer + length);
  tjFree(buffer);
  return out;
}

}  // namespace lumora::core

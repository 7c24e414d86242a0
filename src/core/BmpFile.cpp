// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BmpFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <stdexcept>

#include "core/FileIo.h"

namespace lumora::core {
namespace {

// The 14-byte file header holds 'BM', the file size and the pixel offset. With the 40-byte info
// header that makes 54 bytes, which EncodeBmp also declares as the pixel offset.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Compression values from the info header: 0 means plain pixels, and 3 means red, green and blue
// masks follow the 40-byte header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Little-endian stores and loads, since every BMP field is little-endian; for example, Put16(p,
// 0x1234) writes 0x34 and then 0x12.
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// One channel described by a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // shift is the position of the lowest set bit and bits is the count of set bits above it, so
  // 0x7C00 gives shift 10 and bits 5. A channel with more than 8 bits keeps only its top 8: 0x3FF
  // becomes shift 2, bits 8 and mask 0x3FC.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    // A zero mask leaves bits at 0, so Extract returns 0 for that channel.
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
    if (bits > 8) {  // keep the top 8 bits of wide channels
      shift += bits - 8;
      bits = 8;
      mask = ((1u << 8) - 1) << shift;
    }
  }
  std::uint8_t Extract(std::uint32_t v) const {
    if (bits == 0) return 0;
    const std::uint32_t raw = (v & mask) >> shift;
    const std::uint32_t max = (1u << bits) - 1;
    // Scales raw 0..max to 0..255 with rounding. For 5 bits (max 31), raw 31 gives (7905 + 15) /
    // 31 = 255 and raw 16 gives 4095 / 31 = 132.
    return static_cast<std::uint8_t>((raw * 255 + max / 2) / max);
  }
};

}  // namespace

namespace {

// Builds the header of an uncompressed 24-bit picture; fields not set here stay zero. The height
// is written as a positive number, which marks the rows as bottom-up, so both writers must emit
// the last row first.
std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> BmpHeader(const Bitmap24& bitmap) {
  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> h{};
  const std::size_t imageSize = bitmap.ByteSize();
  h[0] = 'B';
  h[1] = 'M';
  // The file size is the header plus ByteSize. Offset 10 says the pixels start right after the
  // header.
  Put32(h.data() + 2, static_cast<std::uint32_t>(h.size() + imageSize));
  Put32(h.data() + 10, static_cast<std::uint32_t>(h.size()));
  std::uint8_t* info = h.data() + kFileHeaderSize;
  Put32(info + 0, kInfoHeaderSize);
  Put32(info + 4, static_cast<std::uint32_t>(bitmap.Width()));
  Put32(info + 8, static_cast<std::uint32_t>(bitmap.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 16, kBiRgb);
  Put32(info + 20, static_cast<std::uint32_t>(imageSize));
  return h;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap24& bitmap) {
  const auto header = BmpHeader(bitmap);
  std::vector<std::uint8_t> out(header.begin(), header.end());
  // reserve runs after the header is copied in, so the header bytes stay and the rows append
  // without reallocating.
  out.reserve(header.size() + bitmap.ByteSize());
  // Bottom-up rows, as every BMP reader expects by default.
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    // Each row contributes Stride() bytes exactly as the bitmap stores them.
    out.insert(out.end(), bitmap.Row(y), bitmap.Row(y) + bitmap.Stride());
  }
  return out;
}

void WriteBmpFile(const std::string& path, const Bitmap24& bitmap) {
  // The rows go straight from the bitmap to the file: frame files are written by the thousand.
  const auto header = BmpHeader(bitmap);
  // The spans point into the local header and into the bitmap's rows, so both must stay alive
  // until WriteFilePieces returns: one piece for the header, then one per row, last row first.
  std::vector<std::span<const std::uint8_t>> pieces;
  pieces.reserve(static_cast<std::size_t>(bitmap.Height()) + 1);
  pieces.emplace_back(header.data(), header.size());
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    pieces.emplace_back(bitmap.Row(y), static_cast<std::size_t>(bitmap.Stride()));
  }
  WriteFilePieces(path, pieces);
}

Bitmap24 DecodeBmp(const std::uint8_t* data, std::size_t size, const std::string& name) {
  auto damaged = [&name](const std::string& why) {
    return std::runtime_error("Damaged BMP file \"" + name + "\": " + why);
  };
  // 26 bytes is the file header plus the smallest (12-byte core) info header; anything shorter, or
  // without 'BM', is rejected before any field is read.
  if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') {
    throw std::runtime_error("Not a BMP file: \"" + name + "\"");
  }
  const std::uint32_t pixelOffset = Get32(data + 10);
  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint32_t infoSize = Get32(info);
  // The info header must fit in the file. size - 14 cannot wrap here because size is at least 26.
  if (infoSize < 12 || infoSize > size - kFileHeaderSize) throw damaged("bad header size");

  std::int64_t width = 0, height = 0;
  int bpp = 0;
  std::uint32_t compression = kBiRgb, colorsUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t paletteEntry = 4;
  // The core header has 16-bit unsigned width and height, the bit depth at offset 10, and 3-byte
  // palette entries.
  if (infoSize == 12) {  // OS/2 core header
    width = Get16(info + 4);
    height = Get16(info + 6);
    bpp = Get16(info + 10);
    paletteEntry = 3;
  } else {
    if (infoSize < kInfoHeaderSize) throw damaged("bad header size");
    // Signed 32-bit reads: a negative height marks the rows as stored top-down.
    width = static_cast<std::int32_t>(Get32(info + 4));
    height = static_cast<std::int32_t>(Get32(info + 8));
    bpp = Get16(info + 14);
    compression = Get32(info + 16);
    colorsUsed = Get32(info + 32);
    if (compression == kBiBitfields) {
      // Masks follow a 40-byte header, or sit inside a longer one.
      const std::size_t at = kFileHeaderSize + kInfoHeaderSize;
      // Three 4-byte masks (red, green, blue) must fit in the file.
      if (size < at + 12) throw damaged("missing colour masks");
      for (int i = 0; i < 3; ++i)
        masks[i] = Get32(data + at + 4 * i);
    }
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) throw damaged("bad picture size");
  // Only plain pixels, or masks at 16 or 32 bits, pass this check; it runs before the depth check.
  if (compression != kBiRgb && !(compression == kBiBitfields && (bpp == 16 || bpp == 32))) {
    throw std::runtime_error("Unsupported BMP compression in \"" + name + "\"");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    throw damaged("bad bit depth " + std::to_string(bpp));
  }
  // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8 with the top byte unused.
  if (compression == kBiRgb && bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }
  if (compression == kBiRgb && bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }

  // Rows are padded to whole 4-byte words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes,
  // and width 10 at 1 bit gives 4. The 64-bit product with height cannot wrap before it is
  // compared with the file size.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
  // pixelOffset is checked first so that size - pixelOffset cannot wrap; after this check every
  // row read below lies inside the data.
  if (pixelOffset > size || pixelBytes > size - pixelOffset) throw damaged("file ends early");

  std::vector<Color> palette;
  if (bpp <= 8) {
    const std::size_t maxColors = std::size_t{1} << bpp;
    // A count of 0 means the full 2^bpp table; larger counts are capped at 256.
    const std::size_t count = colorsUsed == 0 ? maxColors : std::min<std::size_t>(colorsUsed, 256);
    const std::size_t at = kFileHeaderSize + infoSize;
    if (at > size || count * paletteEntry > size - at) throw damaged("palette missing");
    // The table always has 2^bpp entries, so any index a pixel can hold is in range; entries past
    // the file's count keep the value 0.
    palette.assign(maxColors, 0);
    for (std::size_t i = 0; i < std::min(count, maxColors); ++i) {
      const std::uint8_t* e = data + at + i * paletteEntry;
      // Entries are stored blue, green, red, so they go to MakeColor in reverse order.
      palette[i] = MakeColor(e[2], e[1], e[0]);
    }
  }

  Bitmap24 out(static_cast<int>(width), static_cast<int>(height));
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const int w = out.Width();
  for (int y = 0; y < out.Height(); ++y) {
    // For a bottom-up file, output row 0 comes from the file's last row.
    const int fileRow = topDown ? y : out.Height() - 1 - y;
    const std::uint8_t* src = data + pixelOffset + rowBytes * static_cast<std::uint64_t>(fileRow);
    std::uint8_t* dst = out.Row(y);
    switch (bpp) {
      case 24:
        // 24-bit file rows are already blue, green, red, the same order as the bitmap's bytes, so
        // each row is copied directly.
        std::memcpy(dst, src, static_cast<std::size_t>(w) * 3);
        break;
      case 32:
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = bpp == 32 ? Get32(src + 4 * x) : Get16(src + 2 * x);
          dst[3 * x] = blue.Extract(v);
          dst[3 * x + 1] = green.Extract(v);
          dst[3 * x + 2] = red.Extract(v);
        }
        break;
      default:
        for (int x = 0; x < w; ++x) {
          // Pixels are packed from the most significant bit. At 4 bits, x = 2 is byte 1 with shift
          // 4 (high nibble) and x = 3 is byte 1 with shift 0.
          const int bitPos = x * bpp;
          const int shift = 8 - bpp - (bitPos % 8);
          const int index = (src[bitPos / 8] >> shift) & ((1 << bpp) - 1);
          out.SetPixel(x, y, palette[static_cast<std::size_t>(index)]);
        }
        break;
    }
  }
  return out;
}

Bitmap24 ReadBmpFile(const std::string& path) {
  // The path doubles as the name shown in error messages.
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return DecodeBmp(bytes.data(), bytes.size(), path);
}

}  // namespace lumora::core

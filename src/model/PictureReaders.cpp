// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PictureReaders.h"

#include <Magick++.h>

#include <QFile>
#include <QImageReader>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "core/FileIo.h"
#include "model/ImageConvert.h"

namespace lumora::model {
namespace {

// QFile::encodeName gives the name in the local 8-bit file name encoding, which the std::string
// file helpers take.
std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The size test comes first, so memcmp never reads past the bytes given; `at` places the signature
// at an offset into the head.
bool StartsWith(const std::uint8_t* head, std::size_t size, const char* magic, std::size_t n,
                std::size_t at = 0) {
  return size >= at + n && std::memcmp(head + at, magic, n) == 0;
}

PictureReader Qt(const char* format) {
  return {PictureReader::Kind::Qt, format};
}
PictureReader Magick(const char* format) {
  return {PictureReader::Kind::Magick, format};
}

// std::call_once initialises ImageMagick once per process, even when several threads load pictures
// at the same time.
void InitMagickOnce() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

}  // namespace

// Checks run in a fixed order: exact signatures first, then the extension table, then the weak PCX
// test, so a stronger match is never overridden.
PictureReader ChooseReaderByContent(const QString& lowerExt, const std::uint8_t* head,
                                    std::size_t size) {
  if (StartsWith(head, size, "\xFF\xD8\xFF", 3)) return {PictureReader::Kind::Jpeg, {}};
  if (StartsWith(head, size, "\x89PNG\r\n\x1A\n", 8)) return Qt("png");
  if (StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6)) return Qt("gif");
  if (StartsWith(head, size, "BM", 2) && size >= 18) return Qt("bmp");
  if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4)) return Qt("tiff");
  // Needs 12 bytes: "RIFF" at offset 0 and "WEBP" at offset 8.
  if (StartsWith(head, size, "RIFF", 4) && StartsWith(head, size, "WEBP", 4, 8)) return Qt("webp");
  if (size >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' &&
      (head[2] == ' ' || head[2] == '\t' || head[2] == '\r' || head[2] == '\n' || head[2] == '#')) {
    static const char* const kPnm[] = {"pbm", "pgm", "ppm"};
    // The digit picks the kind modulo 3, for example "P5": ('5' - '1') % 3 = 1, giving "pgm"; "P2"
    // gives the same.
    return Qt(kPnm[(head[1] - '1') % 3]);
  }
  if (StartsWith(head, size, "8BPS", 4)) return Magick("PSD");
  if (size >= 4 && head[0] == 0x01 && head[1] == 0xDA && head[2] <= 1 && head[3] >= 1 &&
      head[3] <= 2) {
    return Magick("SGI");
  }
  // The mark sits at offset 2048, so it needs 2055 bytes of head, within kPictureSniffBytes.
  if (StartsWith(head, size, "PCD_IPI", 7, 2048)) return Magick("PCD");

  // Formats without a signature of their own are known by their extension.
  static const struct {
    const char* ext;
    const char* format;
  } kByExtension[] = {
      {".tga", "TGA"}, {".icb", "TGA"}, {".vda", "TGA"}, {".vst", "TGA"}, {".win", "TGA"},
      {".cut", "CUT"}, {".fax", "FAX"}, {".rla", "RLA"}, {".rpf", "RLA"},
  };
  // The comparison is exact, so the caller must pass the extension in lowercase with its dot.
  for (const auto& entry : kByExtension) {
    if (lowerExt == QLatin1String(entry.ext)) return Magick(entry.format);
  }

  // PCX marks itself with three bytes only, so it comes last.
  if (size >= 128 && head[0] == 0x0A && (head[1] <= 5 && head[1] != 1) && head[2] == 1 &&
      (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8)) {
    return Magick("PCX");
  }
  // A default reader has Kind::None and an empty format, which LoadPicture turns into nullptr.
  return {};
}

Picture ReadJpegPicture(const QString& path) {
  return Picture::FromJpeg(core::ReadFileBytes(LocalPath(path)));
}

Picture ReadQtPicture(const QString& path, const QByteArray& format) {
  // Large photos need more than Qt's default limit of 256 MB; beyond 1 GB is refused.
  static std::once_flag once;
  // The limit is process-wide and given in megabytes, so setting it once covers every later
  // reader.
  std::call_once(once, [] { QImageReader::setAllocationLimit(1024); });
  QImageReader reader(path, format);
  // The caller already chose the format; Qt is not allowed to pick another one from the bytes.
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(false);  // orientation is the slide's business, not the loader's
  const QImage image = reader.read();
  // QImageReader reports failure by returning a null image, and errorString explains the cause.
  if (image.isNull()) {
    throw std::runtime_error("Cannot read picture \"" + LocalPath(path) +
                             "\": " + reader.errorString().toStdString());
  }
  return Picture(ToBitmap24(image));
}

Picture ReadMagickPicture(const QString& path, const QByteArray& format) {
  InitMagickOnce();
  // Read from memory with the format set, so the file name never reaches ImageMagick's parser
  // (which would treat "name[3]" or "fmt:name" specially).
  const std::vector<std::uint8_t> bytes = core::ReadFileBytes(LocalPath(path));
  try {
    Magick::Image image;
    image.quiet(true);
    // Setting the format before reading fixes the decoder ImageMagick uses for the blob.
    image.magick(format.toStdString());
    image.read(Magick::Blob(bytes.data(), bytes.size()));
    const int width = static_cast<int>(image.columns());
    const int height = static_cast<int>(image.rows());
    if (width <= 0 || height <= 0) throw std::runtime_error("picture without pixels");
    // Any alpha is flattened over white, so transparent areas come out white in the 24-bit bitmap.
    if (image.matte()) {
      Magick::Image canvas(Magick::Geometry(width, height), Magick::Color("white"));
      canvas.composite(image, 0, 0, Magick::OverCompositeOp);
      image = canvas;
    }
    core::Bitmap24 out(width, height);
    for (int y = 0; y < height; ++y) {
      // Each row is exported separately straight into out.Row(y), as one byte per channel in B, G,
      // R order.
      image.write(0, y, width, 1, "BGR", Magick::CharPixel, out.Row(y));
    }
    return Picture(std::move(out));
  } catch (const Magick::Exception& e) {
    throw std::runtime_error("Cannot read picture \"" + LocalPath(path) + "\": " + e.what());
  }
}

}  // namespace lumora::model

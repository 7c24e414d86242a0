// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PictureFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/Resample.h"
#include "model/PictureReaders.h"

namespace lumora::model {
namespace {

// The loader's extension groups: the first whose text contains the extension picks the reader.
constexpr std::array<std::pair<const char*, PictureReader::Kind>, 3> kGroups = {{
    {".jpeg.jpg.jpe.jfif.jif", PictureReader::Kind::Jpeg},
    {".bmp.dib.rle", PictureReader::Kind::Qt},
    {".gif", PictureReader::Kind::Qt},
}};
constexpr const char* kGroupQtFormat[] = {"", "bmp", "gif"};

PictureReader ReaderFor(const QString& path, const QString& lowerExt) {
  // A bare dot has no letters to match; it is judged by content like an empty extension.
  if (lowerExt.size() > 1) {
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
      if (QLatin1String(kGroups[i].first).contains(lowerExt)) {
        return {kGroups[i].second, kGroupQtFormat[i]};
      }
    }
  }
  const std::vector<std::uint8_t> head =
      core::ReadFileHead(QFile::encodeName(path).toStdString(), kPictureSniffBytes);
  return ChooseReaderByContent(lowerExt, head.data(), head.size());
}

Picture Read(const QString& path, const PictureReader& reader) {
  switch (reader.kind) {
    case PictureReader::Kind::Jpeg:
      return ReadJpegPicture(path);
    case PictureReader::Kind::Qt:
      return ReadQtPicture(path, reader.format);
    case PictureReader::Kind::Magick:
      return ReadMagickPicture(path, reader.format);
    case PictureReader::Kind::None:
      break;
  }
  throw std::runtime_error("No reader for this picture");
}

}  // namespace

QString PictureExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

std::unique_ptr<Picture> LoadPicture(const QString& path) {
  try {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) return nullptr;
    const PictureReader reader = ReaderFor(path, PictureExtension(path).toLower());
    if (reader.kind == PictureReader::Kind::None) return nullptr;
    return std::make_unique<Picture>(Read(path, reader));
  } catch (...) {
    // Loading never raises: whatever went wrong, the answer is "no picture".
    return nullptr;
  }
}

bool IsSupportedPictureExtension(const QString& extension) {
  static const char* const kSupported[] = {
      "jpeg", "jpg", "jpe", "jfif", "jif", "bmp", "dib", "rle", "win", "vst", "vda",  "tga", "icb",
      "tiff", "tif", "fax", "eps",  "pcx", "pcc", "scr", "rpf", "rla", "sgi", "rgba", "rgb", "bw",
      "psd",  "pdd", "ppm", "pgm",  "pbm", "cel", "pic", "pcd", "gif", "cut", "psp",  "png"};
  QString ext = extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (ext.isEmpty()) return false;
  for (const char* known : kSupported) {
    if (ext == QLatin1String(known)) return true;
  }
  return false;
}

std::unique_ptr<Picture> FitRotateToJpeg(const QString& path, int maxWidth, int maxHeight,
                                         int rotation) {
  if (maxWidth <= 0 || maxHeight <= 0) {
    throw std::invalid_argument("The box to fit a picture into must not be empty");
  }
  std::unique_ptr<Picture> picture = LoadPicture(path);
  if (!picture) return nullptr;
  rotation = ((rotation % 4) + 4) % 4;
  const core::Bitmap24& pixels = picture->Pixels();
  const std::int64_t w = pixels.Width(), h = pixels.Height();
  const std::int64_t bw = rotation % 2 != 0 ? h : w;
  const std::int64_t bh = rotation % 2 != 0 ? w : h;

  // The scale is the smaller of maxWidth / bw and maxHeight / bh, kept as the exact fraction
  // num / den so the side that limits lands exactly on the box.
  std::int64_t num = maxWidth, den = bw;
  if (std::int64_t{maxHeight} * bw < std::int64_t{maxWidth} * bh) num = maxHeight, den = bh;
  // Pictures are never enlarged; a sliver keeps at least one pixel per side.
  auto scaled = [&](std::int64_t side) {
    return static_cast<int>(num < den ? std::max<std::int64_t>(side * num / den, 1) : side);
  };

  // Only the reduced picture is turned, never the full-size one.
  const int tw = scaled(w), th = scaled(h);
  const core::Bitmap24* reduced = &pixels;
  core::Bitmap24 scaledPixels, turnedPixels;
  if (tw != w || th != h) {
    scaledPixels = core::ResizeHalftone(pixels, tw, th);
    reduced = &scaledPixels;
  }
  const core::Bitmap24* result = reduced;
  if (rotation != 0) {
    turnedPixels = core::RotateQuarters(*reduced, rotation);
    result = &turnedPixels;
  }
  return std::make_unique<Picture>(Picture::FromJpeg(core::EncodeJpeg(*result, 90)));
}

void StretchDrawHalftone(core::Bitmap24& target, const Picture& source, const core::Rect& r) {
  core::StretchHalftone(source.Pixels(), target, r);
}

}  // namespace lumora::model

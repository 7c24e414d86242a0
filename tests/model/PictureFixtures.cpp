// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFixtures.h"

#include <Magick++.h>

#include <QImageWriter>
#include <list>
#include <mutex>
#include <stdexcept>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "model/ImageConvert.h"

namespace lumora::test {
namespace {

Magick::Image ToMagick(const core::Bitmap24& picture) {
  std::vector<std::uint8_t> packed;
  for (int y = 0; y < picture.Height(); ++y) {
    packed.insert(packed.end(), picture.Row(y), picture.Row(y) + picture.Width() * 3);
  }
  return Magick::Image(picture.Width(), picture.Height(), "BGR", Magick::CharPixel, packed.data());
}

void WriteMagick(const core::Bitmap24& picture, const std::string& path, std::string format) {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
  if (format == "GIF-ANIM") {
    std::list<Magick::Image> frames{ToMagick(picture),
                                    ToMagick(core::Bitmap24(picture.Width(), picture.Height()))};
    for (auto& f : frames)
      f.animationDelay(10);
    Magick::writeImages(frames.begin(), frames.end(), "GIF:" + path);
    return;
  }
  Magick::Image image = ToMagick(picture);
  if (format == "BMP-RLE") {
    image.type(Magick::PaletteType);
    image.compressType(Magick::RLECompression);
    format = "BMP3";
  } else if (format == "TGA-RLE") {
    image.compressType(Magick::RLECompression);
    format = "TGA";
  }
  image.write(format + ":" + path);
}

}  // namespace

void WritePicture(const core::Bitmap24& picture, const std::string& path,
                  const std::string& format) {
  if (format == "jpeg") {
    core::WriteFileBytes(path, core::EncodeJpeg(picture));
  } else if (format.rfind("magick:", 0) == 0) {
    WriteMagick(picture, path, format.substr(7));
  } else {
    QImageWriter writer(QString::fromStdString(path), QByteArray::fromStdString(format));
    QImage image = model::ToQImage(picture);
    if (format == "pgm") image = image.convertToFormat(QImage::Format_Grayscale8);
    if (format == "pbm") image = image.convertToFormat(QImage::Format_Mono);
    if (!writer.write(image)) {
      throw std::runtime_error("cannot write " + path + ": " + writer.errorString().toStdString());
    }
  }
}

}  // namespace lumora::test

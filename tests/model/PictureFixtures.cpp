// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFixtures.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <list>
#include <mutex>
#include <stdexcept>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "model/ImageConvert.h"
#include "support/TestSupport.h"

namespace lumora::test {
namespace {

// The rows are copied one after another into a packed buffer, width * 3 bytes each, so any padding
// after a row is left out. ImageMagick then reads the buffer as blue, green, red byte triples.
Magick::Image ToMagick(const core::Bitmap24& picture) {
  std::vector<std::uint8_t> packed;
  for (int y = 0; y < picture.Height(); ++y) {
    packed.insert(packed.end(), picture.Row(y), picture.Row(y) + picture.Width() * 3);
  }
  return Magick::Image(picture.Width(), picture.Height(), "BGR", Magick::CharPixel, packed.data());
}

void WriteMagick(const core::Bitmap24& picture, const std::string& path, std::string format) {
  static std::once_flag once;
  // ImageMagick is initialised once per process, even when tests run on several threads.
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
  // Two frames with a delay of 10 hundredths of a second each. The second is a freshly constructed
  // bitmap of the same size, so a reader of the first frame must see the quadrants.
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
    // A palette image with RLE compression, written as BMP3, gives the 8-bit run-length BMP.
    image.type(Magick::PaletteType);
    image.compressType(Magick::RLECompression);
    format = "BMP3";
  } else if (format == "TGA-RLE") {
    image.compressType(Magick::RLECompression);
    format = "TGA";
  }
  // The coder prefix chooses the format whatever the file's extension. This is how a Targa can be
  // written under .icb or with no extension at all.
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
    // The grey and black-and-white writers get an image already reduced to those pixel formats.
    // The loader test can therefore check only their size.
    if (format == "pgm") image = image.convertToFormat(QImage::Format_Grayscale8);
    if (format == "pbm") image = image.convertToFormat(QImage::Format_Mono);
    // A fixture that cannot be written throws. It then stops the test instead of passing for a
    // file the loader rejects.
    if (!writer.write(image)) {
      throw std::runtime_error("cannot write " + path + ": " + writer.errorString().toStdString());
    }
  }
}

QString WriteNamedPicture(const core::Bitmap24& picture, const std::string& folder,
                          const std::string& name) {
  const std::string path = folder + "/" + name;
  WritePicture(picture, path, name.ends_with(".jpg") ? "jpeg" : "png");
  return QFile::decodeName(path.c_str());
}

QString WriteUndecodableJpeg(const std::string& path) {
  // Start of image and a frame header for 10 x 10 pixels, then the scan ends at once.
  const QByteArray bytes = QByteArray::fromHex("FFD8FFC0001108000A000A03012200021101031101FFDA");
  // QByteArray holds char while the file writer takes bytes. size() counts only the decoded bytes,
  // not the terminator.
  core::WriteFileBytes(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::size_t>(bytes.size()));
  return QFile::decodeName(path.c_str());
}

core::Bitmap24 Solid(int width, int height, core::Color colour) {
  core::Bitmap24 b(width, height);
  b.Fill(colour);
  return b;
}

void ExpectColours(const core::Bitmap24& picture,
                   std::initializer_list<std::tuple<int, int, core::Color>> points,
                   const std::string& what, int tolerance) {
  for (const auto& [x, y, colour] : points) {
    // gtest evaluates the streamed message only when the check fails, so KeepArtifact writes a
    // file only for a wrong colour.
    EXPECT_LE(ColorDistance(picture.Pixel(x, y), colour), tolerance)
        << what << " at (" << x << ", " << y << ") kept as " << KeepArtifact(picture, what);
  }
}

}  // namespace lumora::test

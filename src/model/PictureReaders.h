// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "model/Picture.h"

namespace lumora::model {

// Which library reads a file, and in which of its formats. The format is always named
// explicitly: no library is left to guess a format from a file name, which keeps exotic coders
// (ImageMagick's text, script and URL readers among them) away from files people download.
struct PictureReader {
  enum class Kind { None, Jpeg, Qt, Magick };
  Kind kind = Kind::None;
  QByteArray format;  // Qt's or ImageMagick's format name

  bool operator==(const PictureReader&) const = default;
};

// How many leading bytes ChooseReaderByContent needs to see every signature it knows.
constexpr std::size_t kPictureSniffBytes = 2056;

// The reader for a file whose extension is not one of the fixed groups: known signatures
// first; then, for formats without a signature (Targa and its aliases, Dr. Halo CUT, raw fax,
// Wavefront RLA), the lowercase extension `lowerExt` (dot included); then the weak PCX mark.
PictureReader ChooseReaderByContent(const QString& lowerExt, const std::uint8_t* head,
                                    std::size_t size);

// Read a whole file with the given reader. Any failure throws std::exception.
Picture ReadJpegPicture(const QString& path);
Picture ReadQtPicture(const QString& path, const QByteArray& format);
Picture ReadMagickPicture(const QString& path, const QByteArray& format);

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Exif.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>

namespace lumora::model {

ExifTags ReadExifTags(const std::uint8_t* data, std::size_t size) {
  ExifTags tags;
  // libexif takes the length as an unsigned int, so a longer buffer gives no tags rather than
  // being cut short.
  if (!data || size == 0 || size > UINT32_MAX) return tags;
  // The deleter releases the EXIF data on every return below.
  const std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(exif_data_new(),
                                                                   &exif_data_unref);
  if (!exif) return tags;
  // As stored: the reader must not add the entries the standard calls mandatory.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
  // Only the first image directory is searched.
  ExifContent* ifd0 = exif->ifd[EXIF_IFD_0];
  if (!ifd0) return tags;
  const ExifByteOrder order = exif_data_get_byte_order(exif.get());

  if (const ExifEntry* e = exif_content_get_entry(ifd0, EXIF_TAG_ORIENTATION)) {
    // Two data bytes must be present before exif_get_short reads them in the data's own byte
    // order; the value is not checked against 1..8 here.
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data && e->size >= 2) {
      tags.orientation = exif_get_short(e->data, order);
    }
  }
  if (const ExifEntry* e = exif_content_get_entry(ifd0, EXIF_TAG_DATE_TIME)) {
    if (e->format == EXIF_FORMAT_ASCII && e->data) {
      const char* text = reinterpret_cast<const char*>(e->data);
      // strnlen stops at the entry's end when the stored text has no terminating zero.
      tags.dateTime = QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, e->size)));
    }
  }
  return tags;
}

std::optional<int> RotationForOrientation(int orientation) {
  switch (orientation) {
    case 1:
      return 0;
    case 3:
      return 2;
    case 6:
      return 3;
    case 8:
      return 1;
    default:
      return std::nullopt;
  }
}

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ImageConvert.h"

#include <QPainter>
#include <cstring>

namespace lumora::model {

// An image with alpha is first painted onto an opaque canvas filled with the background, so the
// conversion to BGR888 has nothing transparent left.
core::Bitmap24 ToBitmap24(const QImage& image, QColor background) {
  QImage flat;
  if (image.hasAlphaChannel()) {
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    flat = canvas.convertToFormat(QImage::Format_BGR888);
  } else {
    flat = image.convertToFormat(QImage::Format_BGR888);
  }
  core::Bitmap24 out(flat.width(), flat.height());
  // Rows are copied one by one because each side has its own row padding; only width * 3 bytes of
  // each row are pixels.
  const std::size_t span = static_cast<std::size_t>(flat.width()) * 3;
  for (int y = 0; y < flat.height(); ++y)
    std::memcpy(out.Row(y), flat.constScanLine(y), span);
  return out;
}

QImage ToQImage(const core::Bitmap24& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  const std::size_t span = static_cast<std::size_t>(bitmap.Width()) * 3;
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), bitmap.Row(y), span);
  return image;
}

QImage WrapAsQImage(core::Bitmap24& bitmap) {
  if (bitmap.IsEmpty()) return QImage();
  // The QImage uses the bitmap's buffer and stride without copying, so painting on it changes the
  // bitmap; an empty bitmap gives a null image instead.
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                QImage::Format_BGR888);
}

}  // namespace lumora::model

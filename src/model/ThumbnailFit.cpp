// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ThumbnailFit.h"

#include <algorithm>
#include <cstdint>

#include "core/Jpeg.h"
#include "core/Rounding.h"

namespace lumora::model {
namespace {

// Round(num / den) with halves to even, for positive den. Extended precision keeps the exact
// halves of these integer ratios exact.
int RoundDiv(std::int64_t num, std::int64_t den) {
  return static_cast<int>(core::RoundHalfEven(static_cast<core::Extended>(num) / den));
}

// Fits w by h into box bw by bh by its limiting side; all positive.
QSize FitBySide(std::int64_t w, std::int64_t h, std::int64_t bw, std::int64_t bh) {
  // w / bw > h / bh, compared exactly.
  if (w * bh > h * bw) return {static_cast<int>(bw), RoundDiv(h * bw, w)};
  return {RoundDiv(w * bh, h), static_cast<int>(bh)};
}

}  // namespace

int ThumbnailJpegScale(QSize fullSize, QSize box, bool fastScale) {
  int scale = 1;
  if (!fastScale) return scale;
  while (scale < 4 && (core::JpegScaledSize(fullSize.width(), scale) > box.width() ||
                       core::JpegScaledSize(fullSize.height(), scale) > box.height())) {
    scale *= 2;
  }
  return scale;
}

QSize FitPlain(QSize picture, QSize box, bool enlarge) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0 || box.width() <= 0 || box.height() <= 0) return {0, 0};
  if (!enlarge && w <= box.width() && h <= box.height()) return picture;
  return FitBySide(w, h, box.width(), box.height());
}

QSize FitDisplay4x3(QSize picture, QSize frame) {
  const std::int64_t tw = frame.width(), th = frame.height();
  if (picture.width() <= 0 || picture.height() <= 0 || tw <= 0 || th <= 0) return {0, 0};
  // m = Round(height * k) with k = th / (tw / 4 * 3), as one exact ratio.
  const std::int64_t m = RoundDiv(std::int64_t{picture.height()} * th * 4, tw * 3);
  const std::int64_t o = picture.width();
  if (m <= 0) return {static_cast<int>(std::min(o, tw)), 0};
  if (o <= tw && m <= th) return {static_cast<int>(o), static_cast<int>(m)};
  return FitBySide(o, m, tw, th);
}

}  // namespace lumora::model

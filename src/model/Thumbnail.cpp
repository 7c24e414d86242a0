// SPDX-License-Identifier: GPL-3.0-or-later
// Building a slide's thumbnail, and rendering a slide into a frame file.
#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "core/BmpFile.h"
#include "core/Resample.h"
#include "model/Colors.h"
#include "model/PictureFunctions.h"
#include "model/ThumbPic.h"
#include "model/ThumbnailFit.h"

namespace lumora::model {
namespace {

constexpr core::Color kFramedFill = 0xE0E0E0;
constexpr core::Color kFrameLight = 0xFFFFFF;
constexpr core::Color kFrameShadow = 0x808080;

// A horizontal or vertical line from (x0, y0) towards (x1, y1), the end point left out, like a
// pen of width 1 draws it. Points outside the bitmap are skipped.
void DrawLine(core::Bitmap24& b, int x0, int y0, int x1, int y1, core::Color c) {
  const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy) {
    if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) b.SetPixel(x, y, c);
  }
}

// Keeps a drawn side of at least one pixel, so a sliver of a picture still shows.
QSize AtLeastOnePixel(QSize s) {
  return {std::max(s.width(), 1), std::max(s.height(), 1)};
}

}  // namespace

void TThumbPic::BuildThumbnail() {
  thumbnail_.reset();
  const int w0 = std::max(thumbWidth_, 0), h0 = std::max(thumbHeight_, 0);
  core::Bitmap24 t = framed_ ? core::Bitmap24(w0 + 2, h0 + 2) : core::Bitmap24(w0, h0);
  const core::Color fill = framed_ ? kFramedFill : ResolveColor(backgroundColor_);
  t.Fill(fill);

  std::unique_ptr<Picture> p = GetPicture();
  // The rotation is read after loading: the picture's EXIF data may just have set it.
  const int r = ((rotation_ % 4) + 4) % 4;
  const QSize box = r % 2 != 0 ? QSize(h0, w0) : QSize(w0, h0);
  if (!p || w0 == 0 || h0 == 0) {
    thumbnail_ = std::move(t);
    return;
  }
  const QSize full(p->Width(), p->Height());
  if (p->IsJpeg()) {
    p->SetFastDecode(true);
    p->SetJpegScale(ThumbnailJpegScale(full, box, fastJpegScale_));
  }
  try {
    p->Pixels();
  } catch (const std::runtime_error&) {
    // Data the codec cannot decode counts as a picture that cannot be loaded.
    thumbnail_ = std::move(t);
    return;
  }
  pictureSize_ = full;

  const QSize scaled(p->Width(), p->Height());
  const bool display4x3 = displayAs4x3_ && r % 2 == 0;
  const QSize drawn = AtLeastOnePixel(display4x3 ? FitDisplay4x3(scaled, {t.Width(), t.Height()})
                                                 : FitPlain(scaled, box, enlarge_));
  core::Rect place;
  if (r == 0) {
    const int left = (box.width() - drawn.width()) / 2, top = (box.height() - drawn.height()) / 2;
    place = {left, top, left + drawn.width(), top + drawn.height()};
    StretchDrawHalftone(t, *p, place);
  } else {
    // Only the reduced picture is turned.
    core::Bitmap24 reduced(drawn.width(), drawn.height());
    StretchDrawHalftone(reduced, *p, {0, 0, drawn.width(), drawn.height()});
    const core::Bitmap24 turned = core::RotateQuarters(reduced, r);
    QSize target(turned.Width(), turned.Height());
    if (displayAs4x3_ && r % 2 != 0) {
      target = AtLeastOnePixel(FitDisplay4x3(target, {w0, h0}));
    }
    const int left = (w0 - target.width()) / 2, top = (h0 - target.height()) / 2;
    place = {left, top, left + target.width(), top + target.height()};
    core::StretchHalftone(turned, t, place);
  }

  if (framed_) {
    // A raised frame drawn around the picture's place in the box.
    const int a = place.Width(), b = place.Height();
    const int l = (w0 - a) / 2, top = (h0 - b) / 2;
    DrawLine(t, l - 1, top + b + 1, l + a + 1, top + b + 1, kFrameLight);
    DrawLine(t, l + a + 1, top + b + 1, l + a + 1, top, kFrameLight);
    DrawLine(t, l + a + 1, top, l - 1, top, kFrameShadow);
    DrawLine(t, l - 1, top, l - 1, top + b + 1, kFrameShadow);
  }
  thumbnail_ = std::move(t);
}

void RenderSlideToFile(const QString& path, TThumbPic& slide, int width, bool displayAs4x3,
                       int height) {
  const std::string file = QFile::encodeName(path).toStdString();
  if (width == slide.ThumbWidth() && height == slide.ThumbHeight() &&
      displayAs4x3 == slide.DisplayAs4x3()) {
    core::WriteBmpFile(file, slide.GetThumbnail());
    return;
  }
  const int oldWidth = slide.ThumbWidth(), oldHeight = slide.ThumbHeight();
  const bool oldDisplay4x3 = slide.DisplayAs4x3(), oldFastScale = slide.FastJpegScale();
  const auto restore = [&] {
    slide.SetFastJpegScale(oldFastScale);
    slide.SetThumbSize(oldWidth, oldHeight);
    slide.SetDisplayAs4x3(oldDisplay4x3);
    slide.BuildThumbnail();
  };
  try {
    slide.SetThumbSize(width, height);
    slide.SetDisplayAs4x3(displayAs4x3);
    slide.SetFastJpegScale(false);
    slide.BuildThumbnail();
    core::WriteBmpFile(file, slide.GetThumbnail());
  } catch (...) {
    restore();  // the slide as it was, then the error goes on to the caller
    throw;
  }
  restore();
}

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Intro.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/Jpeg.h"
#include "core/Resample.h"
#include "core/Rounding.h"
#include "model/Colors.h"
#include "model/ImageConvert.h"
#include "model/PictureFunctions.h"

namespace lumora::model {
namespace {

// Round(num / den), halves to even; den must not be 0.
long long RoundDiv(long long num, long long den) {
  // The quotient is taken in floating point and rounded half to even, unlike MulDiv, which rounds
  // halves away from zero.
  return core::RoundHalfEven(static_cast<core::Extended>(num) / den);
}

// Copies all of `source` to (x, y) of `target`; what falls outside the target is cut off.
void Blit(const core::Bitmap24& source, core::Bitmap24& target, int x, int y) {
  // Example: a 100-pixel-wide source at x = -30 on an 80-wide target gives x0 0 and x1 70, so 70
  // pixels are copied starting at source column 30.
  const int x0 = std::max(x, 0), x1 = std::min(x + source.Width(), target.Width());
  const int y0 = std::max(y, 0), y1 = std::min(y + source.Height(), target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t span = static_cast<std::size_t>(x1 - x0) * 3;
  for (int row = y0; row < y1; ++row) {
    std::memcpy(target.Row(row) + x0 * 3, source.Row(row - y) + (x0 - x) * 3, span);
  }
}

// Lets a JPEG background decode at the smallest DCT scale that still covers width by height.
void ChooseJpegScale(Picture& picture, int width, int height) {
  if (!picture.IsJpeg()) return;
  int scale = 1;
  // Divisors are tried largest first, so the smallest decoded size that still covers width by
  // height wins; when none covers, the picture decodes at full size.
  for (int d : {8, 4, 2}) {
    if (core::JpegScaledSize(picture.FullWidth(), d) >= width &&
        core::JpegScaledSize(picture.FullHeight(), d) >= height) {
      scale = d;
      break;
    }
  }
  picture.SetJpegScale(scale);
}

}  // namespace

FontCanvas::FontCanvas(int width, int height, const QFont& font)
    : width_(width), height_(height), metrics_(font) {}

int FontCanvas::TextWidth(const QString& line) const {
  return metrics_.horizontalAdvance(line);
}

int FontCanvas::TextHeight(const QString&) const {
  return metrics_.height();
}

TIntro::TIntro() = default;
TIntro::~TIntro() = default;

void TIntro::SetPictureFile(const QString& path) {
  if (path == pictureFile_) return;
  cachedPicture_.reset();
  pictureFile_ = path;
}

// The loaded picture is never copied; this card keeps its own when the path matches and otherwise
// loads the new file at its next paint.
void TIntro::CopyFrom(const TIntro* other) {
  if (!other) return;
  lines_ = other->lines_;
  SetPictureFile(other->pictureFile_);
  position_ = other->position_;
  backColor_ = other->backColor_;
  font_ = other->font_;
  designHeight_ = other->designHeight_;
  designWidth_ = other->designWidth_;
  lineSpacing_ = other->lineSpacing_;
  horzAlign_ = other->horzAlign_;
  vertAlign_ = other->vertAlign_;
}

std::int64_t TIntro::ScaleWidth(int bitmapWidth) const {
  return designWidth_ > 0 ? designWidth_ : std::max(bitmapWidth, 1);
}

std::int64_t TIntro::ScaleHeight(int bitmapHeight) const {
  return designHeight_ > 0 ? designHeight_ : std::max(bitmapHeight, 1);
}

void TIntro::PaintBackground(core::Bitmap24& b) {
  // Filling first leaves the colour wherever the picture does not reach.
  b.Fill(ResolveColor(backColor_));
  if (!cachedPicture_ && !pictureFile_.isEmpty() && QFileInfo(pictureFile_).isFile()) {
    cachedPicture_ = LoadPicture(pictureFile_);
  }
  if (!cachedPicture_ || b.IsEmpty()) return;
  Picture& picture = *cachedPicture_;

  // The picture's own pixels count as design pixels: scale them like the canvas.
  const int pw =
      static_cast<int>(std::int64_t{picture.FullWidth()} * b.Width() / ScaleWidth(b.Width()));
  const int ph =
      static_cast<int>(std::int64_t{picture.FullHeight()} * b.Height() / ScaleHeight(b.Height()));
  try {
    switch (position_) {
      case kPictureCentre: {
        ChooseJpegScale(picture, pw, ph);
        const core::Bitmap24& pixels = picture.Pixels();
        const int x = (b.Width() - pw) / 2, y = (b.Height() - ph) / 2;
        // A picture already decoded at exactly pw by ph is copied as is; otherwise it is stretched
        // into the centred rectangle, which starts at a negative x or y when it is larger than the
        // bitmap.
        if (pixels.Width() == pw && pixels.Height() == ph) {
          Blit(pixels, b, x, y);
        } else {
          core::StretchHalftone(pixels, b, {x, y, x + pw, y + ph});
        }
        break;
      }
      case kPictureStretch:
        // Stretch ignores pw and ph and fills the whole bitmap.
        ChooseJpegScale(picture, b.Width(), b.Height());
        core::StretchHalftone(picture.Pixels(), b, {0, 0, b.Width(), b.Height()});
        break;
      case kPictureTile: {
        // The check keeps the column and row counts below from dividing by zero.
        if (pw <= 0 || ph <= 0) break;
        ChooseJpegScale(picture, pw, ph);
        const core::Bitmap24& pixels = picture.Pixels();
        core::Bitmap24 resized;
        const core::Bitmap24* tile = &pixels;
        if (pixels.Width() != pw || pixels.Height() != ph) {
          resized = core::ResizeHalftone(pixels, pw, ph);
          tile = &resized;
        }
        // Ceiling division: an 800-wide bitmap with 300-wide tiles needs 3 columns, and Blit cuts
        // off the part of the last one that falls outside.
        const int columns = b.Width() / pw + (b.Width() % pw != 0 ? 1 : 0);
        const int rows = b.Height() / ph + (b.Height() % ph != 0 ? 1 : 0);
        for (int j = 0; j < rows; ++j) {
          for (int i = 0; i < columns; ++i)
            Blit(*tile, b, pw * i, ph * j);
        }
        break;
      }
      default:
        break;
    }
  } catch (const std::runtime_error&) {
    // Data the codec cannot decode: the plain colour stays; the file is read again next time.
    b.Fill(ResolveColor(backColor_));
    cachedPicture_.reset();
  }
}

TFont TIntro::FontForWidth(int width) const {
  TFont font = font_;
  if (width != designWidth_) {
    // Example: 8 points designed at 1600 and drawn 800 wide gives RoundDiv(6400, 1600) = 4 points.
    font.SetSize(
        static_cast<std::int32_t>(RoundDiv(std::int64_t{width} * font_.Size(), ScaleWidth(width))));
  }
  return font;
}

double TIntro::LineStep(int width) const {
  // Unlike the layout methods, this value is not rounded; spacing 10 at width 800 on a 1600 design
  // gives 5.0.
  return static_cast<double>(std::int64_t{width} * lineSpacing_) /
         static_cast<double>(ScaleWidth(width));
}

int TIntro::TextBlockHeight(const TextCanvas& canvas) const {
  long long height = 0;
  for (const QString& line : lines_)
    height += canvas.TextHeight(line);
  // The spacing for all gaps is rounded once, as LineTop rounds it, so the last line's top plus
  // its height ends the block. Example: three 20-pixel lines, spacing 10, canvas 800 on a 1600
  // design give 60 + RoundDiv(16000, 1600) = 70.
  const long long gaps = static_cast<long long>(lines_.size()) - 1;
  height += RoundDiv(gaps * lineSpacing_ * canvas.Width(), ScaleWidth(canvas.Width()));
  return static_cast<int>(height);
}

int TIntro::LineLeft(int index, const TextCanvas& canvas) const {
  // An index outside the lines counts as width 0; a line wider than the canvas gets a negative
  // left under centre or right alignment.
  const int w = index >= 0 && index < lines_.size() ? canvas.TextWidth(lines_[index]) : 0;
  switch (horzAlign_) {
    case kAlignCentre:
      return (canvas.Width() - w) / 2;
    case kAlignRight:
      return canvas.Width() - w;
    default:
      return 0;
  }
}

int TIntro::TextTop(const TextCanvas& canvas) const {
  switch (vertAlign_) {
    case kAlignTop:
      return 0;
    case kAlignMiddle:
      // Example: a 70-pixel block on a 600-pixel canvas starts at 265.
      return (canvas.Height() - TextBlockHeight(canvas)) / 2;
    case kAlignBottom:
      return canvas.Height() - TextBlockHeight(canvas);
    default:
      return 0;
  }
}

int TIntro::LineTop(int index, const TextCanvas& canvas) const {
  long long y = TextTop(canvas);
  // Heights are summed only for lines that exist, while the spacing is added for every one of the
  // index gaps.
  for (int i = 0; i < index && i < lines_.size(); ++i)
    y += canvas.TextHeight(lines_[i]);
  y += RoundDiv(std::int64_t{index} * lineSpacing_ * canvas.Width(), ScaleWidth(canvas.Width()));
  return static_cast<int>(y);
}

void TIntro::PaintText(core::Bitmap24& b) {
  if (lines_.isEmpty() || b.IsEmpty()) return;
  // Without one, Qt's font database ends the process; an error lets the caller say what is wrong.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("Drawing the text of a text card needs a QGuiApplication");
  }
  const TFont font = FontForWidth(b.Width());
  const QFont qfont = font.ToQFont();
  // The painter draws straight into the bitmap's rows, which have QImage's BGR888 layout.
  QImage image = WrapAsQImage(b);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(qfont);
  painter.setPen(ToQColor(font.Color()));
  // Measuring with painter.font(), the font as the painter holds it, makes the layout match what
  // is drawn.
  const FontCanvas canvas(b.Width(), b.Height(), painter.font());
  for (int i = 0; i < lines_.size(); ++i) {
    // LineTop gives the top of the line's cell; adding the ascent turns it into the baseline
    // drawText expects.
    painter.drawText(LineLeft(i, canvas), LineTop(i, canvas) + canvas.Ascent(), lines_[i]);
  }
}

core::Bitmap24 TIntro::Render(int width, int height) {
  core::Bitmap24 b(std::max(width, 0), std::max(height, 0));
  // The background goes first so the text is drawn over the picture.
  PaintBackground(b);
  PaintText(b);
  return b;
}

core::Bitmap24 TIntro::RenderDesignSize() {
  // A design size of 0 or less gives an empty bitmap, on which nothing is drawn.
  return Render(designWidth_, designHeight_);
}

}  // namespace lumora::model

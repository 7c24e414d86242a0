// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Font.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "core/Rounding.h"
#include "model/Colors.h"

namespace lumora::model {

// The product is formed in 64 bits so it cannot overflow int; the division truncates toward zero
// and the remainder decides the rounding. Example MulDiv(8, 96, 72): p 768, q 10, r 48, and 2*48
// >= 72 gives 11.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = std::int64_t{a} * b;
  const std::int64_t q = p / c, r = p % c;
  // Away from zero when the remainder is at least half of c.
  if (2 * std::llabs(r) >= std::llabs(std::int64_t{c}))
    return static_cast<int>(q + ((p < 0) != (c < 0) ? -1 : 1));
  return static_cast<int>(q);
}

TFont::TFont() : color_(kWindowTextColor) {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // QGuiApplication::font is only asked for when a GUI application runs.
  name_ = app ? QGuiApplication::font().family() : QStringLiteral("Sans Serif");
  SetSize(8);
}

int TFont::Resolution() const {
  // A resolution of 0 or less can only come from a damaged file; measure at the usual one.
  return pixelsPerInch_ > 0 ? pixelsPerInch_ : 96;
}

// Example: height -11 at 96 gives MulDiv(-11, 72, 96) = -8, because the remainder -24 is under
// half of 96, so the size is 8 points.
std::int32_t TFont::Size() const {
  return -MulDiv(height_, 72, Resolution());
}

void TFont::SetSize(std::int32_t points) {
  height_ = -MulDiv(points, Resolution(), 72);
}

core::FontRecord TFont::ToRecord() const {
  core::FontRecord r;
  r.name = name_.toStdString();
  r.charset = charset_;
  r.color = color_;
  r.height = height_;
  r.pitch = pitch_;
  r.pixelsPerInch = pixelsPerInch_;
  r.size = Size();
  r.style = style_;
  return r;
}

void TFont::SetFromRecord(const core::FontRecord& record) {
  name_ = QString::fromStdString(record.name);
  charset_ = record.charset;
  color_ = record.color;
  height_ = record.height;
  pitch_ = record.pitch;
  pixelsPerInch_ = record.pixelsPerInch;
  // The resolution is already set, so Resolution() converts with the record's value; the height
  // assigned above is replaced here.
  SetSize(record.size);
  style_ = record.style;
}

QFont TFont::ToQFont() const {
  QFont f(name_);
  // Taken in 64 bits so the magnitude of the smallest int height does not overflow.
  const std::int64_t pixels = std::llabs(std::int64_t{height_});
  f.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(pixels, 1, 100000)));
  f.setBold((style_ & kFontBold) != 0);
  f.setItalic((style_ & kFontItalic) != 0);
  f.setUnderline((style_ & kFontUnderline) != 0);
  f.setStrikeOut((style_ & kFontStrikeOut) != 0);
  if (pitch_ == 2) {
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
  }
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

void TFont::SetFromQFont(const QFont& font) {
  name_ = font.family();
  // A font with neither a point size nor a pixel size leaves the height as it was.
  if (font.pointSizeF() > 0) {
    SetSize(static_cast<std::int32_t>(core::RoundHalfEven(font.pointSizeF())));
  } else if (font.pixelSize() > 0) {
    height_ = -font.pixelSize();
  }
  std::uint8_t style = 0;
  if (font.bold()) style |= kFontBold;
  if (font.italic()) style |= kFontItalic;
  if (font.underline()) style |= kFontUnderline;
  if (font.strikeOut()) style |= kFontStrikeOut;
  style_ = style;
  // Only a fixed pitch is read back: a proportional font clears pitch 2 to 0 but keeps 1.
  if (font.fixedPitch()) {
    pitch_ = 2;
  } else if (pitch_ == 2) {
    pitch_ = 0;
  }
}

}  // namespace lumora::model

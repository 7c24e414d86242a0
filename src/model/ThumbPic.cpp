// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ThumbPic.h"

#include "core/Rounding.h"
#include "model/Exif.h"
#include "transitions/Catalogue.h"

namespace lumora::model {
namespace {

// C++ `%` keeps the sign of the dividend, so adding 4 before the second `%` maps negatives into
// 0..3. For example, -1 % 4 = -1, then (-1 + 4) % 4 = 3.
int Quarter(std::int32_t value) {
  return ((value % 4) + 4) % 4;
}

}  // namespace

void TThumbPic::SetThumbSize(std::int32_t width, std::int32_t height) {
  thumbWidth_ = width;
  thumbHeight_ = height;
}

const core::Bitmap24& TThumbPic::GetThumbnail() {
  if (!thumbnail_) BuildThumbnail();
  return *thumbnail_;
}

// Setting the same value returns early, so the cached thumbnail survives; only a real change drops
// it.
void TThumbPic::SetFramed(bool value) {
  if (value == framed_) return;
  framed_ = value;
  InvalidateThumbnail();
}

void TThumbPic::SetFastJpegScale(bool value) {
  if (value == fastJpegScale_) return;
  fastJpegScale_ = value;
  InvalidateThumbnail();
}

void TThumbPic::SetBackgroundColor(core::Color value) {
  if (value == backgroundColor_) return;
  backgroundColor_ = value;
  InvalidateThumbnail();
}

void TThumbPic::SetDisplayAs4x3(bool value) {
  if (value == displayAs4x3_) return;
  displayAs4x3_ = value;
  InvalidateThumbnail();
}

void TThumbPic::SetEnlarge(bool value) {
  if (value == enlarge_) return;
  enlarge_ = value;
  InvalidateThumbnail();
}

void TThumbPic::SetTransition(std::int32_t code) {
  if ((code >= transitions::kRandomTransition && code <= transitions::kLastEffectCode) ||
      code == transitions::kNoTransition) {
    transition_ = code;
  }
}

void TThumbPic::SetDuration(double seconds) {
  // NaN fails both comparisons, so a damaged duration is ignored like one out of range.
  if (seconds >= 0.0 && seconds <= kMaxDuration) duration_ = seconds;
}

void TThumbPic::RotateClockwise() {
  // Adding 3 is one quarter turn back in counter-clockwise counting, so 0 becomes 3.
  rotation_ = Quarter(rotation_ + 3);
  rotationFixed_ = true;
  InvalidateThumbnail();
}

void TThumbPic::RotateCounterClockwise() {
  rotation_ = Quarter(rotation_ + 1);
  rotationFixed_ = true;
  InvalidateThumbnail();
}

// The rotation becomes fixed, so a later ApplyExifOrientation cannot change it after an output has
// used it.
std::int32_t TThumbPic::TakeRotation() {
  rotationFixed_ = true;
  InvalidateThumbnail();
  return rotation_;
}

void TThumbPic::SetRotation(std::int32_t value) {
  rotation_ = Quarter(value);
}

void TThumbPic::ApplyExifOrientation(int orientation) {
  // A rotation the user or an output has fixed wins over EXIF; an orientation with no mapped
  // rotation leaves the value as it is.
  if (rotationFixed_) return;
  if (const std::optional<int> r = RotationForOrientation(orientation)) rotation_ = *r;
}

QString TThumbPic::GetPictureSizeText() const {
  return QString::asprintf("%dx%d", pictureSize_.width(), pictureSize_.height());
}

QString TThumbPic::TransitionText(const i18n::ITextSource& language) const {
  const std::string_view key = transitions::NameOf(transition_);
  return language.Text(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
}

QString TThumbPic::DurationText(const i18n::ITextSource& language) const {
  // Rounding is half to even, so 2.5 shows as 2; the unit is chosen from the unrounded duration_.
  QString text = QString::number(core::RoundHalfEven(duration_));
  // A blank before every unit, "Random" included: its text is also the transition name, so
  // it cannot carry the blank itself.
  if (randomDuration_) {
    // With a random duration the stored seconds are still shown, followed by the "Random" text
    // instead of a unit.
    text += u' ' + language.Text(QStringLiteral("Random"));
  } else if (duration_ > 1.0) {
    text += u' ' + language.Text(QStringLiteral("Seconds"));
  } else {
    text += u' ' + language.Text(QStringLiteral("Second"));
  }
  return text;
}

}  // namespace lumora::model

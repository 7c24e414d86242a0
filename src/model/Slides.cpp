// SPDX-License-Identifier: GPL-3.0-or-later
// The two kinds of slide: a picture file and a text card.
#include <algorithm>

#include "core/Rounding.h"
#include "i18n/TextFormat.h"
#include "model/Exif.h"
#include "model/PictureFunctions.h"
#include "model/ThumbPic.h"

namespace lumora::model {

QString TFileThumbPic::GetHint(const i18n::ITextSource& language) const {
  const QSize size = PictureSize();
  return i18n::FormatText(language.Text(QStringLiteral("PictureHint")),
                          {GetFileName(), qint64{size.width()}, qint64{size.height()},
                           TransitionText(language), DurationText(language)});
}

QString TFileThumbPic::GetDisplayName() const {
  // Names from project files made on Windows use backslashes.
  const QString& name = GetFileName();
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return name.mid(slash + 1);
}

std::unique_ptr<Picture> TFileThumbPic::GetPicture() {
  std::unique_ptr<Picture> picture = LoadPicture(GetFileName());
  // EXIF lives in JPEG data; the reader looks at the bytes the picture was loaded from.
  if (ReadExif() && picture && picture->IsJpeg()) {
    const std::vector<std::uint8_t>& data = picture->JpegData();
    const ExifTags tags = ReadExifTags(data.data(), data.size());
    if (tags.orientation) ApplyExifOrientation(*tags.orientation);
    if (tags.dateTime) SetExifDateTime(*tags.dateTime);
  }
  return picture;
}

TIntroThumbPic::TIntroThumbPic(const TIntro* intro) : intro_(std::make_unique<TIntro>()) {
  intro_->CopyFrom(intro);
  FixRotation();
  BuildThumbnail();
}

QString TIntroThumbPic::GetHint(const i18n::ITextSource& language) const {
  const qint64 width = intro_->GetDesignWidth(), height = intro_->GetDesignHeight();
  if (!intro_->GetPictureFile().trimmed().isEmpty()) {
    return i18n::FormatText(language.Text(QStringLiteral("IntroHint")),
                            {intro_->GetPictureFile(), width, height, TransitionText(language),
                             DurationText(language)});
  }
  return i18n::FormatText(language.Text(QStringLiteral("FilmHint")),
                          {width, height, TransitionText(language), DurationText(language)});
}

QString TIntroThumbPic::GetDisplayName() const {
  return QStringLiteral("Intro...");
}

std::unique_ptr<Picture> TIntroThumbPic::GetPicture() {
  int height = ThumbHeight();
  if (DisplayAs4x3()) {
    // A frame shown at 4:3 whatever its pixel size: render the card at the square-pixel 4:3
    // size, which the display-4:3 fitting stretches back over the whole frame. Rendered at the
    // frame's own size, the fitting would squeeze it into a narrow band between bars.
    height = static_cast<int>(core::RoundHalfEven(ThumbWidth() * core::Extended{3} / 4));
  }
  return std::make_unique<Picture>(intro_->Render(ThumbWidth(), height));
}

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
// Slides: a picture from a file or a text card, with everything the outputs need to show it
// (duration, transition, rotation) and a cached thumbnail for the editor.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Bitmap24.h"
#include "core/Stream.h"
#include "i18n/TextSource.h"
#include "model/Intro.h"
#include "model/Picture.h"

namespace lumora::model {

class EmbeddedFiles;

// The abstract slide. Setters with a range ignore bad values; the setters that change the
// thumbnail's look drop it, and GetThumbnail builds it again on demand.
class TThumbPic {
 public:
  static constexpr std::int32_t kDefaultThumbWidth = 96;
  static constexpr std::int32_t kDefaultThumbHeight = 76;
  static constexpr double kMaxDuration = 60.0;

  TThumbPic() = default;
  virtual ~TThumbPic() = default;
  TThumbPic(const TThumbPic&) = delete;
  TThumbPic& operator=(const TThumbPic&) = delete;

  // The editor's tooltip, from the language's texts.
  virtual QString GetHint(const i18n::ITextSource& language) const = 0;
  // The picture file's name without its folder, or the fixed text of a card.
  virtual QString GetDisplayName() const = 0;
  // A new picture to show, owned by the caller; null when there is none (missing or unreadable
  // file).
  virtual std::unique_ptr<Picture> GetPicture() = 0;
  virtual bool IsTextCard() const { return false; }

  // The slide's record in a project file: the base record (box, transition, duration, rotation,
  // flags and file name), followed for a text card by the card's record. Reading takes the
  // stored values as the setters would: a transition code or duration out of range and a box or
  // rotation no editor makes keep the slide's defaults (the rotation is taken modulo 4). It keeps
  // the thumbnail; the caller rebuilds it. A stream that ends early or holds a length that does
  // not fit throws core::StreamError, and the slide is then partly read.
  virtual void SaveToStream(core::OutputStream& s) const;
  virtual void LoadFromStream(core::InputStream& s);
  // The record followed by the bytes of the file it shows (a text card: of its background
  // picture, or none), so the project carries its files. Saving throws std::runtime_error
  // naming a picture file that cannot be read; loading unpacks the file through `files` and
  // points the slide to the copy.
  virtual void SaveEmbedded(core::OutputStream& s) const = 0;
  virtual void LoadEmbedded(core::InputStream& s, EmbeddedFiles& files) = 0;

  // The class name that tags the slide's entry in a project file.
  virtual std::string_view ClassName() const = 0;
  // A new slide for a tag ("TFileThumbPic", "TIntroThumbPic", compared exactly); null for any
  // other tag. A text card gets a default card and its thumbnail at once.
  static std::unique_ptr<TThumbPic> CreateFromClassName(std::string_view tag);

  // The box the thumbnail is fitted into. Keeps the thumbnail; callers rebuild it.
  void SetThumbSize(std::int32_t width, std::int32_t height);
  std::int32_t ThumbWidth() const { return thumbWidth_; }
  std::int32_t ThumbHeight() const { return thumbHeight_; }

  // The cached thumbnail, built first when there is none. The slide keeps it; the reference is
  // good until the next change of the slide.
  const core::Bitmap24& GetThumbnail();
  bool HasThumbnail() const { return thumbnail_.has_value(); }
  void InvalidateThumbnail() { thumbnail_.reset(); }
  // Replaces the cached thumbnail: the picture fitted into the box on the background, turned by
  // the rotation, in the framed look when Framed is set.
  void BuildThumbnail();

  bool Framed() const { return framed_; }
  void SetFramed(bool value);
  bool FastJpegScale() const { return fastJpegScale_; }
  void SetFastJpegScale(bool value);
  core::Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(core::Color value);
  bool DisplayAs4x3() const { return displayAs4x3_; }
  void SetDisplayAs4x3(bool value);
  // Pictures smaller than the box are scaled up to fill it.
  bool Enlarge() const { return enlarge_; }
  void SetEnlarge(bool value);

  // 0 random, 1..27 an effect, 255 none; other codes are ignored.
  void SetTransition(std::int32_t code);
  std::int32_t GetTransition() const { return transition_; }
  bool UseGlobalTransition() const { return useGlobalTransition_; }
  void SetUseGlobalTransition(bool value) { useGlobalTransition_ = value; }

  // Seconds, 0 to 60; other values are ignored.
  void SetDuration(double seconds);
  double GetDuration() const { return duration_; }
  bool UseGlobalDuration() const { return useGlobalDuration_; }
  void SetUseGlobalDuration(bool value) { useGlobalDuration_ = value; }
  // The player picks the display time; the duration is then not used by the outputs.
  bool RandomDuration() const { return randomDuration_; }
  void SetRandomDuration(bool value) { randomDuration_ = value; }

  // Quarter turns counter-clockwise, 0..3.
  std::int32_t Rotation() const { return rotation_; }
  // The user's turns: they fix the rotation against the picture's EXIF orientation.
  void RotateClockwise();
  void RotateCounterClockwise();
  // The rotation for an output: also fixes it (and drops the thumbnail), so a rotation that
  // came from EXIF stays as it was used.
  std::int32_t TakeRotation();
  // Stores the value as it is (taken modulo 4): no flag, the thumbnail stays.
  void SetRotation(std::int32_t value);
  bool RotationFixed() const { return rotationFixed_; }

  // Loading the picture also reads its EXIF orientation and date.
  bool ReadExif() const { return readExif_; }
  void SetReadExif(bool value) { readExif_ = value; }
  // The picture's EXIF date and time as stored ("2024:05:01 12:30:00"); empty when not read.
  const QString& ExifDateTime() const { return exifDateTime_; }

  // Keeps the thumbnail; callers rebuild it or set the name before the first draw.
  void SetFileName(const QString& path) { fileName_ = path; }
  const QString& GetFileName() const { return fileName_; }

  // Size of the picture as last loaded for a thumbnail; (0, 0) before.
  QSize PictureSize() const { return pictureSize_; }
  // PictureSize as "1024x768".
  QString GetPictureSizeText() const;

 protected:
  // The base record with `fileName` in its name field; reading returns the stored name (also
  // given to SetFileName).
  void WriteBaseRecord(core::OutputStream& s, const QString& fileName) const;
  QString ReadBaseRecord(core::InputStream& s);
  // The name of the transition and the duration as the hints show them.
  QString TransitionText(const i18n::ITextSource& language) const;
  QString DurationText(const i18n::ITextSource& language) const;
  // For loading a picture: the orientation and date of its EXIF data.
  void ApplyExifOrientation(int orientation);
  void SetExifDateTime(const QString& value) { exifDateTime_ = value; }
  // Freezes the rotation as it is, without touching the thumbnail.
  void FixRotation() { rotationFixed_ = true; }

 private:
  std::optional<core::Bitmap24> thumbnail_;
  std::int32_t thumbWidth_ = kDefaultThumbWidth;
  std::int32_t thumbHeight_ = kDefaultThumbHeight;
  std::int32_t transition_ = 0;
  bool useGlobalTransition_ = true;
  double duration_ = 0.0;
  bool useGlobalDuration_ = true;
  bool randomDuration_ = false;
  std::int32_t rotation_ = 0;
  bool rotationFixed_ = false;
  bool readExif_ = true;
  bool enlarge_ = false;
  QSize pictureSize_{0, 0};
  core::Color backgroundColor_ = 0;
  bool framed_ = false;
  bool fastJpegScale_ = true;
  QString fileName_;
  QString exifDateTime_;
  bool displayAs4x3_ = false;
};

// A slide showing a picture file.
class TFileThumbPic : public TThumbPic {
 public:
  TFileThumbPic() = default;

  // "PictureHint" with the file, the picture's size, the transition and the duration.
  QString GetHint(const i18n::ITextSource& language) const override;
  QString GetDisplayName() const override;
  // Loads the file; with ReadExif set, also takes the EXIF date and, while the rotation is not
  // fixed, the rotation that shows the photo upright. Read at every load.
  std::unique_ptr<Picture> GetPicture() override;

  void SaveEmbedded(core::OutputStream& s) const override;
  void LoadEmbedded(core::InputStream& s, EmbeddedFiles& files) override;
  std::string_view ClassName() const override { return "TFileThumbPic"; }
};

// A slide showing a text card. Its rotation starts fixed.
class TIntroThumbPic : public TThumbPic {
 public:
  // A copy of `intro`, or a default card when it is null. Builds the thumbnail at once (which
  // needs a QGuiApplication when the card has lines).
  explicit TIntroThumbPic(const TIntro* intro = nullptr);

  // "IntroHint" with the background picture, or "FilmHint" without one, then the design size,
  // the transition and the duration.
  QString GetHint(const i18n::ITextSource& language) const override;
  // "Intro...".
  QString GetDisplayName() const override;
  // The card rendered at the thumbnail box; with DisplayAs4x3, at the box's width and three
  // quarters of it in height, so that it fills the frame once shown at 4:3.
  std::unique_ptr<Picture> GetPicture() override;
  bool IsTextCard() const override { return true; }

  // The base record is written with an empty file name: a card shows no picture file.
  void SaveToStream(core::OutputStream& s) const override;
  void LoadFromStream(core::InputStream& s) override;
  // The background picture's bytes follow the records, none when the card has no picture or
  // its file is gone; a card read without them keeps its stored picture path.
  void SaveEmbedded(core::OutputStream& s) const override;
  void LoadEmbedded(core::InputStream& s, EmbeddedFiles& files) override;
  std::string_view ClassName() const override { return "TIntroThumbPic"; }

  TIntro& Intro() { return *intro_; }
  const TIntro& Intro() const { return *intro_; }

 private:
  std::unique_ptr<TIntro> intro_;
};

// The film strip: slides in show order, owned by the list.
using SlideList = std::vector<std::unique_ptr<TThumbPic>>;

// Writes the slide fitted into width by height as a 24-bit BMP file at `path`. With the slide's
// own box and 4:3 flag it writes the cached thumbnail as it is; otherwise it builds one at full
// decoding quality for that box and flag, writes it, and puts the slide's box, flag, fast
// scaling and thumbnail back as they were, also when building or writing fails.
void RenderSlideToFile(const QString& path, TThumbPic& slide, int width, bool displayAs4x3,
                       int height);

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
// How slides and text cards are stored in project files, and the files a full project embeds.
#include <QFileInfo>

#include "model/EmbeddedFiles.h"
#include "model/Intro.h"
#include "model/ThumbPic.h"

namespace lumora::model {
namespace {

// Limits on sizes read from a file, past anything the editor makes (thumbnail boxes of 115 by
// 86, cards designed on 1600 by 1200): beyond them a damaged file would decide how much memory
// the thumbnails and renders take.
constexpr std::int32_t kMaxStoredThumbSide = 2048;
// Both sides of a card's design size must lie in this range, or the stored pair is ignored.
constexpr std::int32_t kMinDesignSide = 100;
constexpr std::int32_t kMaxDesignSide = 8192;

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Tags are compared exactly; a card made here already carries a default card and its thumbnail.
std::unique_ptr<TThumbPic> TThumbPic::CreateFromClassName(std::string_view tag) {
  if (tag == "TIntroThumbPic") return std::make_unique<TIntroThumbPic>();
  if (tag == "TFileThumbPic") return std::make_unique<TFileThumbPic>();
  return nullptr;
}

// The field order must match ReadBaseRecord line by line, or every later field of the project file
// is misread.
void TThumbPic::WriteBaseRecord(core::OutputStream& s, const QString& fileName) const {
  core::WriteInt32(s, thumbWidth_);
  core::WriteInt32(s, thumbHeight_);
  core::WriteInt32(s, transition_);
  core::WriteFlag(s, useGlobalTransition_);
  core::WriteDouble(s, duration_);
  core::WriteFlag(s, useGlobalDuration_);
  core::WriteFlag(s, randomDuration_);
  core::WriteInt32(s, rotation_);
  core::WriteFlag(s, rotationFixed_);
  core::WriteFlag(s, enlarge_);
  core::WriteString(s, Utf8(fileName));
}

// Width and height are taken together. For example, 115 by 86 is kept, but -1 by 86 leaves both at
// their previous values (96 by 76 on a new slide).
QString TThumbPic::ReadBaseRecord(core::InputStream& s) {
  const std::int32_t width = core::ReadInt32(s);
  const std::int32_t height = core::ReadInt32(s);
  if (width >= 0 && height >= 0 && width <= kMaxStoredThumbSide && height <= kMaxStoredThumbSide) {
    thumbWidth_ = width;
    thumbHeight_ = height;
  }
  // The range setters keep the slide's invariants against a damaged file (NaN included).
  SetTransition(core::ReadInt32(s));
  useGlobalTransition_ = core::ReadFlag(s);
  SetDuration(core::ReadDouble(s));
  useGlobalDuration_ = core::ReadFlag(s);
  randomDuration_ = core::ReadFlag(s);
  // SetRotation reduces any value modulo 4, so a stored 5 becomes 1 and -1 becomes 3.
  SetRotation(core::ReadInt32(s));
  rotationFixed_ = core::ReadFlag(s);
  enlarge_ = core::ReadFlag(s);
  // The name is stored directly and also returned, so LoadEmbedded can pass it to EmbeddedFiles
  // before the slide is pointed at the extracted copy.
  fileName_ = FromUtf8(core::ReadString(s));
  return fileName_;
}

void TThumbPic::SaveToStream(core::OutputStream& s) const {
  WriteBaseRecord(s, fileName_);
}

void TThumbPic::LoadFromStream(core::InputStream& s) {
  ReadBaseRecord(s);
}

void TFileThumbPic::SaveEmbedded(core::OutputStream& s) const {
  SaveToStream(s);
  WriteEmbeddedFile(s, GetFileName());
}

// ReadBaseRecord is called instead of LoadFromStream because the stored name is needed as the key
// for Extract; the path Extract returns replaces that name.
void TFileThumbPic::LoadEmbedded(core::InputStream& s, EmbeddedFiles& files) {
  const QString stored = ReadBaseRecord(s);
  const std::int64_t size = core::ReadInt64(s);
  SetFileName(files.Extract(Utf8(stored), size, s));
}

void TIntroThumbPic::SaveToStream(core::OutputStream& s) const {
  // The card's picture path travels in the TIntro record, so the base record's name field is left
  // empty.
  WriteBaseRecord(s, QString());
  intro_->SaveToStream(s);
}

void TIntroThumbPic::LoadFromStream(core::InputStream& s) {
  ReadBaseRecord(s);
  intro_->LoadFromStream(s);
}

void TIntroThumbPic::SaveEmbedded(core::OutputStream& s) const {
  SaveToStream(s);
  const QString& picture = intro_->GetPictureFile();
  // A blank path or one that is not a regular file writes a size of 0, which LoadEmbedded reads as
  // "no bytes follow".
  if (picture.trimmed().isEmpty() || !QFileInfo(picture).isFile()) {
    core::WriteInt64(s, 0);
  } else {
    WriteEmbeddedFile(s, picture);
  }
}

void TIntroThumbPic::LoadEmbedded(core::InputStream& s, EmbeddedFiles& files) {
  LoadFromStream(s);
  const std::int64_t size = core::ReadInt64(s);
  // With nothing embedded, the picture path read from the card's record stays as it was.
  if (size == 0) return;
  intro_->SetPictureFile(files.Extract(Utf8(intro_->GetPictureFile()), size, s));
}

void TIntro::SaveToStream(core::OutputStream& s) const {
  core::WriteInt32(s, lineSpacing_);
  core::WriteString(s, Utf8(pictureFile_));
  core::WriteByte(s, position_);
  core::WriteColor(s, backColor_);
  core::WriteInt32(s, designHeight_);
  core::WriteInt32(s, designWidth_);
  core::WriteByte(s, horzAlign_);
  core::WriteByte(s, vertAlign_);
  core::WriteFont(s, font_.ToRecord());
  core::WriteInt32(s, static_cast<std::int32_t>(lines_.size()));
  for (const QString& line : lines_)
    core::WriteString(s, Utf8(line));
}

void TIntro::LoadFromStream(core::InputStream& s) {
  lineSpacing_ = core::ReadInt32(s);
  SetPictureFile(FromUtf8(core::ReadString(s)));
  position_ = core::ReadByte(s);
  backColor_ = core::ReadColor(s);
  // The height is read before the width because SaveToStream writes designHeight_ first.
  const std::int32_t height = core::ReadInt32(s);
  const std::int32_t width = core::ReadInt32(s);
  const auto designable = [](std::int32_t side) {
    return side >= kMinDesignSide && side <= kMaxDesignSide;
  };
  // Both sides must lie within 100 to 8192, or the card keeps its previous design size.
  if (designable(width) && designable(height)) {
    designWidth_ = width;
    designHeight_ = height;
  }
  horzAlign_ = core::ReadByte(s);
  vertAlign_ = core::ReadByte(s);
  font_.SetFromRecord(core::ReadFont(s));
  const std::int32_t count = core::ReadInt32(s);
  // Every line takes at least its 4-byte length.
  if (count < 0 || static_cast<std::uint64_t>(count) > s.Remaining() / 4) {
    throw core::StreamError("Damaged data: a text card of " + std::to_string(count) +
                            " lines at byte " + std::to_string(s.Position() - 4) + " does not fit");
  }
  // Clearing only after the count check leaves the old lines in place when the count is rejected.
  lines_.clear();
  for (std::int32_t i = 0; i < count; ++i)
    lines_.append(FromUtf8(core::ReadString(s)));
}

}  // namespace lumora::model

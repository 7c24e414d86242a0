// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Picture.h"

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Jpeg.h"

namespace lumora::model {

// Members initialise in declaration order, so fullWidth_ and fullHeight_ are read from the bitmap
// before pixels_ takes it over; jpeg_ stays empty, so IsJpeg is false.
Picture::Picture(core::Bitmap24 pixels)
    : fullWidth_(pixels.Width()), fullHeight_(pixels.Height()), pixels_(std::move(pixels)) {}

// Only the header is parsed here; pixels_ stays empty until the first Pixels() call decodes the
// data.
Picture Picture::FromJpeg(std::vector<std::uint8_t> data) {
  const core::JpegInfo info = core::ReadJpegInfo(data.data(), data.size());
  Picture p;
  p.jpeg_ = std::move(data);
  p.fullWidth_ = info.width;
  p.fullHeight_ = info.height;
  return p;
}

int Picture::Width() const {
  return IsJpeg() ? core::JpegScaledSize(fullWidth_, scale_) : fullWidth_;
}

int Picture::Height() const {
  return IsJpeg() ? core::JpegScaledSize(fullHeight_, scale_) : fullHeight_;
}

void Picture::SetJpegScale(int denominator) {
  if (!IsJpeg() || denominator == scale_) return;
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return;
  scale_ = denominator;
  // Dropping the cache makes the next Pixels() decode again at the new denominator.
  pixels_.reset();
}

void Picture::SetFastDecode(bool fast) {
  if (!IsJpeg() || fast == fast_) return;
  fast_ = fast;
  pixels_.reset();
}

const core::Bitmap24& Picture::Pixels() const {
  // For a bitmap pixels_ was filled by the constructor, so only a JPEG ever decodes here; pixels_
  // is mutable so that this const call can fill the cache.
  if (!pixels_) pixels_ = core::DecodeJpeg(jpeg_.data(), jpeg_.size(), scale_, fast_);
  return *pixels_;
}

void Picture::SaveToFile(const std::string& path) const {
  if (IsJpeg()) {
    core::WriteFileBytes(path, jpeg_);
  } else {
    core::WriteBmpFile(path, *pixels_);
  }
}

}  // namespace lumora::model

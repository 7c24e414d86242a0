// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

#include "core/Bitmap24.h"
#include "core/Stream.h"

namespace lumora::model {

// Style bits of a font, as project files store them.
enum FontStyle : std::uint8_t {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
};

// (a * b) / c rounded to the nearest integer, halves away from zero; -1 when c is 0. Font sizes
// and heights convert through it.
int MulDiv(int a, int b, int c);

// A text card's font with everything a project file keeps of it: face, character set, colour,
// height, pitch, resolution and style. Size and height are one value seen two ways: the height
// is the character height in pixels, negative as the files store it, and the size in points is
// -MulDiv(height, 72, PixelsPerInch); setting either sets the height.
class TFont {
 public:
  // The default font: the toolkit's user-interface face (when a GUI application runs, else the
  // generic "Sans Serif"), 8 points at 96 pixels per inch, window-text colour, default
  // character set and pitch, no style.
  TFont();

  const QString& Name() const { return name_; }
  void SetName(const QString& value) { name_ = value; }
  // Windows character set number (0 ANSI, 1 default, 2 symbol, 204 Cyrillic ...). Qt chooses
  // glyphs by Unicode, so it is kept for the files only.
  std::uint8_t Charset() const { return charset_; }
  void SetCharset(std::uint8_t value) { charset_ = value; }
  core::Color Color() const { return color_; }
  void SetColor(core::Color value) { color_ = value; }
  std::int32_t Height() const { return height_; }
  void SetHeight(std::int32_t value) { height_ = value; }
  // 0 default, 1 variable, 2 fixed.
  std::uint8_t Pitch() const { return pitch_; }
  void SetPitch(std::uint8_t value) { pitch_ = value; }
  // Changing the resolution keeps the height, so the size in points changes.
  std::int32_t PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(std::int32_t value) { pixelsPerInch_ = value; }
  std::int32_t Size() const;
  void SetSize(std::int32_t points);
  // FontStyle bits.
  std::uint8_t Style() const { return style_; }
  void SetStyle(std::uint8_t value) { style_ = value; }

  bool operator==(const TFont&) const = default;

  // The stored form, and back. Reading sets the fields in the record's order, the resolution
  // directly and the size last, so the size and the resolution decide the height.
  core::FontRecord ToRecord() const;
  void SetFromRecord(const core::FontRecord& record);

  // The Qt font that draws this one: the face, the height as a pixel size (at least 1 pixel;
  // the magnitude of a positive height too), the style bits and a fixed pitch.
  QFont ToQFont() const;
  // Takes face, size (points, or the pixel size of a font that has no point size), style and
  // pitch from a Qt font, as a font dialog returns it; colour, character set and resolution stay.
  void SetFromQFont(const QFont& font);

 private:
  int Resolution() const;

  QString name_;
  std::uint8_t charset_ = 1;
  core::Color color_;
  std::int32_t height_ = -11;
  std::uint8_t pitch_ = 0;
  std::int32_t pixelsPerInch_ = 96;
  std::uint8_t style_ = 0;
};

}  // namespace lumora::model

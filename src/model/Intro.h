// SPDX-License-Identifier: GPL-3.0-or-later
// Text cards: a few lines in one font over a colour and an optional background picture,
// designed on a fixed canvas and rendered at any size.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/Bitmap24.h"
#include "core/Stream.h"
#include "model/Font.h"
#include "model/Picture.h"

namespace lumora::model {

// Placement of the background picture.
enum : std::uint8_t { kPictureCentre = 0, kPictureStretch = 1, kPictureTile = 2 };
// Horizontal and vertical alignment of the text block.
enum : std::uint8_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
enum : std::uint8_t { kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2 };

// The surface a card's lines are laid out on: its size, and the size of a line in the font the
// card draws with there.
class TextCanvas {
 public:
  virtual ~TextCanvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int TextWidth(const QString& line) const = 0;
  // The height of a line's cell: the font's ascent plus descent, whatever the line holds.
  virtual int TextHeight(const QString& line) const = 0;
};

// A canvas that measures with a Qt font. Needs a QGuiApplication.
class FontCanvas : public TextCanvas {
 public:
  FontCanvas(int width, int height, const QFont& font);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int TextWidth(const QString& line) const override;
  int TextHeight(const QString& line) const override;
  int Ascent() const { return metrics_.ascent(); }

 private:
  int width_;
  int height_;
  QFontMetrics metrics_;
};

class TIntro {
 public:
  static constexpr std::int32_t kDefaultDesignWidth = 1600;
  static constexpr std::int32_t kDefaultDesignHeight = 1200;

  TIntro();
  virtual ~TIntro();
  TIntro(const TIntro&) = delete;
  TIntro& operator=(const TIntro&) = delete;

  // Fills the bitmap with the background colour, then the background picture (loaded on the
  // first paint that finds the file, scaled from the design canvas to the bitmap, placed by
  // GetPosition). A missing or unreadable picture leaves the plain colour; a failed load is
  // tried again at the next paint.
  virtual void PaintBackground(core::Bitmap24& bitmap);
  // Draws the lines with anti-aliased glyphs straight onto the bitmap, in the font scaled to
  // the bitmap's width, laid out by TextTop, LineLeft and LineTop. No lines draws nothing. Lines
  // need a QGuiApplication (the offscreen platform will do); without one this throws
  // std::logic_error.
  virtual void PaintText(core::Bitmap24& bitmap);

  void SetLines(const QStringList& lines) { lines_ = lines; }
  const QStringList& GetLines() const { return lines_; }
  // A new path drops the loaded background picture; the same path keeps it.
  void SetPictureFile(const QString& path);
  const QString& GetPictureFile() const { return pictureFile_; }
  void SetPosition(std::uint8_t value) { position_ = value; }
  std::uint8_t GetPosition() const { return position_; }
  void SetBackColor(core::Color value) { backColor_ = value; }
  core::Color GetBackColor() const { return backColor_; }
  // Extra space between two lines, in design pixels.
  void SetLineSpacing(std::int32_t value) { lineSpacing_ = value; }
  std::int32_t GetLineSpacing() const { return lineSpacing_; }
  void SetDesignWidth(std::int32_t value) { designWidth_ = value; }
  std::int32_t GetDesignWidth() const { return designWidth_; }
  void SetDesignHeight(std::int32_t value) { designHeight_ = value; }
  std::int32_t GetDesignHeight() const { return designHeight_; }
  void SetHorzAlign(std::uint8_t value) { horzAlign_ = value; }
  std::uint8_t GetHorzAlign() const { return horzAlign_; }
  void SetVertAlign(std::uint8_t value) { vertAlign_ = value; }
  std::uint8_t GetVertAlign() const { return vertAlign_; }
  void SetFont(const TFont& font) { font_ = font; }
  TFont& GetFont() { return font_; }
  const TFont& GetFont() const { return font_; }

  // Copies everything a card shows from `other` (the picture path through SetPictureFile);
  // nothing when `other` is null.
  void CopyFrom(const TIntro* other);

  // A new bitmap of width by height with the background and the text painted. Negative sizes
  // count as 0.
  core::Bitmap24 Render(int width, int height);
  core::Bitmap24 RenderDesignSize();

  // Layout on canvas L: the height of the whole block (the lines' heights plus the scaled
  // spacing between them), the left end of line `index`, the top of the block and the top of
  // line `index`.
  int TextBlockHeight(const TextCanvas& canvas) const;
  int LineLeft(int index, const TextCanvas& canvas) const;
  int TextTop(const TextCanvas& canvas) const;
  int LineTop(int index, const TextCanvas& canvas) const;

  // The font the text is drawn with on a bitmap `width` pixels wide: the card's font, its size
  // scaled from the design width (rounded to whole points) unless the width is the design width.
  TFont FontForWidth(int width) const;
  // The scaled line spacing on a bitmap `width` pixels wide, in pixels.
  double LineStep(int width) const;

  // The card's record in a project file: line spacing, picture path, placement, colour, design
  // size, alignments, font, then the lines. Reading replaces the lines and sets the picture path
  // through SetPictureFile; a design size outside 100..8192, which no editor makes, keeps the
  // default canvas, so a damaged file cannot make rendering allocate without bound. A stream
  // that ends early or holds a count or length that does not fit throws core::StreamError.
  void SaveToStream(core::OutputStream& s) const;
  void LoadFromStream(core::InputStream& s);

  // The background picture as loaded by the last paint; null when none is loaded.
  const Picture* CachedPicture() const { return cachedPicture_.get(); }

 private:
  // The design width and height the drawing scales from; a bitmap's own size stands in for a
  // value of 0 or less, which only a damaged file can hold.
  std::int64_t ScaleWidth(int bitmapWidth) const;
  std::int64_t ScaleHeight(int bitmapHeight) const;

  QStringList lines_;
  std::int32_t lineSpacing_ = 10;
  QString pictureFile_;
  std::uint8_t position_ = kPictureCentre;
  core::Color backColor_ = 0xFFFFFF;
  TFont font_;
  std::int32_t designHeight_ = kDefaultDesignHeight;
  std::int32_t designWidth_ = kDefaultDesignWidth;
  std::unique_ptr<Picture> cachedPicture_;
  std::uint8_t horzAlign_ = kAlignCentre;
  std::uint8_t vertAlign_ = kAlignMiddle;
};

}  // namespace lumora::model

// SPDX-License-Identifier: GPL-3.0-or-later
// A program without a QGuiApplication (like a headless front end that forgot to make one) gets
// an error for a card's text, not a process that Qt's font database ends.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "model/Intro.h"
#include "model/ThumbPic.h"

namespace lumora::model {
namespace {

TEST(TextCardWithoutGui, BackgroundsRenderAndTextIsRefusedWithAnError) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  TIntro card;
  card.SetBackColor(0x0000FF);
  EXPECT_EQ(card.Render(16, 12).Pixel(15, 11), 0x0000FFu);
  TIntroThumbPic slide(&card);  // no lines: builds its thumbnail without fonts
  EXPECT_TRUE(slide.HasThumbnail());

  card.SetLines({QStringLiteral("Hello")});
  EXPECT_THROW(card.Render(16, 12), std::logic_error);
}

}  // namespace
}  // namespace lumora::model

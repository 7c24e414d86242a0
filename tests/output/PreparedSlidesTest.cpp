// SPDX-License-Identifier: GPL-3.0-or-later
// Slides drawn for a video: a reduced JPEG decode only where it still covers the frame, the same
// picture as a full-quality render, and the slide left as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cstdlib>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/TempFiles.h"
#include "output/PreparedSlides.h"
#include "support/TestSupport.h"

namespace lumora::output {
namespace {

using lumora::test::ScopedEnv;
using lumora::test::ScratchDir;

// The mean difference of all channels of two pictures of one size.
double MeanDifference(const core::Bitmap24& a, const core::Bitmap24& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width() * 3; ++x)
      sum += std::abs(a.Row(y)[x] - b.Row(y)[x]);
  }
  return sum / (3.0 * a.Width() * a.Height());
}

TEST(PreparedSlides, DrawLikeAFullQualityRenderAndLeaveTheSlideAsItWas) {
  ScratchDir scratch;
  ScopedEnv tmpdir("TMPDIR", scratch.Path());
  const struct {
    int width, height;  // of the JPEG
    int rotation;
    double tolerance;  // mean difference from the full-quality render
  } cases[] = {
      // Decoded at a quarter, which still covers 352 x 288 either way round.
      {2000, 1400, 0, 2.0},
      {2000, 1400, 1, 2.0},
      // A quarter (250 x 175) would be enlarged: decoded whole, so the same bytes.
      {1000, 700, 0, 0.0},
      // Smaller than the frame: decoded whole anyway.
      {300, 200, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " turned " +
                 std::to_string(c.rotation));
    const std::string jpeg = scratch.File("photo.jpg");
    core::WriteFileBytes(jpeg, core::EncodeJpeg(lumora::test::Gradient(c.width, c.height), 92));
    model::TFileThumbPic slide;
    slide.SetFileName(QString::fromStdString(jpeg));
    slide.SetReadExif(false);
    slide.SetRotation(c.rotation);
    slide.SetThumbSize(115, 86);
    slide.SetDuration(3);
    slide.SetTransition(7);

    const std::string reference = scratch.File("reference.bmp");
    model::RenderSlideToFile(QString::fromStdString(reference), slide, 352, false, 288);
    transitions::TTransitionPictureList sequence;
    {
      PreparedSlides prepared;
      prepared.Add(slide, sequence, 352, 288, false);
      const transitions::TTransitionPicture& p = sequence.Pictures().at(0);
      EXPECT_EQ(p.Duration, 3.0);
      EXPECT_EQ(p.Transition, 7);
      const core::Bitmap24 drawn = core::ReadBmpFile(p.FileName);
      const core::Bitmap24 expected = core::ReadBmpFile(reference);
      ASSERT_EQ(drawn.Width(), expected.Width());
      ASSERT_EQ(drawn.Height(), expected.Height());
      EXPECT_LE(MeanDifference(drawn, expected), c.tolerance);
      EXPECT_EQ(slide.ThumbWidth(), 115);
      EXPECT_EQ(slide.ThumbHeight(), 86);
      EXPECT_FALSE(slide.DisplayAs4x3());
      EXPECT_TRUE(slide.FastJpegScale());
      EXPECT_EQ(slide.GetThumbnail().Width(), 115) << "the thumbnail is the slide's own again";
    }
    EXPECT_FALSE(core::FileExists(sequence.Pictures().at(0).FileName)) << "deleted with the slides";
  }
}

}  // namespace
}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// The video writer over the film strip: its phases, its clean-up of the frame folder whether it
// succeeds or fails, and slides drawn for the display the video type has.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/SilenceFile.h"
#include "core/TempFiles.h"
#include "output/MPEGFileOutput.h"
#include "output/MclMovie.h"
#include "output/MediaProbe.h"
#include "support/TestSupport.h"

namespace lumora::output {
namespace {

using lumora::test::ScopedEnv;
using lumora::test::ScratchDir;

class VideoWriter : public ::testing::Test {
 protected:
  // A picture slide of a generated JPEG.
  void AddSlide(const core::Bitmap24& picture, double duration, int transition) {
    const std::string path = scratch_.File("slide" + std::to_string(slides_.size()) + ".jpg");
    core::WriteFileBytes(path, core::EncodeJpeg(picture, 95));
    auto slide = std::make_unique<model::TFileThumbPic>();
    slide->SetFileName(QString::fromStdString(path));
    slide->SetDuration(duration);
    slide->SetTransition(transition);
    slides_.push_back(std::move(slide));
  }

  // What the frame folder holds.
  std::set<std::string> FrameFolder() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(core::TempFolder())) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  ScratchDir scratch_;
  ScopedEnv tmpdir_{"TMPDIR", scratch_.Path()};
  model::SlideList slides_;
};

TEST_F(VideoWriter, ReportsItsPhasesAndLeavesNoFrameFilesWhetherItSucceedsOrFails) {
  AddSlide(lumora::test::Gradient(200, 150), 1, 11);
  AddSlide(lumora::test::Quadrants(200, 150), 1, 4);
  core::WriteFileBytes(scratch_.File("file"), std::vector<std::uint8_t>{1});
  const std::string silence = core::WriteSilenceFile();

  struct Case {
    std::string target;
    std::string error;  // empty: it succeeds
  };
  const Case cases[] = {{scratch_.File("show.mpg"), ""},
                        {scratch_.File("file/show.mpg"), "Not a directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    core::ProgressState bar;
    std::vector<int> statuses;
    TMPEGFileOutput writer;
    writer.SetPictures(&slides_);
    writer.SetFileName(QString::fromStdString(c.target));
    writer.SetMusicFile(QString::fromStdString(silence));
    writer.SetProgressBar(&bar);
    writer.SetOnStatus([&](int status, double) {
      if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
    });
    if (c.error.empty()) {
      writer.Execute();
    } else {
      try {
        writer.Execute();
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(FrameFolder(), std::set<std::string>{"silence.wav"});
  }
  // The silence file as music gives a silent sound track.
  const std::vector<std::int16_t> sound = test::DecodeSound(scratch_.File("show.mpg"));
  ASSERT_FALSE(sound.empty());
  EXPECT_LT(test::Rms(sound, 0, 10), 1);
}

// The rows and columns of the white square at the frame's centre.
void WhiteExtent(const core::Bitmap24& frame, int& width, int& height) {
  width = height = 0;
  for (int x = 0; x < frame.Width(); ++x)
    width += core::RedOf(frame.Pixel(x, frame.Height() / 2)) > 128;
  for (int y = 0; y < frame.Height(); ++y)
    height += core::RedOf(frame.Pixel(frame.Width() / 2, y)) > 128;
}

TEST_F(VideoWriter, DrawsSlidesForTheDisplayOfItsVideoType) {
  core::Bitmap24 square(120, 120);
  square.Fill(lumora::test::kWhite);
  AddSlide(square, 1, 255);
  struct Case {
    int type;
    int frameWidth, frameHeight;
    int width, height;  // of the square in the frame
  };
  // A Video CD's frame is drawn as it is; an SVCD frame is shown at 4:3, so the square is drawn
  // 576 / 360 = 1.6 times as high.
  const Case cases[] = {{kVideoTypeVcd, 352, 288, 120, 120}, {kVideoTypeSvcd, 480, 576, 120, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TMPEGFileOutput writer;
    writer.SetPictures(&slides_);
    writer.SetVideoType(c.type);
    writer.SetFileName(QString::fromStdString(scratch_.File("show.mpg")));
    writer.Execute();
    const std::vector<core::Bitmap24> frames =
        test::DecodeFrames(scratch_.File("show.mpg"), c.frameWidth, c.frameHeight);
    ASSERT_EQ(frames.size(), 75u) << "1 s of the slide and 2 s of background";
    int width = 0, height = 0;
    WhiteExtent(frames[20], width, height);
    EXPECT_NEAR(width, c.width, 3);
    EXPECT_NEAR(height, c.height, 3);
    EXPECT_EQ(test::Probe(scratch_.File("show.mpg")).Find("audio"), nullptr);
  }
}

}  // namespace
}  // namespace lumora::output

// SPDX-License-Identifier: GPL-3.0-or-later
// lumora-cli end to end, on small generated pictures: making and printing projects, writing
// videos and frame sequences from them, and how it fails.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BmpFile.h"
#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "model/ThumbPic.h"
#include "output/MediaProbe.h"
#include "project/ProjectFiles.h"
#include "support/TestSupport.h"

namespace lumora::cli {
namespace {

using lumora::test::ScratchDir;
using output::test::Quoted;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs lumora-cli with `args` (already quoted as needed) in `dir`.
Result RunCli(const ScratchDir& dir, const std::string& args, const std::string& env = "") {
  Result r;
  const std::string errFile = dir.File("stderr.txt");
  r.out = output::test::RunCommand("cd " + Quoted(dir.Path()) + " && " + env + " " +
                                       Quoted(LUMORA_CLI) + " " + args + " 2>" + Quoted(errFile),
                                   &r.status);
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  r.err = err.str();
  std::filesystem::remove(errFile);
  return r;
}

QJsonObject InfoJson(const ScratchDir& dir, const std::string& project) {
  const Result r = RunCli(dir, "info " + Quoted(project) + " --json");
  EXPECT_EQ(r.status, 0) << r.err;
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

int CountLines(const std::string& text) {
  if (text.empty()) return 0;
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.File("pictures"));
    core::WriteBmpFile(dir_.File("pictures/b.bmp"), lumora::test::Quadrants(64, 48));
    core::WriteFileBytes(dir_.File("pictures/a.jpg"),
                         core::EncodeJpeg(lumora::test::Gradient(80, 60), 90));
    core::WriteFileBytes(dir_.File("pictures/notes.txt"), std::vector<std::uint8_t>{'x'});
    core::WriteFileBytes(dir_.File("extra.jpg"),
                         core::EncodeJpeg(lumora::test::Quadrants(40, 40), 90));
    output::test::WriteToneWav(dir_.File("tone.wav"), 1.0);
  }

  ScratchDir dir_;
};

TEST_F(Cli, NewMakesProjectsOfPicturesAndFoldersThatInfoPrints) {
  struct Case {
    std::string project;
    std::string options;
    int transition;
    double duration;
    bool random;
  };
  const Case cases[] = {
      {"show.lms", "--duration 2.5 --transition Blend --music tone.wav", 11, 2.5, false},
      {"show.lml", "--transition Cross-fade --music tone.wav", 11, 4.0, false},
      {"other.lms", "--transition 4 --random-duration", 4, 0.0, true},
      {"plain.lms", "", 0, 4.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project + " " + c.options);
    const Result made = RunCli(dir_, "new " + c.project + " pictures extra.jpg " + c.options);
    ASSERT_EQ(made.status, 0) << made.err;
    const QJsonObject info = InfoJson(dir_, c.project);
    const QJsonArray slides = info["slides"].toArray();
    ASSERT_EQ(slides.size(), 3);
    // The folder's pictures sorted by name, then the file; the text file is no picture.
    const char* names[] = {"a.jpg", "b.bmp", "extra.jpg"};
    for (int i = 0; i < 3; ++i) {
      const QJsonObject s = slides[i].toObject();
      EXPECT_EQ(s["class"].toString(), "TFileThumbPic");
      EXPECT_TRUE(s["FileName"].toString().endsWith(names[i]))
          << s["FileName"].toString().toStdString();
      EXPECT_EQ(s["Transition"].toInt(), c.transition);
      EXPECT_EQ(s["Duration"].toDouble(), c.duration);
      EXPECT_EQ(s["RandomDuration"].toBool(), c.random);
      EXPECT_TRUE(s["UseGlobalTransition"].toBool());
      EXPECT_TRUE(s["UseGlobalDuration"].toBool());
      EXPECT_EQ(s["ThumbWidth"].toInt(), 115);
      EXPECT_EQ(s["ThumbHeight"].toInt(), 86);
      EXPECT_EQ(s["Rotation"].toInt(), 0);
    }
    const QString music = info["music"].toString();
    if (c.options.find("--music") != std::string::npos) {
      EXPECT_TRUE(music.endsWith("tone.wav")) << music.toStdString();
    } else {
      // Without music a project holds the silence file, as the window's save does.
      EXPECT_TRUE(music.endsWith("silence.wav")) << music.toStdString();
    }
  }
}

TEST_F(Cli, MakeWritesAVideoOfTheShowsPlannedLength) {
  ASSERT_EQ(RunCli(dir_,
                   "new show.lms pictures/a.jpg extra.jpg --duration 1 --transition Blend "
                   "--music tone.wav")
                .status,
            0);
  // The slides follow the global duration of 2 s. With 1 s transitions: 1 s in + 2 s held,
  // 1 s cross-fade + 2 s held + 1 s out, and 2 s of tail.
  const Result r = RunCli(
      dir_,
      "make show.lms out.mpg --video svcd --norm ntsc --transition-time 1 --global-duration 2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("encoding"), std::string::npos) << "progress on standard error";
  const output::test::MediaInfo info = output::test::Probe(dir_.File("out.mpg"));
  const output::test::StreamInfo* video = info.Find("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->codecName, "mpeg2video");
  EXPECT_EQ(video->width, 480);
  EXPECT_EQ(video->height, 480);
  EXPECT_EQ(video->frames, 9 * 30);
  ASSERT_NE(info.Find("audio"), nullptr);
}

TEST_F(Cli, MakeRendersTextCardsWithoutADisplay) {
  // A project with a text card, written through the project layer.
  model::SlideList slides;
  auto card = std::make_unique<model::TIntroThumbPic>();
  card->Intro().SetLines({"Hello", "World"});
  card->Intro().SetBackColor(0x000080);
  card->Intro().GetFont().SetSize(160);
  card->Intro().GetFont().SetColor(0xFFFFFF);
  card->SetDuration(1);
  card->SetTransition(255);
  slides.push_back(std::move(card));
  project::TSFileOutput writer;
  writer.SetFileName(QString::fromStdString(dir_.File("card.lms")));
  writer.SetPictures(&slides);
  writer.Execute();

  const QJsonObject slide = InfoJson(dir_, "card.lms")["slides"].toArray()[0].toObject();
  EXPECT_EQ(slide["class"].toString(), "TIntroThumbPic");
  EXPECT_EQ(slide["Lines"].toArray(), (QJsonArray{"Hello", "World"}));
  EXPECT_EQ(slide["BackColor"].toInteger(), 0x000080);
  EXPECT_EQ(slide["Font"].toObject()["Size"].toInt(), 160);
  EXPECT_EQ(slide["Font"].toObject()["Color"].toInteger(), 0xFFFFFF);

  const Result r =
      RunCli(dir_, "frames card.lms frames --size 160x120 --fps 5", "env -u QT_QPA_PLATFORM");
  ASSERT_EQ(r.status, 0) << r.err;
  // The card's own frame: its colour with text on it.
  const core::Bitmap24 held = core::ReadBmpFile(dir_.File("frames/frame00001.bmp"));
  int text = 0;
  for (int y = 0; y < held.Height(); ++y) {
    for (int x = 0; x < held.Width(); ++x)
      text += held.Pixel(x, y) != 0x000080;
  }
  EXPECT_GT(text, 50);
}

TEST_F(Cli, FramesExportsEachPictureOnceAndAListOfFramePeriods) {
  // A cross-fade in from the background, then a picture without transition: the out phase
  // planned before it is never rendered, so the list ends in empty periods.
  model::SlideList slides;
  const int codes[] = {11, 255};
  for (const char* name : {"pictures/a.jpg", "extra.jpg"}) {
    auto slide = std::make_unique<model::TFileThumbPic>();
    slide->SetFileName(QString::fromStdString(dir_.File(name)));
    slide->SetDuration(1);
    slide->SetTransition(codes[slides.size()]);
    slides.push_back(std::move(slide));
  }
  project::TSFileOutput writer;
  writer.SetFileName(QString::fromStdString(dir_.File("show.lms")));
  writer.SetPictures(&slides);
  writer.Execute();

  const Result r =
      RunCli(dir_, "frames show.lms out --size 64x48 --fps 10 --tail --transition-time 1");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(dir_.File("out/frames.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // Planned at 10 a second: 1 s in, 1 s held, 0.5 s out (a half of the 1 s transition time),
  // 1 s held, 2 s of tail. The cross-fade draws one frame more than planned, which shifts the
  // rest, and the out phase is not drawn: the last 4 periods have no frame.
  ASSERT_EQ(lines.size(), 55u);
  std::set<std::string> pictures;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].empty(), i >= 51) << "line " << i;
    if (lines[i].empty() || !pictures.insert(lines[i]).second) continue;
    const core::Bitmap24 b = core::ReadBmpFile(dir_.File("out/" + lines[i]));
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.Height(), 48);
  }
  // The second picture's held periods and the tail are each one picture, named once.
  EXPECT_EQ(std::set<std::string>(lines.begin() + 21, lines.begin() + 31).size(), 1u);
  EXPECT_EQ(std::set<std::string>(lines.begin() + 31, lines.begin() + 51).size(), 1u);
  EXPECT_NE(lines[21], lines[31]);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.File("out")),
                          std::filesystem::directory_iterator()),
            static_cast<long>(pictures.size()) + 1);
}

TEST_F(Cli, ErrorsAreOneLineAndLeaveNothingBehind) {
  ASSERT_EQ(RunCli(dir_, "new show.lms extra.jpg --duration 1").status, 0);
  core::WriteFileBytes(dir_.File("file"), std::vector<std::uint8_t>{1});
  core::WriteFileBytes(dir_.File("gone.jpg"), core::EncodeJpeg(lumora::test::Gradient(8, 8), 90));
  ASSERT_EQ(RunCli(dir_, "new gone.lms gone.jpg").status, 0);
  std::filesystem::remove(dir_.File("gone.jpg"));

  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"", 2, "Usage"},
      {"dance", 2, "dance"},
      {"new show.lms", 2, "at least one picture"},
      {"new show.txt extra.jpg", 2, ".lms or .lml"},
      {"new x.lms extra.jpg --duration 61", 2, "--duration"},
      {"new x.lms extra.jpg --transition Wobble", 2, "Wobble"},
      {"new x.lms missing.jpg", 1, "missing.jpg"},
      {"new x.lms tone.wav", 1, "tone.wav"},
      {"info missing.lms", 1, "missing.lms"},
      {"info show.lms --colour", 2, "--colour"},
      {"make show.lms out.mpg --video dvd", 2, "--video"},
      {"make show.lms out.mpg --norm", 2, "--norm"},
      {"make show.lms out.txt", 2, "out.txt"},
      {"make show.lms out.exe", 1, "not available"},
      {"make show.lms file/out.mpg", 1, "Not a directory"},
      {"make gone.lms out.mpg", 1, "gone.jpg"},
      {"frames show.lms file/frames", 1, "file"},
      {"frames show.lms out --size 0x10", 2, "--size"},
  };
  for (const Case& c : cases) {
    const Result r = RunCli(dir_, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    if (c.args.empty()) continue;  // the usage text
    // Progress may come first; the error is the one last line.
    const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
    const std::string lastLine = r.err.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_EQ(lastLine.rfind(c.status == 1 ? "lumora-cli: " : "lumora-cli", 0), 0u) << r.err;
    EXPECT_EQ(CountLines(lastLine), 1) << r.err;
  }
  // Nothing was written but the two projects and what the test made.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    names.insert(e.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"extra.jpg", "file", "gone.lms", "pictures", "show.lms",
                                          "tone.wav"}));
}

}  // namespace
}  // namespace lumora::cli

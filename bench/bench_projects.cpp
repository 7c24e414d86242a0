// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a full project against copying the same files one by one, in one run:
//   build/bin/bench_projects
// The reference is BM_CopyFilesReference (read each file whole, write it whole elsewhere);
// compare the other timings with it. 20 pictures of 4 MiB and 8 MiB of music, incompressible
// like JPEG and MP3 data; the project files never decode them.
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/FileIo.h"
#include "core/TempFiles.h"
#include "model/EmbeddedFiles.h"
#include "project/ProjectFiles.h"

namespace {

using namespace lumora;

constexpr int kPictures = 20;
// 4u << 20 is 4 MiB. One save, load or copy handles 20 * 4 MiB + 8 MiB = 88 MiB.
constexpr std::size_t kPictureBytes = 4u << 20;
constexpr std::size_t kMusicBytes = 8u << 20;

// Paths of the generated inputs, shared by all three benchmarks.
struct Show {
  std::string folder;
  std::vector<std::string> pictures;
  std::string music;
};

// Fills 4 bytes per generator call. If size is not a multiple of 4, the last bytes stay zero from
// the vector's initialisation; all sizes used here are multiples of 4.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 gen(seed);
  // The i + 4 <= size test keeps memcpy inside the vector.
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint32_t v = gen();
    std::memcpy(bytes.data() + i, &v, 4);
  }
  return bytes;
}

const Show& TheShow() {
  // Built once, on first use. The folder is emptied first so files from an earlier run do not
  // count, and the copies and extracted folders are made ahead of the benchmarks that write into
  // them.
  static const Show show = [] {
    Show s;
    s.folder = core::SystemTempFolder() + "/lumora-bench-projects";
    std::filesystem::remove_all(s.folder);
    std::filesystem::create_directories(s.folder + "/pictures");
    std::filesystem::create_directories(s.folder + "/copies");
    std::filesystem::create_directories(s.folder + "/extracted");
    for (int i = 0; i < kPictures; ++i) {
      s.pictures.push_back(s.folder + "/pictures/p" + std::to_string(i) + ".jpg");
      // Seeding each picture with its index makes every picture different and every run the same.
      // The music uses seed 99.
      core::WriteFileBytes(s.pictures.back(), RandomBytes(kPictureBytes, static_cast<unsigned>(i)));
    }
    s.music = s.folder + "/song.mp3";
    core::WriteFileBytes(s.music, RandomBytes(kMusicBytes, 99));
    std::atexit(
        [] { std::filesystem::remove_all(core::SystemTempFolder() + "/lumora-bench-projects"); });
    return s;
  }();
  return show;
}

// Only file names are set. The slides carry no other per-slide settings here.
model::SlideList Slides(const Show& show) {
  model::SlideList slides;
  for (const std::string& p : show.pictures) {
    slides.push_back(std::make_unique<model::TFileThumbPic>());
    slides.back()->SetFileName(QFile::decodeName(p.c_str()));
  }
  return slides;
}

void SetBytes(benchmark::State& state) {
  // Every benchmark reports the same 88 MiB per iteration, so their bytes-per-second figures
  // compare directly with the plain copy.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          (kPictures * kPictureBytes + kMusicBytes));
}

void BM_CopyFilesReference(benchmark::State& state) {
  const Show& show = TheShow();
  for (auto _ : state) {
    for (int i = 0; i < kPictures; ++i) {
      core::WriteFileBytes(show.folder + "/copies/p" + std::to_string(i) + ".jpg",
                           core::ReadFileBytes(show.pictures[static_cast<std::size_t>(i)]));
    }
    core::WriteFileBytes(show.folder + "/copies/song.mp3", core::ReadFileBytes(show.music));
  }
  SetBytes(state);
}
// Real time is used because most of the cost is file I/O waiting, which CPU time would leave out.
BENCHMARK(BM_CopyFilesReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFullProject(benchmark::State& state) {
  const Show& show = TheShow();
  model::SlideList slides = Slides(show);
  for (auto _ : state) {
    // A fresh writer each iteration overwrites the same show.lml. The timing includes making the
    // whole project file each time.
    project::TLFileOutput writer;
    writer.SetPictures(&slides);
    writer.SetFileName(QFile::decodeName((show.folder + "/show.lml").c_str()));
    writer.SetMusicFile(QFile::decodeName(show.music.c_str()));
    writer.Execute();
  }
  SetBytes(state);
}
BENCHMARK(BM_SaveFullProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFullProject(benchmark::State& state) {
  const Show& show = TheShow();
  model::SlideList slides = Slides(show);
  // The project is written once, before the timed loop, so that the loop times only Load.
  project::TLFileOutput writer;
  writer.SetPictures(&slides);
  writer.SetFileName(QFile::decodeName((show.folder + "/load.lml").c_str()));
  writer.SetMusicFile(QFile::decodeName(show.music.c_str()));
  writer.Execute();
  for (auto _ : state) {
    model::SlideList loaded;
    project::TLFileOutput reader;
    // Each iteration loads into an empty list of its own. Slides do not pile up across iterations.
    reader.SetPictures(&loaded);
    reader.SetFileName(writer.FileName());
    // The folder that Load is given for the files it takes out of the project. It is made once in
    // TheShow and reused by every iteration.
    reader.SetExtractionFolder(QFile::decodeName((show.folder + "/extracted").c_str()));
    reader.SetBuildThumbnails(
        false);  // the bytes are not pictures; thumbnails are measured elsewhere
    reader.Load();
    // Keeps the loaded list from being treated as unused.
    benchmark::DoNotOptimize(loaded);
  }
  SetBytes(state);
}
BENCHMARK(BM_LoadFullProject)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

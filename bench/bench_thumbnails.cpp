// SPDX-License-Identifier: GPL-3.0-or-later
// Source-pane thumbnails (96 x 76, framed) of a folder of 24-megapixel JPEGs, with and without
// fast JPEG scaling. bench/thumbnails.sh writes the folder, runs this and times vipsthumbnail on
// the same files:
//   build/bin/bench_thumbnails --generate=DIR [--count=N]
//   build/bin/bench_thumbnails --folder=DIR [benchmark options]
// In-process references: reading the files, and decoding them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "model/ThumbPic.h"

namespace {

using namespace lumora;

QStringList& Files() {
  // Empty until main fills it from --folder before any benchmark runs. Every benchmark below
  // iterates over this list.
  static QStringList files;
  return files;
}

// A photo-like 6000 x 4000 picture: soft shapes, edges and sensor grain, so it compresses like
// a camera's picture (several megabytes at quality 90) rather than to nothing.
core::Bitmap24 Photo(unsigned seed) {
  core::Bitmap24 b(6000, 4000);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> phase(0.0, 6.28);
  // Three random phases per seed shift the waves, so each generated picture differs.
  const double p1 = phase(gen), p2 = phase(gen), p3 = phase(gen);
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < b.Width(); ++x) {
      // Grain from -6 to 6 on every pixel, so the picture does not compress to nothing.
      const int grain = static_cast<int>(gen() % 13) - 6;
      const double s = std::sin(x / 170.0 + p1) * std::cos(y / 130.0 + p2);
      // Diagonal bands stepping through 0, 25 and 50 as (x / 300 + y / 200) % 3 goes through 0, 1
      // and 2.
      const int edge = ((x / 300 + y / 200) % 3) * 25;
      const int base = static_cast<int>(110 + 70 * s) + edge;
      // Channels can leave the byte range. For example, base 110 + 70 + 50 = 230, plus grain 6 and
      // a red wave of 30, gives 266, which clamps to 255.
      auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      row[3 * x] = clamp(base + grain + static_cast<int>(30 * std::sin(y / 60.0 + p3)));
      row[3 * x + 1] = clamp(base + grain - edge / 2);
      row[3 * x + 2] = clamp(base + grain + (x * 40) / b.Width());
    }
  }
  return b;
}

// Files that already exist are skipped, so rerunning only adds missing pictures. Seeds 1000 + i
// keep each picture the same from run to run. Returns 0 as main's exit status.
int Generate(const std::string& folder, int count) {
  QDir().mkpath(QString::fromStdString(folder));
  for (int i = 0; i < count; ++i) {
    char name[32];
    // Zero-padding to two digits keeps name order equal to index order up to photo99.
    std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
    const std::string path = folder + name;
    if (core::FileExists(path)) continue;
    core::WriteFileBytes(path, core::EncodeJpeg(Photo(1000u + static_cast<unsigned>(i)), 90));
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}

void BM_SourcePaneThumbnails(benchmark::State& state) {
  const bool fast = state.range(0) != 0;
  for (auto _ : state) {
    for (const QString& file : Files()) {
      // A new slide for each file and iteration. No thumbnail made earlier is reused, so each pass
      // times a full load and thumbnail.
      model::TFileThumbPic slide;
      slide.SetFramed(true);
      slide.SetFastJpegScale(fast);
      slide.SetFileName(file);
      const core::Bitmap24& thumbnail = slide.GetThumbnail();
      // After GetThumbnail, an empty picture size shows that the file could not be read. The run
      // is then marked as an error.
      if (slide.PictureSize().isEmpty()) state.SkipWithError("a picture did not load");
      benchmark::DoNotOptimize(thumbnail.Bits());
    }
  }
  // kIsIterationInvariantRate multiplies the file count by the iterations and divides by the time,
  // which gives thumbnails per second.
  state.counters["thumbnails/s"] = benchmark::Counter(
      static_cast<double>(Files().size()), benchmark::Counter::kIsIterationInvariantRate);
}
// fast=1 runs first, then fast=0, with the same files.
BENCHMARK(BM_SourcePaneThumbnails)
    ->ArgName("fast")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadFiles(benchmark::State& state) {
  for (auto _ : state) {
    for (const QString& file : Files()) {
      // encodeName gives the file name in the local 8-bit form that ReadFileBytes takes as a
      // std::string.
      benchmark::DoNotOptimize(core::ReadFileBytes(QFile::encodeName(file).toStdString()));
    }
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(Files().size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding alone, fast, at a quarter (what a thumbnail of these pictures decodes at) and at an
// eighth (where shrink-on-load thumbnailers such as vipsthumbnail go).
void BM_DecodeFast(benchmark::State& state) {
  // All files are read before the timed loop, so only decoding is measured.
  std::vector<std::vector<std::uint8_t>> data;
  for (const QString& file : Files()) {
    data.push_back(core::ReadFileBytes(QFile::encodeName(file).toStdString()));
  }
  // 4 or 8 from the Args below: a quarter or an eighth of each side.
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (const auto& bytes : data) {
      benchmark::DoNotOptimize(core::DecodeJpeg(bytes.data(), bytes.size(), scale, true));
    }
  }
  state.counters["pictures/s"] = benchmark::Counter(static_cast<double>(data.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeFast)
    ->ArgName("scale")
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string folder, generate;
  int count = 12;
  // benchmark::Initialize expects the program name first, so rest starts with argv[0]. Only flags
  // this main does not know go on to the library.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // rfind(prefix, 0) == 0 is a prefix test. 9, 11 and 8 are the lengths of "--folder=",
    // "--generate=" and "--count=".
    if (arg.rfind("--folder=", 0) == 0) {
      folder = arg.substr(9);
    } else if (arg.rfind("--generate=", 0) == 0) {
      generate = arg.substr(11);
    } else if (arg.rfind("--count=", 0) == 0) {
      count = std::stoi(arg.substr(8));
    } else {
      rest.push_back(argv[i]);
    }
  }
  // --generate wins when both are given. It writes the pictures and exits without running any
  // benchmark.
  if (!generate.empty()) return Generate(generate, count);
  if (folder.empty()) {
    std::fprintf(stderr, "usage: %s --generate=DIR [--count=N] | --folder=DIR [options]\n",
                 argv[0]);
    // Exit status 2 means a usage error or no input.
    return 2;
  }
  const QDir dir(QString::fromStdString(folder));
  // Only regular files matching *.jpg, sorted by name, so the benchmarks see the same order every
  // run.
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    Files() << dir.filePath(name);
  }
  if (Files().isEmpty()) {
    std::fprintf(stderr, "no JPEG files in %s\n", folder.c_str());
    return 2;
  }
  // Initialize takes the count by pointer and may change it as it consumes its own flags, so a
  // separate int is needed.
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Picture fitting against the plain cost of decoding the same photo, in one run:
//   build/bin/bench_pictures
// The reference is BM_DecodeFull; compare the other timings with it.
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/Resample.h"
#include "core/TempFiles.h"
#include "model/PictureFunctions.h"

namespace {

using namespace lumora;

// A 6000 x 4000 photo-like JPEG (gradients with grain, so it does not compress to nothing),
// written once per run.
const std::string& PhotoPath() {
  static const std::string path = [] {
    core::Bitmap24 b(6000, 4000);
    // The fixed seed makes every run write the same picture, so timings from different runs
    // compare.
    std::mt19937 gen(42);
    for (int y = 0; y < b.Height(); ++y) {
      std::uint8_t* row = b.Row(y);
      for (int x = 0; x < b.Width(); ++x) {
        const int grain = static_cast<int>(gen() % 6);
        // Each channel is a ramp that steps every few pixels, for example x / 24 going from 0 to
        // 249 across 6000 columns. The grain of 0 to 5 is added on top, and the mask keeps the
        // result a byte.
        row[3 * x] = static_cast<std::uint8_t>((x / 24 + grain) & 0xFF);
        row[3 * x + 1] = static_cast<std::uint8_t>((y / 16 + grain) & 0xFF);
        row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 40 + grain) & 0xFF);
      }
    }
    const std::string file = core::SystemTempFolder() + "/lumora-bench-photo.jpg";
    core::WriteFileBytes(file, core::EncodeJpeg(b, 90));
    // The captureless lambda converts to the plain function pointer that std::atexit needs. The
    // photo is deleted when the program exits.
    std::atexit(
        [] { std::filesystem::remove(core::SystemTempFolder() + "/lumora-bench-photo.jpg"); });
    return file;
  }();
  return path;
}

const std::vector<std::uint8_t>& PhotoBytes() {
  // The file is read once, on first use, and shared by the decode benchmarks. Reading the file is
  // therefore never part of their timed loops.
  static const std::vector<std::uint8_t> bytes = core::ReadFileBytes(PhotoPath());
  return bytes;
}

void BM_DecodeFull(benchmark::State& state) {
  const auto& bytes = PhotoBytes();
  for (auto _ : state) {
    // Scale 1 decodes every pixel. This is the reference that the other figures in this file are
    // read against.
    benchmark::DoNotOptimize(core::DecodeJpeg(bytes.data(), bytes.size(), 1));
  }
}
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond);

void BM_DecodeQuarterFast(benchmark::State& state) {
  const auto& bytes = PhotoBytes();
  for (auto _ : state) {
    // Scale 4 with the fast flag gives the quarter decode, as in the thumbnail benchmarks.
    benchmark::DoNotOptimize(core::DecodeJpeg(bytes.data(), bytes.size(), 4, true));
  }
}
BENCHMARK(BM_DecodeQuarterFast)->Unit(benchmark::kMillisecond);

void BM_HalftoneShrink(benchmark::State& state) {
  const auto& bytes = PhotoBytes();
  // Decoded once before the loop, so only the resize is timed.
  const core::Bitmap24 full = core::DecodeJpeg(bytes.data(), bytes.size(), 1);
  for (auto _ : state) {
    // 1024 x 682 keeps the photo's 3:2 shape: 4000 * 1024 / 6000 is about 682.
    benchmark::DoNotOptimize(core::ResizeHalftone(full, 1024, 682));
  }
}
BENCHMARK(BM_HalftoneShrink)->Unit(benchmark::kMillisecond);

void BM_FitRotateToJpeg(benchmark::State& state) {
  const QString path = QFile::decodeName(PhotoPath().c_str());
  const int rotation = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto jpeg = model::FitRotateToJpeg(path, 1024, 768, rotation);
    // A null result means the picture failed to load. The run is then reported as an error rather
    // than given a timing.
    if (!jpeg) state.SkipWithError("picture did not load");
    benchmark::DoNotOptimize(jpeg);
  }
}
// Runs twice, once with rotation 0 and once with rotation 1, taken from state.range(0).
BENCHMARK(BM_FitRotateToJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

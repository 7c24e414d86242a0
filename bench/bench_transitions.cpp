// SPDX-License-Identifier: GPL-3.0-or-later
// Transition frames at the PAL frame size, against references measured in the same run:
//   build/bin/bench_transitions
// BM_WriteFrameFile (one 720 x 576 frame written the way the frame driver writes it) is the
// reference for the rendering figures, BM_CopyFrameBytes (memcpy of the same bytes) for
// BlendPictures. Frame files go to the frame folder under $TMPDIR and are removed as they come.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "core/BmpFile.h"
#include "core/TempFiles.h"
#include "transitions/BlendPictures.h"
#include "transitions/Catalogue.h"
#include "transitions/FrameDriver.h"

namespace {

using namespace lumora;

constexpr int kWidth = 720, kHeight = 576, kFrames = 25;

core::Bitmap24 Picture(int seed) {
  core::Bitmap24 b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < kWidth * 3; ++x)
      row[x] = static_cast<std::uint8_t>((x * seed + y * 7) & 0xFF);
  }
  return b;
}

// The two pictures of a transition, as the render sequence hands them over: BMP files.
struct PictureFiles {
  PictureFiles() {
    core::WriteBmpFile(oldFile, Picture(3));
    core::WriteBmpFile(newFile, Picture(5));
  }
  ~PictureFiles() {
    std::remove(oldFile.c_str());
    std::remove(newFile.c_str());
  }
  std::string oldFile = core::MakeTempFileName(".bmp", "Lumora");
  std::string newFile = core::MakeTempFileName(".bmp", "Lumora");
};

void RemoveFrames(transitions::FrameList& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i == 0 || frames[i] != frames[i - 1]) std::remove(frames[i].c_str());
  }
  frames.clear();
}

void BM_WriteFrameFile(benchmark::State& state) {
  const core::Bitmap24 frame = Picture(3);
  for (auto _ : state) {
    const std::string name = core::MakeTempFileName(".bmp", "Lumora");
    core::WriteBmpFile(name, frame);
    state.PauseTiming();
    std::remove(name.c_str());
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteFrameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole transition of 25 frames through RenderTransition: reading both pictures, drawing and
// writing every frame file.
void BM_RenderTransition(benchmark::State& state) {
  const PictureFiles files;
  const int code = static_cast<int>(state.range(0));
  transitions::FrameList frames;
  std::int64_t written = 0;
  for (auto _ : state) {
    transitions::RenderTransition(files.oldFile, files.newFile, code, kFrames, 0, frames, 0);
    state.PauseTiming();
    written += static_cast<std::int64_t>(frames.size());
    RemoveFrames(frames);
    state.ResumeTiming();
  }
  state.SetLabel(std::string(transitions::NameOf(code)));
  state.counters["frames/s"] = benchmark::Counter(written, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderTransition)->Arg(11)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same effects drawn without files, as a screen would play them.
void BM_DrawEffect(benchmark::State& state) {
  const core::Bitmap24 oldPicture = Picture(3), newPicture = Picture(5);
  core::Bitmap24 work(kWidth, kHeight);
  const int code = static_cast<int>(state.range(0));
  std::int64_t drawn = 0;
  for (auto _ : state) {
    auto effect = transitions::MakeEffect(
        code, transitions::Routine::kWhole,
        {.work = work, .oldPicture = oldPicture, .newPicture = newPicture, .frames = kFrames});
    effect->Start();
    while (!effect->Done()) {
      effect->NextFrame();
      ++drawn;
    }
    benchmark::DoNotOptimize(work.Bits());
  }
  state.SetLabel(std::string(transitions::NameOf(code)));
  state.counters["frames/s"] = benchmark::Counter(drawn, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawEffect)->Arg(11)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyFrameBytes(benchmark::State& state) {
  const core::Bitmap24 a = Picture(3);
  core::Bitmap24 work(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(work.Bits(), a.Bits(), a.ByteSize());
    benchmark::DoNotOptimize(work.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.ByteSize()));
}
BENCHMARK(BM_CopyFrameBytes);

void BM_BlendPictures(benchmark::State& state) {
  const core::Bitmap24 a = Picture(3), c = Picture(5);
  core::Bitmap24 work(kWidth, kHeight);
  int alpha = 0;
  for (auto _ : state) {
    transitions::BlendPictures(a, c, alpha, work);
    alpha = (alpha + 1) % 33;
    benchmark::DoNotOptimize(work.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.ByteSize()));
}
BENCHMARK(BM_BlendPictures);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Building the frame list of a 20-slide show, as the video output does (default transition
// timing, 4 s per slide, 25 frames per second, two seconds of tail), at two frame
// sizes (720 x 576 is the larger, 352 x 288 the Video CD one), against writing the same
// number of plain frame files in the same run:
//   build/bin/bench_render_sequence --benchmark_repetitions=5 --benchmark_report_aggregates_only
// The reference is writing as many plain frame files, timed in the same iteration; `ratio` is
// what Build costs against the file writes it cannot avoid. Frame files go to the frame folder
// under $TMPDIR. A disk's write-back makes the larger size noisy; TMPDIR=/dev/shm measures the
// work without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "core/BmpFile.h"
#include "core/TempFiles.h"
#include "transitions/RenderSequence.h"

namespace {

using namespace lumora;
using Clock = std::chrono::steady_clock;

constexpr int kSlides = 20;
// Every family once or twice, the effects that move pieces included.
constexpr int kCodes[kSlides] = {3, 8, 9,  19, 20, 11, 4,  1,  2,  5,
                                 6, 7, 10, 12, 13, 15, 17, 21, 22, 26};

core::Bitmap24 SlidePicture(int width, int height, int seed) {
  core::Bitmap24 b(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>((x * (seed + 1) / 3) & 0xFF);
      row[3 * x + 1] = static_cast<std::uint8_t>((y * (seed + 2) / 2) & 0xFF);
      row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * seed / 5) & 0xFF);
    }
  }
  return b;
}

struct Show {
  Show(int width, int height) {
    for (int i = 0; i < kSlides; ++i)
      pictures.push_back(SlidePicture(width, height, i + 1));
  }
  // The slides as the video output prepares them: one picture file each in the frame folder.
  std::vector<std::string> WriteSlides() const {
    std::vector<std::string> files;
    for (const core::Bitmap24& p : pictures) {
      files.push_back(core::MakeTempFileName(".bmp", "Lumora"));
      core::WriteBmpFile(files.back(), p);
    }
    return files;
  }
  std::vector<core::Bitmap24> pictures;
};

void Fill(transitions::TTransitionPictureList& list, const std::vector<std::string>& slides,
          int width, int height) {
  list.BackgroundColor = 0;
  list.AddTail = true;
  list.TailWidth = width;
  list.TailHeight = height;
  for (int i = 0; i < kSlides; ++i) {
    transitions::TTransitionPicture p;
    p.FileName = slides[i];
    p.Duration = 4.0;
    p.Transition = kCodes[i];
    list.Add(p);
  }
  list.ResolveRandom();
  list.AssignTransitionTimes();
  list.AdjustDurations();
  list.FrameRate = 25;
}

struct Written {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// The files Build wrote: every distinct listed file that is not a slide's own picture.
Written FramesWritten(const transitions::FrameList& frames,
                      const std::vector<std::string>& slides) {
  const std::set<std::string> own(slides.begin(), slides.end());
  std::set<std::string> seen;
  Written w;
  for (const std::string& f : frames) {
    if (own.count(f) || !seen.insert(f).second) continue;
    ++w.files;
    w.bytes += static_cast<std::int64_t>(std::filesystem::file_size(f));
  }
  return w;
}

void RemoveFiles(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    std::remove(f.c_str());
}

// The reference: `count` plain writes of a full frame to fresh frame-folder names.
double WritePlainFrames(const core::Bitmap24& frame, std::int64_t count) {
  std::vector<std::string> names;
  const auto start = Clock::now();
  for (std::int64_t i = 0; i < count; ++i) {
    names.push_back(core::MakeTempFileName(".bmp", "Lumora"));
    core::WriteBmpFile(names.back(), frame);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  RemoveFiles(names);
  return seconds;
}

// Each iteration times one Build and then, right after it, the reference writing as many plain
// frame files as Build wrote, so that both meet the same state of the disk cache; the reported
// time is Build's, `ratio` is Build's time over the reference's.
void BM_BuildShow(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  transitions::SetTransitionTime(2.0);
  const Show show(width, height);
  Written total;
  std::int64_t listed = 0;
  double buildSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    const std::vector<std::string> slides = show.WriteSlides();
    transitions::TTransitionPictureList list;
    Fill(list, slides, width, height);

    const auto start = Clock::now();
    list.Build();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    buildSeconds += seconds;

    const Written w = FramesWritten(list.Frames(), slides);
    total.files += w.files;
    total.bytes += w.bytes;
    listed += static_cast<std::int64_t>(list.Frames().size());
    list.Clear();
    RemoveFiles(slides);
    referenceSeconds += WritePlainFrames(show.pictures[0], w.files);
  }
  const auto perRun = [&](double v) {
    return benchmark::Counter(v / static_cast<double>(state.iterations()));
  };
  state.counters["files"] = perRun(static_cast<double>(total.files));
  state.counters["MB"] = perRun(static_cast<double>(total.bytes) / (1 << 20));
  state.counters["periods"] = perRun(static_cast<double>(listed));
  state.counters["ref_ms"] = perRun(referenceSeconds * 1000);
  state.counters["ratio"] = buildSeconds / referenceSeconds;
}
BENCHMARK(BM_BuildShow)
    ->Args({352, 288})
    ->Args({720, 576})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

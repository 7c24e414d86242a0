// SPDX-License-Identifier: GPL-3.0-or-later
// Making an HTML album with each shipped template against fitting the same pictures by hand, in
// one run:
//   build/bin/bench_album --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The reference is BM_FitPicturesReference: for each picture, FitRotateToJpeg into the
// 1024 x 768 box and into the thumbnail box, both written to files; that is the work an album
// cannot avoid. The albums add the copy of the template folder, the pages and the picture
// pages. 10 photo-like JPEGs of 3000 x 2000.
#include <benchmark/benchmark.h>

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/FileIo.h"
#include "core/Jpeg.h"
#include "core/TempFiles.h"
#include "model/PictureFunctions.h"
#include "output/HTMLAlbumOutput.h"
#include "output/TemplateFolder.h"

namespace {

using namespace lumora;

constexpr int kPictures = 10;

// Smooth shapes with fine grain, so the JPEG data is about as large as a photo's.
core::Bitmap24 PhotoLike(int width, int height, unsigned seed) {
  core::Bitmap24 bitmap(width, height);
  std::uint32_t noise = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>(noise >> 28) - 8;
      const double u = x / static_cast<double>(width), v = y / static_cast<double>(height);
      const double wave = std::sin(u * 9 + seed) * std::cos(v * 7 - seed) * 60;
      row[3 * x + 0] = static_cast<std::uint8_t>(std::clamp(120 + wave + grain, 0.0, 255.0));
      row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(90 + 100 * v + grain, 0.0, 255.0));
      row[3 * x + 2] =
          static_cast<std::uint8_t>(std::clamp(60 + 150 * u - wave + grain, 0.0, 255.0));
    }
  }
  return bitmap;
}

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string f = core::SystemTempFolder() + "/lumora-bench-album";
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f + "/pictures");
    for (int i = 0; i < kPictures; ++i) {
      core::WriteFileBytes(f + "/pictures/photo" + std::to_string(i) + ".jpg",
                           core::EncodeJpeg(PhotoLike(3000, 2000, static_cast<unsigned>(i))));
    }
    std::atexit(
        [] { std::filesystem::remove_all(core::SystemTempFolder() + "/lumora-bench-album"); });
    return f;
  }();
  return folder;
}

model::SlideList Slides() {
  model::SlideList slides;
  for (int i = 0; i < kPictures; ++i) {
    slides.push_back(std::make_unique<model::TFileThumbPic>());
    slides.back()->SetFileName(
        QFile::decodeName((Folder() + "/pictures/photo" + std::to_string(i) + ".jpg").c_str()));
  }
  return slides;
}

void BM_FitPicturesReference(benchmark::State& state) {
  model::SlideList slides = Slides();
  const std::string out = Folder() + "/reference";
  std::filesystem::create_directories(out);
  for (auto _ : state) {
    for (int i = 0; i < kPictures; ++i) {
      const QString file = slides[static_cast<std::size_t>(i)]->GetFileName();
      for (const auto& [w, h, suffix] : {std::tuple{1024, 768, ".jpg"}, {320, 240, "_th.jpg"}}) {
        const auto jpeg = model::FitRotateToJpeg(file, w, h, 0);
        core::WriteFileBytes(out + "/photo" + std::to_string(i) + suffix, jpeg->JpegData());
      }
    }
  }
}
BENCHMARK(BM_FitPicturesReference)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Album(benchmark::State& state, const char* name, const char* page) {
  model::SlideList slides = Slides();
  const QString templateFile =
      output::DefaultTemplateFolder() + "/" + QLatin1String(name) + "/" + QLatin1String(page);
  const std::string album = Folder() + "/" + name;
  for (auto _ : state) {
    std::filesystem::remove_all(album);
    output::THTMLAlbumOutput writer;
    writer.SetPictures(&slides);
    writer.SetHTMLTemplate(templateFile);
    writer.SetFileName(QFile::decodeName((album + "/show.htm").c_str()));
    writer.Execute();
  }
}
BENCHMARK_CAPTURE(BM_Album, Grid, "Grid", "album.htm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Album, DarkGallery, "DarkGallery", "gallery.htm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Album, ContactSheet, "ContactSheet", "sheet.htm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

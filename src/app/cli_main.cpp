// SPDX-License-Identifier: GPL-3.0-or-later
// lumora-cli: the headless front end. Commands grow with the layers below it.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <exception>

#include "model/PictureFunctions.h"

namespace {

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Lumora, a picture slideshow maker: headless front end\n"
      "\n"
      "Usage:\n"
      "  lumora-cli fit PICTURE OUTPUT.jpg WIDTH HEIGHT [ROTATION]\n"
      "      Fit a picture into WIDTH by HEIGHT (never enlarged), turn it by ROTATION\n"
      "      quarter turns counter-clockwise (0..3) and save it as a JPEG of quality 90.\n"
      "  lumora-cli help\n",
      to);
}

bool ParseInt(const char* text, int& value) {
  bool ok = false;
  value = QString::fromLocal8Bit(text).toInt(&ok);
  return ok;
}

int Fit(int argc, char** argv) {
  int width = 0, height = 0, rotation = 0;
  if (argc < 6 || argc > 7 || !ParseInt(argv[4], width) || !ParseInt(argv[5], height) ||
      (argc == 7 && !ParseInt(argv[6], rotation)) || width <= 0 || height <= 0 || rotation < 0 ||
      rotation > 3) {
    PrintUsage(stderr);
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[2]);
  auto jpeg = lumora::model::FitRotateToJpeg(input, width, height, rotation);
  if (!jpeg) {
    std::fprintf(stderr, "lumora-cli: cannot load the picture \"%s\"\n", argv[2]);
    return 1;
  }
  jpeg->SaveToFile(argv[3]);
  std::printf("%s: %d x %d\n", argv[3], jpeg->Width(), jpeg->Height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    if (argc >= 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("fit")) {
      return Fit(argc, argv);
    }
    const bool asked = argc >= 2 && (QString::fromLocal8Bit(argv[1]) == QLatin1String("help") ||
                                     QString::fromLocal8Bit(argv[1]) == QLatin1String("--help"));
    PrintUsage(asked ? stdout : stderr);
    return asked || argc < 2 ? 0 : 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora-cli: %s\n", e.what());
    return 1;
  }
}

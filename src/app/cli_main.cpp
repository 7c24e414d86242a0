// SPDX-License-Identifier: GPL-3.0-or-later
// lumora-cli: the headless front end over the same layers as the window, for people who script
// their shows. Progress goes to standard error; an error is one line there with exit status 1,
// a command line that does not fit is exit status 2.
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "app/CliSupport.h"

namespace {

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Lumora, a picture slideshow maker: headless front end\n"
      "\n"
      "Usage:\n"
      "  lumora-cli new PROJECT INPUT... [--duration S] [--random-duration]\n"
      "                [--transition NAME|CODE] [--music FILE]\n"
      "      Make a small (.lms) or full (.lml) project of picture files and folders (a folder\n"
      "      gives its pictures sorted by name). Slides last S seconds (4) and come in through\n"
      "      the transition (Random).\n"
      "  lumora-cli info PROJECT [--json]\n"
      "      Print the slides with every stored field, and the music.\n"
      "  lumora-cli make PROJECT OUTPUT [--video vcd|svcd|xsvcd] [--norm pal|ntsc]\n"
      "                [--resolution 0..5] [--continuous] [--manual] [--template FILE]\n"
      "                [--background RRGGBB] [--transition-time S]\n"
      "                [--global-transition NAME|CODE] [--global-duration S]\n"
      "      Write the show as the output its extension names (.mpg .m1v .lms .lml .exe .scr\n"
      "      .htm .html). Defaults: VCD, PAL, resolution 2, transition time 2.0 s, black.\n"
      "  lumora-cli frames PROJECT DIR [--size WxH] [--fps N] [--tail] [--display-4x3]\n"
      "                [--transition-time S] [--background RRGGBB]\n"
      "      Export the show's frames (352x288 at 25 a second by default): each frame picture\n"
      "      once as BMP, and DIR/frames.txt with one line per frame period (empty: no frame).\n"
      "  lumora-cli fit PICTURE OUTPUT.jpg WIDTH HEIGHT [ROTATION]\n"
      "      Fit a picture into WIDTH by HEIGHT (never enlarged), turn it by ROTATION quarter\n"
      "      turns counter-clockwise (0..3) and save it as a JPEG of quality 90.\n"
      "  lumora-cli help\n",
      to);
}

// One line, whatever the message holds.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Qt's own chatter (a missing runtime folder, font notes) stays off the error channel; its
// critical messages still show.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "lumora-cli: %s\n", OneLine(message.toStdString()).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Text cards are drawn with Qt's fonts, which need a GUI application, but never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQt);
  QGuiApplication app(argc, argv);

  const std::string command = argc >= 2 ? argv[1] : "";
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  try {
    if (command == "new") return lumora::cli::RunNew(args);
    if (command == "info") return lumora::cli::RunInfo(args);
    if (command == "make") return lumora::cli::RunMake(args);
    if (command == "frames") return lumora::cli::RunFrames(args);
    if (command == "fit") return lumora::cli::RunFit(args);
    if (command == "help" || command == "--help") {
      PrintUsage(stdout);
      return 0;
    }
    if (command.empty()) {
      PrintUsage(stderr);
      return 2;
    }
    throw lumora::cli::UsageError("there is no command \"" + command + "\"");
  } catch (const lumora::cli::UsageError& e) {
    std::fprintf(stderr, "lumora-cli %s: %s (see lumora-cli help)\n", command.c_str(),
                 OneLine(e.what()).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumora-cli: %s\n", OneLine(e.what()).c_str());
    return 1;
  }
}

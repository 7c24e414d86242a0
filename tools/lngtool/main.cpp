// SPDX-License-Identifier: GPL-3.0-or-later
// lngtool: turns the readable language source into the scrambled language file the program
// reads, and back.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "i18n/Scramble.h"
#include "i18n/TabFile.h"

namespace {

using lumora::i18n::kLanguageHeaderSize;
using lumora::i18n::kMaxLanguageFileSize;

// The same text goes to stdout with exit code 0 when the user asks for help, and to stderr for
// every usage error.
void PrintUsage(std::FILE* to) {
  std::fputs(
      "lngtool: Lumora's language file packer\n"
      "\n"
      "Usage:\n"
      "  lngtool pack SOURCE.txt OUTPUT.lng\n"
      "      Check a language source (UTF-8, tab-separated) and write it scrambled, with CR LF\n"
      "      line breaks, as the program reads it.\n"
      "  lngtool unpack INPUT.lng OUTPUT.txt\n"
      "      Unscramble a language file into a readable source with LF line breaks.\n",
      to);
}

// Builds the exception without throwing it, so callers write `throw Error(...)` and the message
// reaches main's catch as UTF-8 bytes.
std::runtime_error Error(const QString& text) {
  return std::runtime_error(text.toStdString());
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error(QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString()));
  }
  // Reads at most one byte past the limit, so a file of exactly kMaxLanguageFileSize bytes passes
  // while a larger one fails the size check below without being read in full.
  const QByteArray bytes = file.read(kMaxLanguageFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    throw Error(QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
  }
  if (bytes.size() > kMaxLanguageFileSize) {
    throw Error(QStringLiteral("\"%1\" is larger than a language file may be").arg(path));
  }
  return bytes;
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed open,
  // short write or commit leaves any existing output file untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw Error(QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()));
  }
}

// Every line break as `lineBreak`, and one after the last line.
QByteArray JoinLines(const QStringList& lines, const char* lineBreak) {
  QByteArray out;
  for (const QString& line : lines)
    out += line.toUtf8() + lineBreak;
  return out;
}

int Pack(const QString& sourcePath, const QString& outputPath) {
  QByteArray source = ReadAll(sourcePath);
  // A leading UTF-8 byte order mark is dropped so it does not become part of the first header
  // line.
  if (source.startsWith("\xEF\xBB\xBF")) source.remove(0, 3);
  // A stateless decoder treats the whole buffer as complete input, so hasError also catches a
  // multi-byte sequence cut off at the end of the file.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(source);
  if (utf8.hasError()) throw Error(QStringLiteral("\"%1\" is not UTF-8 text").arg(sourcePath));

  const QStringList lines = lumora::i18n::SplitLines(text);
  if (lines.size() < 2) {
    throw Error(QStringLiteral("\"%1\" lacks the two header lines").arg(sourcePath));
  }
  // Both header lines lose their first character before splitting; the lists must be non-empty and
  // equally long, pairing each language name with one match entry.
  const QStringList names = lumora::i18n::SplitHeaderLine(lines[0].mid(1));
  const QStringList matches = lumora::i18n::SplitHeaderLine(lines[1].mid(1));
  if (names.isEmpty() || names.size() != matches.size()) {
    throw Error(
        QStringLiteral("\"%1\": the header lines must name the same languages, at least one")
            .arg(sourcePath));
  }
  // The header limit is measured with the CR LF breaks actually written, so header lines of 10 and
  // 20 bytes count as 34.
  QByteArray packed = JoinLines(lines, "\r\n");
  if (JoinLines(lines.mid(0, 2), "\r\n").size() > kLanguageHeaderSize) {
    throw Error(QStringLiteral("\"%1\": the header lines must fit in the first %2 bytes")
                    .arg(sourcePath)
                    .arg(kLanguageHeaderSize));
  }
  // Scrambling runs in place over the whole buffer, header included, and only after every check
  // has passed.
  lumora::i18n::Scramble(packed.data(), static_cast<std::size_t>(packed.size()));
  WriteAll(outputPath, packed);

  // Read it back the way the program does.
  if (lumora::i18n::ReadLanguageNames(outputPath) != names ||
      lumora::i18n::ReadLanguageMatches(outputPath) != matches) {
    throw Error(QStringLiteral("\"%1\" does not read back as written").arg(outputPath));
  }
  // The section count comes from parsing the decoded source text, not from reading the written
  // file.
  std::printf("%s: %lld languages (%s), %lld sections\n", qPrintable(outputPath),
              static_cast<long long>(names.size()), qPrintable(names.join(QStringLiteral(", "))),
              static_cast<long long>(lumora::i18n::TTabFile::FromText(text).ListSections().size()));
  return 0;
}

int Unpack(const QString& inputPath, const QString& outputPath) {
  QByteArray bytes = ReadAll(inputPath);
  // Unpack applies the same Scramble call that Pack uses and then decodes the resulting bytes as
  // text.
  lumora::i18n::Scramble(bytes.data(), static_cast<std::size_t>(bytes.size()));
  const QString text = lumora::i18n::DecodeLanguageText(bytes);
  // Whatever line breaks the file held, the output uses LF, with one after the last line.
  WriteAll(outputPath, JoinLines(lumora::i18n::SplitLines(text), "\n"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes are 0 for help, 2 for a wrong argument count or unknown command, and 1 for any
  // error thrown by pack or unpack.
  if (argc != 4) {
    PrintUsage(argc == 2 && std::string(argv[1]) == "help" ? stdout : stderr);
    return argc == 2 && std::string(argv[1]) == "help" ? 0 : 2;
  }
  const std::string command = argv[1];
  const QString in = QString::fromLocal8Bit(argv[2]);
  const QString out = QString::fromLocal8Bit(argv[3]);
  try {
    if (command == "pack") return Pack(in, out);
    if (command == "unpack") return Unpack(in, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lngtool: %s\n", e.what());
    return 1;
  }
  // Reached only when the command is neither pack nor unpack.
  PrintUsage(stderr);
  return 2;
}

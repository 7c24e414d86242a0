// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "LanguageFixtures.h"
#include "i18n/TabFile.h"
#include "support/TestSupport.h"

namespace lumora::i18n {
namespace {

// One lngtool run: its exit code, or -1 when it did not end normally, and the text it wrote to
// standard error.
struct ToolRun {
  int exitCode;
  QString errors;
};

ToolRun RunLngtool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(LUMORA_LNGTOOL), arguments);
  // Waits at most 30000 ms; a timeout or a failed start gives exit code -1, with the QProcess
  // error text in place of standard error.
  if (!tool.waitForFinished(30000)) return {-1, tool.errorString()};
  // A crash also gives -1, which matches none of the exit codes these tests expect.
  return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
          QString::fromLocal8Bit(tool.readAllStandardError())};
}

// A file that cannot be opened reads as an empty array, so the comparison fails instead of the
// test stopping.
QByteArray ReadBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes unscrambled; a failed ASSERT here returns only from this helper, and the test
// goes on.
void WriteBytes(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(Lngtool, PacksWithCrLfAndUnpacksToTheSource) {
  test::ScratchDir scratch;
  // The non-ASCII UTF-8 bytes check that the tool passes the text through unchanged.
  const QByteArray source =
      "\tEnglish\tDeutsch\n\tEnglish\tDeutsch\n\n[Strings]\nSize\tSize\tGr\xC3\xB6\xC3\x9F"
      "e\n";
  WriteBytes(scratch.File("source.txt"), source);
  const QString src = QString::fromStdString(scratch.File("source.txt"));
  const QString packed = QString::fromStdString(scratch.File("out.lng"));
  const QString unpacked = QString::fromStdString(scratch.File("back.txt"));

  ToolRun run = RunLngtool({"pack", src, packed});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  QByteArray crlf = source;
  crlf.replace("\n", "\r\n");
  // Packing must turn each LF into CR LF and then scramble the result, the same as the fixtures
  // do.
  EXPECT_EQ(ReadBytes(scratch.File("out.lng")), test::Scrambled(crlf));

  run = RunLngtool({"unpack", packed, unpacked});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  // Unpacking must give back the exact source bytes, LF endings included.
  EXPECT_EQ(ReadBytes(scratch.File("back.txt")), source);
}

struct BadSource {
  const char* name;
  QByteArray text;  // empty: no source file at all
  int exitCode;
};

TEST(Lngtool, RefusesSourcesTheProgramCouldNotRead) {
  const QByteArray longName(1100, 'x');
  // Each case must give exit code 1, an error starting "lngtool: ", and no output file.
  const BadSource cases[] = {
      {"missing", QByteArray(), 1},
      {"no header", "\tEnglish\n", 1},
      {"languages without matches", "\tEnglish\tDeutsch\n\tEnglish\n", 1},
      {"no language", "\t\n\t\n[Strings]\n", 1},
      {"header beyond 1024 bytes", "\t" + longName + "\n\tEnglish\n", 1},
      {"not UTF-8",
       "\tEnglish\n\tEnglish\n[Strings]\nKey\tGr\xF6\xDF"
       "e\n",
       1},
  };
  test::ScratchDir scratch;
  const QString out = QString::fromStdString(scratch.File("out.lng"));
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = scratch.File("bad.txt");
    // Removing the file first lets the "missing" case run with no source, and stops one case's
    // file from carrying over into the next.
    QFile::remove(QString::fromStdString(src));
    if (!c.text.isEmpty()) WriteBytes(src, c.text);
    const ToolRun run = RunLngtool({"pack", QString::fromStdString(src), out});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("lngtool: "))) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  // Too few arguments and an unknown command both give exit code 2, apart from the 1 given for a
  // source that cannot be read.
  EXPECT_EQ(RunLngtool({"pack", out}).exitCode, 2);
  EXPECT_EQ(RunLngtool({"squeeze", out, out}).exitCode, 2);
}

}  // namespace
}  // namespace lumora::i18n

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "LanguageFixtures.h"
#include "core/FileIo.h"
#include "i18n/Scramble.h"
#include "i18n/TabFile.h"
#include "support/TestSupport.h"

namespace lumora::i18n {

// gtest finds this PrintTo overload by argument-dependent lookup, so it has to sit in the
// namespace of TabEntry and not in the anonymous one. Failing expectations then show an entry as
// its quoted key and value instead of raw bytes.
void PrintTo(const TabEntry& e, std::ostream* os) {
  *os << '"' << e.key.toStdString() << "\" = \"" << e.value.toStdString() << '"';
}

namespace {

// Every literal in these tests is written as UTF-8, so U gives the QString the code under test
// compares with.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Scratch paths are passed on with QString::fromStdString and no local 8-bit decoding. Other files
// use QFile::decodeName for the same step.
QString NativePath(const std::string& path) {
  return QString::fromStdString(path);
}

// --- sections --------------------------------------------------------------------------------

struct EntryCase {
  const char* line;  // one entry line of a section
  // The language column to read. It counts value fields after the key, starting at 0.
  int column;
  const char* key;  // nullptr: the line gives no entry
  // The expected value. It is ignored when key is nullptr.
  const char* value;
};

// Names each parameterized case in gtest output by its line and column, so a failure shows which
// row broke.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) {
  return os << '"' << c.line << "\" column " << c.column;
}

class ReadSectionTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadSectionTest, TakesTheColumnOrFallsBackToTheFirstValue) {
  const EntryCase& c = GetParam();
  // Two header lines, each a leading TAB and two language items, come before section S. Its single
  // entry line is the case under test.
  const TTabFile file = TTabFile::FromText(U("\tA\tB\n\tA\tB\n[S]\n") + U(c.line) + U("\n"));
  const QList<TabEntry> entries = file.ReadSection(QStringLiteral("S"), c.column);
  if (c.key == nullptr) {
    EXPECT_TRUE(entries.isEmpty());
    return;
  }
  // A line with a TAB gives exactly one entry, however many value fields follow.
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0], (TabEntry{U(c.key), U(c.value)}));
}

// Worked on "Title\tHello\t\tBonjour": column 0 is Hello and column 2 is Bonjour. Column 1 is an
// empty field and column 5 does not exist, so both fall back to column 0, as does -1. The fallback
// only reaches column 0, so "Key\t\tB" at 0 gives an empty value.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadSectionTest,
    ::testing::Values(EntryCase{"Title\tHello\t\tBonjour", 0, "Title", "Hello"},
                      EntryCase{"Title\tHello\t\tBonjour", 1, "Title", "Hello"},
                      EntryCase{"Title\tHello\t\tBonjour", 2, "Title", "Bonjour"},
                      EntryCase{"Title\tHello\t\tBonjour", 5, "Title", "Hello"},
                      // A trailing TAB ends an empty field; that language falls back too.
                      EntryCase{"Key\tA\tB\t", 1, "Key", "B"},
                      EntryCase{"Key\tA\tB\t", 2, "Key", "A"}, EntryCase{"Key\t\tB", 0, "Key", ""},
                      EntryCase{"Key\t", 3, "Key", ""},
                      // Values come as stored; blanks stay on both sides of the TAB.
                      EntryCase{"Key\tA=B~~C~`D", 0, "Key", "A=B~~C~`D"},
                      EntryCase{"Two words \t  lead", 0, "Two words ", "  lead"},
                      EntryCase{"\tNo key", 0, "", "No key"},
                      EntryCase{"Key\tA\tB", -1, "Key", "A"},
                      // A line without a TAB is damage, not an entry.
                      EntryCase{"No tab at all", 0, nullptr, nullptr}));

// The first Strings block has trailing TABs after its bracket, yet still names Strings. The empty
// line after Two ends that block, so Three belongs to no section. The last line, Seven, has no
// line break and is still read.
TEST(TabFile, SectionsEndAtAnEmptyLineTheNextSectionOrTheEnd) {
  const TTabFile file =
      TTabFile::FromText(U("\tA\n\tA\n"
                           "[Strings]\t\t\n"
                           "One\t1\n"
                           "Two\t2\n"
                           "\n"
                           "Three\t3\n"
                           "[Second]\n"
                           "Four\t4\n"
                           "[strings]\n"
                           "Five\t5\n"
                           "[Strings]\n"
                           "Six\t6\n"
                           "[Broken\n"
                           "[]\n"
                           "[Form.Main] comment\n"
                           "Seven\t7"));
  // Names come in file order, and a repeated name is listed twice. "[Broken" has no closing
  // bracket and "[]" has no name, so neither appears. Text after the bracket, such as TABs or "
  // comment", is not part of the name.
  EXPECT_EQ(file.ListSections(),
            (QStringList{"Strings", "Second", "strings", "Strings", "Form.Main"}));
  // The first section of a name counts, found case-sensitively.
  EXPECT_EQ(file.ReadSection("Strings", 0), (QList<TabEntry>{{"One", "1"}, {"Two", "2"}}));
  // Second ends at the next bracket line, so Five is not read into it, and the blank-line rule
  // leaves Three out of Strings.
  EXPECT_EQ(file.ReadSection("Second", 0), (QList<TabEntry>{{"Four", "4"}}));
  EXPECT_EQ(file.ReadSection("strings", 0), (QList<TabEntry>{{"Five", "5"}}));
  // Form.Main runs to the end of the text. Its last line, which has no line break, still counts as
  // an entry.
  EXPECT_EQ(file.ReadSection("Form.Main", 0), (QList<TabEntry>{{"Seven", "7"}}));
  // A missing name gives an empty list rather than an error.
  EXPECT_TRUE(file.ReadSection("Missing", 0).isEmpty());
  // Names match as a whole, so "Form" does not find "Form.Main" by its part before the dot.
  EXPECT_TRUE(file.ReadSection("Form", 0).isEmpty());
}

TEST(TabFile, TextHelpers) {
  // CR LF, a lone CR and a lone LF each count as one break. A final break adds no empty last line.
  EXPECT_EQ(SplitLines(U("a\r\nb\rc\nd\r\n")), (QStringList{"a", "b", "c", "d"}));
  // Empty lines between breaks are kept, one for each extra LF.
  EXPECT_EQ(SplitLines(U("a\n\n\nb")), (QStringList{"a", "", "", "b"}));
  EXPECT_TRUE(SplitLines(QString()).isEmpty());

  // "~~" becomes CR LF and "~`" becomes a TAB. Values in sections stay unexpanded until this is
  // called.
  EXPECT_EQ(ExpandValueEscapes(U("Hello~~World")), U("Hello\r\nWorld"));
  EXPECT_EQ(ExpandValueEscapes(U("A~`B")), U("A\tB"));
  // The text is read left to right, so "~~~" is "~~" giving CR LF, then a lone "~" that stays as
  // it is, like the final "~".
  EXPECT_EQ(ExpandValueEscapes(U("~~~ and ~")), U("\r\n~ and ~"));

  // The literal is split so that the "e" is not swallowed by the preceding hex escape, since e is
  // a hex digit. Bytes that form valid UTF-8 are decoded as UTF-8.
  EXPECT_EQ(DecodeLanguageText("Gr\xC3\xB6\xC3\x9F"
                               "e"),
            U("Größe"));
  EXPECT_EQ(DecodeLanguageText("\xEF\xBB\xBFx"), U("x"));  // a byte-order mark is dropped
  // Not UTF-8: Windows-1252, where 0x80 is the euro sign.
  EXPECT_EQ(DecodeLanguageText("Gr\xF6\xDF"
                               "e \x80"),
            U("Größe €"));
}

// --- scrambling ------------------------------------------------------------------------------

TEST(Scramble, KeyStreamIsFixed) {
  // Every language file ever written depends on these bytes.
  QByteArray zeros(8, '\0');
  // Scramble changes the buffer in place. Eight zero bytes pin down its output for a known input,
  // and the expected bytes must not change.
  Scramble(zeros.data(), static_cast<std::size_t>(zeros.size()));
  EXPECT_EQ(zeros, QByteArray("\x97\xDD\xFE\x8F\x5E\x40\xA7\x85", 8));
}

TEST(Scramble, RoundTripsAndRestartsAtTheFirstByte) {
  // The fixed seed makes the 5000 random bytes the same on every run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  QByteArray original(5000, '\0');
  for (char& c : original)
    c = static_cast<char>(random());
  QByteArray scrambled = original;
  Scramble(scrambled.data(), static_cast<std::size_t>(scrambled.size()));
  EXPECT_NE(scrambled, original);
  // Scrambling the first 1024 bytes alone gives the same bytes as the start of the whole scrambled
  // buffer. The output at a position depends on its distance from the start, not on the buffer
  // length.
  QByteArray head = original.left(1024);
  Scramble(head.data(), static_cast<std::size_t>(head.size()));
  EXPECT_EQ(head, scrambled.left(1024));
  // A second pass restores the original, so Scramble is its own inverse.
  Scramble(scrambled.data(), static_cast<std::size_t>(scrambled.size()));
  EXPECT_EQ(scrambled, original);
}

// --- header lines ----------------------------------------------------------------------------

TEST(LanguageHeader, ItemsStopAtTheFirstEmptyOne) {
  EXPECT_EQ(SplitHeaderLine(U("English\tDeutsch")), (QStringList{"English", "Deutsch"}));
  // Items are trimmed of blanks. After Deutsch, the empty field between the two TABs ends the
  // list, and the trailing blank is never looked at.
  EXPECT_EQ(SplitHeaderLine(U("English \t  Deutsch \t\t ")), (QStringList{"English", "Deutsch"}));
  EXPECT_EQ(SplitHeaderLine(U("A\t\tB")), (QStringList{"A"}));
  // An item made only of blanks counts as empty, so B after it is dropped.
  EXPECT_EQ(SplitHeaderLine(U("A\t   \tB")), (QStringList{"A"}));
  // An empty first item ends the list at once, so a line that starts with a TAB gives nothing
  // here.
  EXPECT_TRUE(SplitHeaderLine(U("\tA")).isEmpty());
  EXPECT_TRUE(SplitHeaderLine(QString()).isEmpty());
}

TEST(LanguageHeader, ReadsTheFirstTwoLinesOfTheScrambledFile) {
  test::ScratchDir scratch;
  const std::string path = scratch.File("two.lng");
  // The helper writes the text as a scrambled language file, the form ReadLanguageNames and
  // ReadLanguageMatches expect.
  test::WriteLanguageFile(path,
                          U("\tEnglish\tDeutsch\tFrançais\n\tEng\tDeu\tFran\n[Strings]\nA\tB\n"));
  // The first line gives the language names and the second the matching short names. The non-ASCII
  // item "Français" comes back intact.
  EXPECT_EQ(ReadLanguageNames(NativePath(path)), (QStringList{"English", "Deutsch", "Français"}));
  EXPECT_EQ(ReadLanguageMatches(NativePath(path)), (QStringList{"Eng", "Deu", "Fran"}));
  // The same text as the whole file gives.
  EXPECT_EQ(TTabFile(NativePath(path)).FileLines().value(0), U("\tEnglish\tDeutsch\tFrançais"));
}

TEST(LanguageHeader, OnlyTheFirst1024BytesCount) {
  test::ScratchDir scratch;
  // Line 1 padded with blanks so that line 2 ends at byte `end` (its CR LF included).
  const auto fileWithSecondLineEndingAt = [&](int end) {
    const QString second = U("\tEng\tDeu\r\n");
    const QString first = U("\tEnglish\tDeutsch");
    const QString padding(end - second.size() - first.size() - 2, u' ');
    const std::string path = scratch.File("end" + std::to_string(end) + ".lng");
    // Writes the raw UTF-8 bytes scrambled, without the helper above, so the line breaks are
    // exactly the CR LF counted in the padding.
    test::WriteScrambledBytes(path, (first + padding + U("\r\n") + second + U("[S]\r\n")).toUtf8());
    return NativePath(path);
  };
  // With the second line ending exactly at byte 1024, both lines are complete.
  const QString fits = fileWithSecondLineEndingAt(1024);
  EXPECT_EQ(ReadLanguageNames(fits), (QStringList{"English", "Deutsch"}));
  EXPECT_EQ(ReadLanguageMatches(fits), (QStringList{"Eng", "Deu"}));
  // Beyond the limit, line 2 is cut: its last item is shortened, or the line is not there.
  EXPECT_EQ(ReadLanguageMatches(fileWithSecondLineEndingAt(1027)), (QStringList{"Eng", "De"}));
  const QString beyond = fileWithSecondLineEndingAt(1040);
  EXPECT_EQ(ReadLanguageNames(beyond), (QStringList{"English", "Deutsch"}));
  EXPECT_TRUE(ReadLanguageMatches(beyond).isEmpty());
}

// --- bad input -------------------------------------------------------------------------------

TEST(TabFile, UnreadableFilesThrowAndGiveNoLanguages) {
  test::ScratchDir scratch;
  const QString missing = NativePath(scratch.File("missing.lng"));
  // The header readers give empty lists for a file that does not exist rather than throwing.
  EXPECT_TRUE(ReadLanguageNames(missing).isEmpty());
  EXPECT_TRUE(ReadLanguageMatches(missing).isEmpty());
  try {
    TTabFile file(missing);
    ADD_FAILURE() << "a missing file was read";
  } catch (const std::runtime_error& e) {
    // The constructor reports a missing file by throwing std::runtime_error, and its message names
    // the file.
    EXPECT_NE(std::string(e.what()).find("missing.lng"), std::string::npos) << e.what();
  }
  // A folder path throws the same way as a missing file.
  EXPECT_THROW(TTabFile(NativePath(scratch.Path())), std::runtime_error);  // a folder

  const std::string huge = scratch.File("huge.lng");
  QFile file(QString::fromStdString(huge));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // resize grows the file to one byte past kMaxLanguageFileSize. That size alone is enough for the
  // constructor to throw.
  ASSERT_TRUE(file.resize(kMaxLanguageFileSize + 1));
  file.close();
  EXPECT_THROW(TTabFile(QString::fromStdString(huge)), std::runtime_error);
}

TEST(TabFile, DamagedFilesReadWithoutHarm) {
  // Random bytes with many of the characters that steer the reader.
  test::ScratchDir scratch;
  const std::string path = scratch.File("damaged.lng");
  // The alphabet holds the characters the reader acts on: brackets, TAB, CR, LF, the two escape
  // marks, "=" and ".". It also has plain letters, one two-byte UTF-8 sequence and a byte that is
  // never valid UTF-8. sizeof minus 1 leaves out the terminating NUL.
  const char alphabet[] = "[]\t\r\n~`=.aZ\xC3\xA4\xFF";
  std::mt19937 random(11);
  for (int round = 0; round < 100; ++round) {
    // Each round has a length from 0 to 2999 bytes, so empty files are covered too.
    QByteArray bytes(static_cast<qsizetype>(random() % 3000), '\0');
    for (char& c : bytes) {
      // About one byte in four is fully random. The rest come from the alphabet, so brackets and
      // line breaks show up often.
      c = random() % 4 == 0 ? static_cast<char>(random())
                            : alphabet[random() % (sizeof alphabet - 1)];
    }
    test::WriteScrambledBytes(path, bytes);
    const QString name = QString::fromStdString(path);
    // Damaged content must not make the constructor throw. Only unreadable or oversized files do,
    // as the test above shows.
    const TTabFile file(name);
    for (const QString& section : file.ListSections()) {
      EXPECT_FALSE(section.contains(u']'));
      // Columns from -1 past the header's width exercise both the fallback and the out-of-range
      // paths.
      for (int column = -1; column < 4; ++column) {
        for (const TabEntry& e : file.ReadSection(section, column)) {
          EXPECT_FALSE(e.key.contains(u'\t') || e.key.contains(u'\n') || e.key.contains(u'\r'));
          EXPECT_FALSE(e.value.contains(u'\t') || e.value.contains(u'\n'));
        }
      }
    }
    for (const QString& item : ReadLanguageNames(name) + ReadLanguageMatches(name)) {
      // Header items are never empty and never hold a TAB or CR, whatever bytes the first two
      // lines contain.
      EXPECT_FALSE(item.isEmpty() || item.contains(u'\t') || item.contains(u'\r'));
    }
  }
}

}  // namespace
}  // namespace lumora::i18n

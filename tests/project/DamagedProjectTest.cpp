// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile project files, made by cutting and corrupting a good one: each load stops
// with a message naming the file, keeps the slides read until then, and allocates no more than
// the file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ProjectFixtures.h"
#include "core/FileIo.h"
#include "core/Stream.h"

namespace lumora::test {
namespace {

// Where the parts of a saved three-slide strip (picture, card over a picture, picture) begin.
struct Layout {
  // Byte offsets into the saved file. start[0] is 4 because the file opens with a 32-bit slide
  // count, and each next start adds one entry's tag and entry, so start[3] falls just past the
  // last slide.
  std::size_t start[4] = {};   // each entry; start[3] is the music name
  std::size_t tag[3] = {};     // size of each entry's tag
  // In a small project the entry is exactly this record. In a full project the embedded bytes
  // follow it, so start + tag + record is where the embedded length is patched.
  std::size_t record[3] = {};  // size of each record without embedded bytes
  // Each line is counted as 4 bytes plus its UTF-8 bytes. The lines end the card record, so
  // subtracting this sum and 4 more from the record's end reaches the line count.
  std::size_t cardLines = 0;   // bytes of the card's lines after its line count
  std::size_t musicName = 0;
};

// Saves one three-slide strip in both kinds and keeps the good bytes. It then re-serializes each
// slide the way the save does, so the tests can cut or patch the file at exact offsets instead of
// hard-coded ones.
class DamagedProject : public ProjectTest {
 protected:
  void SetUp() override {
    slides_ = Strip();
    // Keeps the first three of Strip's five slides: a picture, the card over bg.png, and the
    // picture from folder two.
    slides_.resize(3);
    for (Kind kind : {Kind::kSmall, Kind::kFull}) {
      const std::string name = kind == Kind::kSmall ? "good.lms" : "good.lml";
      good_[Index(kind)] = core::ReadFileBytes(Save(kind, slides_, song_, name));
      Layout& l = layout_[Index(kind)];
      l.start[0] = 4;
      for (int i = 0; i < 3; ++i) {
        core::MemoryOutputStream tag, record, entry;
        core::WriteString(tag, slides_[i]->ClassName());
        slides_[i]->SaveToStream(record);
        // A small project stores the plain record, and a full one stores SaveEmbedded, which adds
        // the embedded file. Only the entry size differs between kinds; tag and record are
        // measured the same way.
        if (kind == Kind::kSmall) {
          slides_[i]->SaveToStream(entry);
        } else {
          slides_[i]->SaveEmbedded(entry);
        }
        l.tag[i] = tag.Bytes().size();
        l.record[i] = record.Bytes().size();
        // For example, a picture entry in a small file has a 17-byte tag and a 33-byte record plus
        // its name, so start[1] is 4 + 17 + 33 + the name length.
        l.start[i + 1] = l.start[i] + l.tag[i] + entry.Bytes().size();
      }
      // Slide 1 is the card, which the static_cast relies on.
      for (const QString& line :
           static_cast<model::TIntroThumbPic&>(*slides_[1]).Intro().GetLines())
        l.cardLines += 4 + static_cast<std::size_t>(line.toUtf8().size());
      // Measured in local encoding, as stored. The music's 64-bit length follows the 4-byte name
      // length and this name.
      l.musicName = Local(song_).size();
    }
  }

  static int Index(Kind kind) { return kind == Kind::kSmall ? 0 : 1; }

  // Loads `bytes` as a project of `kind`; expects a ProjectFileError naming the file unless
  // `ok`, and returns how many slides the strip kept.
  std::size_t LoadDamaged(Kind kind, const Bytes& bytes, bool ok, const std::string& what) {
    // Each call overwrites the same scratch file for its kind.
    const std::string path = scratch_.File(kind == Kind::kSmall ? "damaged.lms" : "damaged.lml");
    core::WriteFileBytes(path, bytes);
    // Declared outside the try so the slides read before a throw are still counted after the
    // catch.
    Loaded loaded;
    try {
      LoadInto(kind, path, loaded);
      EXPECT_TRUE(ok) << what << ": loaded without an error";
      // The only load expected to succeed is the cut just before the music name, so no music may
      // come back.
      EXPECT_TRUE(loaded.music.isEmpty()) << what;
    } catch (const project::ProjectFileError& e) {
      EXPECT_FALSE(ok) << what << ": " << e.what();
      // The error text must contain the damaged file's full path.
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << what << ": " << e.what();
    }
    return loaded.slides.size();
  }

  model::SlideList slides_;
  Bytes good_[2];
  Layout layout_[2];
};

TEST_F(DamagedProject, EveryCutEndsTheLoadKeepingTheWholeSlidesBeforeIt) {
  for (Kind kind : {Kind::kSmall, Kind::kFull}) {
    const Bytes& good = good_[Index(kind)];
    const Layout& l = layout_[Index(kind)];
    std::vector<std::size_t> cuts;
    // Small files are cut at every byte and full ones at every 7th byte. The boundaries are added
    // next, so no entry start is missed.
    for (std::size_t cut = 0; cut < good.size(); cut += kind == Kind::kSmall ? 1 : 7)
      cuts.push_back(cut);
    // start[0] is 4, so s - 2 never wraps below zero. Duplicate cuts only repeat a load.
    for (std::size_t s : l.start) {
      for (std::size_t near : {s - 2, s - 1, s, s + 1, s + 2})
        cuts.push_back(near);
    }
    for (std::size_t cut : cuts) {
      const Bytes cutFile(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
      // A file that ends right after its slides is a project without music.
      const bool ok = cut == l.start[3];
      const std::size_t kept = LoadDamaged(kind, cutFile, ok, "cut at " + std::to_string(cut));
      std::size_t whole = 0;
      // Counts the entries that lie wholly inside the cut. For example, cut == start[2] gives
      // whole == 2, since start[3] lies beyond it.
      while (whole < 3 && l.start[whole + 1] <= cut)
        ++whole;
      // Before start[2] only an upper bound is checked. From there on the count must match, so a
      // cut one byte into the third entry keeps exactly two slides.
      EXPECT_LE(kept, whole) << "cut at " << cut;
      if (cut >= l.start[2]) {
        EXPECT_EQ(kept, whole) << "cut at " << cut;
      }
    }
  }
}

// Writes little-endian, low byte first, so -1 becomes four 0xFF bytes. b.at throws if the four
// bytes run past the end.
void Patch32(Bytes& b, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    b.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Same as Patch32 for an 8-byte field, so INT64_MAX puts 0xFF in the first seven bytes and 0x7F
// last.
void Patch64(Bytes& b, std::size_t at, std::int64_t value) {
  for (int i = 0; i < 8; ++i)
    b.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

TEST_F(DamagedProject, CorruptCountsLengthsAndTags) {
  using Change = std::function<void(Bytes&, const Layout&)>;
  // The picture record's file name string begins 29 bytes in, as the older-file test also builds
  // it, so this offset is the name's 4-byte length.
  const auto nameLength = [](const Layout& l, int i) { return l.start[i] + l.tag[i] + 29; };
  // The card's lines end its record, and their count is the 4 bytes just before them.
  const auto lineCount = [](const Layout& l) {
    return l.start[1] + l.tag[1] + l.record[1] - l.cardLines - 4;
  };
  // Only in full files: the 64-bit length of the embedded file that follows the slide's record.
  const auto embeddedLength = [](const Layout& l, int i) {
    return l.start[i] + l.tag[i] + l.record[i];
  };
  const struct {
    const char* what;
    // Embedded and music lengths exist only in full files, so these cases are skipped for .lms.
    bool fullOnly;
    Change change;
    // The slides expected to survive, namely the entries wholly before the corrupted field. A bad
    // tag in entry 1 keeps 1, and a bad music field keeps all 3.
    std::size_t kept;
  } cases[] = {
      {"negative slide count", false, [](Bytes& b, const Layout&) { Patch32(b, 0, -1); }, 0},
      {"huge slide count", false, [](Bytes& b, const Layout&) { Patch32(b, 0, 0x7FFFFFFF); }, 0},
      {"one slide more than stored", false, [](Bytes& b, const Layout&) { Patch32(b, 0, 4); }, 3},
      {"negative tag length", false, [](Bytes& b, const Layout& l) { Patch32(b, l.start[0], -1); },
       0},
      {"huge tag length", false,
       [](Bytes& b, const Layout& l) { Patch32(b, l.start[0], 0x7FFFFFF0); }, 0},
      {"unknown class tag", false, [](Bytes& b, const Layout& l) { b.at(l.start[1] + 4) = 't'; },
       1},
      {"huge file name length", false,
       [&](Bytes& b, const Layout& l) { Patch32(b, nameLength(l, 0), 0x7FFFFFFF); }, 0},
      {"negative file name length", false,
       [&](Bytes& b, const Layout& l) { Patch32(b, nameLength(l, 2), -2); }, 2},
      {"negative line count", false,
       [&](Bytes& b, const Layout& l) { Patch32(b, lineCount(l), -5); }, 1},
      {"huge line count", false,
       [&](Bytes& b, const Layout& l) { Patch32(b, lineCount(l), 0x10000000); }, 1},
      {"huge music name length", false,
       [](Bytes& b, const Layout& l) { Patch32(b, l.start[3], 0x7FFFFFFF); }, 3},
      {"negative picture length", true,
       [&](Bytes& b, const Layout& l) { Patch64(b, embeddedLength(l, 0), -1); }, 0},
      {"huge picture length", true,
       [&](Bytes& b, const Layout& l) { Patch64(b, embeddedLength(l, 0), INT64_MAX); }, 0},
      {"huge background length", true,
       [&](Bytes& b, const Layout& l) { Patch64(b, embeddedLength(l, 1), std::int64_t{1} << 40); },
       1},
      {"huge music length", true,
       [](Bytes& b, const Layout& l) { Patch64(b, l.start[3] + 4 + l.musicName, INT64_MAX); }, 3},
      {"negative music length", true,
       [](Bytes& b, const Layout& l) { Patch64(b, l.start[3] + 4 + l.musicName, -1); }, 3},
  };
  for (Kind kind : {Kind::kSmall, Kind::kFull}) {
    for (const auto& c : cases) {
      if (c.fullOnly && kind == Kind::kSmall) continue;
      // Each case patches a fresh copy, so corruptions never add up.
      Bytes bytes = good_[Index(kind)];
      c.change(bytes, layout_[Index(kind)]);
      const std::string what = std::string(c.what) + (kind == Kind::kSmall ? " (.lms)" : " (.lml)");
      // Every case must throw, and the slide count checks that the loader stopped at the damaged
      // entry.
      EXPECT_EQ(LoadDamaged(kind, bytes, false, what), c.kept) << what;
    }
  }
}

}  // namespace
}  // namespace lumora::test

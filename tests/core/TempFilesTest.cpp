// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/FileIo.h"
#include "core/TempFiles.h"
#include "support/TestSupport.h"

namespace lumora::core {
namespace {

// Points the system's temporary folder at a scratch folder for one test.
class TempFiles : public ::testing::Test {
 protected:
  // Records whether TMPDIR was set as well as its value, so TearDown can unset it again rather
  // than leave it set to an empty string.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) saved_ = old;
    hadTmpdir_ = old != nullptr;
    ::setenv("TMPDIR", scratch_.Path().c_str(), 1);
    // The per-user folder the code under test is expected to create inside the scratch folder.
    folder_ = scratch_.Path() + "/Lumora-" + std::to_string(::getuid());
  }
  void TearDown() override {
    if (hadTmpdir_) {
      ::setenv("TMPDIR", saved_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  // Declared as a member so it outlives TearDown, which restores TMPDIR before the scratch folder
  // goes away.
  test::ScratchDir scratch_;
  std::string folder_;
  std::string saved_;
  bool hadTmpdir_ = false;
};

TEST_F(TempFiles, NamesAreFreshUniqueAndInsideThePrivateFolder) {
  // ".bm", six letters or digits, ".TMP.bmp"
  auto wellShaped = [](const std::string& name) {
    // 3 characters of prefix, 6 characters, and 8 of ".TMP.bmp" make 17. substr(9) is that
    // 8-character tail.
    if (name.size() != 17 || name.rfind(".bm", 0) != 0 || name.substr(9) != ".TMP.bmp")
      return false;
    return std::all_of(name.begin() + 3, name.begin() + 9, [](char c) { return std::isalnum(c); });
  };
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string path = MakeTempFileName(".bmp");
    ASSERT_EQ(path.rfind(folder_ + "/", 0), 0u) << path;
    EXPECT_TRUE(wellShaped(path.substr(folder_.size() + 1))) << path;
    EXPECT_FALSE(FileExists(path));
    seen.insert(path);
    WriteFileBytes(path, {1, 2, 3});  // callers create the file; the next name must differ
  }
  EXPECT_EQ(seen.size(), 200u);
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  // The private folder is created with owner-only access.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(TempFolder(), folder_);
}

TEST_F(TempFiles, TightensAnOpenFolderOfOurOwn) {
  // chmod follows mkdir because the umask may clear bits from the mode given to mkdir.
  ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
  ::chmod(folder_.c_str(), 0777);
  MakeTempFileName(".jpg");
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempFiles, RefusesALinkOrAFileInPlaceOfTheFolder) {
  const std::string elsewhere = scratch_.File("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  // A symbolic link to a real folder stands in place of the private folder and must be refused,
  // not followed.
  ASSERT_EQ(::symlink(elsewhere.c_str(), folder_.c_str()), 0);
  EXPECT_THROW(MakeTempFileName(".bmp"), std::runtime_error);
  ::unlink(folder_.c_str());
  // After the link is removed, a plain file at that path must also be refused.
  WriteFileBytes(folder_, {0});
  EXPECT_THROW(MakeTempFileName(".bmp"), std::runtime_error);
}

TEST_F(TempFiles, RefusesAFolderOwnedBySomeoneElse) {
  // Only root can change the folder's owner with chown.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
  ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
  EXPECT_THROW(MakeTempFileName(".bmp"), std::runtime_error);
}

TEST_F(TempFiles, RefusesNamesThatLeaveTheTemporaryFolder) {
  // Either argument containing ".." or a path that climbs out of the folder is an argument error.
  EXPECT_THROW(MakeTempFileName(".bmp", "../x"), std::invalid_argument);
  EXPECT_THROW(MakeTempFileName(".bmp", ".."), std::invalid_argument);
  EXPECT_THROW(MakeTempFileName("/../../etc/x"), std::invalid_argument);
}

using test::ScopedEnv;

// Uses lstat so a link reports its own mode rather than its target's. Returns 0 when the path does
// not exist.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(ExtractionFolder, LivesPrivatelyInTheUsersCacheFolder) {
  test::ScratchDir scratch;
  {
    const ScopedEnv cache("XDG_CACHE_HOME", scratch.File("cache").c_str());
    const std::string folder = ExtractionFolder();
    // XDG_CACHE_HOME followed by Lumora/TempLMLFiles, with both created levels restricted to the
    // owner.
    EXPECT_EQ(folder, scratch.File("cache/Lumora/TempLMLFiles"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(scratch.File("cache/Lumora")), 0700u);
  }
  {
    // A relative cache path is not a cache path: the home folder's ".cache" serves.
    const ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    const ScopedEnv home("HOME", scratch.File("home").c_str());
    EXPECT_EQ(ExtractionFolder(), scratch.File("home/.cache/Lumora/TempLMLFiles"));
  }
}

TEST(ExtractionFolder, EmptyingRemovesEverythingInsideButNothingOutside) {
  test::ScratchDir scratch;
  const ScopedEnv cache("XDG_CACHE_HOME", scratch.Path().c_str());
  const std::string folder = ExtractionFolder();
  WriteFileBytes(folder + "/a.jpg", {1});
  ASSERT_TRUE(std::filesystem::create_directories(folder + "/sub/deeper"));
  WriteFileBytes(folder + "/sub/deeper/b.jpg", {2});
  const std::string outside = scratch.File("keep");
  ASSERT_TRUE(std::filesystem::create_directory(outside));
  WriteFileBytes(outside + "/precious.txt", {3});
  // A link inside the folder that points at a folder outside it.
  std::filesystem::create_directory_symlink(outside, folder + "/link");

  // Removes the link itself without following it, so the file it points to survives.
  EmptyExtractionFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(FileExists(outside + "/precious.txt"));

  // A link in place of the folder is refused, not followed.
  std::filesystem::remove(folder);
  // The folder is replaced by a link to the outside folder.
  std::filesystem::create_directory_symlink(outside, folder);
  EXPECT_THROW(ExtractionFolder(), std::runtime_error);
  EXPECT_THROW(EmptyExtractionFolder(), std::runtime_error);
  EXPECT_TRUE(FileExists(outside + "/precious.txt"));
}

}  // namespace
}  // namespace lumora::core

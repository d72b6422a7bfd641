#include <gtest/gtest.h>

#include <limits>

#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "tests/support/base/folder_flush_fault.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

namespace fs = std::filesystem;

TEST(Files, AFailedWriteLeavesNothingBehind) {
  const fs::path folder = DataDirectory::Path() / "a/b";
  ASSERT_FALSE(Files::WriteAtomically(folder / "file", "old"));
  ASSERT_FALSE(Files::WriteAtomically(folder / "file", std::string("n\0w", 3)));
  EXPECT_EQ(Files::Read(folder / "file"), std::string("n\0w", 3));

  EXPECT_TRUE(Files::WriteAtomically(folder, "over a folder"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), {}), 1);
  EXPECT_FALSE(Files::Read(folder));
  EXPECT_FALSE(Files::Read(folder / "missing"));
}

// A folder that can't be flushed leaves the file replaced: the write says so, rather than that it
// failed, and one that never replaced the file is still a failure.
TEST(Files, AWriteWhoseFolderCannotBeFlushedSaysItsBytesAreInPlace) {
  const fs::path folder = DataDirectory::Path() / "unflushed";
  ASSERT_FALSE(Files::WriteAtomically(folder / "file", "old"));
  const Testing::FolderFlushFault fault(folder);
  const std::error_code error = Files::WriteAtomically(folder / "file", "new");
  EXPECT_TRUE(error);
  EXPECT_TRUE(Files::IsInPlace(error)) << error.message();
  EXPECT_EQ(Files::Read(folder / "file"), "new");
  EXPECT_FALSE(Files::IsInPlace(Files::WriteAtomically(folder / "file/below", "x")));
  EXPECT_TRUE(Files::IsInPlace({}));
}

TEST(Files, ASafeNameCannotLeaveItsFolder) {
  EXPECT_EQ(Files::SafeName("room_1.bundle"), "room_1.bundle");
  EXPECT_EQ(Files::SafeName("../a b%"), "%2E.%2Fa%20b%25");
  EXPECT_EQ(Files::SafeName(""), "%");
}

class SettingsTest : public Testing::EngineTest {
 protected:
  SettingsTest() { Restart(); }
  ~SettingsTest() override { fs::remove_all(folder); }

  void Restart() {
    EngineOptions options = Testing::TestEngineOptions();
    options.dataDirectory = folder;
    engine.emplace(options);
  }

  const fs::path folder = DataDirectory::Path().string() + "-kept";
  const fs::path file = folder / "settings.json";
};

TEST_F(SettingsTest, ValuesSurviveARestartAndKeepTheirKind) {
  Settings::SetInt("count", INT32_MIN);
  Settings::SetFloat("volume", 0.1f);
  Settings::SetFloat("whole", 2);
  Settings::SetString("name", "Zoë\n\"");
  Settings::SetInt("gone", 1);
  Settings::DeleteKey("gone");
  Restart();
  EXPECT_EQ(Settings::GetInt("count"), INT32_MIN);
  EXPECT_EQ(Settings::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Settings::GetFloat("whole"), 2);
  EXPECT_EQ(Settings::GetInt("whole", -1), -1);
  EXPECT_EQ(Settings::GetString("name"), "Zoë\n\"");
  EXPECT_FALSE(Settings::HasKey("gone"));
}

TEST_F(SettingsTest, ChangesReachTheDiskByThemselvesAndAtOnceOnAPause) {
  Settings::SetString("a", "first");
  Testing::RunFrames();
  Settings::SetString("a", "second");
  engine->SetPaused(true);
  EXPECT_NE(Files::Read(file)->find("first"), std::string::npos);
  Testing::RunFrames();
  EXPECT_NE(Files::Read(file)->find("second"), std::string::npos);
}

// Replaced, the file holds what the next start reads: it is saved, and not written again and again.
TEST_F(SettingsTest, SettingsInAFolderThatCannotBeFlushedAreSavedOnce) {
  Settings::SetString("a", "first");
  ASSERT_TRUE(Settings::Save());
  const Testing::FolderFlushFault fault(folder);
  Settings::SetString("a", "second");
  EXPECT_TRUE(Settings::Save());
  EXPECT_NE(Files::Read(file)->find("second"), std::string::npos);
  // A pause saves at once whatever is still to be saved.
  fs::remove(file);
  engine->SetPaused(true);
  Testing::RunFrames(2);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsTest, ADamagedFileIsSetAside) {
  ASSERT_FALSE(Files::WriteAtomically(file, R"({"a": 1, "b)"));
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_EQ(Testing::CountLogged("damaged"), 1);
  EXPECT_EQ(Files::Read(file.string() + ".damaged"), R"({"a": 1, "b)");
}

// A value that no setting can hold leaves only itself out: those after it are kept, and written
// back in the place of the file, which is set aside whole as a damaged one is.
TEST_F(SettingsTest, AValueThatCannotBeReadLeavesOnlyItselfOut) {
  const std::string damaged = R"({"a": 1, "b": [2], "c": "three", "d": true, "e": 0.5})";
  ASSERT_FALSE(Files::WriteAtomically(file, damaged));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_FALSE(Settings::HasKey("b"));
    EXPECT_EQ(Settings::GetString("c"), "three");
    EXPECT_FALSE(Settings::HasKey("d"));
    EXPECT_EQ(Settings::GetFloat("e"), 0.5f);
    Restart();
  }
  EXPECT_EQ(Testing::CountLogged("2 of its values could not be read"), 1);
  EXPECT_EQ(Files::Read(file.string() + ".damaged"), damaged);
}

// A number of the file beyond what a setting holds reads as the end of the range, not as a number
// wrapped round into another.
TEST_F(SettingsTest, ANumberBeyondASettingsRangeStaysAtItsEnd) {
  ASSERT_FALSE(Files::WriteAtomically(
      file,
      R"({"big": 4294967297, "huge": 18446744073709551615, "low": -4294967297, "far": -1e300})"));
  EXPECT_EQ(Settings::GetInt("big"), INT32_MAX);
  EXPECT_EQ(Settings::GetInt("huge"), INT32_MAX);
  EXPECT_EQ(Settings::GetInt("low"), INT32_MIN);
  EXPECT_EQ(Settings::GetFloat("far"), -std::numeric_limits<float>::max());
}

// One that can't be read is set aside too, and the warning says so and why.
TEST_F(SettingsTest, AnUnreadableFileIsSetAsideAndSaysWhy) {
  fs::create_directories(file);
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_EQ(Testing::CountLogged("is damaged"), 0);
  EXPECT_EQ(
      Testing::CountLogged("could not be read (" + std::generic_category().message(EISDIR) + ")"),
      1);
  EXPECT_TRUE(fs::is_directory(file.string() + ".damaged"));
}

}  // namespace
}  // namespace Tarnix

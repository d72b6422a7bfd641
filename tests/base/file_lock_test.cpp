#include "base/file_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "base/errors.h"

namespace Tarnix {
namespace {

// A hold is the one hold of its file, in this process as in any other, until it goes; a file that
// can't be made is an error, not a hold that someone else has.
TEST(FileLockTest, OneHoldAtATimeAndAFileThatCantBeMadeIsAnError) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("file-lock-" + std::to_string(getpid()));
  {
    std::optional<FileLock> first = FileLock::TryTake(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(FileLock::TryTake(path));
    FileLock moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(FileLock::TryTake(path)) << "the hold went with its first owner";
  }
  EXPECT_TRUE(FileLock::TryTake(path));
  std::filesystem::remove(path);
  EXPECT_THROW(FileLock::TryTake((path / "no-such-folder" / "lock").string()), IoError);
}

// A folder made where the lock goes stopped every start with "Is a directory", and nothing said
// what to do: the error says how to mend it.
TEST(FileLockTest, AFolderInTheLocksPlaceSaysHowToMendIt) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("file-lock-folder-" + std::to_string(getpid()));
  std::filesystem::create_directories(path / "something");
  try {
    FileLock::TryTake(path.string());
    ADD_FAILURE() << "a folder is no lock";
  } catch (const IoError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("it is a folder"));
    EXPECT_THAT(error.what(), ::testing::HasSubstr("Remove that folder"));
  }
  std::filesystem::remove_all(path);
  EXPECT_TRUE(FileLock::TryTake(path.string())) << "once it has gone";
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace Tarnix

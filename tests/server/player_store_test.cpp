#include "server/storage/player_store.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Tarnix::Server {
namespace {

namespace fs = std::filesystem;

class PlayerStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "players-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    _folder = pattern;
  }
  void TearDown() override { fs::remove_all(_folder); }

  fs::path Database(const char* folder) const { return _folder / folder / "players.sqlite"; }

  /// The files as a kill of the server now would leave them, in a folder of their own.
  void CopyAsAKillLeavesThem(const char* to) const {
    fs::create_directories(_folder / to);
    for (const char* suffix : {"", "-wal"}) {
      const fs::path file = Database("live").string() + suffix;
      if (fs::exists(file))
        fs::copy_file(file, Database(to).string() + suffix, fs::copy_options::overwrite_existing);
    }
  }

  fs::path _folder;
};

// A kill leaves the database as its last write left it. That write, answered already, must not
// hang on the journal beside the file alone: a journal cut short afterwards, or one that is lost,
// would take it and the writes before it along.
TEST_F(PlayerStoreTest, AJournalCutShortOrLostAfterAKillLosesNoAnsweredWrite) {
  fs::create_directories(_folder / "live");
  PlayerStore live(Database("live").string(), 1000);
  const int player = live.FindOrAddPlayer("device");
  for (uint32_t version = 2; version <= 40; ++version) {
    StoredChanges changes;
    changes.records["UserInfo"] = std::vector<uint8_t>(3000, static_cast<uint8_t>(version));
    changes.counters["rounds"] = version;
    changes.changeEventVersion = version;
    live.Write(player, changes);
  }
  live.OpenSession(player);

  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "the journal lost" : "the journal cut in half");
    const char* folder = lost ? "lost" : "cut";
    CopyAsAKillLeavesThem(folder);
    const fs::path journal = Database(folder).string() + "-wal";
    std::error_code ignored;
    if (lost) {
      fs::remove(journal, ignored);
    } else if (fs::exists(journal)) {
      fs::resize_file(journal, fs::file_size(journal) / 2);
    }

    PlayerStore after(Database(folder).string(), 2000);
    EXPECT_EQ(after.PlayerOfDevice("device"), player);
    EXPECT_EQ(after.ChangeEventVersion(player), 40u);
    EXPECT_EQ(after.Counter(player, "rounds"), 40);
    EXPECT_TRUE(after.Record(player, "UserInfo") == std::vector<uint8_t>(3000, 40));
  }
}

}  // namespace
}  // namespace Tarnix::Server

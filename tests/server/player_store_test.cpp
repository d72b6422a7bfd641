#include "server/storage/player_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/errors.h"
#include "server/storage/digest.h"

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

// A file written before each row kept its check still opens: its rows are given theirs as it is
// first opened, and a row changed after that is refused.
TEST_F(PlayerStoreTest, ADatabaseFromBeforeTheChecksOpensAndIsCheckedFromThenOn) {
  fs::create_directories(_folder / "old");
  const std::string path = Database("old").string();
  {
    Server::Database old(path);
    old.RunScript(R"(
      PRAGMA journal_mode = WAL;
      CREATE TABLE facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
      CREATE TABLE players (id INTEGER PRIMARY KEY, event_version INTEGER NOT NULL);
      CREATE TABLE devices (digest TEXT PRIMARY KEY, player INTEGER NOT NULL);
      CREATE TABLE sessions (digest TEXT PRIMARY KEY, player INTEGER NOT NULL);
      CREATE TABLE records (
        player INTEGER, name TEXT, bytes BLOB NOT NULL, PRIMARY KEY (player, name));
      CREATE TABLE counters (
        player INTEGER, name TEXT, value INTEGER NOT NULL, PRIMARY KEY (player, name));
      INSERT INTO facts VALUES ('created', 1000);
      INSERT INTO players VALUES (1, 126);
      INSERT INTO records VALUES (1, 'UserInfo', x'0a0b0c');
      INSERT INTO counters VALUES (1, 'rounds', 7);
    )");
    old.Run("INSERT INTO devices VALUES (?, 1)", {Digest("device")});
  }
  {
    PlayerStore store(path, 2000);
    EXPECT_EQ(store.CreatedTime(), 1000);
    EXPECT_EQ(store.PlayerOfDevice("device"), 1);
    EXPECT_EQ(store.ChangeEventVersion(1), 126u);
    EXPECT_EQ(store.Counter(1, "rounds"), 7);
    EXPECT_TRUE(store.Record(1, "UserInfo") == std::vector<uint8_t>({10, 11, 12}));
  }
  {
    PlayerStore again(path, 3000);  // the checks are given once, and then hold
    EXPECT_EQ(again.Counter(1, "rounds"), 7);
    Server::Database beside(path, false);
    beside.RunScript("UPDATE counters SET value = 6");
    EXPECT_THROW(again.Counter(1, "rounds"), IoError);
  }
  EXPECT_THROW(PlayerStore(path, 4000), IoError);
}

}  // namespace
}  // namespace Tarnix::Server

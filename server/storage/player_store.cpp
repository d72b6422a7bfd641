#include "server/storage/player_store.h"

#include <filesystem>
#include <tuple>
#include <utility>

#include "base/errors.h"
#include "base/file_lock.h"
#include "base/folder_sync.h"
#include "base/format.h"
#include "base/log.h"
#include "server/storage/digest.h"

namespace Tarnix::Server {
namespace {

constexpr int kSessionsPerPlayer = 16;

constexpr char kSchema[] = R"(
  PRAGMA journal_mode = WAL;
  CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, event_version INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS devices (digest TEXT PRIMARY KEY, player INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS sessions (digest TEXT PRIMARY KEY, player INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS records (
    player INTEGER, name TEXT, bytes BLOB NOT NULL, PRIMARY KEY (player, name));
  CREATE TABLE IF NOT EXISTS counters (
    player INTEGER, name TEXT, value INTEGER NOT NULL, PRIMARY KEY (player, name));
)";

constexpr char kMemory[] = ":memory:";

void Remove(const std::filesystem::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(path.string() + suffix, ignored);
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

/// A new database is made under another name and takes its own only once its tables are in, so
/// that a file of that name which holds no players is never taken for a new one: it was emptied,
/// cut short or replaced, and serving it would greet every player as a stranger.
void MakeIfMissing(const std::string& path, int64_t now) {
  if (path == kMemory || Exists(path)) return;
  // Without its file, the journal would be replayed into a new one, or thrown away.
  if (Exists(path + "-wal") || Exists(path + "-journal")) {
    throw IoError(
        Format("The players' database {0} is missing, but its journal is there: restore "
               "the database beside it, or move the journal away to start with no "
               "players.",
               path));
  }
  const std::string making = path + ".new";
  Remove(making);
  {
    Database fresh(making);
    fresh.RunScript(kSchema);
    fresh.Run("INSERT INTO facts VALUES ('created', ?)", {now});
  }  // closing it writes its journal into the file
  std::filesystem::rename(making, path);
  std::ignore = SyncFolderOf(path);
}

/// Refuses a database that is damaged, or that is not the players' at all.
void Check(Database& database, const std::string& path) {
  if (path == kMemory) return;
  std::optional<std::string> damage;
  try {
    damage = database.Damage();
  } catch (const IoError& error) {
    throw IoError(Format("Cannot read the players' database {0}: {1}", path, error.what()));
  }
  if (!damage && !database.QueryNumber("SELECT 1 FROM sqlite_master WHERE name = 'facts'", {}))
    damage = "it holds none of the players' tables";
  if (damage) {
    throw IoError(
        Format("The players' database {0} is damaged ({1}). It is left as it is: "
               "restore a copy, or mend it, before the server starts on it.",
               path, *damage));
  }
}

Database Open(const std::string& path, int64_t now) {
  MakeIfMissing(path, now);
  return Database(path, path == kMemory);
}

}  // namespace

std::optional<FileLock> PlayerStore::Claim(const std::string& path) {
  if (path == kMemory) return std::nullopt;
  std::optional<FileLock> hold = FileLock::TryTake(path + ".lock");
  if (!hold) {
    throw IoError(
        Format("Another server is using the players' database {0}; stop it first, or "
               "give this one a folder of its own.",
               path));
  }
  return hold;
}

PlayerStore::PlayerStore(const std::string& path, int64_t now)
    : _claim(Claim(path)), _database(Open(path, now)) {
  // No player has the shared id: the players' rows count from 1.
  static_assert(kSharedPlayerId == 0);
  Check(_database, path);
  _database.RunScript(kSchema);
  _database.Run("INSERT OR IGNORE INTO facts VALUES ('created', ?)", {now});
  _path = path;
  // What a kill left in the journal goes into the file now, where it no longer hangs on a file
  // that looks like something to clear away.
  FoldJournal();
}

/// Each write leaves the journal empty once it is in the file, so that at rest the file holds
/// everything: a journal that is cut short, or lost, then loses no answered write. Frames left in
/// a journal after they were copied would do worse than lose, if the journal were cut: replayed,
/// the older of them would be written back over the newer pages of the file.
void PlayerStore::FoldJournal() {
  if (_path == kMemory) return;
  try {
    _database.RunScript("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (const IoError& error) {
    // On a full disk the journal stays as it is, which loses nothing; a later write folds it.
    if (!std::exchange(_foldFailed, true))
      Log::Warning("The players' journal stays beside {0}: {1}", _path, error.what());
    return;
  }
  _foldFailed = false;
}

int64_t PlayerStore::CreatedTime() {
  const std::lock_guard lock(_mutex);
  return _database.QueryNumber("SELECT value FROM facts WHERE name = 'created'", {}).value();
}

int PlayerStore::FindOrAddPlayer(std::string_view deviceId) {
  const std::string device = Digest(deviceId);
  const std::lock_guard lock(_mutex);
  const auto known = _database.QueryNumber("SELECT player FROM devices WHERE digest = ?", {device});
  if (known) return *known;

  Database::Transaction transaction(_database);
  _database.Run("INSERT INTO players (event_version) VALUES (?)", {kFirstChangeEventVersion});
  const int64_t playerId = _database.LastInsertedId();
  _database.Run("INSERT INTO devices VALUES (?, ?)", {device, playerId});
  transaction.Commit();
  FoldJournal();
  return playerId;
}

void PlayerStore::MoveDevice(std::string_view deviceId, int playerId) {
  const std::lock_guard lock(_mutex);
  _database.Run("INSERT OR REPLACE INTO devices VALUES (?, ?)", {Digest(deviceId), playerId});
  FoldJournal();
}

void PlayerStore::MoveDeviceDigest(std::string_view digest, int playerId) {
  const std::lock_guard lock(_mutex);
  _database.Run("INSERT OR REPLACE INTO devices VALUES (?, ?)", {std::string(digest), playerId});
  FoldJournal();
}

std::optional<int> PlayerStore::PlayerOfDevice(std::string_view deviceId) {
  const std::string digest = Digest(deviceId);
  const std::lock_guard lock(_mutex);
  const auto known = _database.QueryNumber("SELECT player FROM devices WHERE digest = ?", {digest});
  return known ? std::optional<int>(*known) : std::nullopt;
}

int64_t PlayerStore::DeviceCount(int playerId) {
  const std::lock_guard lock(_mutex);
  return _database.QueryNumber("SELECT COUNT(*) FROM devices WHERE player = ?", {playerId})
      .value_or(0);
}

bool PlayerStore::HasPlayer(int playerId) {
  const std::lock_guard lock(_mutex);
  return _database.QueryNumber("SELECT id FROM players WHERE id = ?", {playerId}).has_value();
}

std::string PlayerStore::OpenSession(int playerId) {
  const std::string token = RandomToken();
  const std::string digest = Digest(token);
  const std::lock_guard lock(_mutex);
  Database::Transaction transaction(_database);
  _database.Run("INSERT INTO sessions VALUES (?, ?)", {digest, playerId});
  _database.Run(
      "DELETE FROM sessions WHERE rowid IN "
      "(SELECT rowid FROM sessions WHERE player = ? ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
      {playerId, kSessionsPerPlayer});
  transaction.Commit();
  FoldJournal();
  // Some of the sessions that memory holds for the player are now closed: all are forgotten, and
  // one still open is read again as it comes.
  std::vector<std::string>& known = _sessionsOf[playerId];
  for (const std::string& closed : known) _sessions.erase(closed);
  known = {digest};
  _sessions.emplace(digest, playerId);
  return token;
}

std::optional<int> PlayerStore::PlayerOfSession(std::string_view token) {
  const std::string digest = Digest(token);
  const std::lock_guard lock(_mutex);
  if (const auto known = _sessions.find(digest); known != _sessions.end()) return known->second;
  const auto player =
      _database.QueryNumber("SELECT player FROM sessions WHERE digest = ?", {digest});
  if (player) {
    _sessions.emplace(digest, static_cast<int>(*player));
    _sessionsOf[static_cast<int>(*player)].push_back(digest);
  }
  return player;
}

uint32_t PlayerStore::ChangeEventVersion(int playerId) {
  const std::lock_guard lock(_mutex);
  if (const auto known = _changeEventVersions.find(playerId); known != _changeEventVersions.end())
    return known->second;
  const auto version =
      _database.QueryNumber("SELECT event_version FROM players WHERE id = ?", {playerId});
  if (!version) return kFirstChangeEventVersion;
  return _changeEventVersions[playerId] = static_cast<uint32_t>(*version);
}

std::optional<std::vector<uint8_t>> PlayerStore::Record(int playerId, std::string_view name) {
  const std::lock_guard lock(_mutex);
  return _database.QueryBytes("SELECT bytes FROM records WHERE player = ? AND name = ?",
                              {playerId, name});
}

int64_t PlayerStore::Counter(int playerId, std::string_view name) {
  const std::lock_guard lock(_mutex);
  return _database
      .QueryNumber("SELECT value FROM counters WHERE player = ? AND name = ?", {playerId, name})
      .value_or(0);
}

std::map<std::string, std::vector<uint8_t>, std::less<>> PlayerStore::Records(int playerId) {
  const std::lock_guard lock(_mutex);
  auto rows =
      _database.QueryNamedBytes("SELECT name, bytes FROM records WHERE player = ?", {playerId});
  std::map<std::string, std::vector<uint8_t>, std::less<>> records;
  for (auto& [name, bytes] : rows) records.emplace(std::move(name), std::move(bytes));
  return records;
}

std::map<std::string, int64_t, std::less<>> PlayerStore::Counters(int playerId) {
  const std::lock_guard lock(_mutex);
  const auto rows =
      _database.QueryNamedNumbers("SELECT name, value FROM counters WHERE player = ?", {playerId});
  return {rows.begin(), rows.end()};
}

void PlayerStore::Write(int playerId, const StoredChanges& changes) {
  if (!changes.reset && changes.records.empty() && changes.counters.empty() &&
      changes.sharedCounters.empty() && !changes.changeEventVersion)
    return;
  const std::lock_guard lock(_mutex);
  Database::Transaction transaction(_database);
  if (changes.reset) {
    _database.Run("DELETE FROM records WHERE player = ?", {playerId});
    _database.Run("DELETE FROM counters WHERE player = ?", {playerId});
  }
  for (const auto& [name, bytes] : changes.records)
    _database.Run("REPLACE INTO records VALUES (?, ?, ?)", {playerId, name, bytes});
  for (const auto& [name, value] : changes.counters)
    _database.Run("REPLACE INTO counters VALUES (?, ?, ?)", {playerId, name, value});
  for (const auto& [name, value] : changes.sharedCounters)
    _database.Run("REPLACE INTO counters VALUES (?, ?, ?)", {kSharedPlayerId, name, value});
  if (changes.changeEventVersion) {
    _database.Run("UPDATE players SET event_version = ? WHERE id = ?",
                  {*changes.changeEventVersion, playerId});
  }
  transaction.Commit();
  FoldJournal();
  if (changes.changeEventVersion) _changeEventVersions[playerId] = *changes.changeEventVersion;
}

}  // namespace Tarnix::Server

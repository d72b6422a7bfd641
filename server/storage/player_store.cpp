#include "server/storage/player_store.h"

#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/file_lock.h"
#include "base/folder_sync.h"
#include "base/format.h"
#include "base/log.h"
#include "server/storage/digest.h"

namespace Tarnix::Server {
namespace {

constexpr int kSessionsPerPlayer = 16;
/// Far more than the server holds in use (docs/server.md), so that only players whom it never
/// forgets, such as a session's that was refused before its call, ever fill it.
constexpr size_t kPlayersRemembered = 16384;

// Each row keeps the check of its bytes (`row_check` of its table and columns, in order), and each
// read takes a value through `checked`, so that a row that changed at rest is refused, not served.
constexpr char kSchema[] = R"(
  PRAGMA journal_mode = WAL;
  CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL, checked TEXT);
  CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY, event_version INTEGER NOT NULL, checked TEXT);
  CREATE TABLE IF NOT EXISTS devices (digest TEXT PRIMARY KEY, player INTEGER NOT NULL, checked TEXT);
  CREATE TABLE IF NOT EXISTS sessions (
    digest TEXT PRIMARY KEY, player INTEGER NOT NULL, checked TEXT);
  CREATE TABLE IF NOT EXISTS records (
    player INTEGER, name TEXT, bytes BLOB NOT NULL, checked TEXT, PRIMARY KEY (player, name));
  CREATE TABLE IF NOT EXISTS counters (
    player INTEGER, name TEXT, value INTEGER NOT NULL, checked TEXT, PRIMARY KEY (player, name));
)";

/// The tables, each with its columns in the order that its check takes them.
struct Table {
  const char* name;
  const char* columns;
  /// What a refused row names first: its player, or itself.
  const char* who;
};
constexpr Table kTables[] = {
    {"facts", "name, value", "name"},
    {"players", "id, event_version", "id"},
    {"devices", "digest, player", "player"},
    {"sessions", "digest, player", "player"},
    {"records", "player, name, bytes", "player"},
    {"counters", "player, name, value", "player"},
};

constexpr char kPlayerOfDevice[] =
    "SELECT checked(checked, 'devices', digest, player) FROM devices WHERE digest = ?";
constexpr char kMoveDevice[] =
    "INSERT OR REPLACE INTO devices VALUES (?1, ?2, row_check('devices', ?1, ?2))";
constexpr char kSetChangeEventVersion[] =
    "UPDATE players SET event_version = ?1, checked = row_check('players', id, ?1) WHERE id = ?2";
constexpr char kSetCounter[] =
    "REPLACE INTO counters VALUES (?1, ?2, ?3, row_check('counters', ?1, ?2, ?3))";
constexpr char kCreated[] =
    "INSERT OR IGNORE INTO facts VALUES ('created', ?1, row_check('facts', 'created', ?1))";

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
    fresh.Run(kCreated, {now});
  }  // closing it writes its journal into the file
  std::filesystem::rename(making, path);
  std::ignore = SyncFolderOf(path);
}

IoError Damaged(const std::string& path, const std::string& damage) {
  return IoError(
      Format("The players' database {0} is damaged ({1}). It is left as it is: "
             "restore a copy, or mend it, before the server starts on it.",
             path, damage));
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
  if (damage) throw Damaged(path, *damage);
}

/// Gives the rows of a database from before the checks theirs, once, as the column is added: what
/// they hold can't be checked, so it is taken as the integrity check above found it. From then on a
/// row without its check is refused like one whose check fails.
void AddChecks(Database& database) {
  static const std::vector<std::pair<std::string, std::string>> kAdding = [] {
    std::vector<std::pair<std::string, std::string>> statements;
    for (const Table& table : kTables) {
      statements.emplace_back(
          Format("SELECT COUNT(*) FROM pragma_table_info('{0}') WHERE name = 'checked'",
                 table.name),
          Format("ALTER TABLE {0} ADD COLUMN checked TEXT; "
                 "UPDATE {0} SET checked = row_check('{0}', {1});",
                 table.name, table.columns));
    }
    return statements;
  }();
  Database::Transaction transaction(database);
  int64_t given = 0;
  for (const auto& [has, add] : kAdding) {
    if (database.QueryNumber(has.c_str(), {}).value_or(0) > 0) continue;
    database.RunScript(add.c_str());
    ++given;
  }
  transaction.Commit();
  if (given > 0) Log::Info("The players' rows were given their checks, in {0} tables.", given);
}

/// The rows whose checks fail, by table and by whom they name, if any do.
std::optional<std::string> FailedChecks(Database& database) {
  static const std::vector<std::string> kFinding = [] {
    std::vector<std::string> statements;
    for (const Table& table : kTables) {
      statements.push_back(
          Format("SELECT '{0} of ' || group_concat(DISTINCT {2}), COUNT(*) FROM {0} "
                 "WHERE checked IS NOT row_check('{0}', {1}) HAVING COUNT(*) > 0",
                 table.name, table.columns, table.who));
    }
    return statements;
  }();
  std::string failed;
  for (const std::string& finding : kFinding) {
    for (const auto& [which, count] : database.QueryNamedNumbers(finding.c_str(), {}))
      failed += Format("{0}{1} rows of {2}", failed.empty() ? "" : "; ", count, which);
  }
  if (failed.empty()) return std::nullopt;
  return failed + " fail their checks";
}

Database Open(const std::string& path, int64_t now) {
  MakeIfMissing(path, now);
  return Database(path, path == kMemory);
}

}  // namespace

std::optional<FileLock> PlayerStore::Claim(const std::string& path) {
  if (path == kMemory) return std::nullopt;
  const bool usedBefore = Exists(path + ".lock");
  std::optional<FileLock> hold = FileLock::TryTake(path + ".lock");
  if (!hold) {
    throw IoError(
        Format("Another server is using the players' database {0}; stop it first, or "
               "give this one a folder of its own.",
               path));
  }
  // The lock stays beside the database from the first start on, so alone it says that a server
  // kept players here: starting anew would give their ids to strangers, whose clients still hold
  // the old accounts. Only a first start cut short leaves it beside the database half made.
  if (usedBefore && !Exists(path) && !Exists(path + ".new")) {
    throw IoError(
        Format("The players' database {0} is missing, but its lock is there: a server kept "
               "players in this folder. Restore the database beside it, or remove the lock to "
               "start with no players.",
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
  AddChecks(_database);
  // A row changed at rest, in its key as much as in its value, would be served or missed as if it
  // were the server's own: a player would log in as a stranger, or with another balance.
  if (const auto failed = FailedChecks(_database)) throw Damaged(path, *failed);
  _database.Run(kCreated, {now});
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
  return _database
      .QueryNumber(
          "SELECT checked(checked, 'facts', name, value) FROM facts WHERE name = 'created'", {})
      .value();
}

int PlayerStore::FindOrAddPlayer(std::string_view deviceId) {
  const std::string device = Digest(deviceId);
  const std::lock_guard lock(_mutex);
  const auto known = _database.QueryNumber(kPlayerOfDevice, {device});
  if (known) return *known;

  Database::Transaction transaction(_database);
  _database.Run("INSERT INTO players (event_version) VALUES (?)", {kFirstChangeEventVersion});
  const int64_t playerId = _database.LastInsertedId();
  _database.Run(kSetChangeEventVersion, {kFirstChangeEventVersion, playerId});
  _database.Run(kMoveDevice, {device, playerId});
  transaction.Commit();
  FoldJournal();
  return playerId;
}

void PlayerStore::MoveDevice(std::string_view deviceId, int playerId) {
  const std::lock_guard lock(_mutex);
  _database.Run(kMoveDevice, {Digest(deviceId), playerId});
  FoldJournal();
}

void PlayerStore::MoveDeviceDigest(std::string_view digest, int playerId) {
  const std::lock_guard lock(_mutex);
  _database.Run(kMoveDevice, {std::string(digest), playerId});
  FoldJournal();
}

std::optional<int> PlayerStore::PlayerOfDevice(std::string_view deviceId) {
  const std::string digest = Digest(deviceId);
  const std::lock_guard lock(_mutex);
  const auto known = _database.QueryNumber(kPlayerOfDevice, {digest});
  return known ? std::optional<int>(*known) : std::nullopt;
}

int64_t PlayerStore::DeviceCount(int playerId) {
  const std::lock_guard lock(_mutex);
  return _database.QueryNumber("SELECT COUNT(*) FROM devices WHERE player = ?", {playerId})
      .value_or(0);
}

bool PlayerStore::HasPlayer(int playerId) {
  const std::lock_guard lock(_mutex);
  return _database
      .QueryNumber(
          "SELECT checked(checked, 'players', id, event_version) FROM players WHERE id = ?",
          {playerId})
      .has_value();
}

std::string PlayerStore::OpenSession(int playerId) {
  const std::string token = RandomToken();
  const std::string digest = Digest(token);
  const std::lock_guard lock(_mutex);
  Database::Transaction transaction(_database);
  _database.Run("INSERT INTO sessions VALUES (?1, ?2, row_check('sessions', ?1, ?2))",
                {digest, playerId});
  _database.Run(
      "DELETE FROM sessions WHERE rowid IN "
      "(SELECT rowid FROM sessions WHERE player = ? ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
      {playerId, kSessionsPerPlayer});
  transaction.Commit();
  FoldJournal();
  // Some of the sessions that memory holds for the player are now closed: all are forgotten, and
  // one still open is read again as it comes.
  MakeRoom();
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
  const auto player = _database.QueryNumber(
      "SELECT checked(checked, 'sessions', digest, player) FROM sessions WHERE digest = ?",
      {digest});
  if (player) {
    MakeRoom();
    _sessions.emplace(digest, static_cast<int>(*player));
    _sessionsOf[static_cast<int>(*player)].push_back(digest);
  }
  return player;
}

uint32_t PlayerStore::ChangeEventVersion(int playerId) {
  const std::lock_guard lock(_mutex);
  if (const auto known = _changeEventVersions.find(playerId); known != _changeEventVersions.end())
    return known->second;
  const auto version = _database.QueryNumber(
      "SELECT checked(checked, 'players', id, event_version) FROM players WHERE id = ?",
      {playerId});
  if (!version) return kFirstChangeEventVersion;
  MakeRoom();
  return _changeEventVersions[playerId] = static_cast<uint32_t>(*version);
}

void PlayerStore::Forget(int playerId) {
  const std::lock_guard lock(_mutex);
  if (const auto known = _sessionsOf.find(playerId); known != _sessionsOf.end()) {
    for (const std::string& digest : known->second) _sessions.erase(digest);
    _sessionsOf.erase(known);
  }
  _changeEventVersions.erase(playerId);
}

void PlayerStore::MakeRoom() {
  if (_sessionsOf.size() < kPlayersRemembered && _changeEventVersions.size() < kPlayersRemembered)
    return;
  _sessions.clear();
  _sessionsOf.clear();
  _changeEventVersions.clear();
}

std::optional<std::vector<uint8_t>> PlayerStore::Record(int playerId, std::string_view name) {
  const std::lock_guard lock(_mutex);
  return _database.QueryBytes(
      "SELECT checked(checked, 'records', player, name, bytes) FROM records "
      "WHERE player = ? AND name = ?",
      {playerId, name});
}

int64_t PlayerStore::Counter(int playerId, std::string_view name) {
  const std::lock_guard lock(_mutex);
  return _database
      .QueryNumber(
          "SELECT checked(checked, 'counters', player, name, value) FROM counters "
          "WHERE player = ? AND name = ?",
          {playerId, name})
      .value_or(0);
}

std::map<std::string, std::vector<uint8_t>, std::less<>> PlayerStore::Records(int playerId) {
  const std::lock_guard lock(_mutex);
  auto rows = _database.QueryNamedBytes(
      "SELECT name, checked(checked, 'records', player, name, bytes) FROM records "
      "WHERE player = ?",
      {playerId});
  std::map<std::string, std::vector<uint8_t>, std::less<>> records;
  for (auto& [name, bytes] : rows) records.emplace(std::move(name), std::move(bytes));
  return records;
}

std::map<std::string, int64_t, std::less<>> PlayerStore::Counters(int playerId) {
  const std::lock_guard lock(_mutex);
  const auto rows = _database.QueryNamedNumbers(
      "SELECT name, checked(checked, 'counters', player, name, value) FROM counters "
      "WHERE player = ?",
      {playerId});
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
    _database.Run("REPLACE INTO records VALUES (?1, ?2, ?3, row_check('records', ?1, ?2, ?3))",
                  {playerId, name, bytes});
  for (const auto& [name, value] : changes.counters)
    _database.Run(kSetCounter, {playerId, name, value});
  for (const auto& [name, value] : changes.sharedCounters)
    _database.Run(kSetCounter, {kSharedPlayerId, name, value});
  if (changes.changeEventVersion)
    _database.Run(kSetChangeEventVersion, {*changes.changeEventVersion, playerId});
  transaction.Commit();
  FoldJournal();
  if (changes.changeEventVersion) {
    MakeRoom();
    _changeEventVersions[playerId] = *changes.changeEventVersion;
  }
}

}  // namespace Tarnix::Server

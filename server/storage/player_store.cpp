#include "server/storage/player_store.h"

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

}  // namespace

PlayerStore::PlayerStore(const std::string& path, int64_t now) : _database(path) {
  _database.RunScript(kSchema);
  _database.Run("INSERT OR IGNORE INTO facts VALUES ('created', ?)", {now});
}

int64_t PlayerStore::CreatedTime() {
  return _database.QueryNumber("SELECT value FROM facts WHERE name = 'created'", {}).value();
}

int PlayerStore::FindOrAddPlayer(std::string_view deviceId) {
  const std::string device = Digest(deviceId);
  const auto known = _database.QueryNumber("SELECT player FROM devices WHERE digest = ?", {device});
  if (known) return *known;

  _database.Run("INSERT INTO players (event_version) VALUES (?)", {kFirstChangeEventVersion});
  const int64_t playerId = _database.LastInsertedId();
  _database.Run("INSERT INTO devices VALUES (?, ?)", {device, playerId});
  return playerId;
}

void PlayerStore::MoveDevice(std::string_view deviceId, int playerId) {
  _database.Run("INSERT OR REPLACE INTO devices VALUES (?, ?)", {Digest(deviceId), playerId});
}

void PlayerStore::MoveDeviceDigest(std::string_view digest, int playerId) {
  _database.Run("INSERT OR REPLACE INTO devices VALUES (?, ?)", {std::string(digest), playerId});
}

std::optional<int> PlayerStore::PlayerOfDevice(std::string_view deviceId) {
  const auto known =
      _database.QueryNumber("SELECT player FROM devices WHERE digest = ?", {Digest(deviceId)});
  return known ? std::optional<int>(*known) : std::nullopt;
}

int64_t PlayerStore::DeviceCount(int playerId) {
  return _database.QueryNumber("SELECT COUNT(*) FROM devices WHERE player = ?", {playerId})
      .value_or(0);
}

bool PlayerStore::HasPlayer(int playerId) {
  return _database.QueryNumber("SELECT id FROM players WHERE id = ?", {playerId}).has_value();
}

std::string PlayerStore::OpenSession(int playerId) {
  const std::string token = RandomToken();
  _database.Run("INSERT INTO sessions VALUES (?, ?)", {Digest(token), playerId});
  _database.Run(
      "DELETE FROM sessions WHERE rowid IN "
      "(SELECT rowid FROM sessions WHERE player = ? ORDER BY rowid DESC LIMIT -1 OFFSET ?)",
      {playerId, kSessionsPerPlayer});
  return token;
}

std::optional<int> PlayerStore::PlayerOfSession(std::string_view token) {
  return _database.QueryNumber("SELECT player FROM sessions WHERE digest = ?", {Digest(token)});
}

uint32_t PlayerStore::ChangeEventVersion(int playerId) {
  return _database.QueryNumber("SELECT event_version FROM players WHERE id = ?", {playerId})
      .value_or(kFirstChangeEventVersion);
}

void PlayerStore::SetChangeEventVersion(int playerId, uint32_t version) {
  _database.Run("UPDATE players SET event_version = ? WHERE id = ?", {version, playerId});
}

std::optional<std::vector<uint8_t>> PlayerStore::Record(int playerId, std::string_view name) {
  return _database.QueryBytes("SELECT bytes FROM records WHERE player = ? AND name = ?",
                              {playerId, name});
}

void PlayerStore::SetRecord(int playerId, std::string_view name, std::span<const uint8_t> bytes) {
  _database.Run("REPLACE INTO records VALUES (?, ?, ?)", {playerId, name, bytes});
}

int64_t PlayerStore::Counter(int playerId, std::string_view name) {
  return _database
      .QueryNumber("SELECT value FROM counters WHERE player = ? AND name = ?", {playerId, name})
      .value_or(0);
}

void PlayerStore::SetCounter(int playerId, std::string_view name, int64_t value) {
  _database.Run("REPLACE INTO counters VALUES (?, ?, ?)", {playerId, name, value});
}

void PlayerStore::DeleteRecordsAndCounters(int playerId) {
  _database.Run("DELETE FROM records WHERE player = ?", {playerId});
  _database.Run("DELETE FROM counters WHERE player = ?", {playerId});
}

}  // namespace Tarnix::Server

#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/file_lock.h"
#include "server/storage/database.h"

namespace Tarnix::Server {

/// What one request changes of one player, kept until it is written all at once.
struct StoredChanges {
  /// The player's records and counters are forgotten first.
  bool reset = false;
  std::map<std::string, std::vector<uint8_t>, std::less<>> records;
  std::map<std::string, int64_t, std::less<>> counters;
  /// Those shared by every player.
  std::map<std::string, int64_t, std::less<>> sharedCounters;
  std::optional<uint32_t> changeEventVersion;
};

/// The players, their devices and sessions, and their state. Device ids and session tokens are what
/// a player proves themselves with, so only their digests are kept. Any thread may use it: each
/// operation is whole on its own, and a request's changes are written at once (`Write`).
class PlayerStore {
 public:
  /// A new player counts as having applied this one, since to the client 0 means "unknown".
  static constexpr uint32_t kFirstChangeEventVersion = 1;

  PlayerStore(const std::string& path, int64_t now);

  /// When the database was made.
  int64_t CreatedTime();

  int FindOrAddPlayer(std::string_view deviceId);
  /// From now on the device logs in as that player.
  void MoveDevice(std::string_view deviceId, int playerId);
  /// The same, for a device known only by its digest.
  void MoveDeviceDigest(std::string_view digest, int playerId);
  std::optional<int> PlayerOfDevice(std::string_view deviceId);
  /// How many devices log in as that player.
  int64_t DeviceCount(int playerId);
  bool HasPlayer(int playerId);
  /// Returns the token. A player's last few sessions stay open, for requests already on their way.
  std::string OpenSession(int playerId);
  std::optional<int> PlayerOfSession(std::string_view token);

  uint32_t ChangeEventVersion(int playerId);
  /// Lets go of what memory holds of the player, whose next call asks the database.
  void Forget(int playerId);

  std::optional<std::vector<uint8_t>> Record(int playerId, std::string_view name);
  int64_t Counter(int playerId, std::string_view name);
  /// All of them at once.
  std::map<std::string, std::vector<uint8_t>, std::less<>> Records(int playerId);
  std::map<std::string, int64_t, std::less<>> Counters(int playerId);
  /// In one transaction.
  void Write(int playerId, const StoredChanges& changes);

  /// The player whose counters every player shares.
  static constexpr int kSharedPlayerId = 0;

 private:
  /// Held by the one server that uses a database file. Another on the same file would keep its own
  /// copies of the players in memory and write over what the first one wrote.
  static std::optional<FileLock> Claim(const std::string& path);
  /// Under `_mutex`, before another player is remembered.
  void MakeRoom();
  /// Under `_mutex`, after each write.
  void FoldJournal();

  std::optional<FileLock> _claim;
  std::mutex _mutex;
  Database _database;
  // What the database holds, kept in memory for every call's first questions, under `_mutex`: of
  // the players in use, whom the server forgets (`Forget`) as it lets go of their records, and
  // of `kPlayersRemembered` at most in any case.
  /// Open sessions by digest.
  std::unordered_map<std::string, int> _sessions;
  /// The same, by player.
  std::unordered_map<int, std::vector<std::string>> _sessionsOf;
  std::unordered_map<int, uint32_t> _changeEventVersions;
  std::string _path;
  bool _foldFailed = false;
};

}  // namespace Tarnix::Server

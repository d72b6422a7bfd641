#pragma once

#include "server/storage/database.h"

namespace Tarnix::Server {

/// The players, their devices and sessions, and their state. Device ids and session tokens are what
/// a player proves themselves with, so only their digests are kept.
class PlayerStore {
 public:
  /// A new player counts as having applied this one, since to the client 0 means "unknown".
  static constexpr uint32_t kFirstChangeEventVersion = 1;

  PlayerStore(const std::string& path, int64_t now);

  Database::Transaction BeginTransaction() { return Database::Transaction(_database); }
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
  void SetChangeEventVersion(int playerId, uint32_t version);

  std::optional<std::vector<uint8_t>> Record(int playerId, std::string_view name);
  void SetRecord(int playerId, std::string_view name, std::span<const uint8_t> bytes);
  int64_t Counter(int playerId, std::string_view name);
  void SetCounter(int playerId, std::string_view name, int64_t value);
  void DeleteRecordsAndCounters(int playerId);

 private:
  Database _database;
};

}  // namespace Tarnix::Server

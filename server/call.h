#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "base/errors.h"
#include "protocol/message_type.h"
#include "server/storage/player_store.h"

namespace Tarnix {
class ResponseMessage;
class SelfDescribingProtobufMessage;
class UserInfoMessage;
}  // namespace Tarnix

namespace Tarnix::Server {

class GameData;
struct ComputedModelInfo;
struct GameModelInfo;
struct UserModelInfo;
template <class T>
class GameModel;
template <class T>
class UserModel;

/// Thrown by a handler to say no; whatever it has changed is undone. From a method this fails the
/// request. From an event handler it is a sync error: the client takes the server's state again.
class Refusal : public Error {
 public:
  explicit Refusal(const std::string& reason, int code = 400) : Error(reason), code(code) {}

  int code;
};

/// What the calls of every player share: the dice and the shared counters. A call takes the lock
/// when it first needs either and keeps it until its changes are written, so that what it read
/// stays true for as long as it counts on it.
struct SharedState {
  std::mutex mutex;
  std::mt19937_64 random;
};

/// What the database holds of one player, kept in memory while the player is among those in use
/// (`GameServer`). Only a call that holds the player's lock reads or changes it, so it needs no
/// lock of its own.
struct PlayerMemory {
  bool loaded = false;
  /// When a call last took it, by its stripe's count of calls.
  uint64_t lastUse = 0;
  std::map<std::string, Bytes, std::less<>> records;
  std::map<std::string, int64_t, std::less<>> counters;
};

/// One request of one player, as a handler sees it. What it gives is good until the handler
/// returns. The server runs one call of a player at a time; calls of different players run side
/// by side, and see each other's changes once they are written (`Commit`).
class Call {
 public:
  /// Without `memory` every question goes to the store.
  Call(GameData& data, PlayerStore& store, SharedState& shared, int playerId, int64_t now,
       PlayerMemory* memory = nullptr);

  /// The server's clock, in Unix seconds. An event's own time is in its header.
  int64_t Now() const { return _now; }
  int PlayerId() const { return _playerId; }
  /// For what the server alone decides, such as a deal.
  std::mt19937_64& Random();
  /// The request's change events, in the order sent, each with the client's own time: what else
  /// the client did around an event.
  std::span<const Ref<ProtobufMessage>> RequestEvents() const { return _events; }
  /// The latest time, not ahead of our clock, on an event of the player's earlier requests other
  /// than a claim whose time is judged by it (`IsTimedClaim`); 0 before the first.
  int64_t EarlierEventTime() const { return _earlierEventTime; }
  /// For `GameServer`, before any of them is applied.
  void SetRequestEvents(std::span<const Ref<ProtobufMessage>> events);

  /// Shared by all players: copy a part of it (`CopyOf`) before putting it into a user model.
  template <class T>
  const T& Get(const GameModel<T>& model) {
    return static_cast<const T&>(GetModel(model));
  }
  GameData& Data() { return _data; }

  // The player's state. Changes are stored when the handler returns.

  template <class T>
  T& Edit(const UserModel<T>& model) {
    return static_cast<T&>(EditModel(model));
  }
  UserInfoMessage& User();
  bool IsTestingUser();
  /// A number that the client never sees, 0 at first.
  int64_t& Counter(const std::string& name);
  /// The same, shared by every player, for what must hold across accounts (a purchase's order).
  int64_t& SharedCounter(const std::string& name);
  /// A message that the client never sees, empty at first.
  template <class T>
  T& Record(const std::string& name) {
    return static_cast<T&>(EditRecord(name, T::kType));
  }
  /// Forgets all of the above, so that the player starts afresh.
  void ResetPlayer();

  // What the reply carries besides the outcome.

  /// As it is when the request ends.
  void Send(const UserModelInfo& model);
  void Send(const GameModelInfo& model);
  void Send(const ComputedModelInfo& model);
  void Send(std::string_view key, const ProtobufMessage& model);
  /// With the computed ones.
  void SendAllGameModels();
  void SendAllUserModels();
  /// The method's own result.
  void Return(const ProtobufMessage& result);
  /// Tells the client to replace its state with the server's.
  void ClearLocalData();
  /// Once the handler has returned and this player's changes are stored, the device logs in as
  /// another player: the reply opens a session of that player and carries all of their models,
  /// and `then` runs as a call of theirs first, for the result.
  void MoveDeviceTo(std::string deviceId, int playerId, std::function<void(Call&)> then);
  /// The same for a device known by its digest (`DeviceDigest`).
  void MoveDeviceDigestTo(std::string digest, int playerId, std::function<void(Call&)> then);
  bool IsPlayer(int playerId);
  /// Whether the device logs in as this player.
  bool IsOwnDevice(std::string_view deviceId);
  /// Whether any device logs in as that player.
  bool HasDevice(int playerId);
  static std::string DeviceDigest(std::string_view deviceId);

  struct DeviceMove {
    std::string deviceDigest;
    int playerId = 0;
    std::function<void(Call&)> then;
  };
  /// For `GameServer`.
  std::optional<DeviceMove> TakeDeviceMove() { return std::exchange(_deviceMove, std::nullopt); }

  // For `GameServer`.

  ProtobufMessage& EditModel(const UserModelInfo& model);
  /// Keeps what has changed since the last `Save` or `Revert`, to be written by `Commit`.
  void Save();
  /// Forgets those changes, and what was to be sent.
  void Revert();
  /// Writes what was kept, at once, and lets other players' calls at what this one shared.
  void Commit();
  /// The last change event applied, as this call has left it.
  uint32_t ChangeEventVersion();
  void SetChangeEventVersion(uint32_t version);
  /// Adds the models, the result and the flag.
  void FillReply(ResponseMessage& response);

 private:
  /// A value in use, and what the database holds for it.
  template <class Value, class Stored>
  struct Loaded {
    Value value;
    Stored stored;
  };

  struct Reply {
    std::map<std::string, Bytes> models;
    std::set<const UserModelInfo*> userModels;
    Ref<SelfDescribingProtobufMessage> result;
    bool clearLocalData = false;
  };

  const ProtobufMessage& GetModel(const GameModelInfo& model);
  /// What is kept for it, else what the database holds.
  std::optional<Bytes> StoredRecord(const std::string& name);
  int64_t StoredCounter(const std::string& name);
  int64_t StoredSharedCounter(const std::string& name);
  void LockShared();
  /// The player's memory, read from the store if it hasn't been; null without one.
  PlayerMemory* Memory();
  ProtobufMessage& EditRecord(const std::string& name, const MessageType& type);
  /// Null when there is none.
  ProtobufMessage* FindRecord(const std::string& name, const MessageType& type);

  GameData& _data;
  PlayerStore& _store;
  SharedState& _shared;
  std::unique_lock<std::mutex> _sharedLock;
  int _playerId;
  int64_t _now;
  /// Saved, and not yet written.
  StoredChanges _saved;
  std::span<const Ref<ProtobufMessage>> _events;
  int64_t _earlierEventTime = 0;
  PlayerMemory* _memory;
  std::map<std::string, Loaded<Ref<ProtobufMessage>, std::optional<Bytes>>> _records;
  std::map<std::string, Loaded<int64_t, int64_t>> _counters;
  std::map<std::string, Loaded<int64_t, int64_t>> _sharedCounters;
  Reply _reply;
  std::optional<DeviceMove> _deviceMove;
};

/// A copy that shares nothing with `message`.
template <class T>
Ref<T> CopyOf(const T& message) {
  return ProtobufMessage::Deserialize<T>(message.Serialize());
}

}  // namespace Tarnix::Server

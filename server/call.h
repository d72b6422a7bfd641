#pragma once

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "base/errors.h"
#include "protocol/message_type.h"

namespace Tarnix {
class ResponseMessage;
class SelfDescribingProtobufMessage;
class UserInfoMessage;
}  // namespace Tarnix

namespace Tarnix::Server {

class GameData;
class PlayerStore;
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

/// One request of one player, as a handler sees it. What it gives is good until the handler
/// returns.
class Call {
 public:
  Call(GameData& data, PlayerStore& store, std::mt19937_64& random, int playerId, int64_t now);

  /// The server's clock, in Unix seconds. An event's own time is in its header.
  int64_t Now() const { return _now; }
  int PlayerId() const { return _playerId; }
  /// For what the server alone decides, such as a deal.
  std::mt19937_64& Random() { return _random; }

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
  /// Writes what has changed since the last `Save` or `Revert`.
  void Save();
  /// Forgets those changes, and what was to be sent.
  void Revert();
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
  ProtobufMessage& EditRecord(const std::string& name, const MessageType& type);
  /// Null when there is none.
  ProtobufMessage* FindRecord(const std::string& name, const MessageType& type);

  GameData& _data;
  PlayerStore& _store;
  std::mt19937_64& _random;
  int _playerId;
  int64_t _now;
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

#include "server/call.h"

#include "protocol/messages/core/response.gen.h"
#include "server/features/core.h"
#include "server/game_data.h"
#include "server/storage/digest.h"
#include "server/storage/player_store.h"

namespace Tarnix::Server {

namespace {

/// No player has this id: the players' rows count from 1.
constexpr int kSharedPlayerId = 0;

}  // namespace

Call::Call(GameData& data, PlayerStore& store, std::mt19937_64& random, int playerId, int64_t now)
    : _data(data), _store(store), _random(random), _playerId(playerId), _now(now) {}

const ProtobufMessage& Call::GetModel(const GameModelInfo& model) {
  return _data.Model(model);
}

UserInfoMessage& Call::User() {
  return *Edit(kUserInfo).baseUserInfoMessage;
}

bool Call::IsTestingUser() {
  return User().isTestingUser;
}

int64_t& Call::Counter(const std::string& name) {
  if (!_counters.contains(name)) {
    const int64_t stored = _store.Counter(_playerId, name);
    _counters[name] = {stored, stored};
  }
  return _counters[name].value;
}

int64_t& Call::SharedCounter(const std::string& name) {
  if (!_sharedCounters.contains(name)) {
    const int64_t stored = _store.Counter(kSharedPlayerId, name);
    _sharedCounters[name] = {stored, stored};
  }
  return _sharedCounters[name].value;
}

ProtobufMessage* Call::FindRecord(const std::string& name, const MessageType& type) {
  if (!_records.contains(name)) {
    std::optional<Bytes> stored = _store.Record(_playerId, name);
    if (!stored) return nullptr;
    const Ref<ProtobufMessage> record = type.make();
    record->Deserialize(*stored);
    _records[name] = {record, std::move(stored)};
  }
  ProtobufMessage& record = *_records[name].value;
  if (&record.MetaType() != &type) throw InvalidCastError("Two kinds of record are called " + name);
  return &record;
}

ProtobufMessage& Call::EditRecord(const std::string& name, const MessageType& type) {
  if (ProtobufMessage* record = FindRecord(name, type)) return *record;
  return *(_records[name].value = type.make());
}

ProtobufMessage& Call::EditModel(const UserModelInfo& model) {
  const std::string key(model.key);
  if (key.empty()) throw ArgumentError("A user model needs a key; see Call::Record.");
  if (ProtobufMessage* record = FindRecord(key, *model.type)) return *record;

  const Ref<ProtobufMessage> fresh = _data.Read(model.file, *model.type);
  _records[key].value = fresh;
  model.setUp(*this, *fresh);
  return *fresh;
}

void Call::ResetPlayer() {
  _store.DeleteRecordsAndCounters(_playerId);
  _records.clear();
  _counters.clear();
}

void Call::Save() {
  for (const auto& [name, record] : std::exchange(_records, {})) {
    const Bytes bytes = record.value->Serialize();
    if (bytes != record.stored) _store.SetRecord(_playerId, name, bytes);
  }
  for (const auto& [name, counter] : std::exchange(_counters, {})) {
    if (counter.value != counter.stored) _store.SetCounter(_playerId, name, counter.value);
  }
  for (const auto& [name, counter] : std::exchange(_sharedCounters, {})) {
    if (counter.value != counter.stored) _store.SetCounter(kSharedPlayerId, name, counter.value);
  }
}

void Call::Revert() {
  _records.clear();
  _counters.clear();
  _sharedCounters.clear();
  _reply = {};
}

void Call::Send(const UserModelInfo& model) {
  _reply.userModels.insert(&model);
  // The client takes user models only from an answer that has this one.
  _reply.userModels.insert(&kUserInfo);
}

void Call::Send(const GameModelInfo& model) {
  if (model.key != kUnpublished) Send(model.key, GetModel(model));
}

void Call::Send(const ComputedModelInfo& model) {
  const Ref<ProtobufMessage> message = model.make(*this);
  if (!message) return;
  Send(model.key, *message);
  // Made for this player, such as a leaderboard with the player's row: the client takes it only as
  // it takes the player's own models.
  _reply.userModels.insert(&kUserInfo);
}

void Call::Send(std::string_view key, const ProtobufMessage& model) {
  _reply.models[std::string(key)] = New<SelfDescribingProtobufMessage>(model)->Serialize();
}

void Call::SendAllGameModels() {
  for (const GameModelInfo* model : Catalog::Instance().gameModels) Send(*model);
  for (const ComputedModelInfo* model : Catalog::Instance().computedModels) Send(*model);
}

void Call::SendAllUserModels() {
  for (const UserModelInfo* model : Catalog::Instance().userModels) Send(*model);
}

void Call::Return(const ProtobufMessage& result) {
  _reply.result = New<SelfDescribingProtobufMessage>(result);
}

void Call::ClearLocalData() {
  _reply.clearLocalData = true;
  SendAllUserModels();
}

void Call::MoveDeviceTo(std::string deviceId, int playerId, std::function<void(Call&)> then) {
  MoveDeviceDigestTo(DeviceDigest(deviceId), playerId, std::move(then));
}

void Call::MoveDeviceDigestTo(std::string digest, int playerId, std::function<void(Call&)> then) {
  _deviceMove = DeviceMove{std::move(digest), playerId, std::move(then)};
}

bool Call::IsOwnDevice(std::string_view deviceId) {
  return _store.PlayerOfDevice(deviceId) == _playerId;
}

bool Call::HasDevice(int playerId) {
  return _store.DeviceCount(playerId) > 0;
}

std::string Call::DeviceDigest(std::string_view deviceId) {
  return Digest(deviceId);
}

bool Call::IsPlayer(int playerId) {
  return _store.HasPlayer(playerId);
}

void Call::FillReply(ResponseMessage& response) {
  // Making a new player's model may change another, so all are made before any is encoded.
  for (const UserModelInfo* model : _reply.userModels) EditModel(*model);
  if (!_reply.userModels.empty()) User().serverTime = static_cast<int32_t>(_now);
  for (const UserModelInfo* model : _reply.userModels) Send(model->key, EditModel(*model));

  for (auto& [key, bytes] : _reply.models) {
    response.modelKeys.push_back(key);
    response.modelValues.push_back(std::move(bytes));
  }
  response.callResult->returnMessage = _reply.result;
  response.callResult->clearLocalData = _reply.clearLocalData;
  response.callResult->serverTime = static_cast<int32_t>(_now);
  _reply = {};
}

}  // namespace Tarnix::Server

/*
 * Carries one player's request through three layers of state: values in use, values kept by
 * `Save`, and what the player's memory or the store holds. A lookup goes down these layers and
 * stops at the first that answers. `Save` copies changes from the first layer to the second,
 * `Revert` empties the first, and `Commit` writes the second. The reply is gathered alongside, and
 * user models are encoded only in `FillReply`, so they show the state at the end.
 */
#include "server/call.h"

#include <algorithm>

#include "protocol/change_event.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "server/core.h"
#include "server/game_data.h"
#include "server/storage/digest.h"
#include "server/storage/player_store.h"

namespace Tarnix::Server {

Call::Call(GameData& data, PlayerStore& store, SharedState& shared, int playerId, int64_t now,
           PlayerMemory* memory)
    : _data(data),
      _store(store),
      _shared(shared),
      _playerId(playerId),
      _now(now),
      _memory(memory) {}

PlayerMemory* Call::Memory() {
  if (_memory && !_memory->loaded) {
    // `loaded` is set last, so if either read throws, the next call reads both again.
    _memory->records = _store.Records(_playerId);
    _memory->counters = _store.Counters(_playerId);
    _memory->loaded = true;
  }
  return _memory;
}

void Call::LockShared() {
  if (!_sharedLock.owns_lock()) _sharedLock = std::unique_lock(_shared.mutex);
}

std::mt19937_64& Call::Random() {
  // The caller draws from the generator after this returns, so the lock has to outlive the
  // function; `Commit` lets it go.
  LockShared();
  return _shared.random;
}

std::optional<Bytes> Call::StoredRecord(const std::string& name) {
  if (const auto saved = _saved.records.find(name); saved != _saved.records.end())
    return saved->second;
  // After a reset the older layers still hold the player's former state, so the search must end
  // here; only what was saved since the reset counts.
  if (_saved.reset) return std::nullopt;
  if (const PlayerMemory* memory = Memory()) {
    const auto known = memory->records.find(name);
    if (known == memory->records.end()) return std::nullopt;
    return known->second;
  }
  return _store.Record(_playerId, name);
}

int64_t Call::StoredCounter(const std::string& name) {
  if (const auto saved = _saved.counters.find(name); saved != _saved.counters.end())
    return saved->second;
  if (_saved.reset) return 0;
  if (const PlayerMemory* memory = Memory()) {
    const auto known = memory->counters.find(name);
    return known == memory->counters.end() ? 0 : known->second;
  }
  return _store.Counter(_playerId, name);
}

int64_t Call::StoredSharedCounter(const std::string& name) {
  if (const auto saved = _saved.sharedCounters.find(name); saved != _saved.sharedCounters.end())
    return saved->second;
  return _store.Counter(PlayerStore::kSharedPlayerId, name);
}

const ProtobufMessage& Call::GetModel(const GameModelInfo& model) {
  return _data.Model(model);
}

// Asking is an edit: for a player without a stored user info, this makes one, and the next `Save`
// keeps it.
UserInfoMessage& Call::User() {
  return *Edit(kUserInfo).baseUserInfoMessage;
}

bool Call::IsTestingUser() {
  return User().isTestingUser;
}

int64_t& Call::Counter(const std::string& name) {
  if (!_counters.contains(name)) {
    // Both halves start equal, so `Save` skips the counter unless the caller changes it through
    // the reference. That reference survives later insertions into the map, but not `Revert` or
    // `ResetPlayer`.
    const int64_t stored = StoredCounter(name);
    _counters[name] = {stored, stored};
  }
  return _counters[name].value;
}

void Call::SetRequestEvents(std::span<const Ref<ProtobufMessage>> events) {
  _events = events;
  int64_t& latest = Counter("LatestEventTime");
  // Copied before the loop moves the counter on. With 100 stored and acceptable events at 150 and
  // 120, `EarlierEventTime` gives 100 while the counter ends at 150, for the next request.
  _earlierEventTime = latest;
  for (const auto& event : events) {
    const auto* changeEvent = dynamic_cast<const IChangeEvent*>(event.Get());
    if (!changeEvent || IsTimedClaim(*event)) continue;
    const int64_t time = changeEvent->GetChangeEventMessage()->time;
    if (time <= _now + kClockTolerance) latest = std::max(latest, time);
  }
}

int64_t& Call::SharedCounter(const std::string& name) {
  // Locked before the read, or two calls could start from the same number and one would overwrite
  // the other's change.
  LockShared();
  if (!_sharedCounters.contains(name)) {
    const int64_t stored = StoredSharedCounter(name);
    _sharedCounters[name] = {stored, stored};
  }
  return _sharedCounters[name].value;
}

ProtobufMessage* Call::FindRecord(const std::string& name, const MessageType& type) {
  if (!_records.contains(name)) {
    std::optional<Bytes> stored = StoredRecord(name);
    if (!stored) return nullptr;
    const Ref<ProtobufMessage> record = type.make();
    record->Deserialize(*stored);
    _records[name] = {record, std::move(stored)};
  }
  ProtobufMessage& record = *_records[name].value;
  // This check is what makes the `static_cast` in `Record` and `Edit` valid. Types are compared by
  // address.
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
  // Entered before `setUp` runs, so that a set-up that asks for this same model finds it instead
  // of making it again without end.
  _records[key].value = fresh;
  model.setUp(*this, *fresh);
  return *fresh;
}

// References got earlier from `Edit`, `Record` or `Counter` dangle after this. Shared counters
// stay, as they aren't this player's alone.
void Call::ResetPlayer() {
  // Like what is saved, this stands even if the handler then says no.
  _saved.reset = true;
  _saved.records.clear();
  _saved.counters.clear();
  _records.clear();
  _counters.clear();
}

void Call::Save() {
  // What is loaded stays, as what is now kept.
  for (auto& [name, record] : _records) {
    Bytes bytes = record.value->Serialize();
    // A record made in this call has no stored bytes, which equals no encoding, not even an empty
    // one, so it is always kept.
    if (bytes == record.stored) continue;
    _saved.records[name] = bytes;
    record.stored = std::move(bytes);
  }
  for (auto& [name, counter] : _counters) {
    // A counter loaded as 5 and raised to 8 puts 8 in both places. A second `Save` then skips it,
    // and after a `Revert` the next read finds 8 in `_saved`.
    if (counter.value != counter.stored) _saved.counters[name] = counter.stored = counter.value;
  }
  for (auto& [name, counter] : _sharedCounters) {
    if (counter.value != counter.stored)
      _saved.sharedCounters[name] = counter.stored = counter.value;
  }
}

void Call::Commit() {
  StoredChanges changes = std::exchange(_saved, {});
  _store.Write(_playerId, changes);
  // Memory not yet loaded needs no update: its first read will find these changes in the store.
  if (_memory && _memory->loaded) {
    // Cleared before the changes go in, since those were saved after the reset and must survive
    // it.
    if (changes.reset) {
      _memory->records.clear();
      _memory->counters.clear();
    }
    for (auto& [name, bytes] : changes.records) _memory->records[name] = std::move(bytes);
    for (const auto& [name, value] : changes.counters) _memory->counters[name] = value;
  }
  // Released only after the write, because the next call to take the lock reads shared counters
  // from the store.
  if (_sharedLock.owns_lock()) _sharedLock.unlock();
}

uint32_t Call::ChangeEventVersion() {
  if (_saved.changeEventVersion) return *_saved.changeEventVersion;
  return _store.ChangeEventVersion(_playerId);
}

void Call::SetChangeEventVersion(uint32_t version) {
  _saved.changeEventVersion = version;
}

void Call::Revert() {
  _records.clear();
  _counters.clear();
  _sharedCounters.clear();
  _reply = {};
}

void Call::Send(const UserModelInfo& model) {
  // Only the pointer is noted, so sending a model twice costs nothing and edits made afterwards
  // still reach the client.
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
  // Encoded at once, unlike a user model: later changes to the message don't show, and a second
  // send under the same key replaces the first.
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
  // Only noted here, for `TakeDeviceMove`; a later request replaces an earlier one.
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
  // This overload fills `_reply.models` and leaves the set being walked alone.
  for (const UserModelInfo* model : _reply.userModels) Send(model->key, EditModel(*model));

  for (auto& [key, bytes] : _reply.models) {
    response.modelKeys.push_back(key);
    response.modelValues.push_back(std::move(bytes));
  }
  response.callResult->returnMessage = _reply.result;
  response.callResult->clearLocalData = _reply.clearLocalData;
  response.callResult->serverTime = static_cast<int32_t>(_now);
  // The encoded models have been moved out, so the reply starts empty again.
  _reply = {};
}

}  // namespace Tarnix::Server

/*
 * Tracks which collectibles the player holds in each room, and how many copies. The map wraps each
 * server record in a collection object, and increments and level changes are written into that
 * record. A room without a record is answered by a temporary default collection, until the first
 * accepted increment creates a real record for it. A separate kind of collection stores ownership
 * as a bit mask, one bit per collectible id, and so knows only owned or not owned.
 */
#include "game_data/collections/user_room_collection.h"

#include <algorithm>
#include <bit>

#include "base/numbers.h"
#include "base/static.h"
#include "game_data/collections/collection_level.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Game::Collectibles {

int LevelBasedUserRoomCollection::RoomId() const {
  return _message->roomId;
}

int LevelBasedUserRoomCollection::CurrentLevel() const {
  return _message->currentLevel;
}

int LevelBasedUserRoomCollection::NumCollectiblesOwned() const {
  if (!_message->collectibleCounts) return 0;
  // The server's counts, added up wide: the total stays in an int.
  int64_t total = 0;
  // Adds up copies, not different collectibles: 3 copies of one id and 2 of another give 5.
  for (const auto& [collectibleId, count] : _message->collectibleCounts->data) total += count;
  return SaturateToInt(total);
}

int LevelBasedUserRoomCollection::GetCollectibleIdOwnedCount(int collectibleId) const {
  if (!_message->collectibleCounts) return 0;
  return _message->collectibleCounts->data.GetOr(collectibleId, 0);
}

bool LevelBasedUserRoomCollection::IncrementCollectibleIdOwnedCount(int collectibleId) {
  // Without counts there is nowhere to store the copy. UpdateToNewLevel supplies them.
  if (!_message->collectibleCounts) return false;
  int& count = _message->collectibleCounts->data[collectibleId];
  // The sum is formed in 64 bits, so a count already at the int maximum stays there instead of
  // overflowing.
  count = SaturateToInt(int64_t{count} + 1);
  return true;
}

void LevelBasedUserRoomCollection::UpdateToNewLevel(
    int level, const OrderedMap<int, int>& initialCollectibleIdCounts) {
  // Level and counts change together, because the counts belong to the current level. Copies from
  // the level before are dropped, and only the initial ones passed in remain.
  _message->currentLevel = level;
  // A record that came without counts gets them here, so that the new level can be collected.
  _message->collectibleCounts = New<IntToIntDictionaryMessage>(initialCollectibleIdCounts);
}

DefaultUserRoomCollection::DefaultUserRoomCollection(int roomId, int lowestCollectionLevel,
                                                     const std::vector<int>& initialCollectibleIds)
    : _roomId(roomId), _currentLevel(lowestCollectionLevel) {
  for (const int id : initialCollectibleIds) _initialIds.Add(id);
}

// The upper id is held within 0 to 32 because the mask has 32 bits: 40 becomes 32, and with 0
// every increment is refused.
BitMaskBasedUserRoomCollection::BitMaskBasedUserRoomCollection(
    Ref<UserRoomCollectionMessage> message, int maxCollectibleId, int initialCollectibleIdMask)
    : _message(std::move(message)), _maxCollectibleId(std::clamp(maxCollectibleId, 0, 32)) {
  // Adds the initial collectibles to the record itself and keeps what is already owned: mask 5
  // with initial mask 2 becomes 7, which is ids 1, 2 and 3.
  _message->ownedCollectionMask |= initialCollectibleIdMask;
}

int BitMaskBasedUserRoomCollection::RoomId() const {
  return _message->roomId;
}

int BitMaskBasedUserRoomCollection::CurrentLevel() const {
  return _message->currentLevel;
}

int BitMaskBasedUserRoomCollection::NumCollectiblesOwned() const {
  // One set bit is one owned collectible: mask 13 has bits 0, 2 and 3 set, so ids 1, 3 and 4 are
  // owned and the result is 3. The cast is needed because popcount takes unsigned types only.
  return std::popcount(static_cast<uint32_t>(_message->ownedCollectionMask));
}

int BitMaskBasedUserRoomCollection::GetCollectibleIdOwnedCount(int collectibleId) const {
  // The mask has a bit for each of ids 1 to 32: any other id is owned by no bit, where a masked
  // shift read it as the id 32 away.
  if (collectibleId < 1 || collectibleId > 32) return 0;
  // Id 1 is the lowest bit and id 32 the highest, which is the sign bit of the stored int; hence
  // the unsigned arithmetic.
  const uint32_t bit = 1u << (collectibleId - 1);
  return (static_cast<uint32_t>(_message->ownedCollectionMask) & bit) ? 1 : 0;
}

bool BitMaskBasedUserRoomCollection::IncrementCollectibleIdOwnedCount(int collectibleId) {
  if (collectibleId < 1 || collectibleId > _maxCollectibleId) return false;
  // A bit can't hold a second copy, so an id that is already owned is refused. The level-based
  // collection counts on instead.
  if (GetCollectibleIdOwnedCount(collectibleId) > 0) return false;
  const uint32_t mask =
      static_cast<uint32_t>(_message->ownedCollectionMask) | (1u << (collectibleId - 1));
  _message->ownedCollectionMask = static_cast<int32_t>(mask);
  return true;
}

UserRoomCollectionMap::UserRoomCollectionMap(int lowestCollectionLevel, int maxCollectibleId,
                                             std::vector<int> initialCollectibleIds)
    : _initialCollectibleIds(std::move(initialCollectibleIds)),
      _maxCollectibleId(maxCollectibleId),
      _lowestCollectionLevel(lowestCollectionLevel) {}

UserRoomCollectionMap::UserRoomCollectionMap(Ref<UserRoomCollectionListMessage> data,
                                             int lowestCollectionLevel, int maxCollectibleId,
                                             std::vector<int> initialCollectibleIds)
    : UserRoomCollectionMap(lowestCollectionLevel, maxCollectibleId,
                            std::move(initialCollectibleIds)) {
  // The list is kept as the model's data and also turned into collections, as records for new
  // rooms are later appended to Data().
  SetData(data);
  HandleDataUpdated(data);
}

void UserRoomCollectionMap::HandleDataUpdated(const Ref<UserRoomCollectionListMessage>& data) {
  // Rooms that were added by an increment go too, unless the new list contains them.
  _roomCollectionMap.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    // If two records name the same room, the later one wins.
    _roomCollectionMap[record->roomId] = New<LevelBasedUserRoomCollection>(record);
  }
}

Ref<IUserRoomCollection> UserRoomCollectionMap::LoadByRoomId(int roomId) const {
  if (const auto* stored = _roomCollectionMap.Find(roomId)) return *stored;
  // A new object at each call that isn't stored in the map, so a change made to it would be lost.
  // That is why IncrementCollectibleIdOwnedCount creates a real record first.
  return New<DefaultUserRoomCollection>(roomId, _lowestCollectionLevel, _initialCollectibleIds);
}

std::vector<Ref<IUserRoomCollection>> UserRoomCollectionMap::UserRoomCollections() const {
  std::vector<Ref<IUserRoomCollection>> collections;
  // Covers only rooms with a record; the defaults from LoadByRoomId don't appear here.
  for (const auto& [roomId, collection] : _roomCollectionMap) collections.push_back(collection);
  return collections;
}

int UserRoomCollectionMap::GetCurrentLevel(int roomId) const {
  return LoadByRoomId(roomId)->CurrentLevel();
}

int UserRoomCollectionMap::GetCollectibleIdOwnedCount(int roomId, int collectibleId) const {
  return LoadByRoomId(roomId)->GetCollectibleIdOwnedCount(collectibleId);
}

int UserRoomCollectionMap::GetCollectiblesOwnedCount(int roomId) const {
  return LoadByRoomId(roomId)->NumCollectiblesOwned();
}

// Gives every initial id the same number of copies. Callers pass the level's required count, so
// the initial collectibles start out fully collected: with 3 required, each starts at 3.
OrderedMap<int, int> UserRoomCollectionMap::InitialCounts(int copies) const {
  OrderedMap<int, int> counts;
  for (const int id : _initialCollectibleIds) counts[id] = copies;
  return counts;
}

bool UserRoomCollectionMap::IncrementCollectibleIdOwnedCount(
    int roomId, int level, int collectibleId, const ICollectionLevel& lowestCollectionLevel) {
  if (!_roomCollectionMap.Contains(roomId)) {
    // A room's first record starts at the lowest level, so a copy for any other level is refused
    // before anything is created. For a room that has a record, `level` isn't consulted.
    if (level != lowestCollectionLevel.Level()) return false;
    const auto record = New<UserRoomCollectionMessage>();
    record->roomId = roomId;
    record->currentLevel = lowestCollectionLevel.Level();
    record->collectibleCounts =
        New<IntToIntDictionaryMessage>(InitialCounts(lowestCollectionLevel.CollectiblesRequired()));
    _roomCollectionMap[roomId] = New<LevelBasedUserRoomCollection>(record);
    // The same record goes into the model's list and into the map's collection, so later
    // increments show in both. Without data, the room lives in the map alone.
    if (Data()) Data()->values.push_back(record);
  }
  // The room is certain to be in the map here: it was there before, or the block above has just
  // added it.
  return _roomCollectionMap.At(roomId)->IncrementCollectibleIdOwnedCount(collectibleId);
}

void UserRoomCollectionMap::UpdateToNewLevel(int roomId, int level, int collectiblesRequired) {
  const auto* stored = _roomCollectionMap.Find(roomId);
  // A room without a record is left alone; it stays at the default until its first increment.
  if (!stored) return;
  (*stored)->UpdateToNewLevel(level, InitialCounts(collectiblesRequired));
}

const std::vector<int>& NullUserCollectionDataProvider::InitialCollectibleIds() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const std::vector<int> none;
  return none;
}

}  // namespace Tarnix::Game::Collectibles

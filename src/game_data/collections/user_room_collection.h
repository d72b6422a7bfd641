#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"

// The player's collection in each room: its stored level and the copies held at that level.
namespace Tarnix::Game::Collectibles {

class ICollectionLevel;

namespace UserRoomCollectionConstants {
inline constexpr int kDefaultLowestCollectionLevel = 1;
inline constexpr int kMaxCollectibleId = 25;
/// The centre of the card, owned from the start.
inline const std::vector<int> kInitialCollectibleIds{13};
}  // namespace UserRoomCollectionConstants

/// One room's collection.
class IUserRoomCollection : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual int CurrentLevel() const = 0;
  /// Copies of every collectible, the initial ones included.
  virtual int NumCollectiblesOwned() const = 0;
  virtual int GetCollectibleIdOwnedCount(int collectibleId) const = 0;
  virtual bool IncrementCollectibleIdOwnedCount(int collectibleId) = 0;
  /// Starts the level over with only the given counts.
  virtual void UpdateToNewLevel(int level,
                                const OrderedMap<int, int>& initialCollectibleIdCounts) = 0;
};

class IUserCollectionDataProvider : public virtual Object {
 public:
  /// The rooms that have a record.
  virtual std::vector<Ref<IUserRoomCollection>> UserRoomCollections() const = 0;
  virtual int MaxCollectibleId() const = 0;
  virtual const std::vector<int>& InitialCollectibleIds() const = 0;
  virtual int GetCurrentLevel(int roomId) const = 0;
  virtual int GetCollectibleIdOwnedCount(int roomId, int collectibleId) const = 0;
  virtual int GetCollectiblesOwnedCount(int roomId) const = 0;
  /// A room without a record gets one, but only at the lowest level. No other check is made here.
  virtual bool IncrementCollectibleIdOwnedCount(int roomId, int level, int collectibleId,
                                                const ICollectionLevel& lowestCollectionLevel) = 0;
  /// Leaves a room without a record alone.
  virtual void UpdateToNewLevel(int roomId, int level, int collectiblesRequired) = 0;
};

/// A stored record, which is the game context's own.
class LevelBasedUserRoomCollection final : public IUserRoomCollection {
 public:
  explicit LevelBasedUserRoomCollection(Ref<UserRoomCollectionMessage> message)
      : _message(std::move(message)) {}

  int RoomId() const override;
  int CurrentLevel() const override;
  int NumCollectiblesOwned() const override;
  int GetCollectibleIdOwnedCount(int collectibleId) const override;
  bool IncrementCollectibleIdOwnedCount(int collectibleId) override;
  void UpdateToNewLevel(int level, const OrderedMap<int, int>& initialCollectibleIdCounts) override;

 private:
  Ref<UserRoomCollectionMessage> _message;
};

/// The answer for a room without a record: the lowest level, one copy of each initial collectible.
class DefaultUserRoomCollection final : public IUserRoomCollection {
 public:
  DefaultUserRoomCollection(int roomId, int lowestCollectionLevel,
                            const std::vector<int>& initialCollectibleIds);

  int RoomId() const override { return _roomId; }
  int CurrentLevel() const override { return _currentLevel; }
  const OrderedSet<int>& InitialCollectibleIds() const { return _initialIds; }
  int NumCollectiblesOwned() const override { return static_cast<int>(_initialIds.size()); }
  int GetCollectibleIdOwnedCount(int collectibleId) const override {
    return _initialIds.Contains(collectibleId) ? 1 : 0;
  }
  bool IncrementCollectibleIdOwnedCount(int) override { return false; }
  void UpdateToNewLevel(int, const OrderedMap<int, int>&) override {}

 private:
  int _roomId;
  int _currentLevel;
  OrderedSet<int> _initialIds;
};

/// A record read as a mask: one copy of each collectible at most, up to 32 of them.
class BitMaskBasedUserRoomCollection final : public IUserRoomCollection {
 public:
  /// Adds the initial collectibles to the record's mask.
  BitMaskBasedUserRoomCollection(Ref<UserRoomCollectionMessage> message, int maxCollectibleId,
                                 int initialCollectibleIdMask);

  int RoomId() const override;
  int CurrentLevel() const override;
  int NumCollectiblesOwned() const override;
  int GetCollectibleIdOwnedCount(int collectibleId) const override;
  bool IncrementCollectibleIdOwnedCount(int collectibleId) override;
  void UpdateToNewLevel(int, const OrderedMap<int, int>&) override {}

 private:
  Ref<UserRoomCollectionMessage> _message;
  int _maxCollectibleId;
};

/// Model "UserRoomCollectibles". Each server update replaces every room's state.
class UserRoomCollectionMap final : public Core::GameContextModel<UserRoomCollectionListMessage>,
                                    public IUserCollectionDataProvider {
 public:
  UserRoomCollectionMap(int lowestCollectionLevel, int maxCollectibleId,
                        std::vector<int> initialCollectibleIds);
  /// A friend's collections, read from their profile.
  UserRoomCollectionMap(Ref<UserRoomCollectionListMessage> data, int lowestCollectionLevel,
                        int maxCollectibleId, std::vector<int> initialCollectibleIds);

  std::vector<Ref<IUserRoomCollection>> UserRoomCollections() const override;
  int MaxCollectibleId() const override { return _maxCollectibleId; }
  const std::vector<int>& InitialCollectibleIds() const override { return _initialCollectibleIds; }
  int GetCurrentLevel(int roomId) const override;
  int GetCollectibleIdOwnedCount(int roomId, int collectibleId) const override;
  int GetCollectiblesOwnedCount(int roomId) const override;
  bool IncrementCollectibleIdOwnedCount(int roomId, int level, int collectibleId,
                                        const ICollectionLevel& lowestCollectionLevel) override;
  void UpdateToNewLevel(int roomId, int level, int collectiblesRequired) override;

  void HandleDataUpdated(const Ref<UserRoomCollectionListMessage>& data) override;

 private:
  Ref<IUserRoomCollection> LoadByRoomId(int roomId) const;
  OrderedMap<int, int> InitialCounts(int copies) const;

  std::vector<int> _initialCollectibleIds;
  int _maxCollectibleId;
  int _lowestCollectionLevel;
  OrderedMap<int, Ref<LevelBasedUserRoomCollection>> _roomCollectionMap;
};

class NullUserCollectionDataProvider final : public IUserCollectionDataProvider {
 public:
  std::vector<Ref<IUserRoomCollection>> UserRoomCollections() const override { return {}; }
  int MaxCollectibleId() const override { return 0; }
  const std::vector<int>& InitialCollectibleIds() const override;
  int GetCurrentLevel(int) const override { return 0; }
  int GetCollectibleIdOwnedCount(int, int) const override { return 0; }
  int GetCollectiblesOwnedCount(int) const override { return 0; }
  bool IncrementCollectibleIdOwnedCount(int, int, int, const ICollectionLevel&) override {
    return false;
  }
  void UpdateToNewLevel(int, int, int) override {}
};

}  // namespace Tarnix::Game::Collectibles

#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

namespace Tarnix::Game::Pathfinding {

/// The round being played: its pathfinding room, and the characters, targets and their card tiles
/// that its bingo tiles created, by card index and tile index. Lists keep the order of
/// registration, which is ascending tile index of the dealt card.
class PathfindingRegistry {
 public:
  static Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&>& CharacterTileRegistered();
  static Core::QzEvent<const Ref<IPathfindingCardTargetTile>&>& TargetTileRegistered();

  static void RegisterRoom(Ref<IPathfindingRoom> room);
  static Ref<IPathfindingRoom> GetCurrentPathfindingRoom();
  /// Empties every map; the room becomes the null room. Subscriptions stay.
  static void ClearRegisteredData();

  static void RegisterCardTile(const Ref<IPathfindingCardTile>& tile);
  static void UnregisterCardTile(const Ref<IPathfindingCardTile>& tile);
  static Ref<IPathfindingCardTile> GetCardTile(int cardIndex, int tileIndex);
  static bool HasCardTile(int cardIndex, int tileIndex);

  /// A character is kept under the tile where it started, wherever it stands now.
  static void RegisterCharacterTile(const Ref<IPathfindingCardCharacterTile>& character,
                                    int startingTileIndex);
  static void RegisterCharacterTilePosition(const Ref<IPathfindingCardCharacterTile>& character,
                                            int tileIndex);
  static void UnregisterCharacterTile(const Ref<IPathfindingCardCharacterTile>& character);
  static bool HasCharacterTile(int cardIndex, int tileIndex);
  static Ref<IPathfindingCardCharacterTile> GetCharacterTile(int cardIndex, int tileIndex);
  static std::vector<Ref<IPathfindingCardCharacterTile>> GetCharacterTiles(int cardIndex);

  static void RegisterTargetTile(const Ref<IPathfindingCardTargetTile>& target);
  static void UnregisterTargetTile(const Ref<IPathfindingCardTargetTile>& target);
  static bool HasTargetTile(int cardIndex, int tileIndex);
  static Ref<IPathfindingCardTargetTile> GetTargetTile(int cardIndex, int tileIndex);
  static std::vector<Ref<IPathfindingCardTargetTile>> GetTargetTiles(int cardIndex);

  /// "card,tile".
  static std::string GetKeyForTile(const IPathfindingCardTile& tile);

 private:
  template <class T>
  using PerCard = OrderedMap<int, OrderedMap<int, Ref<T>>>;
  /// The round's room, the null room until one is registered and after a clear.
  struct CurrentRoom {
    Ref<IPathfindingRoom> room = NullPathfindingRoom::Instance();
  };

  static inline Static<Core::QzEvent<const Ref<IPathfindingCardCharacterTile>&>>
      _characterTileRegistered;
  static inline Static<Core::QzEvent<const Ref<IPathfindingCardTargetTile>&>> _targetTileRegistered;
  /// The card tiles of the registered characters and targets, by `GetKeyForTile`.
  static inline Static<OrderedMap<std::string, Ref<IPathfindingCardTile>>> _pathfindingCardTileMap;
  /// By card index, then tile index, in the order registered.
  static inline Static<PerCard<IPathfindingCardTargetTile>> _targetTiles;
  /// By card index, then the tile where each started.
  static inline Static<PerCard<IPathfindingCardCharacterTile>> _characterTiles;
  static inline Static<CurrentRoom> _currentRoom;
};

/// Whether a bingo room plays the pathfinding game type, and its pathfinding room.
class IPathfindingManager : public virtual Object {
 public:
  virtual Ref<IPathfindingRoom> LoadPathfindingRoomByRoomId(int roomId) const = 0;
  virtual bool HasPathfindingRoomData(int roomId) const = 0;
};

class PathfindingManager final : public IPathfindingManager {
 public:
  explicit PathfindingManager(Ref<IPathfindingRoomList> roomDataList)
      : _roomDataList(std::move(roomDataList)) {}
  Ref<IPathfindingRoom> LoadPathfindingRoomByRoomId(int roomId) const override {
    return _roomDataList->LoadByRoomId(roomId);
  }
  bool HasPathfindingRoomData(int roomId) const override {
    return _roomDataList->HasPathfindingRoomData(roomId);
  }

 private:
  Ref<IPathfindingRoomList> _roomDataList;
};

/// Holds the installed manager, which the model loader sets before any round can start.
class PathfindingManagerFactory {
 public:
  static void SetManager(Ref<IPathfindingManager> manager);
  /// Throws when none is set.
  static Ref<IPathfindingManager> GetManager();
  static bool HasManager();

 private:
  static inline Static<Ref<IPathfindingManager>> _pathfindingManager;
};

}  // namespace Tarnix::Game::Pathfinding

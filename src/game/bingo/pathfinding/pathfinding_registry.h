#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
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

namespace PathfindingManagerFactory {
void SetManager(Ref<IPathfindingManager> manager);
/// Throws when none is set.
Ref<IPathfindingManager> GetManager();
bool HasManager();
}  // namespace PathfindingManagerFactory

}  // namespace Tarnix::Game::Pathfinding

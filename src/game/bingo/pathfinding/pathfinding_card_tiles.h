/*
 * Holds the tile state that a layout's characters and targets share by composition: both wrap an
 * `IPathfindingCardTile` instead of deriving from it. Identity and placement come from the
 * messages or from `Init`, while counts, flags and paths change during play. A character reports
 * its arrival to a target, and each marks its own wrapped tile inactive when its condition is met.
 */
#pragma once

#include "base/ordered_map.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

namespace Tarnix {
// The messages are taken by reference here, so naming them is enough and the generated header
// stays in the source file.
class PathfindingCardTileMessage;
class PathfindingCardTargetTileMessage;
class PathfindingCardCharacterTileMessage;
}  // namespace Tarnix

// The tiles of a layout that carry a character or a target. They belong to the room's layouts and
// are reused from round to round: `Dispose` at the end of a round resets what the round changed.
namespace Tarnix::Game::Pathfinding {

class PathfindingCardTile final : public IPathfindingCardTile {
 public:
  PathfindingCardTile(int cardIndex, const PathfindingCardTileMessage& message);
  int CardIndex() const override { return _cardIndex; }
  int TileIndex() const override { return _tileIndex; }
  // Holds a value even when the message's name is empty, so a caller can't tell an unnamed tile by
  // a missing optional.
  std::optional<std::string> PrefabName() const override { return _prefabName; }
  bool IsHidden() const override { return _isHidden; }
  bool IsInactive() const override { return _isInactive; }
  void SetIsInactive(bool inactive) override { _isInactive = inactive; }
  void Dispose() override { _isInactive = false; }

 private:
  int _cardIndex;
  int _tileIndex;
  bool _isHidden;
  std::string _prefabName;
  bool _isInactive = false;
};

// The wrapped tile must not be null: arrivals and `Dispose` use it unchecked.
class PathfindingCardTargetTile final : public IPathfindingCardTargetTile {
 public:
  PathfindingCardTargetTile(int cardIndex, const PathfindingCardTargetTileMessage& message);
  PathfindingCardTargetTile(int targetTileId, int capacity, Ref<IPathfindingCardTile> tile) {
    Init(targetTileId, capacity, std::move(tile));
  }
  void Init(int targetTileId, int capacity, Ref<IPathfindingCardTile> tile);

  int TargetTileId() const override { return _targetTileId; }
  int CurrentCapacity() const override { return _currentCapacity; }
  int Capacity() const override { return _capacity; }
  Ref<IPathfindingCardTile> PathfindingCardTile() const override { return _tile; }
  /// A capacity of 0 or below is never reached.
  void HandleCharacterArrived(const Ref<IPathfindingCardCharacterTile>& character) override;
  // Puts back the count alone. A tile already made inactive stays so until `Dispose`.
  void ResetCapacity() { _currentCapacity = 0; }
  void Dispose() override;

 private:
  int _targetTileId = 0;
  int _capacity = 0;
  // Goes on rising past `_capacity` if more characters arrive.
  int _currentCapacity = 0;
  Ref<IPathfindingCardTile> _tile;
};

class PathfindingCardCharacterTile final : public IPathfindingCardCharacterTile {
 public:
  PathfindingCardCharacterTile(int cardIndex, const PathfindingCardCharacterTileMessage& message);
  PathfindingCardCharacterTile(int characterTileId, Ref<IPathfindingCardTile> tile) {
    Init(characterTileId, std::move(tile));
  }
  /// Makes a new controller for the tile, and puts the character back on it.
  void Init(int characterTileId, Ref<IPathfindingCardTile> tile);

  int CharacterTileId() const override { return _characterTileId; }
  Ref<IPathfindingCardTile> PathfindingCardTile() const override { return _tile; }
  int CurrentTileIndex() const override { return _currentTileIndex; }
  // Grows with each queued walk, so it spans several walks until `ResetPosition` clears it.
  const Cells& PathTaken() const override { return _pathTaken; }
  Ref<IPathfindingCharacterController> CharacterController() const override { return _controller; }
  void QueuePath(const Bingo::IBingoTileData& stopTile, const PathfindingCharacterPath& path,
                 int startIndex, int endIndex) override;
  // Takes a target's id, not the index of the tile it stands on.
  bool HasReachedTile(int targetTileId) const override {
    return _targetTilesReached.Contains(targetTileId);
  }
  void HandleArrivedToTarget(const Ref<IPathfindingCardTargetTile>& target);
  void ResetPosition();
  void Dispose() override;

 private:
  int _characterTileId = 0;
  Ref<IPathfindingCardTile> _tile;
  // Where the last queued walk stops; the home tile remains in `_tile`.
  int _currentTileIndex = 0;
  Cells _pathTaken;
  Ref<IPathfindingCharacterController> _controller;
  // Target ids, so reaching the same target twice leaves one entry.
  OrderedSet<int> _targetTilesReached;
};

}  // namespace Tarnix::Game::Pathfinding

/*
 * Keeps the round's state of characters and targets as walks are queued. `QueuePath` hands the
 * walk to the character's controller, then records its cells and stop tile at once, without
 * waiting for the walk to be played. If the stop tile holds a target, the arrival is counted
 * there, the room decides whether the character may go on, and the victory pose is queued. The
 * state here therefore runs ahead of what the controller has carried out.
 */
#include "game/bingo/pathfinding/pathfinding_card_tiles.h"

#include "game/bingo/cards/bingo_tile.h"
#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game/bingo/pathfinding/pathfinding_character_path.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "protocol/messages/features/pathfinding.gen.h"

namespace Tarnix::Game::Pathfinding {

PathfindingCardTile::PathfindingCardTile(int cardIndex, const PathfindingCardTileMessage& message)
    : _cardIndex(cardIndex),
      _tileIndex(message.tileIndex),
      _isHidden(message.isHidden),
      _prefabName(message.prefabName) {}

PathfindingCardTargetTile::PathfindingCardTargetTile(
    int cardIndex, const PathfindingCardTargetTileMessage& message) {
  // The type is qualified because the method `PathfindingCardTile` hides its name inside this
  // class. The message must carry its nested tile message, which is dereferenced here.
  Init(message.targetTileId, message.capacity,
       New<Pathfinding::PathfindingCardTile>(cardIndex, *message.pathfindingCardTileMessage));
}

void PathfindingCardTargetTile::Init(int targetTileId, int capacity,
                                     Ref<IPathfindingCardTile> tile) {
  _targetTileId = targetTileId;
  _capacity = capacity;
  _tile = std::move(tile);
  _currentCapacity = 0;
}

void PathfindingCardTargetTile::HandleCharacterArrived(
    const Ref<IPathfindingCardCharacterTile>& character) {
  ++_currentCapacity;
  // With a capacity of 2 the first arrival leaves the tile active and the second makes it
  // inactive. The event follows, so listeners see the new count and flag.
  if (_currentCapacity == _capacity) _tile->SetIsInactive(true);
  CharacterArrivedToTarget(character);
}

void PathfindingCardTargetTile::Dispose() {
  _currentCapacity = 0;
  _tile->Dispose();
}

PathfindingCardCharacterTile::PathfindingCardCharacterTile(
    int cardIndex, const PathfindingCardCharacterTileMessage& message) {
  Init(message.characterTileId,
       New<Pathfinding::PathfindingCardTile>(cardIndex, *message.pathfindingCardTileMessage));
}

void PathfindingCardCharacterTile::Init(int characterTileId, Ref<IPathfindingCardTile> tile) {
  _characterTileId = characterTileId;
  _tile = std::move(tile);
  // Reads the tile's indexes, so `_tile` must be set first.
  _controller = New<PathfindingCharacterController>(_tile->CardIndex(), _tile->TileIndex());
  ResetPosition();
}

// Leaves the controller's queue and the tile's inactive flag alone; `Dispose` deals with those.
void PathfindingCardCharacterTile::ResetPosition() {
  _currentTileIndex = _tile->TileIndex();
  _pathTaken.clear();
  _targetTilesReached.Clear();
}

void PathfindingCardCharacterTile::QueuePath(const Bingo::IBingoTileData& stopTile,
                                             const PathfindingCharacterPath& path, int startIndex,
                                             int endIndex) {
  // Queued before the arrival is handled, because the victory pose is placed in front of the
  // walk's closing command.
  _controller->QueuePath(path, startIndex, endIndex);
  // The same cells, in the same order, as the controller walks, whichever way the walk goes.
  for (const Core::IntVector2 cell : path.GetWalk(startIndex, endIndex)) {
    _pathTaken.push_back(cell);
  }
  _currentTileIndex = stopTile.Index();
  const int cardIndex = _tile->CardIndex();
  if (PathfindingRegistry::HasTargetTile(cardIndex, _currentTileIndex)) {
    HandleArrivedToTarget(PathfindingRegistry::GetTargetTile(cardIndex, _currentTileIndex));
  }
}

void PathfindingCardCharacterTile::HandleArrivedToTarget(
    const Ref<IPathfindingCardTargetTile>& target) {
  _targetTilesReached.Add(target->TargetTileId());
  target->HandleCharacterArrived(this);
  // Asked after the target has counted the arrival, so the room's answer can take it into account.
  if (!PathfindingRegistry::GetCurrentPathfindingRoom()->CanCharacterContinueMoving()) {
    _tile->SetIsInactive(true);
  }
  _controller->QueueArrivedToTargetAnimation();
  // Raised at queueing time, whereas the controller's event of the same name waits for the pose to
  // complete.
  CharacterArrivedToTarget(this, target);
}

void PathfindingCardCharacterTile::Dispose() {
  ResetPosition();
  _tile->Dispose();
  _controller->Dispose();
}

}  // namespace Tarnix::Game::Pathfinding

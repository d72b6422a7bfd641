/*
 * Gives each null class its shared instance and tells real cards and rooms from the null ones. A
 * null object answers a request for another object with that interface's null object, so a chain
 * of look-ups can go on without null checks, and each step passes the trace hook.
 */
#include "game/bingo/pathfinding/pathfinding_interfaces.h"

#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Pathfinding {

using Bingo::BingoNullInstanceHelper;

Ref<IPathfindingRoomAssetData> NullPathfindingRoomAssetData::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingRoomAssetData>::Instance();
}
Ref<IPathfindingCardTile> NullPathfindingCardTile::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingCardTile>::Instance();
}
Ref<IPathfindingCardTargetTile> NullPathfindingCardTargetTile::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingCardTargetTile>::Instance();
}
// A chained `PathfindingCardTile()->TileIndex()` thus gives 0, which does not by itself show that
// the look-up failed.
Ref<IPathfindingCardTile> NullPathfindingCardTargetTile::PathfindingCardTile() const {
  Core::QzDebug::LogMethod();
  return NullPathfindingCardTile::Instance();
}
Ref<IPathfindingCardCharacterTile> NullPathfindingCardCharacterTile::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingCardCharacterTile>::Instance();
}
Ref<IPathfindingCardTile> NullPathfindingCardCharacterTile::PathfindingCardTile() const {
  Core::QzDebug::LogMethod();
  return NullPathfindingCardTile::Instance();
}
// Defined here because the header only declares the controller's interface ahead.
Ref<IPathfindingCharacterController> NullPathfindingCardCharacterTile::CharacterController() const {
  Core::QzDebug::LogMethod();
  return NullPathfindingCharacterController::Instance();
}
Ref<IPathfindingCard> NullPathfindingCard::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingCard>::Instance();
}
Ref<IPathfindingRoom> NullPathfindingRoom::Instance() {
  Core::QzDebug::LogMethod();
  return BingoNullInstanceHelper<NullPathfindingRoom>::Instance();
}

// Compared by instance, since the null card's index of 0 is also the first card's. A null
// reference stops before `Instance()` and leaves no trace; any other card passes the trace hook
// once per check.
bool IPathfindingCardExtensions::IsValid(const Ref<IPathfindingCard>& card) {
  return card && card != NullPathfindingCard::Instance();
}
bool IPathfindingRoomExtensions::IsValid(const Ref<IPathfindingRoom>& room) {
  return room && room != NullPathfindingRoom::Instance();
}

}  // namespace Tarnix::Game::Pathfinding

#include "game/bingo/pathfinding/pathfinding_interfaces.h"

#include "game/bingo/pathfinding/pathfinding_character_controller.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Pathfinding {

using Bingo::BingoNullInstanceHelper;

Ref<IPathfindingRoomAssetData> NullPathfindingRoomAssetData::Instance() {
  return BingoNullInstanceHelper<NullPathfindingRoomAssetData>::Instance();
}
Ref<IPathfindingCardTile> NullPathfindingCardTile::Instance() {
  return BingoNullInstanceHelper<NullPathfindingCardTile>::Instance();
}
Ref<IPathfindingCardTargetTile> NullPathfindingCardTargetTile::Instance() {
  return BingoNullInstanceHelper<NullPathfindingCardTargetTile>::Instance();
}
Ref<IPathfindingCardTile> NullPathfindingCardTargetTile::PathfindingCardTile() const {
  return NullPathfindingCardTile::Instance();
}
Ref<IPathfindingCardCharacterTile> NullPathfindingCardCharacterTile::Instance() {
  return BingoNullInstanceHelper<NullPathfindingCardCharacterTile>::Instance();
}
Ref<IPathfindingCardTile> NullPathfindingCardCharacterTile::PathfindingCardTile() const {
  return NullPathfindingCardTile::Instance();
}
Ref<IPathfindingCharacterController> NullPathfindingCardCharacterTile::CharacterController() const {
  return NullPathfindingCharacterController::Instance();
}
Ref<IPathfindingCard> NullPathfindingCard::Instance() {
  return BingoNullInstanceHelper<NullPathfindingCard>::Instance();
}
Ref<IPathfindingRoom> NullPathfindingRoom::Instance() {
  return BingoNullInstanceHelper<NullPathfindingRoom>::Instance();
}

bool IPathfindingCardExtensions::IsValid(const Ref<IPathfindingCard>& card) {
  return card && card != NullPathfindingCard::Instance();
}
bool IPathfindingRoomExtensions::IsValid(const Ref<IPathfindingRoom>& room) {
  return room && room != NullPathfindingRoom::Instance();
}

}  // namespace Tarnix::Game::Pathfinding

#include "game/bingo/pathfinding/pathfinding_card_generator.h"

#include "base/log.h"
#include "base/numbers.h"
#include "core/math/matrix_array_utils.h"
#include "game/bingo/pathfinding/pathfinding_card_tiles.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room_list.h"

namespace Tarnix::Game::Pathfinding {

namespace {

/// The round's index of a variation of the server's card: a card index too great for its
/// variations to count in an int stays at the end of the range.
int IndexOfVariation(int cardIndex, int variationIndex) {
  return SaturateToInt(int64_t{cardIndex} * PathfindingCardGenerator::kNumCardVariations +
                       variationIndex);
}

}  // namespace

void PathfindingCardGenerator::Initialize(Ref<Bingo::IGameTypeProvider> gameTypeProvider,
                                          Ref<IRoomList> roomList) {
  *_gameTypeProvider = std::move(gameTypeProvider);
  *_roomList = std::move(roomList);
}

Ref<IPathfindingCard> PathfindingCardGenerator::MakeCardVariation(const Ref<IPathfindingCard>& card,
                                                                  int roomId, int variationIndex) {
  if (!*_gameTypeProvider || !*_roomList) return NullPathfindingCard::Instance();
  const Ref<IRoom> room = (*_roomList)->LoadById(roomId);
  if (!IRoomExtensions::IsValid(room)) return NullPathfindingCard::Instance();
  const Ref<Bingo::GameType> gameType = (*_gameTypeProvider)->LoadById(room->GameTypeId());
  // A room whose game type is unknown has no card shape to turn.
  if (!gameType) return NullPathfindingCard::Instance();
  // Only a square card turns and mirrors. The shape is the server's: a card of another, whose tiles
  // would refuse every turn, has its layout as it came and no other, and the rooms listed after it
  // still get theirs.
  if (variationIndex > 0 && variationIndex < kNumCardVariations &&
      gameType->CardWidth() != gameType->CardHeight()) {
    if (variationIndex == 1) {
      Log::Error("Room {0}'s cards are {1} x {2}, so its layouts are not turned", roomId,
                 gameType->CardWidth(), gameType->CardHeight());
    }
    return NullPathfindingCard::Instance();
  }
  return New<PathfindingCardVariation>(card, gameType->CardWidth(), gameType->CardHeight(),
                                       variationIndex);
}

int PathfindingCardGenerator::GetTileIndexForCardVariation(int tileIndex, int cardWidth,
                                                           int cardHeight, int variationIndex) {
  if (variationIndex <= 0 || variationIndex >= kNumCardVariations) return tileIndex;
  Core::MatrixArrayUtils::RequireSquare(cardWidth, cardHeight);
  return Core::MatrixArrayUtils::GetIndexForSquareVariation(tileIndex, cardWidth, variationIndex);
}

int PathfindingCardTileVariation::CardIndex() const {
  return IndexOfVariation(_baseTile->CardIndex(), _variationIndex);
}

int PathfindingCardTileVariation::TileIndex() const {
  return PathfindingCardGenerator::GetTileIndexForCardVariation(_baseTile->TileIndex(), _cardWidth,
                                                                _cardHeight, _variationIndex);
}

PathfindingCardVariation::PathfindingCardVariation(Ref<IPathfindingCard> baseCard, int cardWidth,
                                                   int cardHeight, int variationIndex)
    : _baseCard(std::move(baseCard)),
      _variationIndex(variationIndex),
      _cardWidth(cardWidth),
      _cardHeight(cardHeight) {
  const auto tileOf = [&](const Ref<IPathfindingCardTile>& tile) {
    return New<PathfindingCardTileVariation>(tile, _variationIndex, _cardWidth, _cardHeight);
  };
  for (const auto& [index, target] : _baseCard->TargetTiles()) {
    _targetTiles[Map(index)] = New<PathfindingCardTargetTile>(
        target->TargetTileId(), target->Capacity(), tileOf(target->PathfindingCardTile()));
  }
  for (const auto& [index, specialTileId] : _baseCard->SpecialTiles()) {
    _specialTiles[Map(index)] = specialTileId;
  }
  for (const auto& [index, character] : _baseCard->CharacterTiles()) {
    _characterTiles[Map(index)] = New<PathfindingCardCharacterTile>(
        character->CharacterTileId(), tileOf(character->PathfindingCardTile()));
  }
}

int PathfindingCardVariation::CardIndex() const {
  return IndexOfVariation(_baseCard->CardIndex(), _variationIndex);
}

int PathfindingCardVariation::Map(int tileIndex) const {
  return PathfindingCardGenerator::GetTileIndexForCardVariation(tileIndex, _cardWidth, _cardHeight,
                                                                _variationIndex);
}

}  // namespace Tarnix::Game::Pathfinding

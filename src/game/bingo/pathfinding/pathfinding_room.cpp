/*
 * Turns the server's pathfinding messages into rooms and cards that a round can look up by number.
 * A new room list rebuilds the rooms, and a room's constructor builds each layout and at once
 * stores its variations under string keys. A round's position is later split into the same kind of
 * key to fetch its card. Null entries in the messages are skipped, and a lookup that misses yields
 * a null object.
 */
#include "game/bingo/pathfinding/pathfinding_room.h"

#include "base/format.h"
#include "game/bingo/pathfinding/pathfinding_card_generator.h"
#include "game/bingo/pathfinding/pathfinding_card_tiles.h"

namespace Tarnix::Game::Pathfinding {

PathfindingCard::PathfindingCard(const PathfindingCardMessage& message)
    : _cardIndex(message.cardIndex),
      _characterCount(message.winConditionCharacterCount),
      _targetCount(message.winConditionTargetCount) {
  // Tiles are keyed by tile index, so when an index occurs twice in the message the later entry
  // replaces the earlier.
  for (const auto& character : message.characterTiles) {
    if (!character || !character->pathfindingCardTileMessage) continue;
    _characterTiles[character->pathfindingCardTileMessage->tileIndex] =
        New<PathfindingCardCharacterTile>(_cardIndex, *character);
  }
  for (const auto& target : message.targetTiles) {
    if (!target || !target->pathfindingCardTileMessage) continue;
    _targetTiles[target->pathfindingCardTileMessage->tileIndex] =
        New<PathfindingCardTargetTile>(_cardIndex, *target);
  }
  for (const auto& preset : message.presetTiles) {
    if (preset) _specialTiles[preset->tileIndex] = preset->specialTileId;
  }
}

PathfindingRoom::PathfindingRoom(const PathfindingRoomMessage& message)
    : _canContinue(message.canCharacterContinueMove),
      _uniqueBackground(message.useUniqueBackgroundForConnectedTiles),
      _tutorialId(message.tutorialId),
      _introDialogTextKey(message.introDialogTextKey),
      _assetData(message.roomAssetData ? Ref<IPathfindingRoomAssetData>(
                                             New<PathfindingRoomAssetData>(message.roomAssetData))
                                       : NullPathfindingRoomAssetData::Instance()) {
  for (const auto& cardMessage : message.pathfindingCards) {
    if (!cardMessage) continue;
    // The layout serves only as the source of its variations and isn't stored itself: layout 2
    // fills the keys "2,0" to "2,7".
    const Ref<IPathfindingCard> card = New<PathfindingCard>(*cardMessage);
    for (int v = 0; v < PathfindingCardGenerator::kNumCardVariations; ++v) {
      _pathfindingCards[GetKeyForCard(cardMessage->cardIndex, v)] =
          PathfindingCardGenerator::MakeCardVariation(card, message.pathfindingRoomId, v);
    }
  }
}

std::string PathfindingRoom::GetKeyForCard(int cardIndex, int variationIndex) {
  return Format("{0},{1}", cardIndex, variationIndex);
}

Ref<IPathfindingCard> PathfindingRoom::LoadCardByIndex(int cardIndex) const {
  if (cardIndex < 0) return NullPathfindingCard::Instance();
  // Position 19 gives 19 / 8 = 2 and 19 % 8 = 3, hence the key "2,3". A position past the last
  // layout finds no key.
  const int n = PathfindingCardGenerator::kNumCardVariations;
  const auto* card = _pathfindingCards.Find(GetKeyForCard(cardIndex / n, cardIndex % n));
  return card ? *card : NullPathfindingCard::Instance();
}

Ref<IPathfindingRoom> PathfindingRoomDataList::LoadByRoomId(int roomId) const {
  const auto* room = _roomMap.Find(roomId);
  return room ? *room : NullPathfindingRoom::Instance();
}

void PathfindingRoomDataList::HandleDataUpdated(const Ref<PathfindingRoomListMessage>& data) {
  // Clearing comes before the null check, so an update without data empties the list instead of
  // keeping the old rooms.
  _roomMap.Clear();
  if (!data) return;
  for (const auto& room : data->values) {
    if (room) _roomMap[room->pathfindingRoomId] = New<PathfindingRoom>(*room);
  }
}

}  // namespace Tarnix::Game::Pathfinding

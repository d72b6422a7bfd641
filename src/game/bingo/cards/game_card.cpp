/*
 * Turns a dealt card's message into its numbers and its special tiles, keyed by layer and then by
 * position.
 */
#include "game/bingo/cards/game_card.h"

#include "game/bingo/cards/special_tile_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

DealtSpecialTiles MakeSpecialTiles(const GameCardMessage& message) {
  DealtSpecialTiles layers;
  if (message.specialTileDistributionList.empty()) return layers;
  const Ref<ISpecialTileManager> manager = SpecialTileManagerFactory::GetManager();
  for (const auto& distribution : message.specialTileDistributionList) {
    if (!distribution) continue;
    for (const int position : distribution->positions) {
      // A later entry for the same layer and position replaces the earlier one.
      layers[distribution->layer][position] =
          manager->MakeSpecialBingoTile(distribution->specialTileId, distribution->group);
    }
  }
  return layers;
}

}  // namespace

// A null message becomes an empty one, so the other methods can read _message unchecked. It must
// be initialised before _specialTiles, which is made from it.
GameCard::GameCard(Ref<GameCardMessage> message)
    : _message(message ? std::move(message) : New<GameCardMessage>()),
      _specialTiles(MakeSpecialTiles(*_message)) {}

const std::vector<int>& GameCard::Numbers() const {
  return _message->numbers;
}

// The layers are built again on each call, not copied from _specialTiles.
DealtSpecialTiles GameCard::GetSpecialBingoTiles() const {
  return MakeSpecialTiles(*_message);
}

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <vector>

#include "game/bingo/cards/special_tile.h"
#include "protocol/messages/bingo/round/game_data.gen.h"

namespace Tarnix::Game::Bingo {

/// One dealt card.
class GameCard final : public Object {
 public:
  explicit GameCard(Ref<GameCardMessage> message);

  /// Column after column.
  const std::vector<int>& Numbers() const;
  const DealtSpecialTiles& SpecialTiles() const { return _specialTiles; }
  /// A new set of the same.
  DealtSpecialTiles GetSpecialBingoTiles() const;

 private:
  Ref<GameCardMessage> _message;
  DealtSpecialTiles _specialTiles;
};

using GameCards = std::vector<Ref<GameCard>>;

}  // namespace Tarnix::Game::Bingo

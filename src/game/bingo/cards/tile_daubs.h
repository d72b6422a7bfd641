#pragma once

#include <memory>
#include <vector>

#include "base/subscription.h"
#include "game/bingo/cards/bingo_tile.h"

namespace Tarnix::Game::Bingo {

class IBingoCardController;

/// The correct daubs of a card's tiles, to subscribe to. Each tile raises its own daub, once, where
/// it happens; a subscriber here is handed to the tiles themselves, so nothing raises it again.
class TileDaubs {
 public:
  using Handler = Delegate<void(const Ref<IBingoTileData>&)>;

  TileDaubs() = default;
  explicit TileDaubs(std::vector<Ref<IBingoTileData>> tiles) : _tiles(std::move(tiles)) {}

  /// Hears every correct daub from now on, until the subscription goes or `End` is called.
  Subscription Subscribe(Handler handler) const;
  /// The card is done with its tiles: whoever still holds a subscription hears no more daubs.
  void End() { *_open = false; }

 private:
  std::vector<Ref<IBingoTileData>> _tiles;
  std::shared_ptr<bool> _open = std::make_shared<bool>(true);
};

/// The same for cards, or a round's cards together, each daub heard with its card.
class CardDaubs {
 public:
  using Handler = Delegate<void(const Ref<IBingoCardController>&, const Ref<IBingoTileData>&)>;

  CardDaubs() = default;
  CardDaubs(const Ref<IBingoCardController>& card, const std::vector<Ref<IBingoTileData>>& tiles);

  /// Takes in the daubs of another card.
  void Add(const CardDaubs& others);
  Subscription Subscribe(Handler handler) const;
  /// The card is done: its daubs are heard no more, here or wherever they were taken in.
  void End() { *_open = false; }

 private:
  struct Daubed {
    Weak<IBingoCardController> card;  // which holds the tile
    Ref<IBingoTileData> tile;
    std::shared_ptr<bool> open;  // while the card is in play
  };
  std::vector<Daubed> _tiles;
  std::shared_ptr<bool> _open = std::make_shared<bool>(true);
};

}  // namespace Tarnix::Game::Bingo

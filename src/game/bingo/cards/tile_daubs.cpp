/*
 * Hands one handler to many tiles and returns a single subscription that ends them all. The
 * callbacks hold the shared open flag rather than the object they were made from, so ending the
 * daubs silences them even while subscriptions are still held.
 */
#include "game/bingo/cards/tile_daubs.h"

#include <memory>

#include "game/bingo/cards/bingo_card_controller.h"

namespace Tarnix::Game::Bingo {
namespace {

/// One subscription for all of them, which ends them together.
Subscription Together(std::shared_ptr<Subscriptions> all) {
  return Subscription(all, [all] { all->Clear(); });
}

}  // namespace

Subscription TileDaubs::Subscribe(Handler handler) const {
  auto all = std::make_shared<Subscriptions>();
  for (const Ref<IBingoTileData>& tile : _tiles) {
    *all += tile->TileCorrectlyDaubed.Subscribe(
        Closure([open = _open, handler](const Ref<IBingoTileData>& daubed) {
          if (*open) handler(daubed);
        }));
  }
  return Together(std::move(all));
}

CardDaubs::CardDaubs(const Ref<IBingoCardController>& card,
                     const std::vector<Ref<IBingoTileData>>& tiles) {
  for (const Ref<IBingoTileData>& tile : tiles) _tiles.push_back({card, tile, _open});
}

void CardDaubs::Add(const CardDaubs& others) {
  // Each copied entry keeps its own card's flag, so ending this collection doesn't silence it.
  // Subscriptions made earlier don't hear the added tiles.
  _tiles.insert(_tiles.end(), others._tiles.begin(), others._tiles.end());
}

Subscription CardDaubs::Subscribe(Handler handler) const {
  auto all = std::make_shared<Subscriptions>();
  for (const auto& [card, tile, open] : _tiles) {
    *all += tile->TileCorrectlyDaubed.Subscribe(
        Closure([card, open, handler](const Ref<IBingoTileData>& daubed) {
          if (!*open) return;
          // The card is held strongly while the handler runs; once it has gone, the daub is
          // dropped.
          if (const Ref<IBingoCardController> holder = card.Lock()) handler(holder, daubed);
        }));
  }
  return Together(std::move(all));
}

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <vector>

#include "game/bingo/cards/bingo_card_controller.h"
#include "game_data/null_instance.h"
#include "game_data/round/player_bingoed.h"

// The faces that a round's cards show to the rest of the round.
namespace Tarnix::Game::Bingo {

class ICardCollectionData : public virtual Object {
 public:
  // The contract's own events. They start with no handler: raised to nobody, an event does
  // nothing, so raising needs no check and no handler that does nothing.
  /// On any card: the tiles' own, which a subscription here reaches on each card's tiles.
  CardDaubs TileCorrectlyDaubed;
  Multicast<void()> ActivePageUpdated;

  virtual int CardCount() const = 0;
  virtual std::vector<int> GetCardIndices() const = 0;
  virtual bool IsCardIndexInActivePage(int cardIndex) const = 0;
  virtual Ref<IBingoCardController> GetCardForIndex(int index) const = 0;
};

class NullCardCollection final : public ICardCollectionData {
 public:
  static Ref<ICardCollectionData> Instance() {
    return BingoNullInstanceHelper<NullCardCollection>::Instance();
  }
  /// Its events keep no handler, and its daubs are those of no card.
  NullCardCollection() { ActivePageUpdated.KeepNoHandlers(); }

  int CardCount() const override { return 0; }
  std::vector<int> GetCardIndices() const override { return {}; }
  bool IsCardIndexInActivePage(int) const override { return false; }
  Ref<IBingoCardController> GetCardForIndex(int) const override { return nullptr; }
};

}  // namespace Tarnix::Game::Bingo

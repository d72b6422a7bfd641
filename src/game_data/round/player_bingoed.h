#pragma once

#include "base/multicast.h"
#include "base/object.h"

// The player's bingos, as the cards announce and count them to the ball caller and the voices.
namespace Tarnix::Game::Bingo {

class IPlayerBingoedDelegate : public virtual Object {
 public:
  // The contract's own events. They start with no handler: raised to nobody, an event does
  // nothing, so none needs a handler that does nothing.
  /// With the card's index, for each of its bingos.
  Multicast<void(int)> PlayerBingoedCard;
  /// No card can win again.
  Multicast<void()> PlayerBingoedAllCards;
};

class IPlayerBingoedDataSource : public virtual Object {
 public:
  virtual int GetBingoedCardCount() const = 0;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <algorithm>

#include "game_data/events/event_bus.h"

namespace Tarnix::Game::Bingo {

/// On the game-event bus: an opponent has called bingo.
class BingoCalledEvent {
 public:
  BingoCalledEvent(int bingoIndex, int bingosLeft)
      : _bingoIndex(bingoIndex), _bingosLeft(bingosLeft) {}

  /// Its place in the round, from 1.
  int BingoIndex() const { return _bingoIndex; }
  int BingosLeft() const { return _bingosLeft; }
  int TotalBingos() const { return std::max(1, _bingoIndex + _bingosLeft); }
  /// From 0 to 1.
  float BingoRemainingPercentage() const { return static_cast<float>(_bingosLeft) / TotalBingos(); }

 private:
  int _bingoIndex;
  int _bingosLeft;
};

/// The player has. Listeners of the base class don't hear it.
class PlayerBingoCalledEvent final : public BingoCalledEvent {
 public:
  using BingoCalledEvent::BingoCalledEvent;
};

}  // namespace Tarnix::Game::Bingo

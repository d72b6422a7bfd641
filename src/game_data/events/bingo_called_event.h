#pragma once

#include <algorithm>
#include <cstdint>

#include "base/numbers.h"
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
  /// Both counts come of the server's: their sum is taken wide, and stays within an int.
  int TotalBingos() const {
    return SaturateToInt(std::max<int64_t>(1, int64_t{_bingoIndex} + _bingosLeft));
  }
  /// From 0 to 1, whatever the counts.
  float BingoRemainingPercentage() const {
    return std::clamp(static_cast<float>(_bingosLeft) / static_cast<float>(TotalBingos()), 0.0f,
                      1.0f);
  }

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

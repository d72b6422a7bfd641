#pragma once

#include "game_data/events/event_bus.h"
#include "game_data/events/matchables.h"

// What a round announces on the game-event bus.
// An event's payload is set by its constructor and only read afterwards: one broadcast reaches
// every listener of its kind in turn, and a listener that changed it would change what the
// listeners after it hear.
namespace Tarnix::Game::Events {

class BingoGameBeginEvent final {
 public:
  explicit BingoGameBeginEvent(int roomId) : _roomId(roomId) {}

  int RoomId() const { return _roomId; }

 private:
  int _roomId;
};

struct BingoGameEndEvent {};

/// A round with a limited number of balls has released its last.
struct NoMoreFiniteBallsEvent {};

/// The player has seen a connection error that was held back during the round.
struct DelayedConnectionErrorHandledEvent {};

// The result of a round, in the order in which it is announced.

/// One for each power-up and charge level that was used.
class PowerUpUseByTypeEvent final : public IPowerUpMatchable {
 public:
  PowerUpUseByTypeEvent(int powerUpId, int level, int count, bool free)
      : _powerUpId(powerUpId), _level(level), _count(count), _free(free) {}

  int PowerUpId() const override { return _powerUpId; }
  int Level() const override { return _level; }
  int Count() const { return _count; }
  bool Free() const { return _free; }

 private:
  int _powerUpId;
  int _level;
  int _count;
  bool _free;
};

class WinPatternGainedEvent final : public IWinPatternIdMatchable {
 public:
  WinPatternGainedEvent(int winPatternId, int count) : _winPatternId(winPatternId), _count(count) {}

  int WinPatternId() const override { return _winPatternId; }
  int Count() const { return _count; }

 private:
  int _winPatternId;
  int _count;
};

/// The place of one of the player's bingos among all that were called.
class BingoWinCalledRankEvent final : public IRankMatchable {
 public:
  explicit BingoWinCalledRankEvent(int rank) : _rank(rank) {}

  int Rank() const override { return _rank; }

 private:
  int _rank;
};

/// How many balls were out at one of the player's bingos.
class BingoAtBallsCalledEvent final : public IBingoBallCalledMatchable {
 public:
  explicit BingoAtBallsCalledEvent(int ballsCalled) : _ballsCalled(ballsCalled) {}

  int BallsCalled() const override { return _ballsCalled; }

 private:
  int _ballsCalled;
};

class CardsPlayedEvent final {
 public:
  CardsPlayedEvent() = default;
  CardsPlayedEvent(int count, int roomId) : _count(count), _roomId(roomId) {}

  int Count() const { return _count; }
  int RoomId() const { return _roomId; }

 private:
  int _count = 0;
  int _roomId = 0;
};

class CashPerGameEvent final {
 public:
  CashPerGameEvent() = default;
  CashPerGameEvent(int amount, int roomId) : _amount(amount), _roomId(roomId) {}

  int Amount() const { return _amount; }
  int RoomId() const { return _roomId; }

 private:
  int _amount = 0;
  int _roomId = 0;
};

class TotalBingoEvent final {
 public:
  TotalBingoEvent() = default;
  TotalBingoEvent(int count, int roomId) : _count(count), _roomId(roomId) {}

  int Count() const { return _count; }
  int RoomId() const { return _roomId; }

 private:
  int _count = 0;
  int _roomId = 0;
};

class TotalDaubEvent final {
 public:
  TotalDaubEvent() = default;
  TotalDaubEvent(int count, int roomId) : _count(count), _roomId(roomId) {}

  int Count() const { return _count; }
  int RoomId() const { return _roomId; }

 private:
  int _count = 0;
  int _roomId = 0;
};

class CardsBingoedEvent final {
 public:
  CardsBingoedEvent() = default;
  CardsBingoedEvent(int count, int roomId) : _count(count), _roomId(roomId) {}

  int Count() const { return _count; }
  int RoomId() const { return _roomId; }

 private:
  int _count = 0;
  int _roomId = 0;
};

}  // namespace Tarnix::Game::Events

namespace Tarnix::Game::CrossPromo {

/// Any round of bingo has ended, for the promotion of the maker's other games.
struct BingoCrossPromoGamePlayedEvent {};

}  // namespace Tarnix::Game::CrossPromo

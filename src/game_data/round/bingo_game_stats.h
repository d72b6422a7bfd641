#pragma once

#include <cstdint>

#include "base/static.h"

namespace Tarnix::Game::Bingo {

/// The scratch record of the current round, which several features fill and read.
struct BingoGameStats {
  /// Each game that a room controller creates finds a fresh record here.
  static BingoGameStats& CurrentInstance();
  static void StartNewRecord();

  int RoomId = 0;
  int CardCount = 0;
  int ExtraBallsUpsellShowCount = 0;
  int VideosPromptedForExtraBallsCount = 0;
  int VideosWatchedForExtraBallsCount = 0;
  int InstantBoostPurchaseCount = 0;
  int NumberOfAutoDaubedCards = 0;
  int64_t StartTime = 0;     // Unix seconds
  int ChestCount = 0;        // collected on tiles
  int ExtraChestsCount = 0;  // bought or granted before the round
  bool ExtraChestsAreFree = false;

 private:
  /// The current record that `CurrentInstance` gives out, and whether a new game starts a new one
  /// yet. A record of its own, since a class cannot hold a static member of its own type in place.
  struct CurrentStats;
  static inline Static<CurrentStats> _current;
};

}  // namespace Tarnix::Game::Bingo

/*
 * Hands out one shared round record, resetting it on each game creation once it has first been
 * requested.
 */
#include "game_data/round/bingo_game_stats.h"

#include "base/static.h"
#include "game_data/events/bingo_room_events.h"

namespace Tarnix::Game::Bingo {
struct BingoGameStats::CurrentStats {
  BingoGameStats record;
  bool listening = false;
};

BingoGameStats& BingoGameStats::CurrentInstance() {
  if (!_current->listening) {
    _current->listening = true;
    BingoRoomEvents::GameCreated() += &BingoGameStats::StartNewRecord;
  }
  return _current->record;
}

// Assigns in place, so references already handed out see the reset values.
void BingoGameStats::StartNewRecord() {
  _current->record = BingoGameStats();
}

}  // namespace Tarnix::Game::Bingo

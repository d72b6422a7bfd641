#include "game_data/round/bingo_game_stats.h"

#include "base/static.h"
#include "game_data/events/bingo_room_events.h"

namespace Tarnix::Game::Bingo {
namespace {

struct CurrentStats {
  BingoGameStats record;
  bool listening = false;
};

Static<CurrentStats> current;

}  // namespace

BingoGameStats& BingoGameStats::CurrentInstance() {
  if (!current->listening) {
    current->listening = true;
    BingoRoomEvents::GameCreated() += &BingoGameStats::StartNewRecord;
  }
  return current->record;
}

void BingoGameStats::StartNewRecord() {
  current->record = BingoGameStats();
}

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <cstdint>
#include <vector>

#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/bingo/win_pattern.gen.h"
#include "server/feature.h"

// Where bingo is played, and by what rules.
namespace Tarnix::Server {

extern const GameModel<RoomListMessage> kRooms;
extern const GameModel<GameTypeListMessage> kGameTypes;
extern const GameModel<WinPatternListMessage> kWinPatterns;

// These refuse an id that doesn't exist. A room that has ended still does.
const RoomMessage& FindRoom(Call& call, int roomId);
const GameTypeMessage& FindGameType(Call& call, int gameTypeId);

/// A room's price raised by `rise` for its repeats in a round, as the client prices them: a rise
/// below nothing makes it cheaper, down to nothing and no further.
int64_t RepeatedPrice(int64_t price, int64_t rise);

/// The tiles of each of the room's standard patterns, a bit a tile of the card.
std::vector<uint32_t> PatternMasks(Call& call, const RoomMessage& room);

/// The same, each with its pattern's id.
struct PatternMask {
  int patternId = 0;
  uint32_t mask = 0;
};
std::vector<PatternMask> PatternMasksById(Call& call, const RoomMessage& room);

}  // namespace Tarnix::Server

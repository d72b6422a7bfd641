/*
 * Finds rooms, game types and win patterns in the game's data, and records which rooms and
 * tournament groups a player has visited. Both visit handlers check the id first, so an unknown
 * one is refused and never joins the list. Win patterns become bit masks, which the round's
 * completion compares with the tiles daubed on a card.
 */
#include "server/features/rooms.h"

#include <algorithm>

#include "base/lists.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/visits.gen.h"
#include "protocol/messages/bingo/lobby/world.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "server/features/tournaments.h"

namespace Tarnix::Server {
namespace {

const GameModel<WorldListMessage> kWorlds{"WorldList", "worlds.yaml"};
const UserModel<VisitedRoomIdListMessage> kVisitedRooms{"VisitedRoomIdList"};
const UserModel<VisitedTournamentGroupIdListMessage> kVisitedGroups{"VisitedTournamentGroupIdList"};

void AddOnce(std::vector<int32_t>& ids, int32_t id) {
  if (!Contains(ids, id)) ids.push_back(id);
}

void VisitRoom(Call& call, const VisitRoomChangeEventMessage& event) {
  AddOnce(call.Edit(kVisitedRooms).values, FindRoom(call, event.roomId).roomId);
}

// Only a group that the server offers: any other id would make the list, kept for the player and
// sent at every login, as long as the client pleases.
void VisitGroup(Call& call, const VisitTournamentGroupChangeEventMessage& event) {
  if (!Tournaments::IsOfferedGroup(call, event.tournamentGroupId))
    throw Refusal("There is no such tournament group.");
  AddOnce(call.Edit(kVisitedGroups).values, event.tournamentGroupId);
}

const EventHandler<VisitRoomChangeEventMessage> kVisitRoom{VisitRoom};
const EventHandler<VisitTournamentGroupChangeEventMessage> kVisitGroup{VisitGroup};

}  // namespace

const GameModel<RoomListMessage> kRooms{"RoomList", "rooms.yaml"};
const GameModel<GameTypeListMessage> kGameTypes{"GameTypeList", "game_types.yaml"};
const GameModel<WinPatternListMessage> kWinPatterns{"WinPatternList", "win_patterns.yaml"};

int64_t RepeatedPrice(int64_t price, int64_t rise) {
  const int64_t raised = SaturatingAdd(price, rise);
  // With price 100 and rise -130 the sum is -30, held at 0. A price already below 0 keeps its
  // value: -5 with rise -10 stays -5.
  return rise < 0 ? std::max(raised, std::min<int64_t>(price, 0)) : raised;
}

const RoomMessage& FindRoom(Call& call, int roomId) {
  for (const auto& room : call.Get(kRooms).values) {
    if (room->roomId == roomId) return *room;
  }
  throw Refusal("There is no such room.");
}

const GameTypeMessage& FindGameType(Call& call, int gameTypeId) {
  for (const auto& gameType : call.Get(kGameTypes).gameTypeMessages) {
    if (gameType->gameTypeId == gameTypeId) return *gameType;
  }
  throw Refusal("There is no such game type.");
}

std::vector<PatternMask> PatternMasksById(Call& call, const RoomMessage& room) {
  std::vector<PatternMask> masks;
  for (const auto& pattern : call.Get(kWinPatterns).bingoStandardWinPatterns) {
    // The result follows the order of the pattern list, not that of the room's ids.
    if (!pattern ||
        std::ranges::find(room.winPatternIds, pattern->winPatternId) == room.winPatternIds.end()) {
      continue;
    }
    uint32_t mask = 0;
    for (const int32_t tile : pattern->tileIndices) {
      // Shifting by 32 or more is undefined, so tiles outside 0 to 31 are left out. Tiles 0, 6 and
      // 12 give 1 + 64 + 4096 = 4161.
      if (tile >= 0 && tile < 32) mask |= 1u << tile;
    }
    // An empty mask lacks no tile, so it would count as complete on every card.
    if (mask != 0) masks.push_back({pattern->winPatternId, mask});
  }
  return masks;
}

// An empty result has a meaning: the round's completion then takes the room as one that bingos by
// walks along paths.
std::vector<uint32_t> PatternMasks(Call& call, const RoomMessage& room) {
  std::vector<uint32_t> masks;
  for (const PatternMask& pattern : PatternMasksById(call, room)) masks.push_back(pattern.mask);
  return masks;
}

}  // namespace Tarnix::Server

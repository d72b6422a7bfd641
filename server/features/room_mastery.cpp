// How much the player has played each room: the client never reports it, so the server counts it
// from the rounds it has paid and the experience of their chests, as the client counts every
// experience gained in a room.
#include "server/features/room_mastery.h"

#include <algorithm>
#include <cstdint>

#include "protocol/messages/bingo/lobby/room_mastery.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"

namespace Tarnix::Server {
namespace {

const UserModel<UserRoomMasteryListMessage> kRoomMastery{"UserRoomMastery"};

void AddMastery(Call& call, int roomId, int32_t experience) {
  if (experience <= 0) return;
  auto& list = call.Edit(kRoomMastery);
  for (const auto& entry : list.values) {
    if (!entry || entry->roomId != roomId) continue;
    // A total that would pass the largest value stays there.
    entry->mastery =
        static_cast<int32_t>(std::min<int64_t>(int64_t{entry->mastery} + experience, INT32_MAX));
    return;
  }
  auto entry = New<UserRoomMasteryMessage>();
  entry->roomId = roomId;
  entry->mastery = experience;
  list.values.push_back(entry);
}

// These run after the completion's own handlers, which refuse a round that wasn't dealt or pays
// more experience than it could.
void CountRound(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  AddMastery(call, round.roomId, round.rewardedExperience);
}
void CountTournamentRound(Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
  if (event.completeGameMessage) CountRound(call, *event.completeGameMessage);
}
void CountFlashRound(Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
  if (event.completeGameMessage) CountRound(call, *event.completeGameMessage);
}

// After the chests' own handlers, which refuse an opening whose payouts its draw didn't give.
void CountChests(Call& call, const OpenChestsChangeEventMessage& event) {
  int64_t experience = 0;
  for (const auto& payout : event.payoutRewards) {
    if (payout) experience += std::max(payout->rewardedExperience, 0);
  }
  AddMastery(call, event.roomId, static_cast<int32_t>(std::min<int64_t>(experience, INT32_MAX)));
}

const EventHandler<CompleteBingoGameChangeEventMessage> kCountRound{CountRound, 2};
const EventHandler<OpenChestsChangeEventMessage> kCountChests{CountChests, 2};
const EventHandler<CompleteTournamentRoundChangeEventMessage> kCountTournament{CountTournamentRound,
                                                                               2};
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kCountFlash{CountFlashRound, 2};

}  // namespace

int64_t RoomMastery::Of(Call& call, int roomId) {
  int64_t total = 0;
  for (const auto& entry : call.Edit(kRoomMastery).values) {
    if (entry && (roomId == 0 || entry->roomId == roomId)) total += std::max(entry->mastery, 0);
  }
  return total;
}

}  // namespace Tarnix::Server

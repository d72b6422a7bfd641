#include <algorithm>

#include "base/format.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "server/features/collections.h"
#include "server/features/core.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<DailyBonusScheduleMessage> kSchedule{"DailyBonusSchedule",
                                                     "daily_bonus_schedule.yaml"};

/// The tickets of the schedule for the player's level (or the first bonus's), and what the
/// completed collections can add. The client sums the ones it has earned; this is the most.
int64_t MostTickets(Call& call) {
  const int level = call.User().level;
  int64_t scheduled = 0;
  int bestLevel = -1;
  for (const auto& [fromLevel, tickets] : call.Get(kSchedule).data) {
    if (fromLevel <= level && fromLevel > bestLevel) {
      bestLevel = fromLevel;
      scheduled = tickets;
    }
  }
  const int64_t first = call.Get(kAppConstants).initialDailyBonus;
  return std::max({scheduled, first, int64_t{0}}) + Collections::MostDailyBonusIncrease(call);
}

/// The time is the event's, since a claim made offline arrives late; but never ahead of ours nor
/// before the account, and a day after the last claim that the server took.
void Claim(Call& call, const ClaimDailyBonusChangeEventMessage& event) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  AppUserInfoMessage& user = call.Edit(kUserInfo);
  const int64_t time = CheckEventTime(call, event.changeEventMessage->time,
                                      user.prevSpecialBonusTime, "A daily bonus");
  if (time < user.prevSpecialBonusTime + constants.dailyBonusInterval)
    throw Refusal("The daily bonus is not due.");
  if (!event.reward || event.reward->currencyAmounts.size() != 1 ||
      event.reward->currencyAmounts.front()->currencyId != constants.ticketsCurrencyId) {
    throw Refusal("The daily bonus is paid in tickets.");
  }
  const int64_t asked = event.reward->currencyAmounts.front()->amount;
  if (asked > MostTickets(call)) {
    throw Refusal(
        Format("The daily bonus is at most {0} tickets, not {1}.", MostTickets(call), asked));
  }
  Wallet::Grant(call, event.reward);
  user.prevSpecialBonusTime = time;
}
const EventHandler<ClaimDailyBonusChangeEventMessage> kClaim{Claim};

}  // namespace
}  // namespace Tarnix::Server

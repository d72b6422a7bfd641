#include <algorithm>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "server/core.h"
#include "server/features/collections.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<DailyBonusScheduleMessage> kSchedule{"DailyBonusSchedule",
                                                     "daily_bonus_schedule.yaml"};

/// The tickets that the client pays, by its own rule: the first bonus's, or the schedule's for the
/// player's level, with what the completed collections add.
int64_t DueTickets(Call& call) {
  const AppUserInfoMessage& user = call.Edit(kUserInfo);
  int64_t scheduled = 0;
  if (user.prevSpecialBonusTime <= 0) {
    scheduled = call.Get(kAppConstants).initialDailyBonus;
  } else {
    // As the client reads the schedule: the last pair in its own order whose level is reached.
    call.Get(kSchedule).ForEachPair([&](int fromLevel, int tickets) {
      if (fromLevel <= call.User().level) scheduled = tickets;
    });
  }
  return std::max<int64_t>(scheduled, 0) + Collections::DailyBonusIncrease(call);
}

/// The time is the event's, since a claim made offline arrives late; but never ahead of ours nor
/// before the account, a day after the last claim that the server took, and at a time when the
/// client was running.
void Claim(Call& call, const ClaimDailyBonusChangeEventMessage& event) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  AppUserInfoMessage& user = call.Edit(kUserInfo);
  const int64_t time = CheckEventTime(call, event.changeEventMessage->time,
                                      user.prevSpecialBonusTime, "A daily bonus");
  // An interval that would carry the next claim past the end of time makes it never due.
  if (time < SaturatingAdd(user.prevSpecialBonusTime, constants.dailyBonusInterval))
    throw Refusal("The daily bonus is not due.");
  if (!event.reward || event.reward->currencyAmounts.size() != 1 ||
      event.reward->currencyAmounts.front()->currencyId != constants.ticketsCurrencyId) {
    throw Refusal("The daily bonus is paid in tickets.");
  }
  const int64_t asked = event.reward->currencyAmounts.front()->amount;
  if (const int64_t due = DueTickets(call); asked > due)
    throw Refusal(Format("The daily bonus is {0} tickets, not {1}.", due, asked));
  // A claim that the client's queue doesn't show it running at is a backlog, not a day's bonus:
  // it is taken without pay, and the reply puts the client's tickets and its last claim right, so
  // that the bonus shows again.
  if (!ShowsRunning(call, time, event.changeEventMessage->version)) {
    TakeWithoutPay(event, "nothing shows the client running when it was claimed");
    call.Send(kBalances);
    return;
  }
  Wallet::Grant(call, event.reward);
  user.prevSpecialBonusTime = time;
}
const EventHandler<ClaimDailyBonusChangeEventMessage> kClaim{Claim};

}  // namespace
}  // namespace Tarnix::Server

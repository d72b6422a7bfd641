#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/lobby/schedules.gen.h"
#include "server/features/core.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

/// How far ahead of ours the client's corrected clock may be, in seconds.
constexpr int64_t kClockTolerance = 300;

const GameModel<DailyBonusScheduleMessage> kSchedule{"DailyBonusSchedule",
                                                     "daily_bonus_schedule.yaml"};

/// The amount is the client's word, as a chest's is. The time is the event's, since a claim made
/// offline arrives late.
void Claim(Call& call, const ClaimDailyBonusChangeEventMessage& event) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  AppUserInfoMessage& user = call.Edit(kUserInfo);
  const int64_t time = event.changeEventMessage->time;
  if (time < user.prevSpecialBonusTime + constants.dailyBonusInterval ||
      time > call.Now() + kClockTolerance) {
    throw Refusal("The daily bonus is not due.");
  }
  if (!event.reward || event.reward->currencyAmounts.size() != 1 ||
      event.reward->currencyAmounts.front()->currencyId != constants.ticketsCurrencyId) {
    throw Refusal("The daily bonus is paid in tickets.");
  }
  Wallet::Grant(call, event.reward);
  user.prevSpecialBonusTime = time;
}
const EventHandler<ClaimDailyBonusChangeEventMessage> kClaim{Claim};

}  // namespace
}  // namespace Tarnix::Server

/*
 * Defines the two models that the features share, and judges the times that a client puts on its
 * events. CheckEventTime refuses a time that is out of bounds, while TimeWithinTheAccountsLife
 * moves it to the nearest bound. ShowsRunning looks for signs that the client was active at a
 * time, and uses IsTimedClaim to leave out events that are no such sign.
 */
#include "server/core.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "protocol/change_event.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"

namespace Tarnix::Server {
namespace {

// Works on the merged YAML, which has to supply `baseUserInfoMessage`. The creation time set here
// is the lower bound in both time checks below.
void SetUpUser(Call& call, AppUserInfoMessage& model) {
  UserInfoMessage& user = *model.baseUserInfoMessage;
  user.id = call.PlayerId();
  user.mobId = std::to_string(call.PlayerId());
  user.createdTime = call.Now();
}

}  // namespace

const GameModel<AppConstantsMessage> kAppConstants{"AppConstants", "app_constants.yaml"};
const UserModel<AppUserInfoMessage> kUserInfo{"UserInfo", "user_info.yaml", SetUpUser};

bool IsTimedClaim(const ProtobufMessage& event) {
  using Play = Game::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;
  // Only a free play is a timed claim; a paid one can still show that the client was running.
  if (const auto* play = dynamic_cast<const Play*>(&event)) return play->isFree;
  return dynamic_cast<const ClaimDailyBonusChangeEventMessage*>(&event) ||
         dynamic_cast<const GrantRewardedVideoAdsRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const BuyPowerUpPackageChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectTournamentRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectFlashTournamentRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectSuperTournamentRewardChangeEventMessage*>(&event);
}

// This only logs: the caller must itself return before it pays anything.
void TakeWithoutPay(const ProtobufMessage& event, std::string_view why) {
  Log::Warning("Refused {0}: {1}; taken without pay", event.MetaType().Name(), std::string(why));
}

bool ShowsRunning(Call& call, int64_t time, uint32_t version) {
  if (time >= call.Now() - kNetworkSlack) return true;
  const auto isNear = [time](int64_t other) {
    // Zero or less means no event. For a time of 10000, others from 6400 to 13600 are near.
    return other > 0 && other >= time - kRunningSpan && other <= time + kRunningSpan;
  };
  if (isNear(call.EarlierEventTime())) return true;
  return std::ranges::any_of(call.RequestEvents(), [&](const Ref<ProtobufMessage>& event) {
    const auto* changeEvent = dynamic_cast<const IChangeEvent*>(event.Get());
    if (!changeEvent || IsTimedClaim(*event)) return false;
    const ChangeEventMessage& header = *changeEvent->GetChangeEventMessage();
    // The event being judged may be in the request too, and without the version test it would
    // vouch for itself.
    return header.version != version && isNear(header.time);
  });
}

int64_t CheckEventTime(Call& call, int64_t time, int64_t last, std::string_view what) {
  if (time > call.Now() + kClockTolerance)
    throw Refusal(Format("{0} can't be dated ahead of the server's clock.", std::string(what)));
  if (time < call.User().createdTime - kClockTolerance)
    throw Refusal(Format("{0} can't be dated before the account was made.", std::string(what)));
  // With `last` at 1000, a time of 800 passes and 1000 is returned, while 699 is refused.
  if (time < last - kClockTolerance)
    throw Refusal(Format("{0} can't be dated before the last one.", std::string(what)));
  return std::max(time, last);
}

int64_t TimeWithinTheAccountsLife(Call& call, int64_t dated) {
  // The upper bound is applied last, so it wins if the two cross. With an account made at 1000 and
  // the clock at 5000, 0 becomes 1000 and 9000 becomes 5300.
  return std::min(std::max(dated, call.User().createdTime), call.Now() + kClockTolerance);
}

}  // namespace Tarnix::Server

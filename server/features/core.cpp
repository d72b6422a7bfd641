/*
 * Answers the login, resend and reset calls, stores settings changes and defines the constants and
 * user info models that other features read. The constants below the functions pair each message
 * type with the function that handles it. The last functions judge event times for features that
 * pay by the clock: CheckEventTime bounds a reported time and gives the one to record,
 * ShowsRunning looks for signs that the client was running then, and TakeWithoutPay logs a claim
 * that fails that test. A caller runs them in that order, before it grants anything.
 */
#include "server/core.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/app_versions.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "server/features/social.h"

// The account itself: logging in, the texts, the settings.
namespace Tarnix::Server {
namespace {

// Passed to kUserInfo below as its set-up function. The creation time stamped here is the lower
// bound that CheckEventTime later holds event times to.
void SetUpUser(Call& call, AppUserInfoMessage& model) {
  UserInfoMessage& user = *model.baseUserInfoMessage;
  user.id = call.PlayerId();
  user.mobId = std::to_string(call.PlayerId());
  user.createdTime = call.Now();
}

void LogIn(Call& call, const LoginMessage&) {
  // The hooks run before the new login time is written, so they still see the previous one, and
  // before the models go out, so that what they change is in them.
  for (const auto& [order, hook] : Catalog::Instance().loginHooks) hook(call);
  call.User().lastLoginTime = call.Now();
  call.SendAllGameModels();
  call.SendAllUserModels();
  const auto response = New<LoginResponseMessage>();
  response->socialIdsWithSocialAccount = SocialIdsWithAccount(call);
  call.Return(*response);
}

void ApplyChanges(Call& call, const ApplyChangesMessage&) {
  call.Send(kUserInfo);  // the client sets its clock by it
}

void ResendGameData(Call& call, const DebugForceSDVUpdateMessage&) {
  call.SendAllGameModels();
}

void ResetUser(Call& call, const ResetUserMessage&) {
  if (!call.IsTestingUser()) throw Refusal("Only a testing user can be reset.", 403);
  call.ResetPlayer();
  // Set after the reset, so that the player still passes the check above and can be reset again.
  call.User().isTestingUser = true;
  call.ClearLocalData();
}

/// There is no push service to hand it to.
void AcknowledgeDeviceToken(Call&, const SetDeviceTokenMessage&) {}

void ChangeSound(Call& call, const SoundSettingsChangeEventMessage& event) {
  // A change that carries no settings leaves the stored ones as they are.
  if (event.settingsMessage) call.User().settings->soundSettings = event.settingsMessage;
}

void ChangeNotifications(Call& call, const NotificationSettingsChangeEventMessage& event) {
  if (event.settingsMessage) call.User().settings->notificationSettings = event.settingsMessage;
}

/// This is how the debug menu provokes a sync error.
void RefuseImpossibleSkip(Call&, const SkipQuestTaskChangeEventMessage& event) {
  // Any other id passes and changes nothing here.
  if (event.questId < 0) throw Refusal("There is no such quest.");
}

const GameModel<AppStringsMessage> kAppStrings{"AppStrings", "strings.yaml"};
const GameModel<AppVersionsMessage> kAppVersions{"AppVersions"};

const Method<LoginMessage> kLogin{LogIn};
const Method<ApplyChangesMessage> kApplyChanges{ApplyChanges};
const Method<DebugForceSDVUpdateMessage> kForceUpdate{ResendGameData};
const Method<ResetUserMessage> kResetUser{ResetUser};
const Method<SetDeviceTokenMessage> kSetDeviceToken{AcknowledgeDeviceToken};

const EventHandler<SoundSettingsChangeEventMessage> kSound{ChangeSound};
const EventHandler<NotificationSettingsChangeEventMessage> kNotifications{ChangeNotifications};
const EventHandler<SkipQuestTaskChangeEventMessage> kSkip{RefuseImpossibleSkip};

}  // namespace

// These two stand outside the unnamed namespace because the header declares them extern for the
// other features.
const GameModel<AppConstantsMessage> kAppConstants{"AppConstants", "app_constants.yaml"};
const UserModel<AppUserInfoMessage> kUserInfo{"UserInfo", "user_info.yaml", SetUpUser};

// Tells the claims that are paid by the clock from other events. A mystery box play counts only
// when it is free; a paid one is ordinary activity.
bool IsTimedClaim(const ProtobufMessage& event) {
  using Play = Game::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage;
  if (const auto* play = dynamic_cast<const Play*>(&event)) return play->isFree;
  return dynamic_cast<const ClaimDailyBonusChangeEventMessage*>(&event) ||
         dynamic_cast<const GrantRewardedVideoAdsRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const BuyPowerUpPackageChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectTournamentRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectFlashTournamentRewardChangeEventMessage*>(&event) ||
         dynamic_cast<const CollectSuperTournamentRewardChangeEventMessage*>(&event);
}

// Only writes the log line: the caller must itself return before granting and send back the models
// that put the client right.
void TakeWithoutPay(const ProtobufMessage& event, std::string_view why) {
  Log::Warning("Refused {0}: {1}; taken without pay", event.MetaType().Name(), std::string(why));
}

bool ShowsRunning(Call& call, int64_t time, uint32_t version) {
  // A claim this fresh needs no other sign, since the request itself shows the client running.
  if (time >= call.Now() - kNetworkSlack) return true;
  const auto isNear = [time](int64_t other) {
    // A time of zero or less means no event, so it is never a sign of one.
    return other > 0 && other >= time - kRunningSpan && other <= time + kRunningSpan;
  };
  if (isNear(call.EarlierEventTime())) return true;
  return std::ranges::any_of(call.RequestEvents(), [&](const Ref<ProtobufMessage>& event) {
    const auto* changeEvent = dynamic_cast<const IChangeEvent*>(event.Get());
    // Claims can't vouch for one another, or a backlog of them, spaced closely enough, would prove
    // itself.
    if (!changeEvent || IsTimedClaim(*event)) return false;
    const ChangeEventMessage& header = *changeEvent->GetChangeEventMessage();
    // The version keeps the claim being judged from counting as its own neighbour.
    return header.version != version && isNear(header.time);
  });
}

// With the clock at 10000, `last` at 9900 and an older account, 10300 is accepted and 10301
// refused; 9600 is accepted but recorded as 9900, and 9599 is refused.
int64_t CheckEventTime(Call& call, int64_t time, int64_t last, std::string_view what) {
  if (time > call.Now() + kClockTolerance)
    throw Refusal(Format("{0} can't be dated ahead of the server's clock.", std::string(what)));
  if (time < call.User().createdTime - kClockTolerance)
    throw Refusal(Format("{0} can't be dated before the account was made.", std::string(what)));
  if (time < last - kClockTolerance)
    throw Refusal(Format("{0} can't be dated before the last one.", std::string(what)));
  return std::max(time, last);
}

}  // namespace Tarnix::Server

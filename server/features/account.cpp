/*
 * Answers the account's requests and applies its settings events. The constants at the end
 * register the handlers with the catalog before `main`, and the server reaches them through it. A
 * request's change events are applied before its handler runs, so a login or ApplyChanges answers
 * with the state that those events left.
 */
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/app_versions.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "server/core.h"
#include "server/features/social.h"

// The account itself: logging in, the texts, the settings.
namespace Tarnix::Server {
namespace {

void LogIn(Call& call, const LoginMessage&) {
  // Hooks run by ascending order, before the login time is overwritten and the models are sent. A
  // hook can therefore still read the time of the previous login, and what it changes can go out
  // with this reply.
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
  // Set after the reset, so that the tester passes the check above the next time too, whatever the
  // reset did to the flag.
  call.User().isTestingUser = true;
  call.ClearLocalData();
}

/// There is no push service to hand it to.
void AcknowledgeDeviceToken(Call&, const SetDeviceTokenMessage&) {}

void ChangeSound(Call& call, const SoundSettingsChangeEventMessage& event) {
  // The group is replaced as a whole, not field by field; an event without settings keeps the old
  // ones.
  if (event.settingsMessage) call.User().settings->soundSettings = event.settingsMessage;
}

void ChangeNotifications(Call& call, const NotificationSettingsChangeEventMessage& event) {
  if (event.settingsMessage) call.User().settings->notificationSettings = event.settingsMessage;
}

/// This is how the debug menu provokes a sync error.
void RefuseImpossibleSkip(Call&, const SkipQuestTaskChangeEventMessage& event) {
  // An id of 0 or more passes and changes nothing here; -1 is refused.
  if (event.questId < 0) throw Refusal("There is no such quest.");
}

const GameModel<AppStringsMessage> kAppStrings{"AppStrings", "strings.yaml"};
// It names no YAML file, so the model is declared but empty.
const GameModel<AppVersionsMessage> kAppVersions{"AppVersions"};

// No name is given here: each of these takes its request's `kMethod`.
const Method<LoginMessage> kLogin{LogIn};
const Method<ApplyChangesMessage> kApplyChanges{ApplyChanges};
const Method<DebugForceSDVUpdateMessage> kForceUpdate{ResendGameData};
const Method<ResetUserMessage> kResetUser{ResetUser};
const Method<SetDeviceTokenMessage> kSetDeviceToken{AcknowledgeDeviceToken};

const EventHandler<SoundSettingsChangeEventMessage> kSound{ChangeSound};
const EventHandler<NotificationSettingsChangeEventMessage> kNotifications{ChangeNotifications};
const EventHandler<SkipQuestTaskChangeEventMessage> kSkip{RefuseImpossibleSkip};

}  // namespace
}  // namespace Tarnix::Server

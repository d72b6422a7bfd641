#include "game/shell/sandbox/sandbox.h"

#include <algorithm>

#include "base/lists.h"
#include "base/log.h"
#include "client/init/boot_events.h"
#include "client/models/app_strings.h"
#include "client/notifications/push_notification_manager.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/engine.h"
#include "features/cosmetics/room_customization.h"
#include "features/quests/quest_manager.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/app_shared_strings.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "platform/tracking/qz_log.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game {

using namespace Core;
namespace Graph = Bingo::BingoRoomGraph;

REGISTER_TYPE(SandboxInit);

void SandboxInit::OnStart() {
  Engine::Current().SetTargetFrameRate(60);
  SharedHooks::RegisterHooks();
  QzLog::QzLogger::Instance()->Initialize();
  Tarnix::Quests::QuestManager::Instance()->Initialize();
  PushNotificationManager::Instance()->Initialize();
  SocialSignOn::SocialSignOnManager::Instance()->Initialize();
  ApplicationLifecycleUtils::Initialize();

  _services.Start(*this, true);
}

void SandboxInit::OnDestroy() {
  _services.Stop();
}

}  // namespace Tarnix::Game

namespace Tarnix::Game::Sandbox {
namespace {

/// The round this device was dealt last, or none: a new player's record is an empty deal.
Ref<Bingo::GameData> CachedDeal() {
  const auto cached = Bingo::BingoGameData::Instance();
  if (!cached->HasPlayableDeal()) return nullptr;
  // The cache keeps the deal as the server sent it, whatever the round asked for: one of more
  // cards than any round of the player's holds is played with the first of them, and builds and
  // lays out no more than those.
  const auto deal = cached->GetGameData();
  deal->KeepFirstCards(Bingo::MostCardsOfARound());
  return deal;
}

/// Tells the player why the room can't play, and leads back to the lobby once they have read it:
/// the room's graph has no way out of its set-up of its own, and would stand there for good.
void SayAndLeaveTheRoom(const std::string& messageKey, const std::string& buttonText,
                        AnimatorWrapper& graph) {
  const auto dialog = UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = AppStrings::Instance()->StringForKey(messageKey),
      .positiveButtonText = buttonText,
      .shouldSnapshot = false,
  });
  dialog->SetPostDismissCallback(Closure([] { ApplicationControllerLocator::Get()->GoToLobby(); }));
  graph.SetTrigger(Graph::kRoomIsInactive);
}

void SayThereIsNoDeal(AnimatorWrapper& graph) {
  Log::Warning("Sandbox: the offline cache holds no dealt round to play again.");
  SayAndLeaveTheRoom("SANDBOX:NO_CACHED_ROUND", AppSharedStrings::GeneralTextOk(), graph);
}

}  // namespace

void SandboxInitBingoRoomStateMachineBehaviour::Describe(
    Fields<SandboxInitBingoRoomStateMachineBehaviour>& fields) {
  fields.Optional("autoDaub", &SandboxInitBingoRoomStateMachineBehaviour::autoDaub);
}
REGISTER_TYPE(SandboxInitBingoRoomStateMachineBehaviour);

void SandboxInitBingoRoomStateMachineBehaviour::HandleStateEntered() {
  auto& graph = GetAnimatorWrapper();
  const auto deal = CachedDeal();
  if (!deal) return SayThereIsNoDeal(graph);
  const int cards = Count(deal->Cards());
  graph.SetInteger(Graph::kCardCount, cards);
  graph.SetInteger(Graph::kAutoDaubCount, autoDaub ? std::max(cards - 1, 0) : 0);
  graph.SetBool(Graph::kAutoDaubCurrencyCharged, false);
}

void SandboxRequestAndCountdownStateMachineBehaviour::Describe(
    Fields<SandboxRequestAndCountdownStateMachineBehaviour>& fields) {
  fields.Optional("waitTime", &SandboxRequestAndCountdownStateMachineBehaviour::waitTime);
}
REGISTER_TYPE(SandboxRequestAndCountdownStateMachineBehaviour);

void SandboxRequestAndCountdownStateMachineBehaviour::HandleStateEntered() {
  DataSource()->BingoGameHUD()->GoToCountDown();
  const auto room = DataSource()->Room();
  _waitingCountdown =
      New<Bingo::WaitingCountdown>(static_cast<float>(waitTime), room->CharacterImageName(),
                                   IRoomExtensions::GetCurrentVoicePrefix(room));
  _countdownEvents += _waitingCountdown->FinishedCountdown.Subscribe(
      Bind(this, &SandboxRequestAndCountdownStateMachineBehaviour::HandleFinishedCountdown));
  _countdownEvents += _waitingCountdown->WaitTimeUpdated.Subscribe(
      Bind(this, &SandboxRequestAndCountdownStateMachineBehaviour::HandleWaitTimeUpdated));
  _waitingCountdown->StartCountingDown();
}

void SandboxRequestAndCountdownStateMachineBehaviour::HandleFinishedCountdown() {
  _countdownEvents.Clear();
  const auto deal = CachedDeal();
  if (!deal) return SayThereIsNoDeal(GetAnimatorWrapper());
  // A cached deal that the room can't set up (the cache lost its game type, say) can't be played:
  // the player hears so and goes back to the lobby, as from a deal that the server sent, where the
  // countdown, which holds the room's buttons, would otherwise stand for good.
  try {
    GetDelegate()->HandleGameDataReceived(deal);
  } catch (const std::exception& error) {
    Log::Error("Sandbox: the cached round couldn't be set up; back to the lobby. {0}",
               error.what());
    return SayAndLeaveTheRoom("API_CALL_BAD_DATA", AppSharedStrings::GeneralTextContinue(),
                              GetAnimatorWrapper());
  }
  GetAnimatorWrapper().SetTrigger(Graph::kCountdownComplete);
}

// It asks nothing of the server, so it has no spinner of its own to take down: one that is up
// belongs to another flow, which takes it down itself.
void SandboxRequestAndCountdownStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  _countdownEvents.Clear();
  _waitingCountdown->Dispose();
  _waitingCountdown = New<Bingo::NullWaitingCountdown>();
}

}  // namespace Tarnix::Game::Sandbox

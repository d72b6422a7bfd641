/*
 * Puts a message into its view, and ends a round with a banner, its sounds and its confetti, while
 * a room state waits for the banner to go. Entering the state closes the HUD's open dialogs and
 * asks the data source for the banner's text. With no text the state fires its finished trigger at
 * once; otherwise it presents the banner, whose dismissal event fires the same trigger. Leaving
 * the state drops the subscription, so a late dismissal moves nothing.
 */
#include "game/bingo/hud/bingo_transition_message.h"

#include "assets/templates/prefab_loader.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/cosmetics/room_customization.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/rooms/room.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::Bingo {

void BingoGameMessageView::Describe(Fields<BingoGameMessageView>& fields) {
  fields.Required("messageLabel", &BingoGameMessageView::_messageLabel);
}
REGISTER_TYPE(BingoGameMessageView);

void BingoGameMessageView::Configure(const BingoGameMessageConfig& config) {
  _messageLabel->SetText(config.messageText);
}

void BingoTransitionMessageViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.Owner().GetComponent<BingoGameMessageView>();
  if (!CameWith(_view)) return;
  _view->Configure({.messageText = _messageString});
}

// The confetti goes on a container of its own, so that OnDismissed has a single object to destroy,
// whatever the template holds.
void BingoTransitionMessageViewController::OnViewShowBegin(SceneObject&) {
  PlaySoundForPostBingo();
  _particleContainer = SceneObject::Create(kParticleContainer);
  Core::PrefabLoader::InstantiateOnObject(
      _particleContainer, kParticlePrefabName,
      Closure([](const Ref<SceneObject>& confetti) { confetti->SetPosition(Vector3(0)); }));
}

void BingoTransitionMessageViewController::PlaySoundForPostBingo() {
  const auto audio = Core::AudioController::Instance();
  audio->PlaySFX(kNoMoreBingoSound, 1, 0.5f);
  audio->PlaySFX(kEndGameSound, 1, 2);
  if (!SoundDefinitionList::IsInstantiated()) return;
  const std::string announcer =
      SoundDefinitionList::Instance()->MapKeyToFile("noMoreBingos", _voicePrefix);
  if (!announcer.empty()) audio->PlaySFX(announcer, 1, 0);
}

void BingoTransitionMessageViewController::OnDismissed() {
  // A banner that never began to show has no container. The field is emptied first, so the
  // container is destroyed once.
  if (const auto container = std::exchange(_particleContainer, nullptr)) Destroy(*container);
  _view = nullptr;
  // Also when the banner could not be made: the round waits for this.
  ViewControllerDismissed(this);
}

REGISTER_STATE_BEHAVIOUR(BingoTransitionStateMachineBehaviour, "bingo_room");

void BingoTransitionStateMachineBehaviour::HandleStateEntered() {
  const auto& source = DataSource();
  if (source && source->BingoGameHUD()) source->BingoGameHUD()->CloseDialogs();
  const std::string message = source ? source->BingoTransitionName() : std::string();
  if (message.empty()) {
    GetAnimatorWrapper().SetTrigger(kFinishedTrigger);
    return;
  }
  const Ref<IRoom> room = source->BingoGame() ? source->BingoGame()->Room() : nullptr;
  _banner = New<BingoTransitionMessageViewController>(
      message, IRoomExtensions::IsValid(room) ? IRoomExtensions::GetCurrentVoicePrefix(room)
                                              : std::string());
  // Subscribed before Present: a banner that fails at once raises its event during that call, and
  // unheard it would leave the state without its trigger.
  _bannerDismissed = _banner->ViewControllerDismissed.Subscribe(
      Bind(this, &BingoTransitionStateMachineBehaviour::HandleBannerDismissed));
  BingoTransitionMessageViewController::Present(_banner, UI::ViewPresentation::Immediate);
}

void BingoTransitionStateMachineBehaviour::HandleBannerDismissed(
    const Ref<BingoTransitionMessageViewController>&) {
  _bannerDismissed.Reset();
  _banner = nullptr;
  GetAnimatorWrapper().SetTrigger(kFinishedTrigger);
}

// The subscription goes first, so that a banner outliving the state can't fire the trigger for
// whatever state comes next.
void BingoTransitionStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  _bannerDismissed.Reset();
  _banner = nullptr;
}

}  // namespace Tarnix::Game::Bingo

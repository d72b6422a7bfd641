#pragma once

#include <string>

#include "base/multicast.h"
#include "base/subscription.h"
#include "engine/scene/component.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

// The banner at the end of a round, and the room state that waits for it to go.
namespace Tarnix::Game::Bingo {

struct BingoGameMessageConfig {
  std::string messageText;
};

/// The text of a message over the round.
class BingoGameMessageView final : public Behaviour {
 public:
  static void Describe(Fields<BingoGameMessageView>& fields);
  void Configure(const BingoGameMessageConfig& config);

 private:
  Ref<UI::FontController> _messageLabel;
};

/// "No more bingos" or "Out of balls", with confetti and the host's voice. The banner's own
/// animation decides how long it stays; then it hides itself.
class BingoTransitionMessageViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                                   public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kNoMoreBingoSound[] = "no_more_bingos";
  static constexpr char kEndGameSound[] = "end_game";
  static constexpr char kParticlePrefabName[] = "confetti_bomb";
  static constexpr char kParticleContainer[] = "NoMoreBingosViewParticleContainer";
  static constexpr char kViewPrefabName[] = "post_bingo_message";

  BingoTransitionMessageViewController(std::string messageString, std::string voicePrefix)
      : DialogPresenter(kViewPrefabName, false),
        _messageString(std::move(messageString)),
        _voicePrefix(std::move(voicePrefix)) {}

  /// Once, when the banner has gone.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<BingoTransitionMessageViewController>&)> ViewControllerDismissed;

  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void PlaySoundForPostBingo();

  Ref<SceneObject> _particleContainer;
  Ref<BingoGameMessageView> _view;
  std::string _messageString;
  std::string _voicePrefix;
};

/// The room's state at the end of a round: it shows the banner, if the round named one, and fires
/// "NoMoreBingosFinished" once it has gone.
class BingoTransitionStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                   public IBingoRoomState {
 public:
  static constexpr char kFinishedTrigger[] = "NoMoreBingosFinished";
  static void Describe(Fields<BingoTransitionStateMachineBehaviour>&) {}

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  void HandleBannerDismissed(const Ref<BingoTransitionMessageViewController>& banner);

  Ref<BingoTransitionMessageViewController> _banner;
  Subscription _bannerDismissed;
};

}  // namespace Tarnix::Game::Bingo

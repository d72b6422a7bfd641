// Tutorial actions that reach the round and the rewards in it.

#include "base/subscription.h"
#include "features/economy/rewards/interactive_reward.h"
#include "features/tutorials/counted_hider_action.h"
#include "features/tutorials/tutorial.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/events/bingo_room_events.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Tutorials::Actions {

/// Holds the step until a round has been created. Leaving the room meanwhile cancels the tutorial
/// that is playing. Each start waits for a round of its own, so that a replayed step doesn't pass
/// at once on an earlier round. Without a revert it goes on hearing of rounds after its step, as
/// long as its tutorial holds it; but a room left after its step says nothing of the tutorial
/// playing then, which it doesn't cancel.
class TutorialActionWaitForBingoGame final : public TutorialAction {
 public:
  void OnActionStarted() override {
    _exitConditionMet = false;
    _roomEvents.Clear();
    _roomEvents += Game::Bingo::BingoRoomEvents::GameCreated().Subscribe(
        BindWeak(this, &TutorialActionWaitForBingoGame::HandleGameStarted));
    _roomExit = Game::Bingo::BingoRoomEvents::RoomExit().Subscribe(
        BindWeak(this, &TutorialActionWaitForBingoGame::HandleRoomExited));
    _ended = ActionEndedEvent().Subscribe(BindWeak(this, [this] { _roomExit.Reset(); }));
  }
  bool IsExitConditionMet() override { return _exitConditionMet; }
  void OnActionEnded() override {
    _roomEvents.Clear();
    _roomExit.Reset();
  }

  void HandleGameStarted() { _exitConditionMet = true; }
  void HandleRoomExited(const Ref<Game::IRoom>&) {
    TutorialManager::Instance()->CancelCurrentTutorial();
  }

 private:
  bool _exitConditionMet = false;
  Subscriptions _roomEvents;
  Subscription _roomExit;
  Subscription _ended;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitForBingoGame, "WaitForBingoGame");

/// Ends its step when `Event` is raised, whatever else the step waits for, once at most. It stops
/// listening at its step's end, with or without a revert: past it there is no step of its own to
/// end, and the event would end whichever step was playing then, of any tutorial.
template <auto Event>
class EndStepOnEventAction : public TutorialAction {
 public:
  void OnActionStarted() override {
    _event = Event().Subscribe(BindWeak(this, [this](const auto&...) { EndStep(); }));
    _ended = ActionEndedEvent().Subscribe(BindWeak(this, [this] { _event.Reset(); }));
  }
  void OnActionEnded() override { _event.Reset(); }

 private:
  void EndStep() {
    _event.Reset();
    const Ref<ITutorial> tutorial = TutorialManager::Instance()->CurrentTutorial();
    if (tutorial->IsPlaying()) tutorial->GoToNextStep();
  }

  Subscription _event;
  Subscription _ended;
};

/// Ends its step when the player enters a room: a step that points the way into a room has done
/// its work once the player has gone there, and its guide would otherwise speak over the room.
class TutorialActionEndStepOnRoomEntered final
    : public EndStepOnEventAction<&Game::Bingo::BingoRoomEvents::RoomEntered> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionEndStepOnRoomEntered, "EndStepOnRoomEntered");

/// Ends its step when a dialog comes over the screen: a step that points the way on from a screen,
/// and lets the player tap anything on it, has done its work once the player has opened something
/// there (the shop, the goals, the profile), and its guide would otherwise stand over that dialog
/// and its taps. It goes before the dialog shows, so that the picture of the screen behind the
/// dialog has no guide in it.
class TutorialActionEndStepOnDialogShown final
    : public EndStepOnEventAction<&UI::ViewPresenter::DialogComing> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionEndStepOnDialogShown, "EndStepOnDialogShown");

class TutorialActionHideInteractiveRewards final
    : public CountedHiderAction<&Rewards::InteractiveReward::DisableInteractiveRewards,
                                &Rewards::InteractiveReward::EnableInteractiveRewards,
                                &Rewards::InteractiveReward::InteractiveRewardsDisabled> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHideInteractiveRewards, "HideInteractiveRewards");

/// Picks up every reward lying on the screen, as if the player had tapped each.
class TutorialActionCollectReward final : public TutorialAction {
 public:
  void OnActionStarted() override {
    Rewards::InteractiveRewardManager::Instance()->CollectAllInteractiveRewards();
  }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionCollectReward, "CollectReward");

}  // namespace Tarnix::Tutorials::Actions

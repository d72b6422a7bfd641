#include "engine/animation/graph_placement.h"
#include "engine/runtime/time.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Quests {

/// Before the next round's countdown: fires "GoalBannersShown" once every goal banner that the last
/// round brought has begun to show. They show one after another over the picker, and the countdown
/// would hold back those still waiting until the balls roll, which drops them unseen, so a quick
/// choice of cards waits here for them all; the last one stays over the countdown. A queue that
/// stops moving, a banner held back behind a dialog that waits for a tap, holds the round no longer
/// than a few seconds; the graph bounds the whole wait besides.
class WaitForGoalBannersStateMachineBehaviour final : public Game::AppStateMachineBehaviour {
  static constexpr char kShownTrigger[] = "GoalBannersShown";
  /// A banner stays about three seconds: a queue that shows nothing new for longer is held up.
  static constexpr float kStalledSeconds = 6;

  void HandleStateEntered() override {
    _entered = true;
    NoteProgress();
    FireWhenShown();
  }
  void HandleStateExitedOrDestroyed() override { _entered = false; }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { FireWhenShown(); }

  void NoteProgress() {
    _shown = QuestUIManager::Instance()->CompletionsShown();
    _lastProgress = Time::Now();
  }

  void FireWhenShown() {
    if (!_entered) return;
    const auto manager = QuestUIManager::Instance();
    if (manager->CompletionsShown() != _shown) NoteProgress();
    if (manager->IsABannerWaiting() && Time::Now() - _lastProgress < kStalledSeconds) return;
    _entered = false;
    GetAnimatorWrapper().SetTrigger(kShownTrigger);
  }

  bool _entered = false;
  int _shown = 0;
  float _lastProgress = 0;
};
REGISTER_STATE_BEHAVIOUR(WaitForGoalBannersStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Quests

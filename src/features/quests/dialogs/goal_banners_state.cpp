#include "engine/animation/graph_placement.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Quests {

/// Before the next round's countdown: fires "GoalBannersShown" once every goal banner that the last
/// round brought has begun to show. They show one after another over the picker, and the countdown
/// would hold back those still waiting until the balls roll, so a quick choice of cards waits here
/// for them; the last one stays over the countdown. The graph bounds the wait, for a banner held
/// back behind a dialog that waits for a tap.
class WaitForGoalBannersStateMachineBehaviour final : public Game::AppStateMachineBehaviour {
  static constexpr char kShownTrigger[] = "GoalBannersShown";

  void HandleStateEntered() override {
    _entered = true;
    FireWhenShown();
  }
  void HandleStateExitedOrDestroyed() override { _entered = false; }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { FireWhenShown(); }

  void FireWhenShown() {
    if (!_entered || QuestUIManager::Instance()->IsABannerWaiting()) return;
    _entered = false;
    GetAnimatorWrapper().SetTrigger(kShownTrigger);
  }

  bool _entered = false;
};
REGISTER_STATE_BEHAVIOUR(WaitForGoalBannersStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Quests

#include "engine/animation/graph_placement.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Quests {

/// After a round's results: fires "GoalBannersShown" once every goal banner that the round brought
/// has begun to show. They show one after another and the next round's countdown would hold back
/// those still waiting until its balls roll, so the picker comes after them; the last one stays
/// over the picker. The graph bounds the wait, for a banner held back behind a dialog that waits
/// for a tap.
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

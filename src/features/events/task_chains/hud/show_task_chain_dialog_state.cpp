#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/events/task_chains/screen/task_chain_dialog.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Game::TaskChain {

/// Opens the chain screen when the state is entered just after the current task was completed,
/// and then lets the graph go on; it never holds the graph when there is nothing to show.
class ShowTaskChainDialogStateMachineBehaviour final : public AppStateMachineBehaviour {
 public:
  static void Describe(Fields<ShowTaskChainDialogStateMachineBehaviour>& fields) {
    fields.Optional("setTrigger", &ShowTaskChainDialogStateMachineBehaviour::_setTrigger);
    fields.Optional("viewPresentationType",
                    &ShowTaskChainDialogStateMachineBehaviour::_viewPresentationType);
  }

 private:
  void HandleStateEntered() override {
    const int entry = ++_entry;
    const auto manager = TaskChainManagerLocator::GetManager();
    if (manager && manager->IsCurrentEventValid() &&
        manager->GetTaskUIDataSourceAtIndex(manager->CurrentTaskIndex())->IsCompleted()) {
      // A screen closed after the state was left, the room too perhaps, lets nothing go on: the
      // graph has moved on, and a trigger set now would wait for the next visit's entry.
      const auto chain = New<TaskChainViewController>(Bind(this, [this, entry] {
        if (entry == _entry) HandleHudDialogDismissed();
      }));
      // Its end lets the graph go on, however it comes: closed, not loaded, or refused at once
      // because another chain screen waits already.
      TaskChainViewController::Present(chain, _viewPresentationType);
      return;
    }
    HandleHudDialogDismissed();
  }

  void HandleStateExitedOrDestroyed() override { ++_entry; }

  void HandleHudDialogDismissed() {
    if (_setTrigger)
      GetAnimatorWrapper().SetTrigger(Bingo::BingoRoomGraph::kShowTaskChainTaskCompleteTrigger);
  }

  int _entry = 0;  // of the state, and one more once it is left
  bool _setTrigger = false;
  UI::ViewPresentation _viewPresentationType = UI::ViewPresentation::Immediate;
};

REGISTER_STATE_BEHAVIOUR(ShowTaskChainDialogStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::TaskChain

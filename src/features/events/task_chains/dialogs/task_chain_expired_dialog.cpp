/*
 * Tells the player that a task chain has ended and how far they got. Present queues the
 * controller, OnViewCreated configures the view with it as both data source and delegate, and the
 * view reads the progress into its bar once. The close button goes through the delegate to
 * HandleCloseButtonPressed, and the seen mark follows in OnDismissed.
 */
#include "features/events/task_chains/dialogs/task_chain_expired_dialog.h"

#include "engine/authoring/fields.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {

using namespace DialogSupport;

struct TaskChainExpiredViewConfig {
  Ref<ITaskChainExpiredViewDataSource> viewDataSource;
  Ref<ITaskChainExpiredViewDelegate> viewDelegate;
};

class TaskChainExpiredView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainExpiredView>& fields) {
    fields.Required("progressBar", &TaskChainExpiredView::_progressBar);
    fields.Method("OnCloseTapped", &TaskChainExpiredView::OnCloseTapped);
  }

  void Configure(const TaskChainExpiredViewConfig& config) {
    _delegate = config.viewDelegate;
    _progressBar->Configure(config.viewDataSource->EventProgress(),
                            config.viewDataSource->EventTarget());
  }

  // The hidden view lets go of the controller, so a late tap on the close button does nothing.
  void OnDisable() override { _delegate = nullptr; }

 private:
  void OnCloseTapped() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }

  Ref<UI::ProgressBar> _progressBar;
  Ref<ITaskChainExpiredViewDelegate> _delegate;
};

REGISTER_TYPE(TaskChainExpiredView);

TaskChainExpiredViewController::TaskChainExpiredViewController(
    Ref<LimitedTimeEvents::ILimitedTimeEvent> event)
    : DialogController(kPrefabName), _event(std::move(event)) {}

void TaskChainExpiredViewController::Present(const Ref<TaskChainExpiredViewController>& controller,
                                             UI::ViewPresentation presentation) {
  // Passing false keeps a waiting notice in the queue when the event ends, since that end is what
  // it announces; a new round still drops it.
  PresentForEvent(controller, EventIdOf(controller->_event), false, presentation);
}

int TaskChainExpiredViewController::EventProgress() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->CurrentTaskIndex() : 0;
}

// Counts up to the last task's index: with 6 tasks and index 2 the bar gets 2 of 5. Without a
// manager both values are 0.
int TaskChainExpiredViewController::EventTarget() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->NumberOfTasks() - 1 : 0;
}

void TaskChainExpiredViewController::HandleCloseButtonPressed() {
  // Its place in the queue stays until it has gone and its seen mark is set, so that the notice
  // is not offered again meanwhile.
  Close();
}

void TaskChainExpiredViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto shown = dialog.GetComponent<TaskChainExpiredView>();
  if (!CameWith(shown)) return;
  shown->Configure({this, this});
}

void TaskChainExpiredViewController::OnDismissed() {
  if (HowItEnded() == Ending::Dismissed) ReportExpiredSeen(_event);
}

}  // namespace Tarnix::Game::TaskChain

/*
 * Warns the player that a task chain is running out, with its progress, countdown and grand prize.
 * Present queues the controller; once the dialog exists, OnViewCreated hands the controller to the
 * view as both data source and delegate. The view reads its data once in Configure, then sends
 * taps and the countdown's end back through the delegate until it is disabled. The notice is
 * marked as seen at once on Play, otherwise in OnDismissed.
 */
#include "features/events/task_chains/dialogs/task_chain_almost_expired_dialog.h"

#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/task_chains/screen/task_chain_dialog.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {

using namespace DialogSupport;

struct TaskChainAlmostExpiredViewConfig {
  Ref<ITaskChainAlmostExpiredViewDataSource> viewDataSource;
  Ref<ITaskChainAlmostExpiredViewDelegate> viewDelegate;
};

class TaskChainAlmostExpiredView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainAlmostExpiredView>& fields) {
    fields.Required("countdownLabel", &TaskChainAlmostExpiredView::_countdownLabel);
    fields.Required("progressBar", &TaskChainAlmostExpiredView::_progressBar);
    fields.Required("grandPrizeRewardItemViewList",
                    &TaskChainAlmostExpiredView::_grandPrizeRewardItemViewList);
    fields.Method("OnPlayTapped", &TaskChainAlmostExpiredView::OnPlayTapped);
    fields.Method("OnCloseTapped", &TaskChainAlmostExpiredView::OnCloseTapped);
  }

  void Configure(const TaskChainAlmostExpiredViewConfig& config) {
    _delegate = config.viewDelegate;
    const auto& data = config.viewDataSource;
    _progressBar->Configure(data->EventProgress(), data->EventTarget());
    // With no time left the label is stopped, so that a countdown that has already run out is not
    // started.
    if (data->EventTimeRemaining() <= 0) {
      _countdownLabel->StopCountdown();
    } else {
      _countdownLabel->SetupCountdown(data->EventTimeRemaining(),
                                      &Core::TimeUtils::FormatDayOrHMSString, nullptr,
                                      Bind(this, &TaskChainAlmostExpiredView::OnCountdownComplete));
    }
    if (_delegate) _delegate->PresentGrandPrizeRewardItemViewList(*_grandPrizeRewardItemViewList);
  }

  // A tap or a countdown that finishes after the view is hidden finds no delegate and does
  // nothing. Configure must run again before the view responds.
  void OnDisable() override { _delegate = nullptr; }

 private:
  void OnPlayTapped() {
    if (_delegate) _delegate->HandlePlayButtonPressed();
  }
  void OnCloseTapped() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }
  void OnCountdownComplete() {
    if (_delegate) _delegate->HandleCountdownComplete();
  }

  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<UI::ProgressBar> _progressBar;
  Ref<Game::RewardItemViewList> _grandPrizeRewardItemViewList;
  Ref<ITaskChainAlmostExpiredViewDelegate> _delegate;
};

REGISTER_TYPE(TaskChainAlmostExpiredView);

TaskChainAlmostExpiredViewController::TaskChainAlmostExpiredViewController(
    Ref<LimitedTimeEvents::ILimitedTimeEvent> event)
    : TaskChainNoticeController(kPrefabName, std::move(event)) {}

void TaskChainAlmostExpiredViewController::Present(
    const Ref<TaskChainAlmostExpiredViewController>& controller,
    UI::ViewPresentation presentation) {
  PresentForEvent(controller, EventIdOf(controller->_event), true, presentation);
}

int TaskChainAlmostExpiredViewController::EventProgress() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->CurrentTaskIndex() : 0;
}

// The target is the last task's index, to match the current index: with 11 tasks and index 4 the
// bar gets 4 of 10, and progress meets the target once the last task is current. Without a manager
// both are 0.
int TaskChainAlmostExpiredViewController::EventTarget() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->NumberOfTasks() - 1 : 0;
}

void TaskChainAlmostExpiredViewController::HandlePlayButtonPressed() {
  Dismiss();
  // Seen now, as the dialog leaves the queue: the notice must not be offered again meanwhile.
  ReportAlmostExpiredSeen(_event);
  // An event that ended while the dialog was open can't be played, so Play then only closes the
  // notice and marks it seen.
  if (!_event || _event->IsExpiredEvent()) return;
  TaskChainViewController::Present(New<TaskChainViewController>(), UI::ViewPresentation::Immediate);
}

void TaskChainAlmostExpiredViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto shown = dialog.GetComponent<TaskChainAlmostExpiredView>();
  if (!CameWith(shown)) return;
  shown->Configure({this, this});
}

void TaskChainAlmostExpiredViewController::OnDismissed() {
  // A dialog that ended in another way than by being dismissed is not marked as seen here.
  if (HowItEnded() == Ending::Dismissed) ReportAlmostExpiredSeen(_event);
}

}  // namespace Tarnix::Game::TaskChain

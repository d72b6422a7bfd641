/*
 * Fills a dialog about the grand prize from the task chain manager. The controller serves as the
 * view's data source and delegate, so one Configure call pulls the progress, picks the container
 * and asks for the rewards and the token. After that the controller notes the manager's current
 * event and listens for ended events; a matching id dismisses the dialog, as a Close tap does.
 * OnDismissed drops the subscription and the token.
 */
#include "features/events/task_chains/screen/task_chain_grand_prize_info_dialog.h"

#include "engine/authoring/fields.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/task_chains/screen/task_chain_token.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {

using namespace DialogSupport;

struct TaskChainGrandPrizeInfoViewConfig {
  Ref<ITaskChainGrandPrizeInfoViewDataSource> viewDataSource;
  Ref<ITaskChainGrandPrizeInfoViewDelegate> viewDelegate;
};

class TaskChainGrandPrizeInfoView final : public Behaviour {
 public:
  // Configure uses the four required fields without a test; the token container is the one it
  // checks.
  static void Describe(Fields<TaskChainGrandPrizeInfoView>& fields) {
    fields.Required("rewardItemViewList", &TaskChainGrandPrizeInfoView::_rewardItemViewList);
    fields.Required("progressBar", &TaskChainGrandPrizeInfoView::_progressBar);
    fields.Required("incompleteContainer", &TaskChainGrandPrizeInfoView::_incompleteContainer);
    fields.Required("completeContainer", &TaskChainGrandPrizeInfoView::_completeContainer);
    fields.Optional("tokenContainer", &TaskChainGrandPrizeInfoView::_tokenContainer);
    fields.Method("OnCloseTapped", &TaskChainGrandPrizeInfoView::OnCloseTapped);
  }

  void Configure(const TaskChainGrandPrizeInfoViewConfig& config) {
    // Comes first because the reward and token calls below go through it.
    _delegate = config.viewDelegate;
    const auto& data = config.viewDataSource;
    // Read once, here: nothing in the view asks for the progress again while it is open.
    _progressBar->Configure(data->EventProgress(), data->EventTarget());
    _incompleteContainer->SetActive(!data->IsComplete());
    _completeContainer->SetActive(data->IsComplete());
    _delegate->PresentRewardItemViewList(*_rewardItemViewList);
    if (_tokenContainer) _delegate->PresentTaskChainToken(*_tokenContainer);
  }

  void OnDisable() override { _delegate = nullptr; }

 private:
  void OnCloseTapped() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }

  Ref<Game::RewardItemViewList> _rewardItemViewList;
  Ref<UI::ProgressBar> _progressBar;
  Ref<SceneObject> _incompleteContainer;
  Ref<SceneObject> _completeContainer;
  Ref<SceneObject> _tokenContainer;
  Ref<ITaskChainGrandPrizeInfoViewDelegate> _delegate;
};

REGISTER_TYPE(TaskChainGrandPrizeInfoView);

TaskChainGrandPrizeInfoViewController::TaskChainGrandPrizeInfoViewController()
    : DialogController(kPrefabName) {}

void TaskChainGrandPrizeInfoViewController::Present(
    const Ref<TaskChainGrandPrizeInfoViewController>& controller,
    UI::ViewPresentation presentation) {
  // One at a time: a second tap in the frame of the first would bring up a second one.
  PresentUnique<TaskChainGrandPrizeInfoViewController>(controller, presentation);
}

int TaskChainGrandPrizeInfoViewController::EventProgress() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->CurrentTaskIndex() : 0;
}

int TaskChainGrandPrizeInfoViewController::EventTarget() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  // The last entry is the grand prize itself and isn't counted as a step: with 6 entries the
  // target is 5, and a current index of 2 shows as 2 of 5.
  return manager ? manager->NumberOfTasks() - 1 : 0;
}

bool TaskChainGrandPrizeInfoViewController::IsComplete() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  // No manager counts as incomplete, so the view falls back to the incomplete container with a
  // progress of 0 out of 0.
  return manager && manager->IsComplete();
}

void TaskChainGrandPrizeInfoViewController::PresentTaskChainToken(SceneObject& parent) {
  if (_token) return;
  _token = New<TaskChainTokenViewController>(parent);
  _token->Show();
  // Asked for without waiting for the load: a token still loading keeps the target and goes there
  // on arrival.
  if (RectTransform* rect = parent.GetRectTransform()) _token->Move(*rect, false);
}

void TaskChainGrandPrizeInfoViewController::HandleCloseButtonPressed() {
  Dismiss();
}

void TaskChainGrandPrizeInfoViewController::PresentRewardItemViewList(
    Game::RewardItemViewList& rewardItemViewList) {
  ShowGrandPrize(rewardItemViewList);
}

void TaskChainGrandPrizeInfoViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto shown = dialog.GetComponent<TaskChainGrandPrizeInfoView>();
  if (!CameWith(shown)) return;
  shown->Configure({this, this});
  // _event is set before subscribing, since the handler compares incoming ids against it.
  if (const auto manager = TaskChainManagerLocator::GetManager()) _event = manager->GetEvent();
  _eventEnded = BingoEvents::LimitedTimeEventSignals::OnLimitedTimeEventEnded().Subscribe(
      Bind(this, &TaskChainGrandPrizeInfoViewController::HandleLimitedTimeEventEnded));
}

void TaskChainGrandPrizeInfoViewController::HandleLimitedTimeEventEnded(int eventId) {
  // The signal names the event by id, so the end of some other event leaves the dialog open.
  if (eventId == EventIdOf(_event)) Dismiss();
}

void TaskChainGrandPrizeInfoViewController::OnDismissed() {
  // Dropped first, so that an event ending during the rest of the dismissal doesn't call Dismiss
  // again.
  _eventEnded = {};
  if (const auto token = std::exchange(_token, nullptr)) token->Dismiss();
}

}  // namespace Tarnix::Game::TaskChain

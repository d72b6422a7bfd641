/*
 * Shows one task's progress in a banner that a tap, a timer or the start of a round can close.
 * Present hands the controller over for the chain's event; once the view exists, OnViewCreated
 * gives it the task's data and the controller as its delegate. A tap and the end of the timer both
 * arrive at HandleSliderPressed, which dismisses. The task index is fixed when the controller is
 * made, but the figures are read when the view appears, so they are current even after a wait.
 */
#include "features/events/task_chains/task_chain_task_progress_slider.h"

#include "assets/sprites/picture_loads.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {
namespace {

const UI::ViewTypePriority::Entry<TaskChainTaskProgressSliderViewController> kPriority{8};

// Falls back to the null data source when there is no manager, so the callers below use the result
// without a null check.
Ref<ITaskChainTaskUIDataSource> TaskAt(int index) {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->GetTaskUIDataSourceAtIndex(index)
                 : NullTaskChainTaskUIDataSource::Instance();
}

}  // namespace

class TaskChainTaskProgressSliderView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainTaskProgressSliderView>& fields) {
    // Required because Configure uses the bar unchecked, whereas it tests the task name first.
    fields.Required("progressBar", &TaskChainTaskProgressSliderView::_progressBar);
    fields.Optional("image", &TaskChainTaskProgressSliderView::_image);
    fields.Optional("taskName", &TaskChainTaskProgressSliderView::_taskName);
    fields.Optional("showSeconds", &TaskChainTaskProgressSliderView::_showSeconds);
    fields.Method("OnSliderTapped", &TaskChainTaskProgressSliderView::OnSliderTapped);
  }

  void Configure(const ITaskChainTaskUIDataSource& task,
                 const Ref<ITaskChainTaskProgressSliderViewDelegate>& viewDelegate) {
    _delegate = viewDelegate;
    _progressBar->Configure(task.Progress(), task.Target());
    if (_taskName) _taskName->SetText(task.TaskTitle());
    // The view can be used again, so loads from its last use are stopped before the new picture is
    // asked for.
    _sprites.Stop();
    _sprites.Load(_image, task.TaskImage(), true, true);
  }

  // A view arrives inactive: its time on screen starts when it shows.
  void OnEnable() override {
    if (_showSeconds > 0) StartRoutine(GoAfterAWhile());
  }

  void OnDisable() override {
    // Lets go of the controller, so a tap that arrives after this finds no delegate and does
    // nothing.
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnSliderTapped() {
    if (_delegate) _delegate->HandleSliderPressed();
  }
  Routine GoAfterAWhile() {
    co_await WaitSeconds(_showSeconds);
    OnSliderTapped();
  }

  Ref<UI::ProgressBar> _progressBar;
  Ref<Image> _image;
  Ref<UI::FontController> _taskName;
  float _showSeconds = 0;  // 0 stays until tapped
  Ref<ITaskChainTaskProgressSliderViewDelegate> _delegate;
  Core::PictureLoads _sprites;
};

REGISTER_TYPE(TaskChainTaskProgressSliderView);

TaskChainTaskProgressSliderViewController::TaskChainTaskProgressSliderViewController(
    std::optional<int> taskIndex)
    : DialogPresenter(kPrefabName, false) {
  const auto manager = TaskChainManagerLocator::GetManager();
  // An index that was passed in wins, even if the chain has since moved on. With neither an index
  // nor a manager it is -1.
  _taskIndex = taskIndex.value_or(manager ? manager->CurrentTaskIndex() : -1);
}

void TaskChainTaskProgressSliderViewController::Present(
    const Ref<TaskChainTaskProgressSliderViewController>& controller,
    UI::ViewPresentation presentation) {
  const auto manager = TaskChainManagerLocator::GetManager();
  const int eventId = manager ? DialogSupport::EventIdOf(manager->GetEvent()) : 0;
  DialogSupport::PresentForEvent(controller, eventId, true, presentation);
}

void TaskChainTaskProgressSliderViewController::OnViewCreated(UI::ReusableView& view) {
  // A task that completed while the slider waited has nothing left to show.
  if (TaskAt(_taskIndex)->IsCompleted()) {
    Dismiss();
    return;
  }
  const auto shown = view.GetComponent<TaskChainTaskProgressSliderView>();
  if (!CameWith(shown)) return;
  shown->Configure(*TaskAt(_taskIndex), this);
  // Comes after the early returns, so a slider that is dismissed at once doesn't start listening.
  // OnDismissed ends it.
  _listening = ListenWhileHeld();
}

void TaskChainTaskProgressSliderViewController::AttachToEvents() {
  Listen<Events::BingoGameBeginEvent>(this);
}

void TaskChainTaskProgressSliderViewController::HandleSliderPressed() {
  Dismiss();
}

}  // namespace Tarnix::Game::TaskChain

#include "features/events/task_chains/hud/task_chain_hud_icon.h"

#include <algorithm>

#include "assets/pools/object_pool.h"
#include "assets/sprites/picture_loads.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "ui/text/countdown_label.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {
namespace {

Ref<ITaskChainTaskUIDataSource> CurrentTask() {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->GetTaskUIDataSourceAtIndex(manager->CurrentTaskIndex())
                 : NullTaskChainTaskUIDataSource::Instance();
}

std::string Shortened(int number) {
  return Core::StringUtils::FormatInBMK(static_cast<float>(number), "n1", false);
}

}  // namespace

class TaskChainHUDIconView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<TaskChainHUDIconView>& fields) {
    fields.Required("canvasGroup", &TaskChainHUDIconView::_canvasGroup);
    fields.Required("countdownLabel", &TaskChainHUDIconView::_countdownLabel);
    fields.Required("taskImage", &TaskChainHUDIconView::_taskImage);
    fields.Required("taskProgressBar", &TaskChainHUDIconView::_taskProgressBar);
    fields.Required("taskProgressContainer", &TaskChainHUDIconView::_taskProgressContainer);
    fields.Required("completedContainer", &TaskChainHUDIconView::_completedContainer);
    fields.Method("OnIconTapped", &TaskChainHUDIconView::OnIconTapped);
  }

  void Bind(Ref<ITaskChainHUDIconViewDataSource> dataSource,
            Ref<ITaskChainHUDIconViewDelegate> viewDelegate) {
    _dataSource = std::move(dataSource);
    _delegate = std::move(viewDelegate);
  }

  void Refresh() {
    if (!_dataSource) return;
    const int64_t remaining = _dataSource->EventTimeRemaining();
    if (remaining <= 0) {
      // Stopped at zero, not at the time of the chain that a pooled icon showed before.
      _countdownLabel->StopCountdown();
      _countdownLabel->TimeFormatter = &Core::TimeUtils::FormatDayOrHMSString;
      _countdownLabel->UpdateTimerLabel(0);
    } else {
      _countdownLabel->SetupCountdown(remaining, &Core::TimeUtils::FormatDayOrHMSString, nullptr,
                                      nullptr);
    }
    _sprites.Stop();
    const bool showProgress = _dataSource->ShouldShowTaskProgress();
    _taskProgressContainer->SetActive(showProgress);
    _completedContainer->SetActive(!showProgress);
    if (!showProgress) return;
    _sprites.Load(_taskImage, _dataSource->TaskImage(), true, true);
    const int target = _dataSource->TaskTarget();
    // A task counted past its target reads as done, 40/40, not 85/40, and a count below none, as a
    // spoiled record may hold, as none.
    const int counted = _dataSource->TaskProgress();
    const int progress = std::max(target > 0 ? std::min(counted, target) : counted, 0);
    // An undrawn target shows an empty bar rather than a division by nothing.
    const float share = target > 0 ? static_cast<float>(progress) / static_cast<float>(target) : 0;
    _taskProgressBar->Configure(share,
                                Tarnix::Format("{0}/{1}", Shortened(progress), Shortened(target)));
  }

  /// What it gives the tray, named as the tray's icons name it (`GetCanvasGroup`): a member named
  /// `CanvasGroup` would hide the type in this class.
  const Ref<CanvasGroup>& GetCanvasGroup() const { return _canvasGroup; }

  // The icon forgets its controller as the pool takes it back, not when it is put away: a tray
  // switched off and on again keeps the same icons, which must still hear taps and refreshes.
  void Forget() override {
    _dataSource = nullptr;
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnIconTapped() {
    if (_delegate) _delegate->HandleIconPressed();
  }

  Ref<CanvasGroup> _canvasGroup;
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<Image> _taskImage;
  Ref<UI::ProgressBar> _taskProgressBar;
  Ref<SceneObject> _taskProgressContainer;
  Ref<SceneObject> _completedContainer;
  Ref<ITaskChainHUDIconViewDataSource> _dataSource;
  Ref<ITaskChainHUDIconViewDelegate> _delegate;
  Core::PictureLoads _sprites;
};

REGISTER_TYPE(TaskChainHUDIconView);

std::string TaskChainHUDIconViewController::TaskImage() const {
  return CurrentTask()->TaskImage();
}

int TaskChainHUDIconViewController::TaskProgress() const {
  return CurrentTask()->Progress();
}

int TaskChainHUDIconViewController::TaskTarget() const {
  return CurrentTask()->Target();
}

int64_t TaskChainHUDIconViewController::EventTimeRemaining() const {
  return LimitedTimeEvents::GetRemainingTime(_event);
}

bool TaskChainHUDIconViewController::ShouldShowTaskProgress() const {
  // Without a manager there is no chain, and nothing completed: the null task's 0 of 0.
  const auto manager = TaskChainManagerLocator::GetManager();
  return !manager || !manager->IsComplete();
}

void TaskChainHUDIconViewController::HandleIconPressed() {
  if (!_event) return;
  LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->HandleTimerIconViewHudIconTapped(
      _event->EventId());
}

Ref<CanvasGroup> TaskChainHUDIconViewController::GetCanvasGroup() const {
  return _view ? _view->GetCanvasGroup() : nullptr;
}

void TaskChainHUDIconViewController::Present() {
  if (_load || _view || !ParentContainer()) return;
  // A cell that went while the icon loaded leaves it free to load again under its next one.
  _load = Core::PrefabLoader::InstantiateOnObject(
      ParentContainer(), kPrefabName, Bind(this, &TaskChainHUDIconViewController::OnLoaded),
      BindWeak(this, [this] { _load = nullptr; }));
}

void TaskChainHUDIconViewController::OnLoaded(const Ref<SceneObject>& icon) {
  _load = nullptr;
  _view = icon ? icon->GetComponent<TaskChainHUDIconView>() : nullptr;
  if (!_view) {
    // What comes in the place of a template that can't be made is left out, not kept bare in the
    // cell; the next showing asks for the icon again.
    if (icon) Destroy(*icon);
    return;
  }
  _view->Bind(this, this);
  _view->Refresh();
  BingoEvents::UpdateAlpha(this);
  // Held weakly: the manager outlives the tray, and an icon that its tray let go without a
  // dismissal goes with it rather than hearing the chain for the rest of the run.
  if (const auto manager = TaskChainManagerLocator::GetManager()) {
    _taskRefreshed = manager->OnCurrentTaskRefreshed().Subscribe(
        BindWeak(this, &TaskChainHUDIconViewController::HandleCurrentTaskRefreshed));
  }
}

void TaskChainHUDIconViewController::HandleCurrentTaskRefreshed() {
  const auto manager = TaskChainManagerLocator::GetManager();
  if (manager && manager->IsComplete()) {
    _onForceUpdate.Invoke();
    return;
  }
  Refresh();
}

void TaskChainHUDIconViewController::Refresh() {
  if (_view) _view->Refresh();
}

void TaskChainHUDIconViewController::Dismiss() {
  if (const auto load = std::exchange(_load, nullptr)) load->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName);
  }
  _taskRefreshed = {};
}

}  // namespace Tarnix::Game::TaskChain

/*
 * Runs the chain's main screen: a row of tasks, a page for the selected one, a help page and the
 * grand prize. The controller keeps the selection and asks the manager for the rest on demand; the
 * views hold only a data source and a delegate, and redraw on Refresh. Creation binds the view,
 * draws it and builds the row, whose finished layout places the token. Collecting advances the
 * manager, then the selection, then the token, whose arrival shows the next task or opens the
 * grand prize. Row positions are display indexes, shifted by one from data indexes when there is a
 * leading entry.
 */
#include "features/events/task_chains/screen/task_chain_dialog.h"

#include <algorithm>

#include "assets/sprites/picture_loads.h"
#include "assets/templates/prefab_loader.h"
#include "base/build_config.h"
#include "client/models/app_strings.h"
#include "core/events/event_manager.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/layout/layout_element.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/task_chains/screen/task_chain_grand_prize_dialog.h"
#include "features/events/task_chains/screen/task_chain_grand_prize_info_dialog.h"
#include "features/events/task_chains/screen/task_chain_token.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game_data/events/schedule_events.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/collections/scroll_spatial_handler.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/progress/progress_bar.h"

namespace Tarnix::Game::TaskChain {
namespace {

// Looked up at each use and possibly null, so callers either check it or go through TaskAt.
Ref<ITaskChainManager> Manager() {
  return TaskChainManagerLocator::GetManager();
}

// Without a manager the null task stands in, which lets callers use the result without a check of
// their own.
Ref<ITaskChainTaskUIDataSource> TaskAt(int dataIndex) {
  const auto manager = Manager();
  return manager ? manager->GetTaskUIDataSourceAtIndex(dataIndex)
                 : NullTaskChainTaskUIDataSource::Instance();
}

// For objects that a template may leave out.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

constexpr char kDifficultyFormat[] = "Difficulty: {0}";

/// An entry's placeholder is at least as big as its template.
UI::LayoutElementConfig SizeOf(const Ref<SceneObject>& prefab) {
  UI::LayoutElementConfig config;
  const RectTransform* rect = prefab ? prefab->GetRectTransform() : nullptr;
  // Without a template or its rect the config keeps its defaults, and no minimum size is set here.
  if (!rect) return config;
  config.minWidth = rect->Size().x;
  config.minHeight = rect->Size().y;
  return config;
}

}  // namespace

/// One entry of the chain's row: a task, the leading picture, or the grand prize.
class TaskChainItemView final : public Behaviour {
 public:
  // These names must match the parameters of the animator in the template, since they are passed
  // to it as plain strings.
  static constexpr char kAnimatorTriggerReset[] = "Reset";
  static constexpr char kAnimatorBoolLocked[] = "Locked";
  static constexpr char kAnimatorBoolSelected[] = "Selected";
  static constexpr char kAnimatorBoolCompleted[] = "Completed";
  static constexpr char kAnimatorBoolConfigured[] = "Configured";
  // A task done but not yet collected is not shown completed; its tile still shows it done.
  static constexpr char kAnimatorBoolReadyToCollect[] = "ReadyToCollect";

  // Nothing is required, so one component serves templates of different make; the animator, the
  // button and the labels are each checked before use.
  static void Describe(Fields<TaskChainItemView>& fields) {
    fields.Optional("button", &TaskChainItemView::_button);
    fields.Optional("taskName", &TaskChainItemView::_taskName);
    fields.Optional("additionalText", &TaskChainItemView::_additionalText);
    fields.Optional("animatorAdapter", &TaskChainItemView::_animatorAdapter);
    fields.Optional("showTaskImageWhenLocked", &TaskChainItemView::_showTaskImageWhenLocked);
    fields.Optional("showTaskImageAndDisplayImage",
                    &TaskChainItemView::_showTaskImageAndDisplayImage);
    fields.Optional("setNativeSizeOnImage", &TaskChainItemView::_setNativeSizeOnImage);
    fields.Optional("taskImage", &TaskChainItemView::_taskImage);
    fields.Optional("displayImage", &TaskChainItemView::_displayImage);
    fields.Method("OnItemTapped", &TaskChainItemView::OnItemTapped);
  }

  void Configure(Ref<ITaskChainItemViewDataSource> dataSource,
                 Ref<ITaskChainItemViewDelegate> viewDelegate) {
    _dataSource = std::move(dataSource);
    _delegate = std::move(viewDelegate);
    // The marks for locked, selected and completed are set before Configured turns true, so the
    // animator never sees Configured together with the last task's marks.
    Refresh(false);
    if (!_animatorAdapter) return;
    _animatorAdapter->SetBool(kAnimatorBoolConfigured, true);
    // A pooled tile shows its new task's marks in its first frame, not its last task's.
    _animatorAdapter->Update(0);
  }

  void Refresh(bool reset);

  // The view and its controller hold strong references to each other while the tile shows; this
  // ends the view's side. A tap or Refresh that comes later does nothing until Configure is called
  // again.
  void OnDisable() override {
    _dataSource = nullptr;
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnItemTapped();

  Ref<Selectable> _button;
  Ref<UI::FontController> _taskName;
  Ref<UI::FontController> _additionalText;
  Ref<Animator> _animatorAdapter;
  // Lets a locked tile show its task picture, which otherwise appears only once the task is
  // unlocked.
  bool _showTaskImageWhenLocked = false;
  // Adds the display picture to the task picture, where a tile otherwise shows one or the other.
  bool _showTaskImageAndDisplayImage = false;
  bool _setNativeSizeOnImage = true;
  Ref<Image> _taskImage;
  Ref<Image> _displayImage;
  Ref<ITaskChainItemViewDataSource> _dataSource;
  Ref<ITaskChainItemViewDelegate> _delegate;
  Core::PictureLoads _sprites;
};

REGISTER_TYPE(TaskChainItemView);

/// Loads one entry of the row and answers it for its task. The row's list pools it and may show it
/// again for another entry.
class TaskChainItemViewController final : public UI::IScrollableViewControllerCollectionElement,
                                          public ITaskChainItemViewDataSource,
                                          public ITaskChainItemViewDelegate {
 public:
  static constexpr int kPoolCount = 5;

  explicit TaskChainItemViewController(const Ref<ITaskChainItemViewControllerDelegate>& owner)
      : _delegate(owner) {}

  void Present() override {
    const auto owner = _delegate.Lock();
    // A second call while the entry loads or shows is ignored, so one controller never has two
    // views. Without an owner there is nobody to name the template.
    if (_load || _view || !owner || !ParentContainer()) return;
    // The name is asked for once and kept until Dismiss, because the object must go back under the
    // name it was loaded with, even if the task would by then choose another template.
    if (_prefabName.empty()) _prefabName = owner->GetPrefabName(Index());
    _load = Core::PrefabLoader::InstantiateOnObjectWithConfig(
        ParentContainer(), _prefabName, Bind(this, &TaskChainItemViewController::OnLoaded),
        PoolConfig());
  }

  void Refresh() override { Refresh(false); }
  // Before the view has loaded there is nothing to redraw; OnLoaded configures it with the state
  // of that moment.
  void Refresh(bool reset) {
    if (_view) _view->Refresh(reset);
  }

  // Works at any stage: a running load is cancelled, a finished view goes back to the loader. Both
  // members are emptied before the calls, so a repeated Dismiss does nothing.
  void Dismiss() override {
    if (const auto load = std::exchange(_load, nullptr)) load->Cancel();
    if (const auto view = std::exchange(_view, nullptr)) {
      Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, PoolConfig());
    }
    // Cleared last, since the return above needs it. An empty name makes the next Present ask the
    // owner again, which matters when the controller is reused for an entry with another template.
    _prefabName.clear();
  }

  // Never null: before SetTask, or after a null was set, the null task answers.
  Ref<ITaskChainTaskUIDataSource> Task() const override {
    return _task ? _task : NullTaskChainTaskUIDataSource::Instance();
  }
  // Only stores the task; the tile shows it at its next Refresh or when it loads.
  void SetTask(Ref<ITaskChainTaskUIDataSource> task) { _task = std::move(task); }

  // The index here is a display index, which the owner turns into a data index. With the owner
  // gone nothing is selected.
  bool IsSelected() const override {
    const auto owner = _delegate.Lock();
    return owner && owner->IsSelected(Index());
  }
  void HandleItemViewPressed() override {
    if (const auto owner = _delegate.Lock()) owner->HandleItemViewSelected(Index());
  }

 private:
  // Loading and returning must use the same limits, so both take them from here.
  static Core::PrefabObjectPoolingConfig PoolConfig() { return {.objectPoolingLimit = kPoolCount}; }

  void OnLoaded(const Ref<SceneObject>& item) {
    // The request is over whatever it brought. If no view comes of it, both members are null and a
    // later Present can try again.
    _load = nullptr;
    _view = item ? item->GetComponent<TaskChainItemView>() : nullptr;
    // What comes in the place of an entry that can't be loaded goes, rather than stand bare in the
    // row, one more at each showing, where nothing would ever take it away.
    if (!_view) {
      if (item) Destroy(*item);
      return;
    }
    _view->Configure(this, this);
  }

  // Its owner, the chain's controller, holds it.
  Weak<ITaskChainItemViewControllerDelegate> _delegate;
  Ref<Core::IPrefabLoadRequest> _load;
  Ref<TaskChainItemView> _view;
  std::string _prefabName;
  Ref<ITaskChainTaskUIDataSource> _task;
};

// Redraws the whole tile from the task's present state. With reset the animator also gets its
// Reset trigger, after the new marks are set.
void TaskChainItemView::Refresh(bool reset) {
  if (!_dataSource) return;
  // Holds the task for the length of the method, so that the plain reference taken from it below
  // stays valid.
  const Ref<ITaskChainTaskUIDataSource> shown = _dataSource->Task();
  const ITaskChainTaskUIDataSource& task = *shown;
  const bool locked = task.IsLocked();
  // A finished task waiting for its reward has IsCompleted and IsReadyToCollect both true: it gets
  // Completed false and ReadyToCollect true. Once collected, the two marks swap.
  const bool completed = task.IsCompleted() && !task.IsReadyToCollect();
  const bool selected = _dataSource->IsSelected();
  if (_animatorAdapter) {
    _animatorAdapter->SetBool(kAnimatorBoolLocked, locked);
    _animatorAdapter->SetBool(kAnimatorBoolCompleted, completed);
    _animatorAdapter->SetBool(kAnimatorBoolSelected, selected);
    _animatorAdapter->SetBool(kAnimatorBoolReadyToCollect, task.IsReadyToCollect());
    if (reset) _animatorAdapter->SetTrigger(kAnimatorTriggerReset);
    // An update of zero time makes the animator take in the new values now, without moving its
    // clips forward.
    _animatorAdapter->Update(0);
  }
  // Finished tasks can still be tapped, to look at them again; only locked ones can't.
  if (_button) _button->SetInteractable(!locked);
  if (_taskName) _taskName->SetText(task.TaskTitle());
  if (_additionalText) _additionalText->SetText(task.TaskAdditionalText());

  _sprites.Stop();
  // The item is pooled, and comes back for another entry: a picture that this one doesn't show
  // goes back to the template's, rather than go on showing the last entry's.
  const bool loadTaskImage = !locked || _showTaskImageWhenLocked;
  _sprites.Load(_taskImage, loadTaskImage ? task.TaskImage() : std::string(), true, true);
  // With both flags off, a locked tile loads only the display picture and an unlocked one only the
  // task picture. Showing the task picture when locked leaves the display picture out, unless the
  // second flag asks for both.
  const bool loadDisplayImage = !loadTaskImage || _showTaskImageAndDisplayImage;
  _sprites.Load(_displayImage, loadDisplayImage ? task.TaskDisplayImage() : std::string(), true,
                true, Bind(this, [this](bool applied) {
                  // The size can follow the picture only once it has been applied, so this waits
                  // for the load. A load that applied nothing leaves the size alone.
                  if (applied && _setNativeSizeOnImage && _displayImage)
                    _displayImage->SetNativeSize();
                }));
  Owner().SendMessage("OnCanvasGroupChanged");
}

void TaskChainItemView::OnItemTapped() {
  if (_delegate) _delegate->HandleItemViewPressed();
}

/// The selected task: what it asks, its progress and reward, and Play or Collect.
class TaskChainTaskSummaryView final : public Behaviour {
 public:
  static constexpr char kCompleteAnimatorConfiguredTrigger[] = "Configured";
  static constexpr char kCompelteAnimatorShouldAnimateBool[] = "ShouldAnimate";

  // Refresh uses the required fields unchecked; the optional labels and the animator are checked
  // there.
  static void Describe(Fields<TaskChainTaskSummaryView>& fields) {
    fields.Required("title", &TaskChainTaskSummaryView::_title);
    fields.Required("description", &TaskChainTaskSummaryView::_description);
    fields.Optional("additionalText", &TaskChainTaskSummaryView::_additionalText);
    fields.Optional("narrativeText", &TaskChainTaskSummaryView::_narrativeText);
    fields.Required("rewardItemViewList", &TaskChainTaskSummaryView::_rewardItemViewList);
    fields.Required("inProgressContainer", &TaskChainTaskSummaryView::_inProgressContainer);
    fields.Required("completedContainer", &TaskChainTaskSummaryView::_completedContainer);
    fields.Required("collectContainer", &TaskChainTaskSummaryView::_collectContainer);
    fields.Optional("debugDifficulty", &TaskChainTaskSummaryView::_debugDifficulty);
    fields.Required("canvasGroup", &TaskChainTaskSummaryView::_canvasGroup);
    fields.Optional("completeAnimator", &TaskChainTaskSummaryView::_completeAnimator);
    fields.Optional("progressImage", &TaskChainTaskSummaryView::_progressImage);
    fields.Required("progressBar", &TaskChainTaskSummaryView::_progressBar);
    fields.Optional("hostImage", &TaskChainTaskSummaryView::_hostImage);
    fields.Optional("randomizeRewardItemViews",
                    &TaskChainTaskSummaryView::_randomizeRewardItemViews);
    fields.Method("OnPlayTapped", &TaskChainTaskSummaryView::OnPlayTapped);
    fields.Method("OnCollectTapped", &TaskChainTaskSummaryView::OnCollectTapped);
  }

  // Only stores the two references. The caller must follow with Refresh, or the page goes on
  // showing what it held before.
  void Bind(Ref<ITaskChainTaskSummaryViewDataSource> dataSource,
            Ref<ITaskChainTaskSummaryViewDelegate> viewDelegate) {
    _dataSource = std::move(dataSource);
    _delegate = std::move(viewDelegate);
  }
  // False again after OnDisable, which is how the controller learns that a page it has seen before
  // must be bound anew.
  bool IsBound() const { return static_cast<bool>(_dataSource); }

  // Redraws the page for the selected task. Pass true only when its reward has just been
  // collected, so that the completed look plays its animation instead of simply standing there.
  void Refresh(bool playCompleteAnimation) {
    if (!_dataSource) return;
    _sprites.Stop();
    const Ref<ITaskChainTaskUIDataSource> task = _dataSource->UIDataSource();
    _title->SetText(task->TaskTitle());
    _description->SetText(task->TaskDescription());
    if (_additionalText) _additionalText->SetText(task->TaskAdditionalText());
    if (_narrativeText) _narrativeText->SetText(task->TaskNarrativeText());
    _sprites.Load(_hostImage, task->TaskHostImage(), true, true);
    _progressBar->Configure(task->Progress(), task->Target());

    // Exactly one of the three containers is active. An unfinished task shows the first, a
    // finished one waiting for its reward the third, and a collected one the second; ready wins
    // over completed.
    const bool ready = task->IsReadyToCollect();
    _inProgressContainer->SetActive(!task->IsCompleted() && !ready);
    _completedContainer->SetActive(task->IsCompleted() && !ready);
    _collectContainer->SetActive(ready);
    if (_completeAnimator) {
      // The bool is set before the trigger, so the animator already knows whether to animate when
      // the trigger takes effect.
      _completeAnimator->SetBool(kCompelteAnimatorShouldAnimateBool, playCompleteAnimation);
      _completeAnimator->SetTrigger(kCompleteAnimatorConfiguredTrigger);
    }
    // While a reward waits, the screen's own canvas group has its taps switched off. This group
    // then ignores its parents, which leaves Collect as the control that still answers.
    _canvasGroup->SetIgnoreParentGroups(_dataSource->ForceInteractionEnabled());
    _sprites.Load(_progressImage, task->TaskImage(), true, true);

    if (_randomizeRewardItemViews) {
      // Set before Configure, so that the list is filled with the new offset and not the last one.
      _rewardItemViewList->ItemViewOffset = _dataSource->RandomRewardItemViewOffset();
    }
    _rewardItemViewList->Configure(
        Game::RewardItemViewDataSource::MakeListFromRewards(task->Rewards()));
    if (_debugDifficulty) {
      // The object is switched off in other builds, where the text set below is never seen.
      _debugDifficulty->Owner().SetActive(kDebugBuild);
      _debugDifficulty->SetText(Format(kDifficultyFormat, task->Difficulty()));
    }
  }

  // Also reached when the screen turns to another page, since that deactivates this object. The
  // page comes back unbound, and PresentTaskSummaryView binds it again.
  void OnDisable() override {
    _dataSource = nullptr;
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnPlayTapped() {
    if (_delegate) _delegate->HandlePlayButtonPressed();
  }
  void OnCollectTapped() {
    if (_delegate) _delegate->HandleCollectButtonPressed();
  }

  Ref<UI::FontController> _title;
  Ref<UI::FontController> _description;
  Ref<UI::FontController> _additionalText;
  Ref<UI::FontController> _narrativeText;
  Ref<Game::RewardItemViewList> _rewardItemViewList;
  Ref<SceneObject> _inProgressContainer;
  Ref<SceneObject> _completedContainer;
  Ref<SceneObject> _collectContainer;
  Ref<UI::FontController> _debugDifficulty;
  Ref<CanvasGroup> _canvasGroup;
  Ref<Animator> _completeAnimator;
  Ref<Image> _progressImage;
  Ref<UI::ProgressBar> _progressBar;
  Ref<Image> _hostImage;
  bool _randomizeRewardItemViews = false;
  Ref<ITaskChainTaskSummaryViewDataSource> _dataSource;
  Ref<ITaskChainTaskSummaryViewDelegate> _delegate;
  Core::PictureLoads _sprites;
};

REGISTER_TYPE(TaskChainTaskSummaryView);

/// A numbered line of the help page. It takes the height that its text needs, and lends its size to
/// the placeholder that the help list laid out for it.
class TaskChainHelpItemView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainHelpItemView>& fields) {
    fields.Required("bodyText", &TaskChainHelpItemView::_bodyText);
    fields.Optional("numberText", &TaskChainHelpItemView::_numberText);
  }

  void Configure(const ITaskChainHelpItemViewDataSource& dataSource) {
    _bodyText->SetText(dataSource.BodyText());
    if (_numberText) _numberText->SetText(dataSource.NumberText());
    // The new text may need another height; a fresh layout pass leads to OnRectChanged, which
    // passes the size on.
    Layout::MarkDirty(Owner());
  }

  // Walks up from the line itself to the nearest object with a layout element and gives it the
  // line's size as its minimum. A line laid out 300 wide and 48 high makes its placeholder at
  // least that. The walk stops at the first element, so the list's outer ones are untouched; if
  // there is none, nothing changes.
  void OnRectChanged() override {
    const RectTransform* rect = Owner().GetRectTransform();
    if (!rect) return;
    for (SceneObject* object = &Owner(); object; object = object->Parent()) {
      if (const auto element = object->GetComponent<LayoutElement>()) {
        element->SetMinHeight(rect->Size().y);
        element->SetMinWidth(rect->Size().x);
        return;
      }
    }
  }

 private:
  Ref<UI::FontController> _bodyText;
  Ref<UI::FontController> _numberText;
};

REGISTER_TYPE(TaskChainHelpItemView);

}  // namespace Tarnix::Game::TaskChain

namespace Tarnix::Game {

using TaskChain::TaskChainHelpItemView;

/// Loads one line of the help page under the placeholder that the help list gives it.
class TaskChainHelpItemViewController final : public UI::IScrollableViewControllerCollectionElement,
                                              public TaskChain::ITaskChainHelpItemViewDataSource {
 public:
  explicit TaskChainHelpItemViewController(std::string prefabName)
      : _prefabName(std::move(prefabName)) {}

  // Ignored while the line loads or shows, and when the list has given it no placeholder.
  void Present() override {
    if (_load || _view || !ParentContainer()) return;
    _load = Core::PrefabLoader::InstantiateOnObject(
        ParentContainer(), _prefabName, Bind(this, &TaskChainHelpItemViewController::OnLoaded));
  }
  void Refresh() override {
    if (_view) _view->Configure(*this);
  }
  // The template's name stays, unlike that of a task entry, because a help line has the same
  // template for life. After this the line can be presented again.
  void Dismiss() override {
    if (const auto load = std::exchange(_load, nullptr)) load->Cancel();
    if (const auto view = std::exchange(_view, nullptr)) {
      Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName);
    }
  }

  // Indexes start at 0 and the printed numbers at 1: the line at index 0 reads 1.
  std::string NumberText() const override { return ToText(Index() + 1); }
  std::string BodyText() const override { return _bodyText; }
  // Stored only; a line already on the screen changes at its next Refresh.
  void SetBodyText(std::string text) { _bodyText = std::move(text); }

 private:
  void OnLoaded(const Ref<SceneObject>& item) {
    _load = nullptr;
    _view = item ? item->GetComponent<TaskChainHelpItemView>() : nullptr;
    // An object without the component is destroyed here, since Dismiss only knows how to return a
    // view.
    if (!_view) {
      if (item) Destroy(*item);
      return;
    }
    _view->Configure(*this);
  }

  Ref<Core::IPrefabLoadRequest> _load;
  Ref<TaskChainHelpItemView> _view;
  std::string _prefabName;
  std::string _bodyText;
};

}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

/// The bar over the whole chain; its button has nothing to do.
class TaskChainGrandPrizeProgressView final : public Behaviour {
 public:
  static void Describe(Fields<TaskChainGrandPrizeProgressView>& fields) {
    fields.Optional("slider", &TaskChainGrandPrizeProgressView::_slider);
    fields.Optional("progressText", &TaskChainGrandPrizeProgressView::_progressText);
    fields.Method("HandleGrandPrizeButtonPressed",
                  &TaskChainGrandPrizeProgressView::HandleGrandPrizeButtonPressed);
  }

 private:
  void HandleGrandPrizeButtonPressed() {}

  Ref<Slider> _slider;
  Ref<UI::FontController> _progressText;
};

REGISTER_TYPE(TaskChainGrandPrizeProgressView);

/// The dialog's own component: it lays the parts out by the screen's state.
class TaskChainView final : public Behaviour,
                            public UI::IViewShowBeginSubscriber,
                            public UI::IViewShowEndSubscriber,
                            public UI::IViewHideBeginSubscriber {
 public:
  /// The templates of the row's entries: a plain task, a task with a picture of its own, the grand
  /// prize and the leading entry. The second and the last may be left out.
  struct TaskChainItemViewPrefabs {
    // The two optional templates change how the row behaves: without the special one, tasks with a
    // picture of their own use the plain one; without the leading one, the row starts at the first
    // task and no index is shifted.
    static void Describe(Fields<TaskChainItemViewPrefabs>& fields) {
      fields.Required("normalPrefab", &TaskChainItemViewPrefabs::normalPrefab);
      fields.Optional("specialPrefab", &TaskChainItemViewPrefabs::specialPrefab);
      fields.Required("grandPrizePrefab", &TaskChainItemViewPrefabs::grandPrizePrefab);
      fields.Optional("firstPrefab", &TaskChainItemViewPrefabs::firstPrefab);
    }
    Ref<SceneObject> normalPrefab;
    Ref<SceneObject> specialPrefab;
    Ref<SceneObject> grandPrizePrefab;
    Ref<SceneObject> firstPrefab;
  };

  // The required fields are used unchecked in Refresh and by the controller. The show and hide
  // helper is optional, but without it Bind can't find the view already shown.
  static void Describe(Fields<TaskChainView>& fields) {
    fields.Optional("viewShowHideHelper", &TaskChainView::_viewShowHideHelper);
    fields.Required("canvasGroup", &TaskChainView::_canvasGroup);
    fields.Optional("headerLabel", &TaskChainView::_headerLabel);
    fields.Required("grandPrizeProgressBar", &TaskChainView::_grandPrizeProgressBar);
    fields.Required("countDownLabel", &TaskChainView::_countDownLabel);
    fields.Optional("grandPrizeContainerIncomplete",
                    &TaskChainView::_grandPrizeContainerIncomplete);
    fields.Optional("grandPrizeContainerComplete", &TaskChainView::_grandPrizeContainerComplete);
    fields.Required("taskContainers", &TaskChainView::_taskContainers);
    fields.Required("itemViewPrefabs", &TaskChainView::_itemViewPrefabs);
    fields.Optional("scrollSpatialHandler", &TaskChainView::_scrollSpatialHandler);
    fields.Optional("grandPrizeContainer", &TaskChainView::_grandPrizeContainer);
    fields.Optional("grandPrizeText", &TaskChainView::_grandPrizeText);
    fields.Optional("grandPrizeNarrative", &TaskChainView::_grandPrizeNarrative);
    fields.Optional("grandPrizeNarrativeImage", &TaskChainView::_grandPrizeNarrativeImage);
    fields.Required("taskSummaryView", &TaskChainView::_taskSummaryView);
    fields.Required("helpContainer", &TaskChainView::_helpContainer);
    fields.Required("helpItemViewPrefab", &TaskChainView::_helpItemViewPrefab);
    fields.Required("helpContainers", &TaskChainView::_helpContainers);
    fields.Method("OnCloseTapped", &TaskChainView::OnCloseTapped);
    fields.Method("OnInfoTapped", &TaskChainView::OnInfoTapped);
    fields.Method("OnGrandPrizeInfoTapped", &TaskChainView::OnGrandPrizeInfoTapped);
  }

  /// Hears its own dialog's show and hide from its start to its end, whichever controller binds
  /// it: the pooled dialog keeps it between them.
  void OnWake() override { _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this); }
  // Ends the subscription made in OnWake, so that the helper doesn't call a view that is gone.
  void OnDestroy() override { _viewEvents.Reset(); }

  // Replaces whoever was bound before and draws nothing; Refresh and PresentItems must come after
  // it, as both need the references set here.
  void Bind(Ref<ITaskChainViewDataSource> dataSource, Ref<ITaskChainViewDelegate> viewDelegate) {
    _dataSource = std::move(dataSource);
    _delegate = std::move(viewDelegate);
    // The show makes the dialog's group interactable when it ends: then it is set again. A view
    // bound once its show has ended stands shown if its show gave it its taps.
    _shown = _viewShowHideHelper &&
             _viewShowHideHelper->CurrentState() == UI::ViewState::ViewStateIdle &&
             _canvasGroup->IsInteractable();
  }

  // Clears what an earlier hide left behind, or a reused dialog would never count as shown again.
  void OnViewShowBegin(SceneObject&) override {
    _shown = false;
    _hideBegun = false;
  }
  // A show that ends after its hide began gives nothing back.
  void OnViewShowEnd(SceneObject&) override {
    _shown = !_hideBegun;
    // Applies what was held back during the show: if a reward came to wait meanwhile, the taps
    // that the show has just given are taken away again.
    RefreshInteraction();
  }
  void OnViewHideBegin(SceneObject&) override {
    _shown = false;
    _hideBegun = true;
  }

  // Redraws the header, the bar, the countdown and the page for the current state. The row of
  // entries is not part of it and is refreshed by the controller.
  void Refresh() {
    if (!_dataSource) return;
    _sprites.Stop();
    if (_headerLabel) _headerLabel->SetText(_dataSource->HeaderText());
    _grandPrizeProgressBar->Configure(_dataSource->EventProgress(), _dataSource->EventTarget());
    _countDownLabel->SetupCountdown(_dataSource->TimeLeft(), &Core::TimeUtils::FormatDayOrHMSString,
                                    nullptr, nullptr);
    SetActive(_grandPrizeContainerIncomplete, !_dataSource->IsComplete());
    SetActive(_grandPrizeContainerComplete, _dataSource->IsComplete());
    RefreshInteraction();

    const TaskChainViewState state = _dataSource->GetTaskChainViewState();
    _helpContainer->SetActive(state == TaskChainViewState::Help);
    SetActive(_grandPrizeContainer, state == TaskChainViewState::GrandPrize);
    // The pages are switched before the new one is filled. Turning the summary off unbinds it, so
    // the delegate called below sees correctly whether it has to bind it again.
    _taskSummaryView->Owner().SetActive(state == TaskChainViewState::Summary);
    switch (state) {
      case TaskChainViewState::Summary:
        // A summary that is already bound is left as it is by this call; whoever changes the
        // selected task must refresh the summary separately.
        _delegate->PresentTaskSummaryView(*_taskSummaryView);
        break;
      case TaskChainViewState::Help:
        _delegate->PresentHelpItemViews(_helpContainers);
        break;
      case TaskChainViewState::GrandPrize:
        if (_grandPrizeText) _grandPrizeText->SetText(_dataSource->GrandPrizeText());
        if (_grandPrizeNarrative) {
          _grandPrizeNarrative->SetText(_dataSource->GrandPrizeNarrativeText());
        }
        // The earlier Stop at the top of Refresh ends a load still running for the page before, so
        // a late picture can't land after this one.
        _sprites.Load(_grandPrizeNarrativeImage, _dataSource->GrandPrizeNarrativeImageName(), true,
                      true);
        break;
    }
  }

  /// The data source can take the taps away at any time, but gives them back only while the
  /// view stands shown: as it comes in or goes out they are its show's and hide's to give.
  void RefreshInteraction() {
    if (!_dataSource) return;
    const bool interactable = !_dataSource->DisableInteraction();
    // Taking taps away always goes through, in mid-show too. Giving them back is written only when
    // _shown is true; otherwise the group is left untouched and OnViewShowEnd calls this again.
    if (!interactable || _shown) _canvasGroup->SetInteractable(interactable);
  }

  // Needs a bound view, as the delegate isn't checked.
  void PresentItems() { _delegate->PresentTaskItemViews(_taskContainers); }

  /// The template of the entry: the leading one, the grand prize, a special task or a plain one.
  const Ref<SceneObject>& PrefabForIndex(int dataIndex, int grandPrizeIndex,
                                         const ITaskChainTaskUIDataSource& task) const {
    // Only a row with a leading entry has a negative data index: its display index 0 becomes -1.
    if (dataIndex < 0) return _itemViewPrefabs.firstPrefab;
    if (dataIndex >= grandPrizeIndex) return _itemViewPrefabs.grandPrizePrefab;
    // A task gets the special template only if there is one and the task names a display picture;
    // lacking either, it falls through to the plain one.
    if (_itemViewPrefabs.specialPrefab && !task.TaskDisplayImage().empty()) {
      return _itemViewPrefabs.specialPrefab;
    }
    return _itemViewPrefabs.normalPrefab;
  }
  bool HasFirstPrefab() const { return static_cast<bool>(_itemViewPrefabs.firstPrefab); }
  const Ref<SceneObject>& HelpItemPrefab() const { return _helpItemViewPrefab; }

  /// Brings the entry into the row's window, at once.
  void ScrollTo(int displayIndex) {
    // Without the handler the row simply stays where it is.
    if (_scrollSpatialHandler) _scrollSpatialHandler->MoveToIndex(displayIndex, 0.0F, 0.0F, false);
  }

  /// The routine waits for the frame's layout, so that the entries stand where they will show. A
  /// view arrives inactive: then it waits until it shows.
  void AfterLayout(Delegate<void()> then) {
    // Only one action can wait for the view to become active; a later call replaces the earlier.
    // Once active, each call starts a routine of its own.
    if (!IsActiveAndEnabled()) {
      _afterLayout = std::move(then);
      return;
    }
    StartRoutine(WaitForLayout(std::move(then)));
  }

  void OnEnable() override {
    // Taken out of the member before it is started, so that it runs once and not at each later
    // activation.
    if (auto then = std::exchange(_afterLayout, nullptr))
      StartRoutine(WaitForLayout(std::move(then)));
  }

  // Makes the pooled dialog forget its controller, along with an action that was still waiting for
  // it. The show and hide subscription stays, since it belongs to the dialog and not to the
  // controller.
  void OnDisable() override {
    _afterLayout = nullptr;
    _dataSource = nullptr;
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  // The action is taken by value because the routine goes on after its caller has returned; a
  // reference could point to something gone by the next frame.
  Routine WaitForLayout(Delegate<void()> then) {
    co_await NextFrame();
    then();
  }
  void OnCloseTapped() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }
  void OnInfoTapped() {
    if (_delegate) _delegate->HandleInfoButtonPressed();
  }
  void OnGrandPrizeInfoTapped() {
    if (_delegate) _delegate->HandleGrandPrizeInfoButtonPressed();
  }

  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<CanvasGroup> _canvasGroup;
  Ref<UI::FontController> _headerLabel;
  Ref<UI::ProgressBar> _grandPrizeProgressBar;
  Ref<UI::CountdownLabel> _countDownLabel;
  Ref<SceneObject> _grandPrizeContainerIncomplete;
  Ref<SceneObject> _grandPrizeContainerComplete;
  ScrollableContainers _taskContainers;
  TaskChainItemViewPrefabs _itemViewPrefabs;
  Ref<UI::ScrollSpatialHandler> _scrollSpatialHandler;
  Ref<SceneObject> _grandPrizeContainer;
  Ref<UI::FontController> _grandPrizeText;
  Ref<UI::FontController> _grandPrizeNarrative;
  Ref<Image> _grandPrizeNarrativeImage;
  Ref<TaskChainTaskSummaryView> _taskSummaryView;
  Ref<SceneObject> _helpContainer;
  Ref<SceneObject> _helpItemViewPrefab;
  ScrollableContainers _helpContainers;
  Ref<ITaskChainViewDataSource> _dataSource;
  Ref<ITaskChainViewDelegate> _delegate;
  // Set only while the view is inactive; OnEnable runs it and OnDisable drops it.
  Delegate<void()> _afterLayout;
  Core::PictureLoads _sprites;
  Subscription _viewEvents;
  bool _shown = false;      // its show has ended, and no hide has begun since
  bool _hideBegun = false;  // since its show began
};

REGISTER_TYPE(TaskChainView);

// Starts on the manager's current task, capped at the last entry: with 5 entries a current index
// of 5, past the end, selects 4, the grand prize.
TaskChainViewController::TaskChainViewController(Delegate<void()> onDismissCallback)
    : DialogPresenter(kPrefabName), _onDismissCallback(std::move(onDismissCallback)) {
  if (const auto manager = Manager()) {
    _selectedTaskDataIndex = std::min(manager->CurrentTaskIndex(), manager->NumberOfTasks() - 1);
  }
}

void TaskChainViewController::Present(const Ref<TaskChainViewController>& controller,
                                      UI::ViewPresentation presentation) {
  DialogSupport::PresentForEvent(
      controller, DialogSupport::EventIdOf(controller->LimitedTimeEvent()), false, presentation);
}

// Keeps the first event it finds, so the screen goes on answering for that event even if the
// manager turns to another. While none is found, each call asks again.
Ref<LimitedTimeEvents::ILimitedTimeEvent> TaskChainViewController::LimitedTimeEvent() const {
  if (!_limitedTimeEvent) {
    const auto manager = Manager();
    if (manager) _limitedTimeEvent = manager->GetEvent();
  }
  return _limitedTimeEvent;
}

std::string TaskChainViewController::HeaderText() const {
  return Manager() ? Manager()->MainHeaderText() : std::string();
}

// The current index equals the number of tasks before it: at index 2, two are done.
int TaskChainViewController::EventProgress() const {
  return Manager() ? Manager()->CurrentTaskIndex() : 0;
}

// The last entry is the grand prize and not a task to do, so a chain of 5 entries has a target of
// 4.
int TaskChainViewController::EventTarget() const {
  return Manager() ? Manager()->NumberOfTasks() - 1 : 0;
}

int64_t TaskChainViewController::TimeLeft() const {
  return DialogSupport::RemainingSeconds(LimitedTimeEvent());
}

bool TaskChainViewController::IsComplete() const {
  return Manager() && Manager()->IsComplete();
}

std::string TaskChainViewController::GrandPrizeText() const {
  return Manager() ? Manager()->GrandPrizeText() : std::string();
}

std::string TaskChainViewController::GrandPrizeNarrativeText() const {
  return Manager() ? Manager()->GrandPrizeNarrativeText() : std::string();
}

std::string TaskChainViewController::GrandPrizeNarrativeImageName() const {
  return Manager() ? Manager()->GrandPrizeNarrativeImageName() : std::string();
}

// True while the selected task's reward waits. ForceInteractionEnabled and HandleBackButton rest
// on the same condition: the screen stops taking taps, the summary keeps its own, and the back
// button does nothing. The three must change together, or the player could be left without a way
// on.
bool TaskChainViewController::DisableInteraction() const {
  return TaskAt(_selectedTaskDataIndex)->IsReadyToCollect();
}

// Help wins over the selection, which is kept and shown again when help closes. With 5 entries the
// indexes 0 to 3 give the summary and 4 the grand prize.
TaskChainViewState TaskChainViewController::GetTaskChainViewState() const {
  if (_showingHelpView) return TaskChainViewState::Help;
  const int last = Manager() ? Manager()->NumberOfTasks() - 1 : 0;
  return _selectedTaskDataIndex < last ? TaskChainViewState::Summary
                                       : TaskChainViewState::GrandPrize;
}

// With a leading entry, display 0 becomes -1 and display 3 becomes 2; without one the two are
// equal. The shift is read from the view, so before it is set and after it is let go no shift is
// applied.
int TaskChainViewController::DataIndex(int displayIndex) const {
  return _view && _view->HasFirstPrefab() ? displayIndex - 1 : displayIndex;
}

// The inverse of DataIndex: with a leading entry, data index 2 stands at display index 3.
int TaskChainViewController::DisplayIndex(int dataIndex) const {
  return _view && _view->HasFirstPrefab() ? dataIndex + 1 : dataIndex;
}

// True from the moment the selection reaches the last entry until the manager calls the chain
// complete. In that span the prize is still to be given, and other methods hold back from closing
// the screen or changing its page.
bool TaskChainViewController::IsGrandPrizeDue() const {
  const auto manager = Manager();
  return manager && _selectedTaskDataIndex == manager->NumberOfTasks() - 1 &&
         !manager->IsComplete();
}

void ScrollableContainers::Describe(Fields<ScrollableContainers>& fields) {
  fields.Required("boundaryContainer", &ScrollableContainers::boundaryContainer);
  fields.Required("layoutContainer", &ScrollableContainers::layoutContainer);
}

/// The help page's list: a line for each help text of the chain.
class TaskChainViewController::HelpList final
    : public UI::IScrollableViewControllerCollectionDelegate<TaskChainHelpItemViewController> {
 public:
  // The template gives the name to load each line by, and the size that its placeholder starts
  // with.
  explicit HelpList(Ref<SceneObject> prefab) : _prefab(std::move(prefab)) {}

  int PoolCount() override {
    const auto manager = Manager();
    return manager ? manager->NumberOfHelpStrings() : 0;
  }
  Ref<TaskChainHelpItemViewController> MakeViewController(int) override {
    return New<TaskChainHelpItemViewController>(_prefab ? _prefab->Name() : std::string());
  }
  // The manager supplies a key and the app's strings the text; the controller only stores the
  // result until the line is drawn.
  void ConfigureViewController(TaskChainHelpItemViewController& controller, int index) override {
    const auto manager = Manager();
    const std::string key = manager ? manager->GetHelpStringKey(index).value_or("") : "";
    controller.SetBodyText(Core::AppStrings::Instance()->StringForKey(key));
  }
  std::type_index GetViewControllerType(int) override {
    return typeid(TaskChainHelpItemViewController);
  }
  // Only the starting size: a loaded line sets its placeholder's minimum to its own size in
  // OnRectChanged.
  UI::LayoutElementConfig GetViewLayoutConfig(int) override { return SizeOf(_prefab); }

 private:
  Ref<SceneObject> _prefab;
};

// Builds the token and the row on the first call, and leaves whatever already exists alone on
// later ones. A missing manager, view or container makes nothing, so a later call can still do it.
void TaskChainViewController::PresentTaskItemViews(const ScrollableContainers& containers) {
  if (!Manager() || !_view || !containers.layoutContainer) return;
  if (!_token) {
    _token = New<TaskChainTokenViewController>(
        containers.layoutContainer->Owner(),
        BindWeak(this, &TaskChainViewController::HandleTokenMoveComplete));
    _token->Show();
  }
  if (!_taskViewControllerCollection) {
    _taskViewControllerCollection =
        New<UI::ScrollableViewControllerCollection<TaskChainItemViewController>>(
            containers.layoutContainer, containers.boundaryContainer,
            Weak<UI::IScrollableViewControllerCollectionDelegate<TaskChainItemViewController>>(
                this));
    // Subscribed before the first Refresh, so that the layout this sets off is heard and the token
    // finds its place.
    _taskViewControllerCollection->Subscribe(
        Weak<
            UI::IScrollableViewControllerCollectionCallbackSubscriber<TaskChainItemViewController>>(
            this));
    _taskViewControllerCollection->Refresh();
  }
}

void TaskChainViewController::PresentHelpItemViews(const ScrollableContainers& containers) {
  // The summary page has been switched off and unbound by now. Forgetting it makes sure that
  // PresentTaskSummaryView binds it when the player comes back.
  _taskSummaryView = nullptr;
  if (_helpViewControllerCollection || !_view || !containers.layoutContainer) return;
  // The controller must hold the list itself, because the collection below only refers to it
  // weakly.
  _helpList = New<HelpList>(_view->HelpItemPrefab());
  _helpViewControllerCollection =
      New<UI::ScrollableViewControllerCollection<TaskChainHelpItemViewController>>(
          containers.layoutContainer, containers.boundaryContainer,
          Weak<UI::IScrollableViewControllerCollectionDelegate<TaskChainHelpItemViewController>>(
              _helpList));
  _helpViewControllerCollection->Refresh();
}

// Called at each redraw of the summary page, but binds and draws only when the page isn't bound
// yet. A bound page keeps what it shows, which lets a just collected task stay visible until the
// token arrives.
void TaskChainViewController::PresentTaskSummaryView(TaskChainTaskSummaryView& summaryView) {
  DisposeHelp();
  if (_taskSummaryView && _taskSummaryView->IsBound()) return;
  _taskSummaryView = &summaryView;
  summaryView.Bind(this, this);
  summaryView.Refresh(false);
}

void TaskChainViewController::DisposeHelp() {
  // The collection goes first, while the list that it draws its entries from still exists.
  if (const auto help = std::exchange(_helpViewControllerCollection, nullptr)) help->Dispose();
  _helpList = nullptr;
}

// The number of entries in the row: 5 tasks with a leading entry make 6.
int TaskChainViewController::PoolCount() {
  const auto manager = Manager();
  if (!manager) return 0;
  return manager->NumberOfTasks() + (_view && _view->HasFirstPrefab() ? 1 : 0);
}

Ref<TaskChainItemViewController> TaskChainViewController::MakeViewController(int) {
  return New<TaskChainItemViewController>(this);
}

void TaskChainViewController::ConfigureViewController(TaskChainItemViewController& controller,
                                                      int index) {
  // The index is a display index; the leading entry gets the null task.
  controller.SetTask(TaskAtDisplayIndex(index));
}

std::type_index TaskChainViewController::GetViewControllerType(int) {
  return typeid(TaskChainItemViewController);
}

// Chooses the template exactly as GetPrefabName does, so the space laid out for an entry fits what
// is later loaded into it. Change the choice in PrefabForIndex, not in either caller.
UI::LayoutElementConfig TaskChainViewController::GetViewLayoutConfig(int index) {
  const auto manager = Manager();
  if (!_view || !manager) return {};
  return SizeOf(_view->PrefabForIndex(DataIndex(index), manager->GrandPrizeIndex(),
                                      *TaskAtDisplayIndex(index)));
}

void TaskChainViewController::OnLayoutComplete() {
  // The placeholders have their final places only a frame later, so the token waits for that. The
  // weak binding lets a controller dismissed in the meantime go without being called.
  if (_view) _view->AfterLayout(BindWeak(this, &TaskChainViewController::PlaceTokenAtOnce));
}

void TaskChainViewController::HandleCloseButtonPressed() {
  Close();
}

void TaskChainViewController::HandleInfoButtonPressed() {
  // Two fingers on the button in one frame turn the page once, not there and straight back.
  if (!_infoPresses.First()) return;
  // Only the flag turns; the view's Refresh reads it through GetTaskChainViewState and switches
  // the pages.
  _showingHelpView = !_showingHelpView;
  if (_view) _view->Refresh();
}

void TaskChainViewController::HandleGrandPrizeInfoButtonPressed() {
  ShowGrandPrizeInfo();
}

void TaskChainViewController::ShowGrandPrizeInfo() {
  TaskChainGrandPrizeInfoViewController::Present(New<TaskChainGrandPrizeInfoViewController>(),
                                                 UI::ViewPresentation::Immediate);
}

int TaskChainViewController::RandomRewardItemViewOffset() const {
  // The same task of the same event always gets the same offset, and the generator's other users
  // don't notice. The event's id is the server's, up to the largest int: the seed is summed wide.
  const Random::State saved = Random::Save();
  // Event 700 with task 2 selected gives the seed 702.
  Random::Seed(static_cast<uint64_t>(int64_t{DialogSupport::EventIdOf(LimitedTimeEvent())} +
                                     _selectedTaskDataIndex));
  const int offset = Random::Range(0, 100);
  // Puts back the state saved above, as if nothing had been drawn here.
  Random::Restore(saved);
  return offset;
}

// Passed to the summary's canvas group, which then ignores the screen's group that
// DisableInteraction has switched off.
bool TaskChainViewController::ForceInteractionEnabled() const {
  return TaskAt(_selectedTaskDataIndex)->IsReadyToCollect();
}

Ref<ITaskChainTaskUIDataSource> TaskChainViewController::UIDataSource() const {
  return TaskAt(_selectedTaskDataIndex);
}

void TaskChainViewController::HandlePlayButtonPressed() {
  // The screen closes, and its dismiss callback runs, before the task's action starts.
  Close();
  if (const auto manager = Manager()) manager->TriggerCurrentTaskAction();
}

void TaskChainViewController::HandleCollectButtonPressed() {
  const auto manager = Manager();
  // Checked again at the tap, because the task may have changed since the button was drawn.
  if (!manager || !TaskAt(_selectedTaskDataIndex)->IsReadyToCollect()) return;
  manager->AdvanceToNextTask();
  // The selection still points at the collected task here, so the summary shows that one as
  // completed, with its animation. Moving the selection first would play it on the next task.
  if (_taskSummaryView) _taskSummaryView->Refresh(true);
  _selectedTaskDataIndex = std::min(manager->CurrentTaskIndex(), manager->NumberOfTasks() - 1);
  RefreshItems();
  // When the grand prize is next, the redraw is skipped: it would turn to the prize page at once,
  // before the token has arrived. Otherwise the bar and the taps are brought up to date, while the
  // bound summary still shows the collected task.
  if (!IsGrandPrizeDue() && _view) _view->Refresh();
  // The rest happens when the token arrives, in HandleTokenMoveComplete: the summary turns to the
  // new task, or the prize dialog opens.
  PlaceToken(true);
}

// Grand prize taps open its information and leave the selection alone; taps on a locked task do
// nothing. Any other entry becomes the selection and brings the player back from the help page.
void TaskChainViewController::HandleItemViewSelected(int displayIndex) {
  const auto manager = Manager();
  if (!manager) return;
  const int dataIndex = DataIndex(displayIndex);
  if (dataIndex >= manager->GrandPrizeIndex()) {
    ShowGrandPrizeInfo();
    return;
  }
  if (TaskAt(dataIndex)->IsLocked()) return;
  _selectedTaskDataIndex = dataIndex;
  _showingHelpView = false;
  if (_view) _view->Refresh();
  // Needed after the view's Refresh, which doesn't redraw a summary that was already bound and
  // would leave the last task's text standing.
  if (_taskSummaryView) _taskSummaryView->Refresh(false);
  // Both the entry left and the one chosen must redraw their Selected mark.
  RefreshItems();
}

// The template's own name serves as the name to load by. Empty without a view or a manager.
std::string TaskChainViewController::GetPrefabName(int displayIndex) const {
  const auto manager = Manager();
  if (!_view || !manager) return {};
  const Ref<SceneObject>& prefab = _view->PrefabForIndex(
      DataIndex(displayIndex), manager->GrandPrizeIndex(), *TaskAtDisplayIndex(displayIndex));
  return prefab ? prefab->Name() : std::string();
}

Ref<ITaskChainTaskUIDataSource> TaskChainViewController::TaskAtDisplayIndex(
    int displayIndex) const {
  const int dataIndex = DataIndex(displayIndex);
  // The leading entry has no task, so the manager isn't asked for index -1.
  return dataIndex < 0 ? NullTaskChainTaskUIDataSource::Instance() : TaskAt(dataIndex);
}

bool TaskChainViewController::IsSelected(int displayIndex) const {
  return DataIndex(displayIndex) == _selectedTaskDataIndex;
}

void TaskChainViewController::RefreshItems() {
  if (_taskViewControllerCollection) _taskViewControllerCollection->Refresh();
}

// A form without arguments, to hand over as a callback. The token has not come from another task
// here, so it is placed without a move.
void TaskChainViewController::PlaceTokenAtOnce() {
  PlaceToken(false);
}

void TaskChainViewController::PlaceToken(bool animated) {
  if (!_taskViewControllerCollection) return;
  const int displayIndex = DisplayIndex(_selectedTaskDataIndex);
  const auto& placeholders = _taskViewControllerCollection->LayoutElements();
  // The row may have fewer placeholders than the chain has entries, or none before its first
  // layout; then the token stays where it is.
  if (displayIndex < 0 || displayIndex >= static_cast<int>(placeholders.size())) return;
  // The row scrolls before the token moves, so that the target entry is in the window when the
  // token sets out for it.
  if (_view) _view->ScrollTo(displayIndex);
  if (!placeholders[displayIndex] || !_token) return;
  _token->Move(placeholders[displayIndex]->GetRectTransform(), animated);
}

void TaskChainViewController::HandleTokenMoveComplete() {
  // Only now does the summary give up the task just collected and show the newly selected one.
  if (_taskSummaryView) _taskSummaryView->Refresh(false);
  if (!IsGrandPrizeDue()) return;
  TaskChainGrandPrizeViewController::Present(
      New<TaskChainGrandPrizeViewController>(
          Bind(this, &TaskChainViewController::HandleGrandPrizeClosed)),
      UI::ViewPresentation::Immediate);
}

// Only here does the manager move past the grand prize, so until its dialog closes the prize
// counts as due and the end of the event can't close this screen.
void TaskChainViewController::HandleGrandPrizeClosed() {
  if (const auto manager = Manager()) manager->AdvanceToNextTask();
  Close();
}

void TaskChainViewController::HandleLimitedTimeEventEnded(int eventId) {
  // Ends of other events are ignored. If this event ends while the prize is due, the screen stays
  // open and is closed by HandleGrandPrizeClosed instead.
  if (eventId == DialogSupport::EventIdOf(LimitedTimeEvent()) && !IsGrandPrizeDue()) Close();
}

void TaskChainViewController::Close() {
  ViewPresenter::Close();
  // The callback is taken out before it is called, so it runs at most once, although OnDismissed
  // has the same line.
  if (const auto callback = std::exchange(_onDismissCallback, nullptr)) callback();
}

void TaskChainViewController::BindBackButton(UI::ViewOwner& view) {
  // A reused dialog may already carry the component, so it is looked for first and its callback
  // replaced. The weak binding matters because the dialog can outlive this controller.
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &TaskChainViewController::HandleBackButton));
}

void TaskChainViewController::HandleBackButton() {
  if (TaskAt(_selectedTaskDataIndex)->IsReadyToCollect()) return;
  Close();
}

void TaskChainViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<TaskChainView>();
  // Without the view component nothing is bound, built or subscribed.
  if (!CameWith(_view)) return;
  // The order counts: Refresh returns early on an unbound view, and PresentItems calls the
  // delegate without a check.
  _view->Bind(this, this);
  _view->Refresh();
  _view->PresentItems();
  // Heard only while there is a view; LetGoOfTheView ends it.
  _eventEnded = BingoEvents::LimitedTimeEventSignals::OnLimitedTimeEventEnded().Subscribe(
      Bind(this, &TaskChainViewController::HandleLimitedTimeEventEnded));
}

// A turn given back after its view was made shows again on a new view: what the old one held goes
// with it, or the new one would find its token and task list already made, on the view that went.
void TaskChainViewController::OnWillShow() {
  LetGoOfTheView();
}

// Returns the controller to its state before OnViewCreated and can be called with nothing held.
// The lists are disposed while _view is still set, since index shifts and template choices are
// read from it.
void TaskChainViewController::LetGoOfTheView() {
  if (const auto items = std::exchange(_taskViewControllerCollection, nullptr)) items->Dispose();
  DisposeHelp();
  if (const auto token = std::exchange(_token, nullptr)) token->Dismiss();
  _taskSummaryView = nullptr;
  _view = nullptr;
  _eventEnded = {};
}

void TaskChainViewController::OnDismissed() {
  // Only a screen that ended by dismissal counts as seen, not one that was refused or never came
  // up.
  if (HowItEnded() == Ending::Dismissed) DialogSupport::ReportMainDialogSeen(LimitedTimeEvent());
  LetGoOfTheView();
  // Also for one that never showed: whoever waits for it must hear that it is over. Only one
  // refused while its twin is held leaves that to the twin, or it would tell of a close that
  // hasn't happened.
  if (HowItEnded() != Ending::Refused)
    Events::EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
  // Serves the endings that don't pass through Close, such as a refusal, so the one who opened the
  // screen can always go on. After Close the callback is already empty.
  if (const auto callback = std::exchange(_onDismissCallback, nullptr)) callback();
}

}  // namespace Tarnix::Game::TaskChain

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/collections/scrollable_view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game {
class TaskChainHelpItemViewController;
}  // namespace Tarnix::Game

namespace Tarnix::Game::TaskChain {

class ITaskChainTaskUIDataSource;
class TaskChainTokenViewController;
class TaskChainView;
class TaskChainTaskSummaryView;
class TaskChainItemViewController;

/// Where a list lays out its entries, and the window that decides which of them are shown. A record
/// of the chain's view, it stands beside it rather than in it: the view's delegate, declared here
/// before the view, takes it, and a class nested in another can't be declared ahead of it.
struct ScrollableContainers {
  static void Describe(Fields<ScrollableContainers>& fields);

  Ref<RectTransform> boundaryContainer;
  Ref<RectTransform> layoutContainer;
};

enum class TaskChainViewState : int { Summary = 0, Help = 1, GrandPrize = 2 };

class ITaskChainViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
  virtual int EventProgress() const = 0;
  /// The grand prize doesn't count.
  virtual int EventTarget() const = 0;
  virtual int64_t TimeLeft() const = 0;
  virtual bool IsComplete() const = 0;
  virtual std::string GrandPrizeText() const = 0;
  virtual std::string GrandPrizeNarrativeText() const = 0;
  virtual std::string GrandPrizeNarrativeImageName() const = 0;
  /// While the selected task waits to be collected, only the summary takes taps.
  virtual bool DisableInteraction() const = 0;
  virtual TaskChainViewState GetTaskChainViewState() const = 0;
};

class ITaskChainViewDelegate : public virtual Object {
 public:
  virtual void PresentTaskItemViews(const ScrollableContainers& containers) = 0;
  virtual void PresentHelpItemViews(const ScrollableContainers& containers) = 0;
  virtual void PresentTaskSummaryView(TaskChainTaskSummaryView& summaryView) = 0;
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandleInfoButtonPressed() = 0;
  virtual void HandleGrandPrizeInfoButtonPressed() = 0;
};

class ITaskChainTaskSummaryViewDataSource : public virtual Object {
 public:
  /// The same for the same task of the same event.
  virtual int RandomRewardItemViewOffset() const = 0;
  virtual bool ForceInteractionEnabled() const = 0;
  virtual Ref<ITaskChainTaskUIDataSource> UIDataSource() const = 0;
};

class ITaskChainTaskSummaryViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayButtonPressed() = 0;
  virtual void HandleCollectButtonPressed() = 0;
};

class ITaskChainItemViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleItemViewSelected(int displayIndex) = 0;
  virtual std::string GetPrefabName(int displayIndex) const = 0;
  virtual bool IsSelected(int displayIndex) const = 0;
};

/// What an entry of the row shows, and where its taps go.
class ITaskChainItemViewDataSource : public virtual Object {
 public:
  virtual Ref<ITaskChainTaskUIDataSource> Task() const = 0;
  virtual bool IsSelected() const = 0;
};

class ITaskChainItemViewDelegate : public virtual Object {
 public:
  virtual void HandleItemViewPressed() = 0;
};

/// A numbered line of the help page.
class ITaskChainHelpItemViewDataSource : public virtual Object {
 public:
  virtual std::string NumberText() const = 0;
  virtual std::string BodyText() const = 0;
};

/// The chain's main screen: a row of its tasks with the token on the selected one, the selected
/// task's summary with Play and Collect, the time left, the help page and the way to the grand
/// prize, which it collects when the grand-prize dialog closes.
class TaskChainViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public ITaskChainViewDataSource,
      public ITaskChainViewDelegate,
      public ITaskChainTaskSummaryViewDataSource,
      public ITaskChainTaskSummaryViewDelegate,
      public ITaskChainItemViewControllerDelegate,
      public UI::IScrollableViewControllerCollectionDelegate<TaskChainItemViewController>,
      public UI::IScrollableViewControllerCollectionCallbackSubscriber<
          TaskChainItemViewController> {
 public:
  static constexpr char kPrefabName[] = "task_chain_dialog";

  explicit TaskChainViewController(Delegate<void()> onDismissCallback = {});
  /// At most one waits in the queue; a waiting one is dropped when a round begins.
  static void Present(const Ref<TaskChainViewController>& controller,
                      UI::ViewPresentation presentation);

  std::string HeaderText() const override;
  int EventProgress() const override;
  int EventTarget() const override;
  int64_t TimeLeft() const override;
  bool IsComplete() const override;
  std::string GrandPrizeText() const override;
  std::string GrandPrizeNarrativeText() const override;
  std::string GrandPrizeNarrativeImageName() const override;
  bool DisableInteraction() const override;
  TaskChainViewState GetTaskChainViewState() const override;

  void PresentTaskItemViews(const ScrollableContainers& containers) override;
  void PresentHelpItemViews(const ScrollableContainers& containers) override;
  void PresentTaskSummaryView(TaskChainTaskSummaryView& summaryView) override;
  void HandleCloseButtonPressed() override;
  void HandleInfoButtonPressed() override;
  void HandleGrandPrizeInfoButtonPressed() override;

  int RandomRewardItemViewOffset() const override;
  bool ForceInteractionEnabled() const override;
  Ref<ITaskChainTaskUIDataSource> UIDataSource() const override;
  void HandlePlayButtonPressed() override;
  void HandleCollectButtonPressed() override;

  void HandleItemViewSelected(int displayIndex) override;
  std::string GetPrefabName(int displayIndex) const override;
  bool IsSelected(int displayIndex) const override;

  // The row's list.
  int PoolCount() override;
  Ref<TaskChainItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(TaskChainItemViewController& controller, int index) override;
  std::type_index GetViewControllerType(int index) override;
  UI::LayoutElementConfig GetViewLayoutConfig(int index) override;
  void OnLayoutComplete() override;

  /// The grand prize's info dialog, at once.
  void ShowGrandPrizeInfo();

  int SelectedTaskDataIndex() const { return _selectedTaskDataIndex; }

 private:
  class HelpList;

  void OnWillShow() override;
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;
  void LetGoOfTheView();

  Ref<LimitedTimeEvents::ILimitedTimeEvent> LimitedTimeEvent() const;
  int DataIndex(int displayIndex) const;
  int DisplayIndex(int dataIndex) const;
  bool IsGrandPrizeDue() const;
  Ref<ITaskChainTaskUIDataSource> TaskAtDisplayIndex(int displayIndex) const;
  void RefreshItems();
  void DisposeHelp();
  void PlaceToken(bool animated);
  void PlaceTokenAtOnce();
  void HandleTokenMoveComplete();
  void HandleGrandPrizeClosed();
  void HandleLimitedTimeEventEnded(int eventId);
  void HandleBackButton();
  void Close();

  Delegate<void()> _onDismissCallback;
  Ref<TaskChainView> _view;
  Ref<TaskChainTaskSummaryView> _taskSummaryView;
  Ref<TaskChainTokenViewController> _token;
  Ref<UI::ScrollableViewControllerCollection<TaskChainItemViewController>>
      _taskViewControllerCollection;
  Ref<UI::ScrollableViewControllerCollection<TaskChainHelpItemViewController>>
      _helpViewControllerCollection;
  // The help list's delegate, which the list holds weakly. It is an object of its own, not this
  // controller, which is the item list's: the two delegates' operations have the same names and
  // arguments, and one class can't give each list its own answer to them.
  Ref<HelpList> _helpList;
  mutable Ref<LimitedTimeEvents::ILimitedTimeEvent> _limitedTimeEvent;
  int _selectedTaskDataIndex = 0;
  bool _showingHelpView = false;
  Time::OncePerFrame _infoPresses;
  Subscription _eventEnded;
};

}  // namespace Tarnix::Game::TaskChain

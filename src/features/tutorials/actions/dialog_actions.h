#pragma once

#include <string>
#include <vector>

#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class TutorialActionGameObjectInfoMessage;
}  // namespace Tarnix
namespace Tarnix::UI {
class MessageViewController;
class ViewOwner;
class ViewShowHideHelper;
}  // namespace Tarnix::UI

// The tutorial actions that put a dialog in front of the player, wait for views, and hold back
// the dialogs that other features queue meanwhile.
namespace Tarnix::Tutorials::Actions {

/// Shows a named dialog ("tutorial_dialog" unless the message names one) through the queue: the
/// template's dialog, else its popup, else its reusable dialog. The one of those that shows (the
/// `_dialog`, `_popup` or `_reuseableDialog` of the view) is kept by its presenter, which shows the
/// first kind that the view has. The presenter is the dialogs' one way onto the screen: its show at
/// its turn in the queue is this action's `ShowView`, and it tells `OnViewDismiss` of the dismissal
/// with the presenter it came from, so that a late dismissal of an earlier start is told apart.
class TutorialActionShowDialog final : public TutorialAction,
                                       public ITutorialActionDialogDataSource,
                                       public UI::IViewShowBeginSubscriber,
                                       public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kDefaultPrefabName[] = "tutorial_dialog";

  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }
  /// From the moment its dialog begins to show: one that came while a finger is down waits
  /// unseen for it to lift, and the step's next action with it.
  bool IsFinishedLoading() override { return _viewShown; }

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override;
  bool IsViewShown() const override { return _viewShown; }
  bool IsViewDismissed() const override { return _viewDismissed; }

  const std::string& PrefabName() const { return _prefabName; }

 private:
  class Presenter;
  bool IsEarlierEntry(const Presenter& presenter) const;
  void OnViewMade(const Presenter& presenter, UI::ViewOwner& view);
  void OnViewDismiss(const Presenter& presenter);

  std::string _prefabName = kDefaultPrefabName;
  Ref<Presenter> _presenter;  // which keeps the view that shows
  bool _viewDismissed = false;
  bool _viewShown = false;
  bool _backButtonDismissable = false;
  TutorialActionDialogInfo _dialogInfo{*this};
  Subscription _viewEvents;
};

/// A message with a Continue button.
class TutorialActionShowContinueMessageView final : public TutorialAction,
                                                    public ITutorialActionDialogDataSource {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }

  bool IsViewShown() const override { return true; }
  bool IsViewDismissed() const override { return _isDialogDismissed; }

 private:
  void OnViewDismiss() { _isDialogDismissed = true; }

  Ref<UI::MessageViewController> _viewController;
  bool _isDialogDismissed = false;
  TutorialActionDialogInfo _dialogInfo{*this};
};

/// Holds back the dialogs queued in the background until it ends.
class TutorialActionPauseBackgroundDialogs final : public TutorialAction {
 public:
  void OnActionStarted() override;
  void OnActionEnded() override;

 private:
  /// Whether a start that its end will lift has paused them.
  bool _paused = false;
};

/// Lets go once every named view (or, for the "any" kind, one of them) rests fully shown. The
/// "any" kind derives from this one: the two read and keep the same names, and differ only in
/// their exit condition.
class TutorialActionWaitOnViewShown : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override {}
  void OnActionEnded() override {}
  bool IsExitConditionMet() override;

 protected:
  /// The views' names; none before it is loaded.
  std::vector<std::string> Names() const;

 private:
  /// The message's own record of the names, shared with it.
  Ref<TutorialActionGameObjectInfoMessage> _gameObjectInfoMessage;
};

class TutorialActionWaitOnAnyViewShown final : public TutorialActionWaitOnViewShown {
 public:
  bool IsExitConditionMet() override;
};

/// Lets go once every named view that is up has been dismissed.
class TutorialActionWaitOnViewDismiss final : public TutorialAction,
                                              public UI::IViewDismissSubscriber {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _viewsDismissed; }
  void OnViewDismiss(SceneObject& view) override;
  /// Done once no view it waits for is left.
  void UpdateActionStatus() { _viewsDismissed = _subscribedViews.empty(); }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo = New<TutorialActionGameObjectInfo>();
  bool _viewsDismissed = false;
  std::vector<std::pair<Ref<UI::ViewShowHideHelper>, Subscription>> _subscribedViews;
  Subscription _ended;
};

}  // namespace Tarnix::Tutorials::Actions

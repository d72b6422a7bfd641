#include "features/tutorials/actions/dialog_actions.h"

#include "base/log.h"
#include "client/models/app_strings.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Tutorials::Actions {

using UI::ViewPresentation;
using UI::ViewPresentationManager;

// The house's presenter shows the dialog when its turn in the queue comes, and tells the action
// what became of it. The server names the template, which may be a dialog, a popup or a reusable
// dialog. One that fails to load, or has none of those, counts as dismissed, so the step goes on.
class TutorialActionShowDialog::Presenter final : public UI::DialogPresenter<UI::ViewOwner> {
 public:
  Presenter(TutorialActionShowDialog& action, std::string prefabName, bool backButtonDismissable)
      : DialogPresenter(std::move(prefabName)),
        _action(&action),
        _backButtonDismissable(backButtonDismissable) {}

 private:
  void BindBackButton(UI::ViewOwner& view) override {
    if (_backButtonDismissable) return DialogPresenter::BindBackButton(view);
    if (!view.Owner().GetComponent<UI::AndroidBackNoOpBehavior>()) {
      view.Owner().AddComponent<UI::AndroidBackNoOpBehavior>();
    }
  }
  void OnViewCreated(UI::ViewOwner& view) override {
    SceneObject& object = view.Owner();
    const bool shows = object.GetComponent<UI::Dialog>() || object.GetComponent<UI::Popup>() ||
                       object.GetComponent<UI::ReusableDialog>();
    if (!CameWith(Ref<UI::ViewOwner>(shows ? &view : nullptr))) return;
    if (const Ref<TutorialActionShowDialog> action = _action.Lock())
      action->OnViewMade(*this, view);
  }
  void OnDismissed() override {
    if (HowItEnded() == Ending::Failed) {
      Log::Warning("The tutorial dialog {0} did not load; the tutorial goes on.", PrefabName());
    }
    if (const Ref<TutorialActionShowDialog> action = _action.Lock()) action->OnViewDismiss(*this);
  }

  Weak<TutorialActionShowDialog> _action;
  bool _backButtonDismissable;
};

void TutorialActionShowDialog::LoadFromMessage(const TutorialActionMessage& message) {
  if (!message.dialogInfo->prefabName.empty()) _prefabName = message.dialogInfo->prefabName;
  _backButtonDismissable = message.dialogInfo->backButtonDismissable;
  _dialogInfo.LoadFromMessage(message);
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionShowDialog::OnActionStarted() {
  // Started again before its end: the earlier dialog goes, as its end would take it.
  if (_presenter && RevertsOnEnded()) std::exchange(_presenter, nullptr)->Close();
  // The earlier dialog, kept up, may still be on its way in: its end of showing is not this
  // entry's, whose time runs from its own dialog.
  _viewEvents.Reset();
  _viewDismissed = false;
  _viewShown = false;
  _dialogInfo.ResetAutoAdvanceTimer();
  _presenter = New<Presenter>(*this, _prefabName, _backButtonDismissable);
  UI::DialogController::Present(_presenter, ViewPresentation::Immediate);
}

// A dialog of an entry that has ended, heard after the action has started again, speaks for the
// entry before: it must neither let the present one wait less nor end it.
bool TutorialActionShowDialog::IsEarlierEntry(const Presenter& presenter) const {
  return _presenter && _presenter.Get() != &presenter;
}

void TutorialActionShowDialog::OnViewMade(const Presenter& presenter, UI::ViewOwner& view) {
  if (IsEarlierEntry(presenter)) return;
  if (const auto helper = view.ShowHideHelper()) _viewEvents = helper->Subscribe(this);
}

void TutorialActionShowDialog::OnViewShowBegin(SceneObject&) {
  _viewShown = true;
}

void TutorialActionShowDialog::OnViewShowEnd(SceneObject& view) {
  _dialogInfo.StartAutoAdvanceTimer();
  _viewEvents.Reset();
}

void TutorialActionShowDialog::OnViewDismiss(const Presenter& presenter) {
  if (IsEarlierEntry(presenter)) return;
  _viewShown = true;
  _viewDismissed = true;
}

void TutorialActionShowDialog::OnActionEnded() {
  if (const auto presenter = std::exchange(_presenter, nullptr)) presenter->Close();
}

void TutorialActionShowContinueMessageView::LoadFromMessage(const TutorialActionMessage& message) {
  const auto& info = *message.dialogInfo;
  UI::MessageOptions options{
      .header = info.header,
      .message = info.body,
      .positiveButtonText = Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:CONTINUE"),
      .autoAssignAndroidBackButton = info.backButtonDismissable,
  };
  if (!info.prefabName.empty()) options.prefabName = info.prefabName;
  _viewController = New<UI::MessageViewController>(std::move(options));
  _dialogInfo.LoadFromMessage(message);
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionShowContinueMessageView::OnActionStarted() {
  if (!_viewController) _viewController = New<UI::MessageViewController>();
  // The one message comes again. The last entry's, closed by its end and still hiding, or started
  // again before its end, goes now, unheard by this entry: the end of its hide would otherwise
  // refuse this showing and then pass for its Continue.
  if (RevertsOnEnded() && _viewController->UnderWay()) _viewController->DismissNow();
  _isDialogDismissed = false;
  _viewController->SetPostDismissCallback(
      BindWeak(this, &TutorialActionShowContinueMessageView::OnViewDismiss));
  UI::MessageViewController::Present(_viewController, ViewPresentation::Immediate);
}

void TutorialActionShowContinueMessageView::OnActionEnded() {
  if (_viewController && !_isDialogDismissed) _viewController->Close();
}

// The pauses are counted: one started again before its end holds the one pause that its end lifts.
void TutorialActionPauseBackgroundDialogs::OnActionStarted() {
  if (RevertsOnEnded() && std::exchange(_paused, true)) return;
  ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
}

void TutorialActionPauseBackgroundDialogs::OnActionEnded() {
  _paused = false;
  ViewPresentationManager::Instance()->ResumeBackgroundViewPresentation();
}

void TutorialActionWaitOnViewShown::LoadFromMessage(const TutorialActionMessage& message) {
  _gameObjectInfoMessage = message.gameObjectInfo;
  TutorialAction::LoadFromMessage(message);
}

std::vector<std::string> TutorialActionWaitOnViewShown::Names() const {
  return _gameObjectInfoMessage ? _gameObjectInfoMessage->names : std::vector<std::string>();
}

namespace {

/// Whether the view of that name is up and at rest; none when it isn't there or can't tell.
std::optional<bool> IsResting(const std::string& name) {
  const Ref<SceneObject> view = SceneObject::Find(name);
  if (!view) return false;
  const auto helper = view->GetComponent<UI::ViewShowHideHelper>();
  if (!helper) {
    Log::Error("{0} has no ViewShowHideHelper component.", name);
    return std::nullopt;
  }
  return helper->CurrentState() == UI::ViewState::ViewStateIdle;
}

}  // namespace

bool TutorialActionWaitOnViewShown::IsExitConditionMet() {
  for (const std::string& name : Names()) {
    const std::optional<bool> resting = IsResting(name);
    if (!resting) return true;
    if (!*resting) return false;
  }
  return true;
}

bool TutorialActionWaitOnAnyViewShown::IsExitConditionMet() {
  bool any = false;
  for (const std::string& name : Names()) any = IsResting(name).value_or(false) || any;
  return any;
}

void TutorialActionWaitOnViewDismiss::LoadFromMessage(const TutorialActionMessage& message) {
  _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
  // Every end lets go of the views still awaited, one that doesn't revert too: a view kept up past
  // its tutorial would otherwise keep this wait, hearing it, until its next dismissal.
  _ended = ActionEndedEvent().Subscribe(BindWeak(this, [this] { _subscribedViews.clear(); }));
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionWaitOnViewDismiss::OnActionStarted() {
  _viewsDismissed = false;
  _subscribedViews.clear();
  for (const auto& helper : _gameObjectInfo->GetComponentList<UI::ViewShowHideHelper>())
    _subscribedViews.emplace_back(helper, helper->Subscribe(this));
  UpdateActionStatus();
}

void TutorialActionWaitOnViewDismiss::OnViewDismiss(SceneObject& view) {
  if (const auto helper = view.GetComponent<UI::ViewShowHideHelper>())
    std::erase_if(_subscribedViews, [&](const auto& each) { return each.first == helper; });
  UpdateActionStatus();
}

void TutorialActionWaitOnViewDismiss::OnActionEnded() {
  _subscribedViews.clear();
}

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowDialog, "ShowDialog");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowContinueMessageView, "ShowContinueMessageView");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionPauseBackgroundDialogs, "PauseBackgroundDialogs");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnViewShown, "WaitOnViewShown");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnAnyViewShown, "WaitOnAnyViewShown");
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnViewDismiss, "WaitOnViewDismiss");

}  // namespace Tarnix::Tutorials::Actions

#include "dormant/board/progress/progress_bar_view.h"

#include <utility>

#include "base/log.h"
#include "base/static.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/slider.h"
#include "ui/text/countdown_label.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(ProgressBarView);

ProgressBarViewController::ProgressBarViewController(Ref<SceneObject> objectInProgress,
                                                     int64_t timeLeft, int64_t totalTime,
                                                     Vector3 offset,
                                                     OnProgressComplete onProgressCompleteCallback)
    : TotalTime(totalTime),
      TimeLeft(timeLeft),
      _objectInProgress(objectInProgress),
      _offset(offset),
      _onProgressCompleteCallback(std::move(onProgressCompleteCallback)) {}

float ProgressBarViewController::GetProgress() const {
  // No time to count is a bar already full, rather than a division by nothing.
  if (TotalTime <= 0) return 1;
  // The times are the server's: their difference is taken where it can't pass an int64's end.
  return static_cast<float>((static_cast<double>(TotalTime) - static_cast<double>(TimeLeft)) /
                            static_cast<double>(TotalTime));
}

void ProgressBarViewController::ShowView() {
  AskForView(false);
}

void ProgressBarViewController::ShowViewAtBottom() {
  AskForView(true);
}

// Typed to the view's owner, so that what comes in the place of a template that can't be loaded is
// turned away: taken, it stood under the canvas for good, following the object and holding the bar.
void ProgressBarViewController::AskForView(bool atBottom) {
  // Asked again before the view came, the bar waits for the newer one alone.
  if (const auto asked = std::exchange(_viewLoadRequest, nullptr)) asked->Cancel();
  const Ref<UI::ViewLoadRequest> request =
      UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
          UI::ViewManagerRegistry::MainViewManager(), ProgressBarView::kPrefabName,
          Bind(this, [this, atBottom](UI::ReusableView& view) {
            _viewLoadRequest = nullptr;
            SetupView(&view.Owner(), atBottom);
          }));
  // A view from the pool has come before the call returns.
  if (request && request->IsLoading()) _viewLoadRequest = request;
}

void ProgressBarViewController::ShowViewInParent() {
  const Ref<SceneObject> object = _objectInProgress.Lock();
  if (!object) return;
  const Ref<ProgressBarView> view =
      object->GetComponentInChildren<ProgressBarView>(Inactive::Include);
  if (!view) return;
  _progressBarView = view;
  view->Configure(this);
  view->SetActive(true);
  // Shown with no view manager to begin its show: it hides here if the bars are hidden now.
  if (ProgressBarView::ProgressBarDisabled()) view->HideWhileDisabled();
}

void ProgressBarViewController::SetupView(const Ref<SceneObject>& view, bool atBottom) {
  if (!view) return;
  // Presented again, the bar takes the view that came last and gives back the one it had, which
  // would otherwise stand over the board for good, counting down to a second end.
  if (_reusableView && &_reusableView->Owner() != view.Get()) {
    const Ref<UI::ReusableView> had = _reusableView;
    LetGoOfView();
    had->Hide();
  }
  _reusableView = view->GetComponent<UI::ReusableView>();
  const Ref<SceneObject> object = _objectInProgress.Lock();
  if (!object) {
    // Given back at once and unheard: the manager may hand the view to the next bar, which this
    // one must not reach.
    Dismiss();
    _reusableView = nullptr;
    return;
  }
  _progressBarView = view->GetComponent<ProgressBarView>();
  if (!_progressBarView) {
    // Bare, it would stand empty over the board, following the object, and wait in its pool for
    // the next bar as it came.
    if (const auto shown = std::exchange(_reusableView, nullptr))
      shown->HideAsBare("The progress bar", view->Name());
    return;
  }
  _followTransformUIObject = view->GetComponent<UI::FollowTransformUIObject>();
  if (!_followTransformUIObject)
    _followTransformUIObject = view->AddComponent<UI::FollowTransformUIObject>();
  _followTransformUIObject->SetDestroyIfTargetLost(false);
  _followTransformUIObject->SetOffset(_offset);
  _followTransformUIObject->targetLostCallback = Bind(this, &ProgressBarViewController::Dismiss);
  _progressBarView->Configure(this);
  SetToFollow(object);
  if (_reusableView) {
    _viewEvents = _reusableView->SubscribeToViewEvents(this);
    _reusableView->Show();
  }
  if (atBottom) UI::ViewManagerRegistry::MainViewManager()->MoveToBottom(view);
}

void ProgressBarViewController::SetToFollow(const Ref<SceneObject>& target) {
  _followTransformUIObject->SetTargetTransform(target);
  _followTransformUIObject->SetEnabled(true);
}

void ProgressBarViewController::OnViewShowBegin(SceneObject&) {
  if (ProgressBarView::ProgressBarDisabled() && _progressBarView)
    _progressBarView->HideWhileDisabled();
}

void ProgressBarViewController::OnViewDismiss(SceneObject&) {
  LetGoOfView();
}

void ProgressBarViewController::LetGoOfView() {
  _viewEvents.Reset();
  _reusableView = nullptr;
  // The manager may hand the view to the next bar: this one neither counts on it nor reaches it.
  if (const Ref<ProgressBarView> view = std::exchange(_progressBarView, nullptr))
    view->Release(*this);
  // Nor does the view, which would otherwise keep this bar alive through its loss callback.
  if (const auto follow = std::exchange(_followTransformUIObject, nullptr)) {
    follow->SetEnabled(false);
    follow->targetLostCallback = nullptr;
  }
}

void ProgressBarViewController::Dismiss() {
  // Dismissed while its view loads, the bar wants it no more: it came to stand over the board with
  // no one left to dismiss it.
  if (const auto asked = std::exchange(_viewLoadRequest, nullptr)) asked->Cancel();
  if (_reusableView) _reusableView->Hide();
}

void ProgressBarViewController::Reset(int64_t timeLeft, int64_t totalTime) {
  TimeLeft = timeLeft;
  TotalTime = totalTime;
  if (_progressBarView) _progressBarView->Configure(this);
}

void ProgressBarViewController::SetActive(bool active) {
  if (_progressBarView) _progressBarView->SetActive(active);
}

void ProgressBarViewController::Complete() {
  // The listener's failure is its own: the bar still goes, where it stood at no time left for good.
  if (_onProgressCompleteCallback) {
    Log::Guard("a listener to a progress bar's end", [&] { _onProgressCompleteCallback(); });
  }
  SetActive(false);
}

void ProgressBarView::Describe(Fields<ProgressBarView>& fields) {
  using Self = ProgressBarView;
  fields.Required("progressBar", &Self::_progressBar);
  fields.Required("progressTimer", &Self::_progressTimer);
  fields.Optional("drawUnderOtherUI", &Self::_drawUnderOtherUI);
}

void ProgressBarView::DisableProgressBars() {
  Core::SceneChangeResettableInt& count = *ProgressBarDisableCount;
  if (count.Value() == 0) _onProgressBarsDisabled->Invoke();
  count.SetValue(count.Value() + 1);
}

void ProgressBarView::EnableProgressBars() {
  Core::SceneChangeResettableInt& count = *ProgressBarDisableCount;
  count.SetValue(std::max(0, count.Value() - 1));
  if (count.Value() == 0) _onProgressBarsEnabled->Invoke();
}

void ProgressBarView::HideWhileDisabled() {
  SetActive(false);
  _hiddenWhileDisabled = true;
}

bool ProgressBarView::ProgressBarDisabled() {
  return ProgressBarDisableCount->Value() > 0;
}

Core::QzEvent<>& ProgressBarView::OnProgressBarsDisabled() {
  return *_onProgressBarsDisabled;
}

Core::QzEvent<>& ProgressBarView::OnProgressBarsEnabled() {
  return *_onProgressBarsEnabled;
}

void ProgressBarView::ReadTemplateLook() {
  if (std::exchange(_templateLookRead, true)) return;
  _templateScale = Owner().LocalScale();
  if (const RectTransform* rect = Owner().GetRectTransform()) _templatePivot = rect->Pivot();
}

void ProgressBarView::OnWake() {
  ReadTemplateLook();
  _disabled = OnProgressBarsDisabled().Subscribe(Bind(this, [this] {
    if (Owner().IsActiveSelf()) HideWhileDisabled();
  }));
  // Only what the hiding hid comes back: a bar at its end, or one its owner put away meanwhile,
  // stays hidden, where it came back at its end, or with no bar behind it.
  _enabled = OnProgressBarsEnabled().Subscribe(Bind(this, [this] {
    if (_hiddenWhileDisabled) SetActive(true);
  }));
}

void ProgressBarView::OnDestroy() {
  _disabled.Reset();
  _enabled.Reset();
}

void ProgressBarView::SetActive(bool active) {
  _hiddenWhileDisabled = false;
  Owner().SetActive(active);
  if (const auto group = Owner().GetComponent<CanvasGroup>()) group->SetInteractable(active);
}

void ProgressBarView::Configure(const Ref<ProgressBarViewController>& controller) {
  // A view laid hidden in its object wakes only as its bar shows it, after this: its look is read
  // here, before a bar's scale or pivot replaces it.
  ReadTemplateLook();
  _controller = controller;
  _ended = false;
  if (_progressTimer) {
    _progressTimer->SetupCountdown(
        controller->TimeLeft,
        Bind(this, [this](int64_t remaining) { UpdateProgressBar(remaining); }), Bind(this, [this] {
          if (!_controller) return;
          // A countdown already over ends again each time its view is switched on, as the bar's
          // own showing does right after the end: the bar's owner hears of it once, and the bar
          // stays hidden.
          if (std::exchange(_ended, true)) return SetActive(false);
          _controller->Complete();
        }));
  }
  UpdateProgressBar(controller->TimeLeft);
  // The view is kept for the next bar: one that asks for no pivot or scale has the template's.
  if (RectTransform* rect = Owner().GetRectTransform())
    rect->SetPivot(controller->Pivot.value_or(_templatePivot));
  Owner().SetLocalScale(controller->Scale.value_or(_templateScale));
  if (_drawUnderOtherUI) Owner().SetAsFirstSibling();
}

void ProgressBarView::Release(const ProgressBarViewController& controller) {
  if (_controller.Get() != &controller) return;
  if (_progressTimer) _progressTimer->StopCountdown();
  _controller = nullptr;
  // Given back while the bars are hidden, it is no longer one that their showing brings back: it
  // came up in its pool, with no bar behind it.
  _hiddenWhileDisabled = false;
}

void ProgressBarView::UpdateProgressBar(int64_t remaining) {
  if (!_controller) return;
  _controller->TimeLeft = remaining;
  if (_progressBar) _progressBar->SetValue(_controller->GetProgress());
}

}  // namespace Tarnix::CellBoard

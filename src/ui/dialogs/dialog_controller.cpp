#include "ui/dialogs/dialog_controller.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "base/log.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;

namespace {

/// When a dialog's turn came, on the view that it shows.
class PresentationTurn final : public Component {
 public:
  uint64_t turn = 0;
  /// It stands over the screen, as a dialog, rather than in it.
  bool dialog = false;
};

/// A view that has loaded and waits, unshown, for a finger to lift. Its container is switched off
/// meanwhile, but it will show, and in its turn.
struct WaitingView {
  Weak<const ViewPresenter> presenter;
  Weak<SceneObject> view;
  uint64_t turn = 0;
};

/// What the presenters share, made anew for each run of the engine.
struct Shared {
  uint64_t lastTurn = 0;
  /// Counts the times a screen was left for another (a tap on Play).
  uint64_t leavings = 0;
  /// The turns of the presenters whose views are loading.
  std::unordered_map<const ViewPresenter*, uint64_t> loadingTurns;
  /// The presenters whose views wait unshown. Kept here, not on the views, which go to their pools
  /// and must not keep their presenters there.
  std::unordered_map<const ViewPresenter*, WaitingView> waitingUnshown;
  Multicast<void()> dialogComing;
};
Static<Shared> shared;

std::unordered_map<const ViewPresenter*, uint64_t>& LoadingTurns() {
  return shared->loadingTurns;
}

void StartsWaitingUnshown(const ViewPresenter& presenter, SceneObject& view) {
  const Ref<PresentationTurn> turn = view.GetComponent<PresentationTurn>();
  if (!turn) return;
  shared->waitingUnshown[&presenter] = {.presenter = &presenter, .view = &view, .turn = turn->turn};
}

void StopsWaitingUnshown(const ViewPresenter& presenter) {
  shared->waitingUnshown.erase(&presenter);
}

/// Whether `sibling` holds a view that waits unshown and whose turn came after `turn`. Any other
/// view in a switched-off sibling, such as one kept in a pool, shows no more under the turn it
/// carries, which may be later than anyone's.
bool HoldsALaterWaitingView(const SceneObject& sibling, uint64_t turn) {
  std::erase_if(shared->waitingUnshown,
                [](const auto& entry) { return !entry.second.presenter || !entry.second.view; });
  for (const auto& [presenter, waiting] : shared->waitingUnshown) {
    if (waiting.turn <= turn) continue;
    for (const SceneObject* object = waiting.view.Get(); object; object = object->Parent()) {
      if (object == &sibling) return true;
    }
  }
  return false;
}

/// The view, or the container that holds it, among its manager's children, with the manager.
std::pair<SceneObject*, SceneObject*> PlaceAmongTheManagers(SceneObject& view) {
  SceneObject* parent = view.Parent();
  while (parent && !parent->GetComponent<ViewManager>()) parent = parent->Parent();
  if (!parent) return {nullptr, nullptr};
  SceneObject* placed = &view;
  while (placed->Parent() != parent) placed = placed->Parent();
  return {placed, parent};
}

/// Templates load in their own time, so a dialog whose turn came first may arrive after one whose
/// turn came later: it goes under those, as it would have had it arrived first, rather than over
/// the newer one (the store's question under its own "One moment…", for ever). A newer one that
/// has loaded but not yet shown counts as well, as it will show. And a dialog that a kept view
/// brought in at once, while the newer one's view still loaded, stands over that one's place: the
/// newer dialog goes back over it.
void PlaceInTurn(SceneObject& view, uint64_t turn, bool dialog) {
  const auto placing = Core::ComponentExtensions::GetOrAddComponent<PresentationTurn>(view);
  placing->turn = turn;
  placing->dialog = dialog;
  const auto [placed, parent] = PlaceAmongTheManagers(view);
  if (!placed) return;
  if (dialog) {
    // An older dialog that shows, or will, or has shown and gone, in which case the place is all
    // the same.
    int above = -1;
    for (SceneObject* sibling : parent->Children()) {
      if (sibling == placed) continue;
      const Ref<PresentationTurn> other =
          sibling->GetComponentInChildren<PresentationTurn>(Inactive::Include);
      if (other && other->dialog && other->turn < turn) above = sibling->SiblingIndex();
    }
    if (above > placed->SiblingIndex()) placed->SetSiblingIndex(above);
  }
  int below = -1;
  for (SceneObject* sibling : parent->Children()) {
    if (sibling == placed) continue;
    if (!HoldsALaterWaitingView(*sibling, turn)) {
      if (!sibling->IsActiveSelf()) continue;
      const Ref<PresentationTurn> other = sibling->GetComponentInChildren<PresentationTurn>();
      if (!other || other->turn <= turn) continue;
    }
    const int index = sibling->SiblingIndex();
    if (below < 0 || index < below) below = index;
  }
  if (below >= 0 && below < placed->SiblingIndex()) placed->SetSiblingIndex(below);
}

}  // namespace

ViewPresenter::ViewPresenter(std::string prefabName, bool shouldSnapshot)
    : _prefabName(std::move(prefabName)), _shouldSnapshot(shouldSnapshot) {}

void ViewPresenter::Present(const Ref<ViewPresenter>& controller, ViewPresentation type) {
  PresentAs<PresentViewAction>(controller, type);
}

void ViewPresenter::PresentWith(const Ref<ViewPresenter>& controller,
                                const Ref<IPresentationAction>& action, ViewPresentation type) {
  if (controller->Busy()) return;
  const auto manager = ViewPresentationManager::Instance();
  controller->_ended = false;
  // A refused push never shows: it ends now, so that whoever waits for its end isn't left waiting.
  if (!action->ShouldPushAction(*manager)) return controller->EndOnce(Ending::Refused);
  // Kept before the push, which may run the action at once.
  controller->_presentViewRequest = New<PresentViewRequest>(action, type);
  controller->_presentViewRequest->Push();
}

void ViewPresenter::AbandonWaitingTwin(const Ref<IPresentationAction>& probe) {
  if (!ViewPresentationManager::IsInstantiated()) return;
  const auto waiting =
      ViewPresentationManager::Instance()->Find(probe, ViewPresentation::Background);
  if (!waiting) return;
  const Ref<ViewPresenter> twin =
      dynamic_cast<ViewPresenter*>(waiting->PresentationAction().Target());
  if (!twin || twin->_loading || twin->_view) return;
  twin->Dismiss();
}

bool ViewPresenter::Queued() const {
  if (!ViewPresentationManager::IsInstantiated()) return false;
  const auto manager = ViewPresentationManager::Instance();
  // The stored action decides equality, so this finds every kind made from our `ShowView`.
  const auto probe =
      New<PresentViewAction>(Bind(const_cast<ViewPresenter*>(this), &ViewPresenter::ShowView));
  return manager->Find(probe, ViewPresentation::Immediate) ||
         manager->Find(probe, ViewPresentation::Background);
}

void ViewPresenter::HoldQueuedDialogs() {
  ++shared->leavings;
  // Only those held back by a pause: those that merely wait their turn may have it in the room.
  if (ViewPresentationManager::IsInstantiated() &&
      ViewPresentationManager::Instance()->BackgroundIsPaused())
    HoldEveryQueuedDialog();
}

void ViewPresenter::HoldEveryQueuedDialog() {
  ViewPresentationManager::Instance()->HoldQueuedBackgroundViews([](const auto& action) {
    const auto* presenter =
        dynamic_cast<const ViewPresenter*>(action.PresentationAction().Target());
    return presenter && presenter->ShowsADialog();
  });
}

void ViewPresenter::ShowView() {
  if (_loading || _view) return;
  // Shown without the queue: a request of its own holds the load, and has nothing to remove. Its
  // action holds the controller weakly, as only a queue may keep a controller alive.
  if (!_presentViewRequest) {
    _presentViewRequest = New<PresentViewRequest>(BindWeak(this, &ViewPresenter::ShowView),
                                                  ViewPresentation::Immediate);
  }
  _loading = true;
  _ended = false;
  LoadingTurns()[this] = ++shared->lastTurn;
  _leavingsAtTurn = shared->leavings;
  // The picture of the screen, taken under a finger that is down, would take the tap that the
  // finger began on what the player saw: the turn begins once it has lifted.
  if (ViewPresentationManager::AFingerIsDown()) {
    _waitToBegin = Core::CoroutineHelper::StartCoroutine(BeginWhenTheFingerLifts(this));
    return;
  }
  BeginShow();
}

Routine ViewPresenter::BeginWhenTheFingerLifts(Ref<ViewPresenter> self) {
  while (ViewPresentationManager::AFingerIsDown()) co_await NextFrame();
  // And a frame more, for what the tap set going.
  co_await NextFrame();
  self->_waitToBegin = nullptr;
  if (self->_loading) self->BeginShow();
}

void ViewPresenter::BeginShow() {
  try {
    OnWillShow();
    // The screen stays live while the view loads: it is frozen as the view shows (`ShowNow`), so
    // that no tap falls on a picture with nothing over it yet.
    // A reused view arrives, or a failure is reported, before the load returns.
    const auto request = Load();
    if (_loading && _presentViewRequest) _presentViewRequest->SetViewLoadRequest(request);
  } catch (...) {
    // Still loading, it would refuse every later showing and hold the queue for good: it ends as
    // one whose view could not be made.
    if (_loading) OnLoadFailed();
    throw;
  }
}

void ViewPresenter::OnLoaded(ViewOwner& view) {
  _loading = false;
  if (_presentViewRequest) _presentViewRequest->SetViewLoadRequest(nullptr);
  if (const auto turn = LoadingTurns().find(this); turn != LoadingTurns().end()) {
    PlaceInTurn(view.Owner(), turn->second, IsADialog(&view));
    LoadingTurns().erase(turn);
  }
  if (GivesBackItsTurn(view)) return;
  _view = &view;
  _viewEvents = view.SubscribeToViewEvents(this);
  if (_shouldSnapshot) AddComponentIfMissing<SnapshotRemovalBehavior>(view);
  try {
    _configuring = true;
    ConfigureLoaded(view);
    _configuring = false;
  } catch (...) {
    _configuring = false;
    // It would never show, and so never let go of the queue and the snapshot. Hiding a view that
    // never showed releases it at once.
    _view = nullptr;
    _viewEvents.Reset();
    view.DiscardWhenHidden();
    view.ShowHideHelper()->DoHideView();
    ReleaseSnapshot();
    LeaveQueue();
    EndOnce(Ending::Failed);
    throw;
  }
  // Configuring may have dismissed it. A view that never showed may have gone before it found its
  // manager, and so before it could let the snapshot go.
  if (_view.Get() != &view) return ReleaseSnapshot();
  BindBackButton(view);
  ShowOnceNoFingerIsDown(view);
}

void ViewPresenter::ShowOnceNoFingerIsDown(ViewOwner& view) {
  if (!ViewPresentationManager::AFingerIsDown()) return ShowNow(view);
  StartsWaitingUnshown(*this, view.Owner());
  _waitForTheFinger = Core::CoroutineHelper::StartCoroutine(ShowWhenTheFingerLifts(&view));
}

Routine ViewPresenter::ShowWhenTheFingerLifts(Ref<ViewOwner> view) {
  while (ViewPresentationManager::AFingerIsDown()) co_await NextFrame();
  // And a frame more, for what the tap set going.
  co_await NextFrame();
  // It shows now, or never.
  StopsWaitingUnshown(*this);
  // Dismissed meanwhile, it has nothing more to show.
  if (_view != view) co_return;
  _waitForTheFinger = nullptr;
  // Gone meanwhile with no word of its end, as whatever held it may take it: the dialog ends
  // unseen, as one whose view can't be made does.
  if (!view) co_return DismissAsFailed();
  if (LeftSinceItsTurn()) {
    _view = nullptr;
    _viewEvents.Reset();
    GiveBackTurn(*view);
    co_return;
  }
  ShowNow(*view);
}

Multicast<void()>& ViewPresenter::DialogComing() {
  return shared->dialogComing;
}

void ViewPresenter::ShowNow(ViewOwner& view) {
  if (ShowsADialog()) DialogComing()();
  if (_shouldSnapshot) Snapshotter::FreezeMainCanvas();
  ShowLoaded(view);
}

bool ViewPresenter::LeftSinceItsTurn() const {
  return _leavingsAtTurn != shared->leavings && ShowsADialog();
}

bool ViewPresenter::GivesBackItsTurn(ViewOwner& view) {
  if (!LeftSinceItsTurn()) return false;
  GiveBackTurn(view);
  return true;
}

// The screen it was to show over was left while it loaded, by a tap that the player began on what
// they saw: the view goes unseen and the dialog waits in the queue for that screen's return.
void ViewPresenter::GiveBackTurn(ViewOwner& view) {
  view.DiscardWhenHidden();
  view.ShowHideHelper()->DoHideView();
  ReleaseSnapshot();
  if (!ViewPresentationManager::IsInstantiated()) return EndOnce(Ending::Abandoned);
  const auto manager = ViewPresentationManager::Instance();
  // A new action, queued before the old one leaves the stack, which may hold the last reference to
  // this: the one that has run shows nothing a second time.
  const auto again = New<PresentViewAction>(Bind(this, &ViewPresenter::ShowView));
  const auto ran = std::exchange(_presentViewRequest,
                                 New<PresentViewRequest>(again, ViewPresentation::Background));
  _presentViewRequest->Push();
  manager->HoldBackgroundView(again);
  if (ran) ran->Remove();
  // And so do the dialogs that were to follow it there.
  HoldEveryQueuedDialog();
}

void ViewPresenter::BindBackButton(ViewOwner& view) {
  AddComponentIfMissing<AndroidBackDefaultHideBehavior>(view);
}

void ViewPresenter::OnLoadFailed() {
  LoadingTurns().erase(this);
  _loading = false;
  if (_presentViewRequest) _presentViewRequest->SetViewLoadRequest(nullptr);
  ReleaseSnapshot();
  LeaveQueue();
  EndOnce(Ending::Failed);
}

void ViewPresenter::DismissAsFailed() {
  StopsWaitingUnshown(*this);
  const auto view = std::exchange(_view, nullptr);
  _viewEvents.Reset();
  // Hiding a view that never showed releases it at once; a pool would hand it out again as it is.
  if (view) {
    view->DiscardWhenHidden();
    view->ShowHideHelper()->DoHideView();
  }
  ReleaseSnapshot();
  LeaveQueue();
  EndOnce(Ending::Failed);
}

bool ViewPresenter::FailForWantOfItsView() {
  Log::Error("The dialog \"{0}\" came without what it shows, so it goes unseen.", _prefabName);
  DismissAsFailed();
  return false;
}

void ViewPresenter::Hide() {
  if (const auto view = _view) HideOrDrop(*view);
}

void ViewPresenter::HideOrDrop(ViewOwner& view) {
  StopsWaitingUnshown(*this);
  const auto waiting = std::exchange(_waitForTheFinger, nullptr);
  // Its wait ended by the engine has not shown it either.
  if (!waiting || waiting->IsFinished()) return HideView(view);
  // It never showed: hiding it releases it at once, and a pool would hand it out again as it is.
  waiting->Stop();
  view.DiscardWhenHidden();
  view.ShowHideHelper()->DoHideView();
  ReleaseSnapshot();
}

void ViewPresenter::ShowFirstKind(ViewOwner& view) {
  SceneObject& object = view.Owner();
  if (const auto dialog = object.GetComponent<Dialog>()) return dialog->Show();
  if (const auto popup = object.GetComponent<Popup>()) return popup->Show();
  if (const auto dialog = object.GetComponent<ReusableDialog>()) dialog->Show();
}

bool ViewPresenter::IsADialog(const ViewOwner* view) {
  // Before its view has come, it is taken for the dialog it most likely is.
  if (!view) return true;
  const SceneObject& object = view->Owner();
  if (object.GetComponent<Dialog>()) return true;
  return !object.GetComponent<Popup>() && object.GetComponent<ReusableDialog>();
}

void ViewPresenter::HideView(ViewOwner& view) {
  const auto helper = view.ShowHideHelper();
  // A second close, by a timer or a double tap, would start the hide over.
  if (helper->CurrentState() >= ViewState::ViewStateHiding) return;
  helper->DoHideView();
}

void ViewPresenter::Dismiss() {
  if (std::exchange(_loading, false)) {
    LoadingTurns().erase(this);
    if (const auto waiting = std::exchange(_waitToBegin, nullptr)) {
      // Nothing was frozen or loaded yet.
      waiting->Stop();
    } else {
      CancelLoad();
      ReleaseSnapshot();
    }
  }
  LeaveQueue();
  if (_view && _configuring) return DropUnshown();
  if (_view) return Hide();
  EndOnce(Ending::Abandoned);
}

// Dismissed as its view is made: the view never shows. A pooled one may come back in any state,
// even one that a hide would take as already under way, and so never end.
void ViewPresenter::DropUnshown() {
  StopsWaitingUnshown(*this);
  const auto view = std::exchange(_view, nullptr);
  _viewEvents.Reset();
  view->DiscardWhenHidden();
  view->ShowHideHelper()->DoHideView();
  EndOnce(Ending::Abandoned);
}

void ViewPresenter::Close() {
  if (_view && !_configuring) return Hide();
  Dismiss();
}

void ViewPresenter::DismissNow() {
  const auto view = std::exchange(_view, nullptr);
  if (!view) return Dismiss();
  _viewEvents.Reset();
  LeaveQueue();
  HideOrDrop(*view);
  EndOnce(Ending::Dismissed);
}

void ViewPresenter::OnViewDismiss(SceneObject& view) {
  // A subclass may listen to other views as well.
  if (!_view || &_view->Owner() != &view) return;
  StopsWaitingUnshown(*this);
  _view = nullptr;
  ViewOwner::UnsubscribeToViewEvents(_viewEvents);
  LeaveQueue();
  EndOnce(Ending::Dismissed);
}

// Its own action leaves, not a twin that its kind counts as equal (a replacing dialog's, say).
void ViewPresenter::LeaveQueue() {
  if (const auto request = std::exchange(_presentViewRequest, nullptr)) request->Remove();
}

void ViewPresenter::CancelLoad() {
  if (!_presentViewRequest) return;
  const Ref<IViewLoad> load = _presentViewRequest->GetViewLoadRequest();
  _presentViewRequest->SetViewLoadRequest(nullptr);
  if (load) load->Cancel();
}

void ViewPresenter::ReleaseSnapshot() {
  if (!_shouldSnapshot) return;
  SnapshotRemovalBehavior::ProcessSnapshotRemovals(ViewManagerRegistry::MainViewManager());
}

void ViewPresenter::EndOnce(Ending ending) {
  if (std::exchange(_ended, true)) return;
  _ending = ending;
  OnDismissed();
}

}  // namespace Tarnix::UI

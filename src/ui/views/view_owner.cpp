#include "ui/views/view_owner.h"

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_snapshots.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::GetOrAddComponent;

REGISTER_TYPE(Popup);
REGISTER_TYPE(ReusableView);

void ViewOwner::Describe(Fields<ViewOwner>& fields) {
  fields.Optional("viewShowHideHelper", &ViewOwner::_viewShowHideHelper);
}

Subscription ViewOwner::SubscribeToViewEvents(Ref<IViewEventSubscriber> subscriber) {
  return ShowHideHelper()->Subscribe(std::move(subscriber));
}

Ref<ViewShowHideHelper> ViewOwner::ShowHideHelper() {
  if (!_viewShowHideHelper) _viewShowHideHelper = GetOrAddComponent<ViewShowHideHelper>(*this);
  return _viewShowHideHelper;
}

// The manager that its helper found as the view came under it: a view on its way out, taken from
// the manager's canvas before its hide has ended, still goes back to that manager's pool.
Ref<ViewManager> ViewOwner::ParentViewManager() {
  if (!_parentViewManager) _parentViewManager = ShowHideHelper()->ParentViewManager();
  return _parentViewManager;
}

Subscription HearShowHideHelper(Behaviour& component, Ref<ViewShowHideHelper>& helper,
                                Ref<IViewEventSubscriber> subscriber) {
  if (!helper) helper = component.GetComponent<ViewShowHideHelper>();
  if (!helper) {
    if (const auto owner = component.GetComponentInParent<ViewOwner>(Inactive::Include))
      helper = owner->ShowHideHelper();
  }
  if (!helper) helper = GetOrAddComponent<ViewShowHideHelper>(component);
  return helper->Subscribe(std::move(subscriber));
}

void ViewOwner::OnWake() {
  _ownEvents = SubscribeToViewEvents(this);
}

void ViewOwner::OnViewHideEnd(SceneObject& view) {
  const Ref<ViewShowHideHelper> helper = ShowHideHelper();
  helper->ViewDismiss();
  if (_discardWhenHidden) {
    UnmanageAndDestroy(view);
  } else {
    Release(view);
  }
  helper->ViewDetached();
}

void ViewOwner::UnmanageAndDestroy(SceneObject& view) {
  // Out of its manager, a view with a canvas of its own would be drawn over everything.
  view.SetActive(false);
  if (const auto manager = ParentViewManager()) manager->UnmanageView(&view);
  Destroy(view);
}

void ViewOwner::StoreForReuse(SceneObject& view) {
  ViewManagerExtensions::StoreForReuse(ParentViewManager(), view, view.Name());
}

void SnapshottedViewOwner::Describe(Fields<SnapshottedViewOwner>& fields) {
  fields.Inherit<ViewOwner>();
  fields.Optional("disableCanvasSnapshotting", &SnapshottedViewOwner::_disableCanvasSnapshotting);
}

bool SnapshottedViewOwner::ShouldSnapshotUI() const {
  const Delegate<bool()>& freezesInterface = ViewSnapshots::Served().freezesInterface;
  return !_disableCanvasSnapshotting && freezesInterface && freezesInterface();
}

void SnapshottedViewOwner::OnWake() {
  if (ShouldSnapshotUI()) ViewSnapshots::Served().prepareView(*this);
  ViewOwner::OnWake();
}

void ViewOwner::HideAsBare(std::string_view what, std::string_view templateName) {
  Log::Error("{0} \"{1}\" came without what it shows, so it goes unseen.", what, templateName);
  DiscardWhenHidden();
  ShowHideHelper()->DoHideView();
}

void ViewOwner::HideUnlessTaken() {
  const auto helper = ShowHideHelper();
  if (!helper) return;
  // A view comes to its caller out of sight; one that another has begun to show is in sight, even
  // before its first frame, when it still reads as not yet shown.
  if (Owner().IsActiveSelf()) return;
  const ViewState state = helper->CurrentState();
  if (state == ViewState::ViewStateShowing || state == ViewState::ViewStateIdle) return;
  helper->DoHideView();
}

}  // namespace Tarnix::UI

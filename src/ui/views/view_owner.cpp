#include "ui/views/view_owner.h"

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_snapshots.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::GetOrAddComponent;

REGISTER_TYPE(Popup);
REGISTER_TYPE(ReusableView);

Subscription ViewOwner::SubscribeToViewEvents(Ref<IViewEventSubscriber> subscriber) {
  return ShowHideHelper()->Subscribe(std::move(subscriber));
}

Ref<ViewShowHideHelper> ViewOwner::FindShowHideHelper() {
  return GetOrAddComponent<ViewShowHideHelper>(*this);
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

void ViewOwner::EndHide(SceneObject& view, bool discard) {
  const Ref<ViewShowHideHelper> helper = ShowHideHelper();
  helper->ViewDismiss();
  if (discard) {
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

bool SnapshottedViewOwner::SnapshotsUI(bool disableCanvasSnapshotting) {
  const Delegate<bool()>& freezesInterface = ViewSnapshots::Served().freezesInterface;
  return !disableCanvasSnapshotting && freezesInterface && freezesInterface();
}

void SnapshottedViewOwner::PrepareSnapshot() {
  if (ShouldSnapshotUI()) ViewSnapshots::Served().prepareView(*this);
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

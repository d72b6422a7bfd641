#include "ui/views/behaviours/view_stacking.h"

#include <utility>

#include "base/lists.h"
#include "base/log.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(TopMostView);
REGISTER_TYPE(UniqueChildViewHolder);
REGISTER_TYPE(ViewReparentStackBehaviour);

void TopMostView::OnFrame() {
  const Ref<ViewManager> manager = ParentViewManager();
  if (manager && !manager->IsTopView(&Owner())) manager->MoveToTop(&Owner());
}

Ref<ViewManager> TopMostView::ParentViewManager() {
  if (!_parentViewManager) _parentViewManager = ViewManager::GetParentViewManager(Owner());
  return _parentViewManager;
}

void UniqueChildViewHolder::UpdateUniqueView(const Ref<SceneObject>& uniqueView) {
  if (!_uniqueView) {
    _uniqueView = uniqueView;
  } else if (_uniqueView != uniqueView) {
    Destroy(uniqueView);
  }
}

void ViewReparentStackBehaviour::Describe(Fields<ViewReparentStackBehaviour>& fields) {
  fields.Method("PushParentData", &ViewReparentStackBehaviour::PushParentData);
  fields.Method("RemoveParentData", &ViewReparentStackBehaviour::RemoveParentData);
  fields.Method("RefreshInHierarchy", &ViewReparentStackBehaviour::RefreshInHierarchy);
}

void ViewReparentStackBehaviour::PushParentData() {
  const Ref<ViewManager> manager = ParentViewManager();
  SceneObject* parent = Owner().Parent();
  if (!manager || !parent || !parent->GetRectTransform()) {
    Log::Warning("{0} has no view manager or no parent to lift it from; it stays where it is.",
                 Name());
    return;
  }
  const Vector2 position = OwnRectTransform().AnchoredPosition();
  const ParentData top{manager->Owner().ChildCount(), &manager->GetRectTransform(), position};
  const ParentData here{Owner().SiblingIndex(), parent->GetRectTransform(), position};
  _parentDataList.insert(_parentDataList.begin(), _moveTarget.value_or(here));
  _moveTarget = top;
  StartFollowingFront();
}

void ViewReparentStackBehaviour::RemoveParentData(int index) {
  const ParentData& removed = At(_parentDataList, index);
  if (index == 0) _moveTarget = removed;
  _parentDataList.erase(_parentDataList.begin() + index);
  StartFollowingFront();
}

// From where the followed place is now: without this, the next frame would move the element by
// the whole way from the last place followed, or from the origin, to the new one.
void ViewReparentStackBehaviour::StartFollowingFront() {
  _previousPosition = FollowedCorner().value_or(_previousPosition);
}

void ViewReparentStackBehaviour::RefreshInHierarchy() {
  const std::optional<ParentData> target = std::exchange(_moveTarget, std::nullopt);
  if (!target) return;
  if (!target->parent) {
    Log::Warning("{0} cannot go back: the place it came from is gone. It stays where it is.",
                 Name());
    return;
  }
  Owner().SetParent(&target->parent->Owner(), Keep::World);
  Owner().SetSiblingIndex(target->siblingIndex);
  OwnRectTransform().SetAnchoredPosition(target->anchoredPosition);
  StartFollowingFront();
}

void ViewReparentStackBehaviour::OnParentChanged() {
  _parentViewManager = nullptr;
  _parentCanvas = nullptr;
}

void ViewReparentStackBehaviour::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForUpdate(
      Bind(this, &ViewReparentStackBehaviour::HandleUpdate));
}

void ViewReparentStackBehaviour::OnDisable() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(
      Bind(this, &ViewReparentStackBehaviour::HandleUpdate));
}

void ViewReparentStackBehaviour::HandleUpdate() {
  const std::optional<Vector2> corner = FollowedCorner();
  if (!corner) return;
  const Ref<Canvas> canvas = ParentCanvas();
  if (!canvas) {
    // Once, not every frame: it can follow nothing until it is on a canvas again.
    if (!std::exchange(_warnedOffCanvas, true)) {
      Log::Warning("{0} is on no canvas, and follows the place it came from no more.", Name());
    }
    return;
  }
  _warnedOffCanvas = false;
  // The root canvas's scale: only the root is fitted to the screen, and a canvas inside it keeps
  // the scale of 1 that it was made with, so the nearest one's own would leave the movement in the
  // world's units, too far by the screen's scale.
  const Vector2 canvasScale = canvas->Root().Owner().LocalScale();
  const Vector2 movement = (*corner - std::exchange(_previousPosition, *corner)) / canvasScale;
  RectTransform& rect = OwnRectTransform();
  rect.SetAnchoredPosition(rect.AnchoredPosition() + movement);
}

RectTransform& ViewReparentStackBehaviour::OwnRectTransform() {
  if (!_rectTransform) _rectTransform = &GetRectTransform();
  return *_rectTransform;
}

Ref<ViewManager> ViewReparentStackBehaviour::ParentViewManager() {
  if (!_parentViewManager) _parentViewManager = GetComponentInParent<ViewManager>();
  return _parentViewManager;
}

Ref<Canvas> ViewReparentStackBehaviour::ParentCanvas() {
  if (!_parentCanvas) _parentCanvas = GetComponentInParent<Canvas>();
  return _parentCanvas;
}

std::optional<Vector2> ViewReparentStackBehaviour::FollowedCorner() const {
  if (_parentDataList.empty() || !_parentDataList.front().parent) return std::nullopt;
  return _parentDataList.front().parent->WorldCorners()[0];
}

}  // namespace Tarnix::UI

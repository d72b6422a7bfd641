#include "ui/behaviours/drag_ui_object.h"

#include "engine/scene/rect_transform.h"
#include "engine/ui/rect_conversions.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(DragUIObject);

void DragUIObject::Describe(Fields<DragUIObject>& fields) {
  fields.Optional("shouldCenter", &DragUIObject::ShouldCenter);
  fields.Optional("positionOffset", &DragUIObject::PositionOffset);
}

void DragUIObject::OnPointerDown(PointerEventData& event) {
  if (_pointerDownHandled) return;
  _startingParent = Owner().Parent();
  _startingSiblingIndex = Owner().SiblingIndex();
  _startingLocalPosition = Owner().LocalPosition();

  Owner().SetParent(&ViewManagerRegistry::MainViewManager()->Owner(), Keep::World);
  _distanceFromPointer = Vector2(Owner().LocalPosition()) - PointerInParent(event);
  Place(event);
  _pointerDownHandled = true;
  Tell(&IDragUIObjectListener::OnPointerDown, event);
}

void DragUIObject::OnBeginDrag(PointerEventData& event) {
  _dragStartHandled = true;
  Tell(&IDragUIObjectListener::OnUIObjectBeginDrag, event);
}

void DragUIObject::OnDrag(PointerEventData& event) {
  if (!_dragStartHandled) return;
  if (_startingParent) Place(event);
  Tell(&IDragUIObjectListener::OnUIObjectDrag, event);
}

void DragUIObject::OnEndDrag(PointerEventData& event) {
  if (std::exchange(_dragStartHandled, false))
    Tell(&IDragUIObjectListener::OnUIObjectEndDrag, event);
}

void DragUIObject::OnPointerUp(PointerEventData& event) {
  if (!std::exchange(_pointerDownHandled, false)) return;
  Cleanup(true);
  Tell(&IDragUIObjectListener::OnPointerUp, event);
}

void DragUIObject::Cleanup(bool fromHandler) {
  const Ref<SceneObject> home = std::exchange(_startingParent, nullptr);
  if (!home) return;
  Owner().SetParent(home, Keep::World);
  Owner().SetSiblingIndex(_startingSiblingIndex);
  Owner().SetLocalPosition({Vector2(_startingLocalPosition), 0});

  if (fromHandler) return;
  OnPointerUp(*_lastPointerEventData);
  OnEndDrag(*_lastPointerEventData);
}

Vector2 DragUIObject::PointerInParent(const PointerEventData& event) const {
  const RectTransform& parent = *Ref(Owner().Parent()->GetRectTransform());
  return ScreenPointToLocalPointInRectangle(parent, event.position, event.PressCamera().Get())
      .value_or(Vector2(0));
}

void DragUIObject::Place(const PointerEventData& event) {
  const Vector2 distance = ShouldCenter ? Vector2(0) : _distanceFromPointer;
  Owner().SetLocalPosition({PointerInParent(event) + distance + PositionOffset, 0});
}

void DragUIObject::Tell(void (IDragUIObjectListener::*handler)(PointerEventData&),
                        PointerEventData& event) {
  _lastPointerEventData = &event;
  if (Listener) (*Listener.*handler)(event);
}

}  // namespace Tarnix::UI

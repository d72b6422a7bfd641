#include "ui/behaviours/drag_ui_object.h"

#include "base/log.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/rect_conversions.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game {

REGISTER_TYPE(DragUIObject);

void DragUIObject::Describe(Fields<DragUIObject>& fields) {
  fields.Optional("shouldCenter", &DragUIObject::_shouldCenter);
  fields.Optional("positionOffset", &DragUIObject::_positionOffset);
}

void DragUIObject::OnPointerDown(PointerEventData& event) {
  if (_pointerDownHandled) return;
  // Nothing to lift it over (the registry has said so): it stays where it is.
  const Ref<UI::ViewManager> main = UI::ViewManagerRegistry::MainViewManager();
  if (!main) return;
  _wasSetup = true;
  _startingParent = Owner().Parent();
  _startingSiblingIndex = Owner().SiblingIndex();
  _startingLocalPosition = Owner().LocalPosition();

  Owner().SetParent(&main->Owner(), Keep::World);
  if (const auto pointer = PointerInParent(event)) {
    _startingPointerPosition = *pointer;
    _liftedLocalPosition = Vector2(Owner().LocalPosition());
  }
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
  if (_wasSetup) Place(event);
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
  if (!std::exchange(_wasSetup, false)) return;
  const Ref<SceneObject> home = std::exchange(_startingParent, nullptr);
  if (!home) return;
  Owner().SetParent(home, Keep::World);
  Owner().SetSiblingIndex(_startingSiblingIndex);
  Owner().SetLocalPosition({Vector2(_startingLocalPosition), 0});

  if (fromHandler) return;
  OnPointerUp(*_lastPointerEventData);
  OnEndDrag(*_lastPointerEventData);
}

void DragUIObject::OnFrame() {
  if (!_pointerDownHandled) return;
  if (std::exchange(_cutOff, false)) return Cleanup(false);
  const bool homeStays = _wasSetup && _startingParent && !_startingParent->IsDoomed();
  if (homeStays && _startingParent->IsActiveInHierarchy()) return;
  // Lifted over everything, it would outlive the screen it came from: when that screen hides, it
  // goes back and hides with it, and when the screen goes, it goes too. The listener hears the
  // gesture end either way.
  if (homeStays) return Cleanup(false);
  _wasSetup = false;
  _startingParent = nullptr;
  // Asked first, since the object goes only when the frame ends: a listener that fails as it hears
  // the end must not leave it over every screen for good.
  Destroy(Owner());
  OnPointerUp(*_lastPointerEventData);
  OnEndDrag(*_lastPointerEventData);
}

std::optional<Vector2> DragUIObject::PointerInParent(const PointerEventData& event) const {
  const SceneObject* parent = Owner().Parent();
  if (!parent || !parent->GetRectTransform()) {
    // Without a parent to place it in, it stays where it is.
    Log::Warning("{0} has no parent to be dragged in.", Name());
    return std::nullopt;
  }
  return ScreenPointToLocalPointInRectangle(*parent->GetRectTransform(), event.position,
                                            event.PressCamera().Get())
      .value_or(Vector2(0));
}

void DragUIObject::Place(const PointerEventData& event) {
  const std::optional<Vector2> pointer = PointerInParent(event);
  if (!pointer) return;
  const Vector2 place =
      _shouldCenter ? *pointer : _liftedLocalPosition + (*pointer - _startingPointerPosition);
  Owner().SetLocalPosition({place + _positionOffset, 0});
}

void DragUIObject::Tell(void (IDragUIObjectListener::*handler)(PointerEventData&),
                        PointerEventData& event) {
  _lastPointerEventData = &event;
  if (Listener) (*Listener.*handler)(event);
}

}  // namespace Tarnix::Game

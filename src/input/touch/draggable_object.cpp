/*
 * Moves an object over the ground as a finger drags it, changing x and z and keeping its height.
 * OnDrag() hands the camera and the pointer to the virtual DragObject(), which picks the point and
 * the object to move, and then reports the step. The plain and forwarding kinds follow the pointer
 * at the moved object's depth. The plane kind casts a ray at colliders instead, and when enabled
 * points the shared validator on TouchInput at its own object.
 */
#include "input/touch/draggable_object.h"

#include "base/lists.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "input/touch/touch_validators.h"

namespace Tarnix::Core {
namespace {

void MoveOverGround(SceneObject& object, Vector3 to) {
  object.SetPosition({to.x, object.Position().y, to.z});
}

void MoveUnderPointer(SceneObject& object, const Camera& camera, Vector2 pointerPosition) {
  // A screen point needs a depth to become a world point; the object's own depth is used, so the
  // drag doesn't pull it towards the camera or push it away.
  const float depth = camera.WorldToScreenPoint(object.Position()).z;
  MoveOverGround(object, camera.ScreenToWorldPoint(Vector3(pointerPosition, depth)));
}

}  // namespace

REGISTER_TYPE(DraggableObject);
REGISTER_TYPE(DragForwardingObject);
REGISTER_TYPE(DraggableObjectAlongPlane);

void DraggableObject::Describe(Fields<DraggableObject>& fields) {
  fields.Optional("listener", &DraggableObject::listener);
}

void DraggableObject::OnDrag(PointerEventData& event) {
  // A camera that went while the finger was down leaves no depth to follow it at: the object stays
  // where it is, and the step is still told.
  if (const Ref<Camera> camera = event.PressCamera()) DragObject(*camera, event.position);
  HandleDragUpdated();
}

void DraggableObject::DragObject(const Camera& eventCamera, Vector2 pointerPosition) {
  MoveUnderPointer(Owner(), eventCamera, pointerPosition);
}

void DragForwardingObject::DragObject(const Camera& eventCamera, Vector2 pointerPosition) {
  // Without a listener Receiver() is its own object, so it then moves itself.
  MoveUnderPointer(Receiver(), eventCamera, pointerPosition);
}

void DraggableObjectAlongPlane::Describe(Fields<DraggableObjectAlongPlane>& fields) {
  fields.Inherit<DraggableObject>();
  fields.Optional("dragAlongLayerMask", &DraggableObjectAlongPlane::dragAlongLayerMask);
  fields.Optional("raycastDistance", &DraggableObjectAlongPlane::raycastDistance);
}

void DraggableObjectAlongPlane::HandleAwake() {
  _editModeValidator = ComponentExtensions::GetOrAddComponent<GameObjectSelectionTouchValidator>(
      TouchInput::Instance());
}

void DraggableObjectAlongPlane::OnEnable() {
  _editModeValidator->selectedGameObject = &Owner();
  TouchInput::Instance()->touchValidators.push_back(_editModeValidator);
  TouchInput::Instance()->InvalidateCurrentTouch();
}

void DraggableObjectAlongPlane::OnDisable() {
  if (!_editModeValidator || !TouchInput::IsInstantiated()) return;
  Ref<SceneObject>& guarded = _editModeValidator->selectedGameObject;
  // Another one enabled later may have put its own object here, and that one must stay guarded.
  if (guarded == &Owner()) guarded = nullptr;
  RemoveFirst(TouchInput::Instance()->touchValidators, _editModeValidator);
}

void DraggableObjectAlongPlane::DragObject(const Camera& eventCamera, Vector2 pointerPosition) {
  const Ray ray = eventCamera.ScreenPointToRay(pointerPosition);
  // Without a hit the object stays where it is, and the step is still reported.
  if (const auto hit = Physics::Raycast(ray, raycastDistance, dragAlongLayerMask)) {
    MoveOverGround(Owner(), hit->point);
  }
  HandleDragUpdated();
}

}  // namespace Tarnix::Core

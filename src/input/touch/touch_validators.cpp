#include "input/touch/touch_validators.h"

#include "base/lists.h"
#include "engine/graphics/camera.h"
#include "engine/input/event_system.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/widgets/layout/rect_transform_extensions.h"

namespace Tarnix::Core {
namespace {

void List(TouchValidator* validator) {
  auto& validators = TouchInput::Instance()->touchValidators;
  if (!Contains(validators, validator)) validators.push_back(validator);
}

void Unlist(TouchValidator* validator) {
  if (TouchInput::IsInstantiated()) RemoveFirst(TouchInput::Instance()->touchValidators, validator);
}

}  // namespace

REGISTER_TYPE(NullTouchValidator);
REGISTER_TYPE(GameObjectSelectionTouchValidator);
REGISTER_TYPE(GraphicRaycasterTouchValidator);
REGISTER_TYPE(RectTransformTouchInvalidator);
REGISTER_TYPE(SwipeRectTouchInvalidator);

void GameObjectSelectionTouchValidator::Describe(
    Fields<GameObjectSelectionTouchValidator>& fields) {
  fields.Optional("selectedGameObject", &GameObjectSelectionTouchValidator::selectedGameObject);
}

bool GameObjectSelectionTouchValidator::IsTouchValid(Vector2 point) {
  const Ref<EventSystem> eventSystem = EventSystem::Current();
  if (!selectedGameObject || !eventSystem) return true;

  std::vector<RaycastResult> hits;
  eventSystem->RaycastAll(PointerEventData(point), hits);
  return std::ranges::none_of(
      hits, [&](const RaycastResult& hit) { return hit.object == selectedGameObject; });
}

void GraphicRaycasterTouchValidator::Describe(Fields<GraphicRaycasterTouchValidator>& fields) {
  fields.Optional("ignoreRaycaster", &GraphicRaycasterTouchValidator::ignoreRaycaster);
  fields.Optional("layersToIgnore", &GraphicRaycasterTouchValidator::_layersToIgnore);
}

bool GraphicRaycasterTouchValidator::IsTouchValid(Vector2 point) {
  if (!ignoreRaycaster) return true;

  std::vector<RaycastResult> hits;
  ignoreRaycaster->Raycast(PointerEventData(point), hits);
  return std::ranges::all_of(hits, [&](const RaycastResult& hit) {
    return _layersToIgnore.Contains(hit.object->Layer());
  });
}

void RectTransformTouchInvalidator::Describe(Fields<RectTransformTouchInvalidator>& fields) {
  fields.Optional("rectTransform", &RectTransformTouchInvalidator::_rectTransform);
  fields.Optional("autoEnable", &RectTransformTouchInvalidator::_autoEnable);
  fields.Optional("camera", &RectTransformTouchInvalidator::_camera);
}

Rect RectTransformTouchInvalidator::ScreenRect() {
  return UI::RectTransformExtensions::GetScreenRect(*_rectTransform, GetCamera().Get());
}

Ref<Camera> RectTransformTouchInvalidator::GetCamera() {
  if (_camera) return _camera;
  if (const auto canvas = GetComponentInParent<Canvas>()) _camera = canvas->WorldCamera();
  return _camera;
}

void RectTransformTouchInvalidator::OnWake() {
  if (!_rectTransform) _rectTransform = Owner().GetRectTransform();
}

void RectTransformTouchInvalidator::OnEnable() {
  if (_autoEnable) List(this);
}

void RectTransformTouchInvalidator::OnDisable() {
  if (_autoEnable) Unlist(this);
}

bool SwipeRectTouchInvalidator::IsTouchValid(Vector2) {
  return !UI::ViewPresentationManager::Instance()->IsPresenting();
}

void SwipeRectTouchInvalidator::OnEnable() {
  List(this);
}

void SwipeRectTouchInvalidator::OnDisable() {
  Unlist(this);
}

}  // namespace Tarnix::Core

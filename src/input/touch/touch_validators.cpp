/*
 * Decides by raycasts at a touch's starting point whether the touch may count, and keeps the touch
 * input's list of such judges. `TouchInput` asks its listed validators as a touch begins, and one
 * refusal is enough. A raycasting validator whose reference isn't set lets the touch through.
 */
#include "input/touch/touch_validators.h"

#include "base/lists.h"
#include "engine/input/event_system.h"
#include "engine/ui/graphic_raycaster.h"

namespace Tarnix::Core {

REGISTER_TYPE(NullTouchValidator);
REGISTER_TYPE(GameObjectSelectionTouchValidator);
REGISTER_TYPE(GraphicRaycasterTouchValidator);

void GameObjectSelectionTouchValidator::Describe(
    Fields<GameObjectSelectionTouchValidator>& fields) {
  fields.Optional("selectedGameObject", &GameObjectSelectionTouchValidator::selectedGameObject);
}

bool GameObjectSelectionTouchValidator::IsTouchValid(Vector2 point) {
  const Ref<EventSystem> eventSystem = EventSystem::Current();
  if (!selectedGameObject || !eventSystem) return true;

  std::vector<RaycastResult> hits;
  // It casts its own ray because the touch input refreshes its event data only after validating:
  // the hits stored there are still the earlier ones.
  eventSystem->RaycastAll(PointerEventData(point), hits);
  // The object needn't be the first hit; anywhere in the list, it vetoes.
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
  // No hits at all also passes, while a single hit outside the ignored layers vetoes.
  return std::ranges::all_of(hits, [&](const RaycastResult& hit) {
    return _layersToIgnore.Contains(hit.object->Layer());
  });
}

void ListTouchValidator(TouchValidator* validator) {
  auto& validators = TouchInput::Instance()->touchValidators;
  // A duplicate would outlive the single removal in `UnlistTouchValidator`.
  if (!Contains(validators, validator)) validators.push_back(validator);
}

void UnlistTouchValidator(TouchValidator* validator) {
  // A validator may be unlisted after the touch input has gone, when there is no list left to
  // edit.
  if (TouchInput::IsInstantiated()) RemoveFirst(TouchInput::Instance()->touchValidators, validator);
}

}  // namespace Tarnix::Core

#pragma once

#include "engine/forward.h"
#include "engine/scene/layers.h"
#include "input/touch/touch_input.h"

namespace Tarnix::Core {

/// Vetoes every touch.
class NullTouchValidator final : public TouchValidator {
 public:
  bool IsTouchValid(Vector2) override { return false; }
};

/// Vetoes a touch on one object.
class GameObjectSelectionTouchValidator final : public TouchValidator {
 public:
  static void Describe(Fields<GameObjectSelectionTouchValidator>& fields);

  bool IsTouchValid(Vector2 point) override;

  Ref<SceneObject> selectedGameObject;
};

/// Vetoes a touch on any graphic of one raycaster, but for those on the ignored layers.
class GraphicRaycasterTouchValidator final : public TouchValidator {
 public:
  static void Describe(Fields<GraphicRaycasterTouchValidator>& fields);

  bool IsTouchValid(Vector2 point) override;

  Ref<GraphicRaycaster> ignoreRaycaster;

 private:
  LayerMask _layersToIgnore;
};

/// Lists a validator with the touch input, once; and takes it off the list, if the touch input
/// still stands. For validators that list themselves while they are enabled.
void ListTouchValidator(TouchValidator* validator);
void UnlistTouchValidator(TouchValidator* validator);

}  // namespace Tarnix::Core

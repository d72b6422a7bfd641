#pragma once

#include "engine/graphics/renderer.h"

/// Makes objects that come later among their siblings draw above the earlier ones.
namespace Tarnix::Game::OffsetOrderInLayerByChild {

inline int ChildIndex(const SceneObject& target) {
  return target.Parent() ? target.SiblingIndex() : 0;
}

/// Adds the step to the sorting order of every renderer in the object and below it, those switched
/// off too: one switched on later must stand with the rest, and a step taken off again must come
/// off each renderer it went onto.
inline void ShiftSortingOrders(const SceneObject& object, int step) {
  for (const Ref<Renderer>& renderer :
       object.GetComponentsInChildren<Renderer>(Inactive::Include)) {
    renderer->SetSortingOrder(renderer->SortingOrder() + step);
  }
}

/// The step for the target's place among its siblings.
inline int StepFor(const SceneObject& target, int offset) {
  return ChildIndex(target) * offset;
}

inline void Apply(const SceneObject& target, int offset) {
  ShiftSortingOrders(target, StepFor(target, offset));
}

}  // namespace Tarnix::Game::OffsetOrderInLayerByChild

#pragma once

#include "engine/graphics/renderer.h"

/// Makes objects that come later among their siblings draw above the earlier ones.
namespace Tarnix::Game::OffsetOrderInLayerByChild {

inline int ChildIndex(const SceneObject& target) {
  return target.Parent() ? target.SiblingIndex() : 0;
}

inline void Apply(const SceneObject& target, int offset) {
  for (const Ref<Renderer>& renderer : target.GetComponentsInChildren<Renderer>()) {
    renderer->SetSortingOrder(renderer->SortingOrder() + ChildIndex(target) * offset);
  }
}

}  // namespace Tarnix::Game::OffsetOrderInLayerByChild

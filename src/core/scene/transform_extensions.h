#pragma once

#include <string>
#include <string_view>

#include "engine/scene/scene_object.h"

/// Searching and growing the tree of scene objects.
namespace Tarnix::Core::TransformExtensions {

inline std::string GetPath(const SceneObject& transform) {
  return transform.Path();
}

/// A new child with these components. It is unrotated and unscaled in the world, not in its parent.
template <class... Components>
Ref<SceneObject> AddChild(SceneObject& transform, std::string name = "Child",
                          Vector3 localPosition = {}) {
  Ref<SceneObject> child = SceneObject::Create(std::move(name));
  (child->AddComponent<Components>(), ...);
  child->SetParent(&transform, Keep::World);
  child->SetLocalPosition(localPosition);
  return child;
}

/// -1 when it is not a direct child.
int FindIndexOfChild(const SceneObject& transform, const SceneObject& child);

/// The first descendant of that name, depth first.
Ref<SceneObject> FindRecursively(const SceneObject& transform, std::string_view name,
                                 bool onlyActive = false, bool ignoreCase = false);

/// The object itself first, then level by level.
Ref<SceneObject> FindChildWithTag(SceneObject& transform, std::string_view tag);

/// The centre of the box around the renderers of all active objects here and below, or zero.
Vector3 GetRendererCenter(const SceneObject& transform);

/// Back to its parent's origin, unrotated and unscaled.
void Reset(SceneObject& transform);

}  // namespace Tarnix::Core::TransformExtensions

#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Core::PrefabMerge {

/// Gives the target a copy of the source's children, and of those components that it lacks.
void MergeGameObjectIntoGameObject(const SceneObject& sourceGameObject,
                                   SceneObject& targetGameObject);

std::vector<Ref<Component>> GetComponentsOnGameObjectAsHashset(const SceneObject& object);

/// Writes the original's described fields to the target's component of the same class, which is
/// added if need be. Empty when either is missing.
Ref<Component> CopyComponent(const Ref<Component>& original, const Ref<SceneObject>& target);

}  // namespace Tarnix::Core::PrefabMerge

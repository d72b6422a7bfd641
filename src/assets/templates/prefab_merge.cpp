/*
 * Merges by instantiating the source, moving that copy's children to the target, copying over the
 * components whose type the target lacks, and destroying what is left of the copy.
 */
#include "assets/templates/prefab_merge.h"

namespace Tarnix::Core::PrefabMerge {
namespace {

// Type records are compared by address, so a component of a derived class is no match.
Ref<Component> FindOfType(const SceneObject& object, const TypeInfo& type) {
  for (Component* component : object.Components()) {
    if (&component->Type() == &type) return component;
  }
  return nullptr;
}

}  // namespace

void MergeGameObjectIntoGameObject(const SceneObject& sourceGameObject,
                                   SceneObject& targetGameObject) {
  const Ref<SceneObject> copy = Instantiate(sourceGameObject);
  // Runs over a copy of the list, since each SetParent takes a child away from the object being
  // walked.
  for (const Ref<SceneObject>& child : copy->CopyOfChildren()) child->SetParent(&targetGameObject);
  for (const Ref<Component>& component : GetComponentsOnGameObjectAsHashset(*copy)) {
    // Also skips the second of two components of one type, as the first has been added by then.
    if (!FindOfType(targetGameObject, component->Type()))
      CopyComponent(component, &targetGameObject);
  }
  Destroy(copy);
}

std::vector<Ref<Component>> GetComponentsOnGameObjectAsHashset(const SceneObject& object) {
  return {object.Components().begin(), object.Components().end()};
}

Ref<Component> CopyComponent(const Ref<Component>& original, const Ref<SceneObject>& target) {
  if (!original || !target) return nullptr;
  const TypeInfo& type = original->Type();
  Ref<Component> copy = FindOfType(*target, type);
  if (!copy) copy = target->AddComponent(type);
  // The casts to void* give the start of the whole object, even where Component is not its first
  // base.
  type.Copy(dynamic_cast<void*>(copy.Get()), dynamic_cast<const void*>(original.Get()), CloneMap());
  copy->NotifyFieldsChanged();
  return copy;
}

}  // namespace Tarnix::Core::PrefabMerge

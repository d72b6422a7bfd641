/*
 * The searches walk the child lists and change nothing, and a miss comes back as null or -1. The
 * name search recurses depth first, while the tag search works through a growing queue. Only Reset
 * writes to the object it is given.
 */
#include "core/scene/transform_extensions.h"

#include "base/utf8.h"
#include "engine/graphics/renderer.h"

namespace Tarnix::Core::TransformExtensions {

int FindIndexOfChild(const SceneObject& transform, const SceneObject& child) {
  // The parent is compared first because a sibling index counts within the child's own parent,
  // whichever that is.
  return child.Parent() == &transform ? child.SiblingIndex() : -1;
}

Ref<SceneObject> FindRecursively(const SceneObject& transform, std::string_view name,
                                 bool onlyActive, bool ignoreCase) {
  // Names may be in the player's language, so case is ignored beyond ASCII too.
  const std::string sought = ignoreCase ? Utf8::ToLowerCase(name) : std::string();
  for (SceneObject* child : transform.Children()) {
    const bool isNamed =
        ignoreCase ? Utf8::ToLowerCase(child->Name()) == sought : child->Name() == name;
    if (isNamed && (!onlyActive || child->IsActiveInHierarchy())) return child;
    // A child that matched but was turned down as inactive is still searched below.
    if (auto below = FindRecursively(*child, name, onlyActive, ignoreCase)) return below;
  }
  return nullptr;
}

Ref<SceneObject> FindChildWithTag(SceneObject& transform, std::string_view tag) {
  std::vector<SceneObject*> queue{&transform};
  // Indexed, because the insert below may reallocate the queue and invalidate iterators.
  for (size_t next = 0; next < queue.size(); ++next) {
    SceneObject* object = queue[next];
    if (object->Tag() == tag) return object;
    queue.insert(queue.end(), object->Children().begin(), object->Children().end());
  }
  return nullptr;
}

Vector3 GetRendererCenter(const SceneObject& transform) {
  const auto renderers = transform.GetComponentsInChildren<Renderer>();
  if (renderers.empty()) return {};

  Bounds bounds = renderers.front()->WorldBounds();
  // The result is the middle of the joint box, not the mean of the centres: spans 0 to 2 and 2 to
  // 10 give 5, not 3.5.
  for (const auto& renderer : renderers) bounds.Encapsulate(renderer->WorldBounds());
  return bounds.center;
}

void Reset(SceneObject& transform) {
  transform.SetLocalRotation(Quaternion());
  transform.SetLocalPosition(Vector3(0));
  transform.SetLocalScale(Vector3(1));
}

}  // namespace Tarnix::Core::TransformExtensions

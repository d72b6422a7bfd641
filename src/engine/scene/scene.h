#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/multicast.h"
#include "engine/authoring/asset.h"
#include "engine/scene/async_operation.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {

/// A scene as content describes it: templates that are copied together.
class SceneAsset final : public Asset {
 public:
  std::vector<Ref<SceneObject>> roots;
};

/// A loaded scene.
class Scene final : public Object {
 public:
  explicit Scene(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  std::vector<Ref<SceneObject>> Roots() const { return {_roots.begin(), _roots.end()}; }

 private:
  friend class Lifecycle;
  friend class SceneObject;

  std::string _name;
  std::vector<SceneObject*> _roots;
};

enum class LoadMode {
  Single,  ///< Destroys the loaded scenes first, and becomes the active one.
  Additive,
};

namespace Scenes {

/// Where scenes come from; the content loader adds one to its `NameTable`.
struct Source {
  Ref<SceneAsset> (*find)(std::string_view name);
  std::vector<std::string> (*builtInNames)();
};

/// Loads the scene at the start of the next frame. An unknown name logs an error and fails the
/// operation, leaving the loaded scenes alone.
Ref<AsyncOperation> Load(std::string name, LoadMode mode = LoadMode::Single);
/// Destroys the scene's objects when the frame ends.
void Unload(Scene& scene);

/// Raised when a scene's objects have woken, before any has started.
Multicast<void(Scene&, LoadMode)>& Loaded();
Multicast<void(Scene&)>& Unloaded();

/// The scene that new root objects join.
Scene& Active();
void SetActive(Scene& scene);
/// The loaded scene of that name, or empty.
Ref<Scene> Find(std::string_view name);
std::vector<std::string> BuiltInNames();

/// Lets a root object outlive every scene load. An object that has a parent shares its root's fate.
void KeepAcrossLoads(SceneObject& object);

/// The roots of all loaded scenes, and those kept across loads.
std::vector<Ref<SceneObject>> AllRoots();
/// Every object in them, parents first.
std::vector<Ref<SceneObject>> AllObjects(Inactive inactive = Inactive::Skip);

/// Every component of that class or interface on an active object.
template <class T>
std::vector<Ref<T>> FindComponents() {
  std::vector<Ref<T>> found;
  for (const Ref<SceneObject>& root : AllRoots()) {
    if (!root->IsActiveInHierarchy()) continue;
    for (Ref<T>& each : root->GetComponentsInChildren<T>()) found.push_back(std::move(each));
  }
  return found;
}

template <class T>
Ref<T> FindComponent() {
  for (const Ref<SceneObject>& root : AllRoots()) {
    if (!root->IsActiveInHierarchy()) continue;
    if (Ref<T> found = root->GetComponentInChildren<T>()) return found;
  }
  return nullptr;
}

// For the frame loop.
void RunPendingLoads();
void ForgetUnloaded();
void DestroyAll();

}  // namespace Scenes
}  // namespace Tarnix

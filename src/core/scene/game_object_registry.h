#pragma once

#include <string>

#include "core/collections/object_registry.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// Named pools of empty scene objects. Those that wait are inactive children of its own object.
class GameObjectRegistry final : public Singleton<GameObjectRegistry> {
 public:
  /// Made on first request.
  Ref<ObjectRegistry<SceneObject>> GetRegistry(const std::string& name);

  /// An active object named after the pool. A reused one loses its children when the frame ends.
  Ref<SceneObject> Fetch(const std::string& name) { return GetRegistry(name)->Fetch(); }

  void Dump(const Ref<SceneObject>& obj, const std::string& name) { GetRegistry(name)->Dump(obj); }
  /// To the pool that the object is named after.
  void Dump(const Ref<SceneObject>& obj) {
    if (obj) Dump(obj, obj->Name());
  }

  // These two also reach the objects that are in use.
  void Reset();
  void ClearFromMemory();

 private:
  void Shelve(const Ref<SceneObject>& object);

  OrderedMap<std::string, Ref<ObjectRegistry<SceneObject>>> _registries;
};

}  // namespace Tarnix::Core

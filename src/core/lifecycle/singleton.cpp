/*
 * Builds the scene object that a singleton's component is added to, caching the root in the
 * caller's reference so that later calls skip the search.
 */
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

Ref<SceneObject> CreateSingletonObject(const std::string& typeName,
                                       Ref<SceneObject>& parentSingleton) {
  if (!parentSingleton) {
    parentSingleton = SceneObject::Find("/Singletons");
    if (!parentSingleton) parentSingleton = SceneObject::Create("Singletons");
    Scenes::KeepAcrossLoads(*parentSingleton);
  }
  return SceneObject::Create("(singleton) " + typeName, parentSingleton.Get());
}

}  // namespace Tarnix::Core

#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

Ref<SceneObject> CreateSingletonObject(const std::string& typeName) {
  Ref<SceneObject> root = SceneObject::Find("/Singletons");
  if (!root) root = SceneObject::Create("Singletons");
  Scenes::KeepAcrossLoads(*root);
  return SceneObject::Create("(singleton) " + typeName, root.Get());
}

}  // namespace Tarnix::Core

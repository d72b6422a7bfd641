#pragma once

#include <string>

#include "engine/scene/component.h"

// TODO(object-pools): the pool itself. Until then it holds nothing and takes nothing.

namespace Tarnix::Core {

class IObjectPool : public virtual Object {
 public:
  virtual Ref<SceneObject> InstantiateObject(const std::string& poolKey) { return nullptr; }
  virtual bool AddObjectAsync(const Ref<SceneObject>& object, const std::string& poolKey,
                              int limit) {
    return false;
  }
};

class ObjectPoolFactory {
 public:
  static Ref<IObjectPool> GetObjectPool(const std::string& objectPoolKey = {}) {
    return New<IObjectPool>();
  }
};

}  // namespace Tarnix::Core

#pragma once

#include <mutex>
#include <string>

#include "base/static.h"
#include "base/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {

/// A new object for a singleton of that class, under the root "Singletons", which outlives scenes.
Ref<SceneObject> CreateSingletonObject(const std::string& typeName);

/// Base of a manager that is a behaviour. The two static operations also work for a behaviour that
/// doesn't derive from it. The search and the making hold a lock of their own class, which a new
/// instance's own start may take again.
///
///     class AudioController final : public Singleton<AudioController> { ... };
template <class T>
class Singleton : public Behaviour {
 public:
  /// The active `T` of the loaded scenes, left as it is, or else a new one that survives scene
  /// loads. Asking after it was destroyed makes another, so destroy hooks test `IsInstantiated`.
  static Ref<T> Instance() {
    const std::lock_guard hold(_lock);
    if (!*_instance) *_instance = Scenes::FindComponent<T>();
    if (!*_instance) *_instance = CreateSingletonObject(TypeName<T>())->template AddComponent<T>();
    return *_instance;
  }

  /// Never searches or creates.
  static bool IsInstantiated() { return static_cast<bool>(*_instance); }

 private:
  static inline Static<Ref<T>> _instance;
  static inline std::recursive_mutex _lock;
};

}  // namespace Tarnix::Core

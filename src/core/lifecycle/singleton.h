#pragma once

#include <string>

#include "base/static.h"
#include "base/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {

/// A new object for a singleton of that class, under the root "Singletons", which outlives scenes.
Ref<SceneObject> CreateSingletonObject(const std::string& typeName);

/// Base of a manager that is a behaviour. The two static operations also work for a behaviour that
/// doesn't derive from it. Main thread only.
///
///     class AudioController final : public Singleton<AudioController> { ... };
template <class T>
class Singleton : public Behaviour {
 public:
  /// The active `T` of the loaded scenes, left as it is, or else a new one that survives scene
  /// loads. Asking after it was destroyed makes another, so destroy hooks test `IsInstantiated`.
  static Ref<T> Instance() {
    if (!*_instance) *_instance = Scenes::FindComponent<T>();
    if (!*_instance) *_instance = CreateSingletonObject(TypeName<T>())->template AddComponent<T>();
    return *_instance;
  }

  /// Never searches or creates.
  static bool IsInstantiated() { return static_cast<bool>(*_instance); }

 private:
  static inline Static<Ref<T>> _instance;
};

}  // namespace Tarnix::Core

#pragma once

#include <mutex>
#include <string>

#include "base/static.h"
#include "base/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {

/// A new object for a singleton of that class, under the root "Singletons", which outlives scenes.
/// `parentSingleton` is the class's hold on that root: found or made again when it is gone.
Ref<SceneObject> CreateSingletonObject(const std::string& typeName,
                                       Ref<SceneObject>& parentSingleton);

/// The full name of `T` as its singleton's object shows it, such as "Tarnix.Core.AudioController".
/// A nested class follows its outer class after a plus sign. The compiler's names don't tell an
/// outer class from a namespace, so a nested singleton names its outer class as `OuterClass`.
template <class T>
std::string SingletonTypeName() {
  if constexpr (requires { typename T::OuterClass; }) {
    return SingletonTypeName<typename T::OuterClass>() + "+" + ShortTypeName<T>();
  } else {
    return TypeName<T>();
  }
}

/// Base of a manager that is a behaviour. The two static operations also work for a behaviour that
/// doesn't derive from it. The search and the making hold a lock of their own class, which a new
/// instance's own start may take again. It stands in the game's namespace, as every type of ours
/// does, not in the global one, where so short a name could meet another library's.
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
    if (!*_instance)
      *_instance = CreateSingletonObject(SingletonTypeName<T>(), *_parentSingleton)
                       ->template AddComponent<T>();
    return *_instance;
  }

  /// Never searches or creates.
  static bool IsInstantiated() { return static_cast<bool>(*_instance); }

 private:
  static inline Static<Ref<T>> _instance;
  /// The root "Singletons" that this class's made instances go under.
  static inline Static<Ref<SceneObject>> _parentSingleton;
  static inline std::recursive_mutex _lock;
};

}  // namespace Tarnix::Core

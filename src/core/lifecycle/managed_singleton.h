#pragma once

#include <typeindex>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Core {

/// The plain-object singletons that the game drops whenever it tears itself down and starts again.
class ManagedSingletonDictionary final {
 public:
  /// By exact class, in the order of creation.
  static OrderedMap<std::type_index, Ref<IDisposable>>& Instances();

  /// Disposes of every singleton, oldest first, and forgets them all. One that a `Dispose` creates
  /// is disposed of as well.
  static void DestroyAllManagedSingletons();

 private:
  static inline Static<OrderedMap<std::type_index, Ref<IDisposable>>> _instances;
};

/// Base of a plain object that exists once between two restarts of the game.
///
///     class QuestManager final : public ManagedSingleton<QuestManager> { ... };
template <class T>
class ManagedSingleton : public virtual IDisposable {
 public:
  /// Made by its default constructor on first use.
  static Ref<T> Instance() {
    auto& instances = ManagedSingletonDictionary::Instances();
    if (const auto* existing = instances.Find(typeid(T))) return Cast<T>(*existing);

    Ref<T> instance = New<T>();
    instances.Add(typeid(T), instance);
    return instance;
  }

  void Dispose() override {}
};

}  // namespace Tarnix::Core

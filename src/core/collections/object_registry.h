#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "base/delegate.h"
#include "base/listeners.h"
#include "base/lists.h"
#include "base/object.h"

namespace Tarnix::Core {

/// A pool of reusable objects. The owner plugs in the steps that it needs.
template <class T>
class ObjectRegistry final : public Object {
 public:
  using CreationDelegate = Delegate<Ref<T>()>;
  using ValidationDelegate = Delegate<bool(const Ref<T>&)>;
  using Action = Delegate<void(const Ref<T>&)>;

  /// Without one, objects are made by their default constructor.
  CreationDelegate createAction;
  /// Whether a pooled object may be handed out again.
  ValidationDelegate checkValid;
  /// Runs on a pooled object, not on a new one.
  Action onFetchAction;
  Action onDumpAction;
  Action destroyAction;

  /// The valid object that was returned last, or else a new one.
  Ref<T> Fetch() {
    while (!_reusableObjects.empty()) {
      Ref<T> object = std::move(_reusableObjects.back());
      _reusableObjects.pop_back();
      if (checkValid && !checkValid(object)) continue;
      onFetchAction(object);
      return object;
    }
    Ref<T> object = Create();
    _registeredObjects.push_back(object);
    return object;
  }

  /// An object already waiting here, or none, is not taken again: two askers would be handed one
  /// object, or one would be handed none.
  void Dump(const Ref<T>& obj) {
    if (!obj || Contains(_reusableObjects, obj)) return;
    _reusableObjects.push_back(obj);
    onDumpAction(obj);
  }

  /// Takes back every object that the pool ever made.
  void Reset() {
    _reusableObjects.clear();
    for (const Ref<T>& object : std::vector(_registeredObjects)) Dump(object);
  }

  /// Destroys every object that the pool ever made, also those in use.
  void ClearFromMemory() {
    TellEach(std::exchange(_registeredObjects, {}),
             [this](const Ref<T>& object) { destroyAction(object); });
    _reusableObjects.clear();
  }

 private:
  Ref<T> Create() {
    if constexpr (std::is_default_constructible_v<T>) {
      if (!createAction) return New<T>();
    }
    return createAction();
  }

  std::vector<Ref<T>> _reusableObjects;
  std::vector<Ref<T>> _registeredObjects;
};

}  // namespace Tarnix::Core

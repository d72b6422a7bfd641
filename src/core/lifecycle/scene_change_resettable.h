#pragma once

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/scene/scene.h"

// State that must not outlive its scene, yet lives in an object that does.

namespace Tarnix::Core {

class ISceneChangeResettable : public virtual Object {
 public:
  virtual void ResetOnSceneChange() = 0;
};

/// Resets whatever is registered after every scene load, additive ones included. It doesn't keep
/// them alive, and forgets one that has gone.
class SceneChangeResettableManager final {
 public:
  static void Initialize();
  static void Register(ISceneChangeResettable* resettable);
  static void Unregister(ISceneChangeResettable* resettable);

 private:
  static void HandleSceneLoaded(Scene& scene, LoadMode mode);

  static inline Static<OrderedMap<const void*, Weak<ISceneChangeResettable>>> _resettables;
  /// Set once the scene loads are heard, so that starting up again doesn't reset twice per load.
  static inline Static<bool> _initialized;
};

/// A value that goes back to its default with every scene load. It can be a plain member.
template <class T>
class SceneChangeResettableValue final : public ISceneChangeResettable {
 public:
  explicit SceneChangeResettableValue(T defaultValue = {})
      : _defaultValue(defaultValue), _value(defaultValue) {
    SceneChangeResettableManager::Register(this);
  }
  SceneChangeResettableValue(const SceneChangeResettableValue&) = delete;
  ~SceneChangeResettableValue() override { SceneChangeResettableManager::Unregister(this); }

  T Value() const { return _value; }
  void SetValue(T value) { _value = value; }
  void ResetOnSceneChange() override { _value = _defaultValue; }

 private:
  const T _defaultValue;
  T _value;
};

using SceneChangeResettableBool = SceneChangeResettableValue<bool>;
using SceneChangeResettableInt = SceneChangeResettableValue<int>;

/// A map that every scene load empties.
template <class K, class V>
class SceneChangeResettableDictionary final : public ISceneChangeResettable,
                                              public OrderedMap<K, V> {
 public:
  SceneChangeResettableDictionary() { SceneChangeResettableManager::Register(this); }
  SceneChangeResettableDictionary(const SceneChangeResettableDictionary&) = delete;
  ~SceneChangeResettableDictionary() override { SceneChangeResettableManager::Unregister(this); }

  void ResetOnSceneChange() override { this->Clear(); }
};

}  // namespace Tarnix::Core

#pragma once

#include <array>

#include "base/delegate.h"
#include "engine/authoring/fields.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {

class Collider;

/// A part of a scene object. Its constructor only sets defaults: it has no object yet, and may
/// belong to a template. The engine catches and logs whatever a hook throws.
class Component : public virtual Object {
 public:
  /// The scene object that carries it.
  SceneObject& Owner() const { return *_owner; }
  const std::string& Name() const { return _owner->Name(); }
  const TypeInfo& Type() const { return *_type; }
  bool IsAwake() const { return _awake; }
  std::string ToString() const override;

  /// The owner's rectangle. Throws `NullReferenceError` when it has none.
  RectTransform& GetRectTransform() const;

  template <class T>
  Ref<T> GetComponent() const {
    return _owner->GetComponent<T>();
  }
  template <class T>
  Ref<T> GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
    return _owner->GetComponentInChildren<T>(inactive);
  }
  template <class T>
  Ref<T> GetComponentInParent(Inactive inactive = Inactive::Skip) const {
    return _owner->GetComponentInParent<T>(inactive);
  }

  /// For whoever has written described fields behind the component's back, as clips do.
  void NotifyFieldsChanged();

  /// Once, when its object is first active. Everything that becomes active together wakes,
  /// parents first, before any of it is enabled.
  virtual void OnWake() {}
  /// Only if it woke. References to everything destroyed in the same frame are still good.
  virtual void OnDestroy() {}

  // These reach components that have woken, enabled or not.
  /// The object or one of its ancestors has a new parent.
  virtual void OnParentChanged() {}
  /// A child came, went, changed its place or was switched on or off.
  virtual void OnChildrenChanged() {}
  /// The size or pivot of the object's rectangle changed.
  virtual void OnRectChanged() {}

  /// See `NotifyFieldsChanged`.
  virtual void OnFieldsChanged() {}

 private:
  friend class Lifecycle;
  friend class SceneObject;

  virtual Behaviour* AsBehaviour() { return nullptr; }

  SceneObject* _owner = nullptr;
  const TypeInfo* _type = nullptr;
  bool _awake = false;
  bool _dying = false;
};

/// A component that can be switched off, takes part in the frame and runs routines. It costs
/// nothing per frame unless its class overrides a per-frame hook.
class Behaviour : public Component {
 public:
  static void Describe(Fields<Behaviour>& fields);

  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return _enabled && Owner().IsActiveInHierarchy(); }

  /// Runs the routine's first step now. It ends for good when this component is destroyed or its
  /// object deactivated, but not when it is merely disabled. On an inactive object nothing runs,
  /// and a warning says so.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Once, before its first per-frame hook, while active and enabled.
  virtual void OnStart() {}

  // In the order of the frame; routines resume between the second and the third.
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterAnimator() {}
  virtual void OnLateFrame() {}

  // These reach behaviours that are active and enabled.
  virtual void OnPause(bool paused) {}
  virtual void OnFocus(bool focused) {}
  virtual void OnQuit() {}
  virtual void OnMemoryWarning() {}
  virtual void OnOrientationChanged() {}

  /// A collider of this object began or ended touching `other`, where one of the two is a trigger
  /// and one of the two objects has a `Rigidbody`. Told after the fixed steps, to active and
  /// enabled behaviours of both objects.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}

 private:
  friend class Lifecycle;

  Behaviour* AsBehaviour() final { return this; }

  bool _enabled = true;
  bool _running = false;  // between OnEnable and OnDisable
  bool _started = false;
  bool _ownsRoutines = false;
  std::array<int, kFrameCallbackCount> _slots{-1, -1, -1, -1};  // in the per-frame lists
};

/// Copies the component's whole object and returns the component's counterpart.
template <std::derived_from<Component> T>
Ref<T> Instantiate(const T& original, SceneObject* parent = nullptr, Keep keep = Keep::Local) {
  return Instantiate(original.Owner(), parent, keep)->template GetComponent<T>();
}

}  // namespace Tarnix

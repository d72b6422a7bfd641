#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// As a component it hears of its own object and that object's ancestors; registered with the
/// manager, of every object.
class ISelectionSubscriber : public virtual Object {
 public:
  virtual void OnManagedSelection() = 0;
  virtual void OnManagedDeselection() = 0;
  /// While false it hears nothing.
  virtual bool IsActive() const = 0;
};

class ISelectionChangedSubscriber : public virtual ISelectionSubscriber {
 public:
  virtual void OnManagedSelectionWillChange(SceneObject& oldSelection,
                                            SceneObject& newSelection) = 0;
};

/// Knows which object is the player's current choice. While it is disabled, only white-listed
/// objects can be selected; while it is enabled, every scene load resets it.
class SelectionManager final : public Singleton<SelectionManager> {
 public:
  /// Empty clears the selection.
  void SelectObject(Ref<SceneObject> selected);
  void Deselect() { Deselect(FirstSelectedObject()); }
  void Deselect(Ref<SceneObject> deselected);
  void DeselectAllObjects();

  bool IsSelected(const Ref<SceneObject>& object) const;
  bool CanSelectObject(const Ref<SceneObject>& object) const;
  Ref<SceneObject> FirstSelectedObject() const;

  // Each answers whether it changed the list.
  bool WhiteListGameObject(const Ref<SceneObject>& object) {
    return _whitelistedObjects.Add(object);
  }
  bool RemoveGameObjectFromWhiteList(const Ref<SceneObject>& object) {
    return _whitelistedObjects.Remove(object);
  }

  void AddSubscriber(Ref<ISelectionSubscriber> subscriber);
  void RemoveSubscriber(const Ref<ISelectionSubscriber>& subscriber);
  /// Also forgets the subscribers, and tells nobody.
  void Reset();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PrepareSelection(const Ref<SceneObject>& selected);
  void OnSelection(const Ref<SceneObject>& selected);
  void OnSelectionWillChange(SceneObject& oldSelection, SceneObject& newSelection);
  void OnDeselection(const Ref<SceneObject>& deselected);
  void Notify(const Ref<SceneObject>& object, FunctionRef<void(ISelectionSubscriber&)> tell) const;
  void OnSceneLoaded(Scene&, LoadMode) { Reset(); }

  std::vector<Ref<SceneObject>> _selectedObjects;
  OrderedSet<Ref<SceneObject>> _whitelistedObjects;
  std::vector<Ref<ISelectionSubscriber>> _subscriberList;

 public:
  /// While false, a new selection is added after the old one.
  bool deselectionEnabled = true;

 private:
  Subscription _sceneLoaded;
};

class ISelectionMode : public virtual Object {
 public:
  virtual std::string SelectionMode() const = 0;
};

/// Switches selection off until it is disposed of, and meanwhile puts the mode's name before the
/// messages of tappable objects. Disablers don't nest: the latest call wins.
class SelectionDisabler final : public IDisposable {
 public:
  /// The mode is usually the owner, so it isn't kept alive.
  SelectionDisabler(const Ref<ISelectionMode>& mode, bool disableDeselection);

  void SetSelectionActive(bool active);
  void Dispose() override { SetSelectionActive(true); }

 private:
  Weak<ISelectionMode> _mode;
  bool _disableDeselection;
};

}  // namespace Tarnix::Core

#pragma once

#include <vector>

#include "base/static.h"
#include "engine/animation/state_behaviour.h"
#include "engine/input/pointer_event.h"
#include "input/touch/selection_manager.h"

namespace Tarnix::Core {

class TouchCoordinator;

/// A tap on it selects its listener, or its own object. A drag that starts on it drops any other
/// selection.
class SelectableObject : public Behaviour,
                         public IPointerUpHandler,
                         public IPointerDownHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public ISelectionSubscriber {
 public:
  static void Describe(Fields<SelectableObject>& fields);

  void OnPointerUp(PointerEventData& event) override;
  void OnPointerDown(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData&) override {}
  void OnManagedSelection() override {}
  void OnManagedDeselection() override { _wasDeselected = true; }
  bool IsActive() const override { return true; }
  /// Put away or switched off, it hears no release: its press ends here.
  void OnDisable() override;
  void OnDestroy() override;

  Ref<SceneObject> listener;
  bool shouldDebounce = true;

 private:
  SceneObject& Target() const { return listener ? *listener : Owner(); }

  bool _wasDeselected = false;  // during this press, which then doesn't select it again
  /// One for all selectable objects, apart from the tappable objects' one.
  static Static<TouchCoordinator> _touchCoordinator;
};

/// A press on it, such as on the background, clears the selection.
class DeselectionTrigger final : public Behaviour, public IPointerDownHandler {
 public:
  void OnPointerDown(PointerEventData&) override { SelectionManager::Instance()->Deselect(); }
};

/// Passes its object's selection on to subscribers elsewhere.
class SelectionForwardingObject final : public Behaviour, public ISelectionSubscriber {
 public:
  void AddForwardingTarget(Ref<ISelectionSubscriber> target);
  void RemoveForwardingTarget(const Ref<ISelectionSubscriber>& target);

  void OnManagedSelection() override { Forward(&ISelectionSubscriber::OnManagedSelection); }
  void OnManagedDeselection() override { Forward(&ISelectionSubscriber::OnManagedDeselection); }
  bool IsActive() const override { return true; }

 private:
  void Forward(void (ISelectionSubscriber::*event)());

  std::vector<Ref<ISelectionSubscriber>> _forwardingTargets;
};

/// Base of a state that waits for an object to be selected.
class SelectableObjectStateMachineBehaviour : public StateBehaviour, public ISelectionSubscriber {
 public:
  const Ref<SelectableObject>& GetSelectableObject() const { return _selectableObject; }
  void SetSelectableObject(Ref<SelectableObject> object) { _selectableObject = std::move(object); }

  /// Entered again without having been left, as when its animator's object comes back, it lets go
  /// of the last entry first.
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
    HandleCleanup();
    SetupState();
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { HandleCleanup(); }
  void OnDestroy() override { HandleCleanup(); }
  void OnManagedSelection() override;
  void OnManagedDeselection() override {}
  bool IsActive() const override { return true; }

 protected:
  virtual void SetupState();
  virtual void CleanupState();
  virtual void OnObjectSelected() = 0;
  void HandleCleanup();

 private:
  Ref<SelectableObject> _selectableObject;
  bool _isSetup = false;
};

}  // namespace Tarnix::Core

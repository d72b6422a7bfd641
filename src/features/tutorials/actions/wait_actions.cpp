// The actions that hold a tutorial's step until the player has done something. They change
// nothing by themselves, and listen from their start until their end; an action that doesn't
// revert keeps listening after its step.

#include <limits>
#include <type_traits>
#include <utility>

#include "base/subscription.h"
#include "engine/animation/animator.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "input/touch/pointer_up_button.h"
#include "input/touch/selection_manager.h"
#include "input/touch/tappable_object.h"

namespace Tarnix::Tutorials::Actions {

/// Any press of any of the target buttons lets the step go; without a target button it goes at
/// once. The listener is added at run time, so a button whose own listeners are silenced still
/// reports its presses. The three button waits differ only in the kind of button and the event it
/// reports a press by, so each is this, its `_gameObjectInfo` and `_buttonPressed` included.
template <class TButton>
class ButtonWait : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _buttonPressed = true;
    StopListening();
    for (const Ref<TButton>& button : _gameObjectInfo->GetComponentList<TButton>()) {
      Listen(*button);
      _buttonPressed = false;
    }
  }
  bool IsExitConditionMet() override { return _buttonPressed; }
  void OnActionEnded() override { StopListening(); }
  std::vector<Ref<Selectable>> ControlsAwaited() override {
    std::vector<Ref<Selectable>> controls;
    if constexpr (std::is_base_of_v<Selectable, TButton>) {
      for (const Ref<SceneObject>& object : _gameObjectInfo->FindObjectsNow()) {
        if (const Ref<TButton> button = object->GetComponent<TButton>()) controls.push_back(button);
      }
    }
    return controls;
  }

  void HandleButtonClicked() { _buttonPressed = true; }

 private:
  void Listen(TButton& button);
  void StopListening() {
    _presses.Clear();
    if constexpr (!std::is_same_v<TButton, Button>) {
      for (const Weak<TButton>& weakButton : std::exchange(_listened, {})) {
        if (const Ref<TButton> button = weakButton.Lock()) {
          button->RemoveListener(Bind(this, &ButtonWait::HandleButtonClicked));
        }
      }
    }
  }

  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  bool _buttonPressed = false;
  Subscriptions _presses;
  /// The buttons whose listeners are removed by hand.
  std::vector<Weak<TButton>> _listened;
};

template <>
void ButtonWait<Button>::Listen(Button& button) {
  _presses += button.onClick.Subscribe(BindWeak(this, &ButtonWait::HandleButtonClicked));
}

template <>
void ButtonWait<Core::ColliderButton>::Listen(Core::ColliderButton& button) {
  button.AddListener(BindWeak(this, &ButtonWait::HandleButtonClicked));
  _listened.emplace_back(&button);
}

template <>
void ButtonWait<Core::PointerUpButton>::Listen(Core::PointerUpButton& button) {
  button.AddListener(BindWeak(this, &ButtonWait::HandleButtonClicked));
  _listened.emplace_back(&button);
}

class TutorialActionWaitOnButtonPressed final : public ButtonWait<Button> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnButtonPressed, "WaitOnButtonPressed");

class TutorialActionWaitOnColliderButtonPressed final : public ButtonWait<Core::ColliderButton> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnColliderButtonPressed,
                         "WaitOnColliderButtonPressed");

class TutorialActionWaitOnPointerUpButtonPressed final : public ButtonWait<Core::PointerUpButton> {
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnPointerUpButtonPressed,
                         "WaitOnPointerUpButtonPressed");

/// Any change of the first toggle on or below each target lets the step go. Each start waits for
/// a change of its own, so that a replayed step doesn't pass at once on an earlier run's change.
class TutorialActionWaitOnToggleChanged final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _toggleChanged = false;
    _changes.Clear();
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (!target) continue;
      if (const auto toggle = target->GetComponentInChildren<Toggle>()) {
        _changes += toggle->onValueChanged.Subscribe(
            BindWeak(this, &TutorialActionWaitOnToggleChanged::HandleToggleValueChanged));
      }
    }
  }
  bool IsExitConditionMet() override { return _toggleChanged; }
  void OnActionEnded() override { _changes.Clear(); }

  void HandleToggleValueChanged(bool) { _toggleChanged = true; }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  bool _toggleChanged = false;
  Subscriptions _changes;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnToggleChanged, "WaitOnToggleChanged");

/// Holds while the first target animator's first layer is in another state than the named one.
class TutorialActionWaitOnAnimatorState final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _stateMachineInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    _animator = nullptr;
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (!target) continue;
      if (const Ref<Animator> animator = target->GetComponent<Animator>()) {
        _animator = animator;
        break;
      }
    }
  }
  /// An animator that has gone since the start holds the step no more than one never found.
  bool IsExitConditionMet() override {
    const Ref<Animator> animator = _animator.Lock();
    if (!animator || _stateMachineInfo.StateName.empty()) return true;
    return animator->CurrentStateInfo(0).IsName(_stateMachineInfo.StateName);
  }
  void OnActionEnded() override {}

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionStateInfo _stateMachineInfo;
  /// Found at the start; its object's, not the action's.
  Weak<Animator> _animator;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnAnimatorState, "WaitOnAnimatorState");

}  // namespace Tarnix::Tutorials::Actions

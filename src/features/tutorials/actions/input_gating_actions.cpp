// The actions that narrow what the player can touch while a tutorial explains something. Each lifts
// its restriction at its end, when its message asks it to revert.

#include <utility>

#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "features/tutorials/held_switch.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "input/touch/raycast_result_filter.h"
#include "input/touch/selection_manager.h"
#include "input/touch/tappable_object.h"
#include "input/touch/touch_input.h"
#include "input/touch/touch_validators.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/dialogs/touch_eating_view_controller.h"
#include "ui/widgets/buttons/button_debouncer.h"

namespace Tarnix::Tutorials::Actions {

using Core::RaycastResultFilter;
using Core::SelectionManager;
using Core::ComponentExtensions::GetOrAddComponent;

namespace {

bool TappablesDisabled() {
  return Core::TappableObject::Disabled();
}
void SetTappablesDisabled(bool disabled) {
  Core::TappableObject::SetDisabled(disabled);
}
using HeldTappables = HeldSwitch<&TappablesDisabled, &SetTappablesDisabled>;

bool BackButtonEnabled() {
  return UI::AndroidBackButtonManager::Instance()->backButtonEnabled;
}
void SetBackButtonEnabled(bool enabled) {
  UI::AndroidBackButtonManager::Instance()->backButtonEnabled = enabled;
}
using HeldBackButton = HeldSwitch<&BackButtonEnabled, &SetBackButtonEnabled>;

}  // namespace

class TutorialActionDisableTouchInput final : public TutorialAction {
 public:
  /// Started again before its end, it keeps the one occurrence that it added, which its end takes.
  void OnActionStarted() override {
    const Ref<Core::TouchInput> input = Core::TouchInput::Instance();
    _nullTouchValidator = GetOrAddComponent<Core::NullTouchValidator>(input->Owner());
    const Ref<Core::TouchValidator> validator = _nullTouchValidator;
    if (_added &&
        std::ranges::find(input->touchValidators, validator) != input->touchValidators.end()) {
      return;
    }
    input->touchValidators.push_back(_nullTouchValidator);
    _added = true;
  }
  /// One occurrence each, so that touches stay off until the last such action has ended.
  void OnActionEnded() override {
    _added = false;
    if (!Core::TouchInput::IsInstantiated() || !_nullTouchValidator) return;
    auto& validators = Core::TouchInput::Instance()->touchValidators;
    const Ref<Core::TouchValidator> validator = _nullTouchValidator;
    if (const auto found = std::ranges::find(validators, validator); found != validators.end()) {
      validators.erase(found);
    }
  }

 private:
  Ref<Core::NullTouchValidator> _nullTouchValidator;
  bool _added = false;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableTouchInput, "DisableTouchInput");

class TutorialActionDisableBoardTouches final : public TutorialAction {
 public:
  void OnActionStarted() override {
    // Started again before its end: the earlier layer goes, as its end would take it.
    if (_touchEatingViewController && RevertsOnEnded()) _touchEatingViewController->Dismiss();
    _touchEatingViewController =
        New<UI::TouchEatingViewController>(UI::TouchEatingViewController::Type::BelowUI, 0);
    UI::TouchEatingViewController::Present(_touchEatingViewController);
  }
  void OnActionEnded() override {
    if (_touchEatingViewController) _touchEatingViewController->Dismiss();
  }
  /// Once the layer is down, or once it can no longer come: a layer that failed to load, or went
  /// before the step looked, would otherwise hold the tutorial on this step for ever.
  bool IsFinishedLoading() override {
    return _touchEatingViewController &&
           (_touchEatingViewController->IsViewShown() || !_touchEatingViewController->Loading());
  }

 private:
  Ref<UI::TouchEatingViewController> _touchEatingViewController;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableBoardTouches, "DisableBoardTouches");

class TutorialActionDisableTappableObjects final : public TutorialAction {
 public:
  void OnActionStarted() override { Core::TappableObject::SetDisabled(true); }
  void OnActionEnded() override { Core::TappableObject::SetDisabled(false); }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableTappableObjects, "DisableTappableObjects");

class TutorialActionEnableTappableObjects final : public TutorialAction {
 public:
  ~TutorialActionEnableTappableObjects() override { HeldTappables::Forget(this); }
  void OnActionStarted() override { HeldTappables::Hold(this, RevertsOnEnded(), false); }
  /// What the first of those in force found, once the last has ended.
  void OnActionEnded() override { HeldTappables::LetGo(this); }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionEnableTappableObjects, "EnableTappableObjects");

class TutorialActionDisableAndroidBackButton final : public TutorialAction {
 public:
  ~TutorialActionDisableAndroidBackButton() override { HeldBackButton::Forget(this); }
  void OnActionStarted() override { HeldBackButton::Hold(this, RevertsOnEnded(), false); }
  /// Back as the first of those in force found it, once the last has ended.
  void OnActionEnded() override { HeldBackButton::LetGo(this); }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableAndroidBackButton,
                         "DisableAndroidBackButton");

class TutorialActionDisableCellSelection final : public TutorialAction {
 public:
  void OnActionStarted() override {
    const auto manager = SelectionManager::Instance();
    manager->SetEnabled(false);
    manager->Deselect();
  }
  void OnActionEnded() override { SelectionManager::Instance()->SetEnabled(true); }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableCellSelection, "DisableCellSelection");

class TutorialActionDisableCellDeselection final : public TutorialAction {
 public:
  void OnActionStarted() override { SelectionManager::Instance()->deselectionEnabled = false; }
  void OnActionEnded() override { SelectionManager::Instance()->deselectionEnabled = true; }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableCellDeselection, "DisableCellDeselection");

class TutorialActionSelectGameObject final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  /// A run that finds no object picks nothing, and its end takes nothing off the list: not even
  /// the object of an earlier run, which another may have listed since. Nor does one that found
  /// its object listed already: that listing is another's, a wait for the object's selection say,
  /// which would never end once it was gone while selection is off.
  void OnActionStarted() override {
    // Started again before its end, it first gives up what its last start listed.
    TakeOffItsListing();
    const auto& targets = _gameObjectInfo->GetObjectList();
    if (targets.empty()) return;
    _gameObject = targets.front();
    const auto manager = SelectionManager::Instance();
    manager->Deselect();
    _listed = manager->WhiteListGameObject(_gameObject);
    manager->SelectObject(_gameObject);
  }
  void OnActionEnded() override { TakeOffItsListing(); }

 private:
  void TakeOffItsListing() {
    const auto picked = std::exchange(_gameObject, nullptr);
    if (picked && std::exchange(_listed, false))
      SelectionManager::Instance()->RemoveGameObjectFromWhiteList(picked);
  }

  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  Ref<SceneObject> _gameObject;
  bool _listed = false;  // whether this run put the object on the white list
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSelectGameObject, "SelectGameObject");

/// The three filters of UI raycasts: the targets and the cell go on a list, and the filter's mode
/// changes; at the end they come off the list again.
class FilteredRaycasterAction : public TutorialAction {
 public:
  enum class Ending { PreviousMode, Normal };

  FilteredRaycasterAction(RaycastResultFilter::FilterMode mode, bool blackList, Ending ending)
      : _mode(mode), _blackList(blackList), _ending(ending) {}

  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }

  void OnActionStarted() override {
    _raycaster = RaycastResultFilter::IsInstantiated() ? RaycastResultFilter::Instance() : nullptr;
    if (!_raycaster) return;
    // Started again before its end, it still puts back what it found the first time.
    if (!std::exchange(_started, true)) _previousFilterMode = _raycaster->filterMode;
    if (RevertsOnEnded()) Hold();
    _raycaster->filterMode = _mode;
    _gameObjects = _gameObjectInfo->GetObjectList();
    if (const Ref<SceneObject> cell = _cellInfo.GetCell()) _gameObjects.push_back(cell);
    if (std::ranges::find(*_listers, this) == _listers->end()) _listers->push_back(this);
    for (const Ref<SceneObject>& object : _gameObjects) {
      if (_blackList) {
        _raycaster->AddToBlackList(object);
      } else {
        _raycaster->AddToWhiteList(object);
      }
    }
  }

  /// Takes the objects off even when someone else had listed them before, but not those that
  /// another of these actions, started and not yet ended, lists too: a tutorial-wide white list
  /// would otherwise lose its object at the end of a step's that names it as well, and let no
  /// touch through for the rest of the tutorial.
  void OnActionEnded() override {
    if (!_raycaster) return;
    _started = false;
    _raycaster->filterMode = ModeAfterEnd();
    std::erase(*_listers, this);
    for (const Ref<SceneObject>& object : _gameObjects) {
      if (ListedByAnother(object)) continue;
      if (_blackList) {
        _raycaster->RemoveFromBlackList(object);
      } else {
        _raycaster->RemoveFromWhiteList(object);
      }
    }
  }

  ~FilteredRaycasterAction() override {
    if (_inForce.Exists())
      std::erase_if(_inForce->actions, [this](const auto& held) { return held.first == this; });
    if (_listers.Exists()) std::erase(*_listers, this);
  }

 private:
  /// Whether another action in force has the object on the same list of the same filter.
  bool ListedByAnother(const Ref<SceneObject>& object) const {
    return std::ranges::any_of(*_listers, [&](const FilteredRaycasterAction* other) {
      return other != this && other->_raycaster == _raycaster && other->_blackList == _blackList &&
             std::ranges::find(other->_gameObjects, object) != other->_gameObjects.end();
    });
  }

  using FilterMode = RaycastResultFilter::FilterMode;

  /// The filter's actions in force that will end, oldest first, with the mode each set. Each of a
  /// step's actions would otherwise put back the mode it found, and the last to end the mode that
  /// the first set: a white list that, emptied, lets no touch through at all.
  struct InForce {
    const RaycastResultFilter* raycaster = nullptr;
    std::vector<std::pair<const FilteredRaycasterAction*, FilterMode>> actions;
    FilterMode found = FilterMode::NORMAL;
  };

  void Hold() {
    auto& inForce = *_inForce;
    if (inForce.raycaster != _raycaster.Get()) inForce = {.raycaster = _raycaster.Get()};
    const bool again =
        std::erase_if(inForce.actions, [this](const auto& held) { return held.first == this; }) > 0;
    if (inForce.actions.empty() && !again) inForce.found = _raycaster->filterMode;
    inForce.actions.emplace_back(this, _mode);
  }

  /// The mode of the newest still in force; once none is, what the first of them found.
  FilterMode ModeAfterEnd() {
    const FilterMode alone = _ending == Ending::Normal ? FilterMode::NORMAL : _previousFilterMode;
    auto& inForce = *_inForce;
    if (inForce.raycaster != _raycaster.Get() ||
        std::erase_if(inForce.actions, [this](const auto& held) { return held.first == this; }) ==
            0) {
      return alone;
    }
    if (!inForce.actions.empty()) return inForce.actions.back().second;
    return _ending == Ending::Normal ? FilterMode::NORMAL : inForce.found;
  }

  static inline Static<InForce> _inForce;
  /// Those started and not yet ended, whether or not they will end.
  static inline Static<std::vector<const FilteredRaycasterAction*>> _listers;

  RaycastResultFilter::FilterMode _mode;
  bool _blackList;
  Ending _ending;
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionCellInfo _cellInfo;
  std::vector<Ref<SceneObject>> _gameObjects;
  Ref<RaycastResultFilter> _raycaster;
  RaycastResultFilter::FilterMode _previousFilterMode = RaycastResultFilter::FilterMode::NORMAL;
  bool _started = false;
};

class TutorialActionSetWhiteListFilteredRaycaster final : public FilteredRaycasterAction {
 public:
  TutorialActionSetWhiteListFilteredRaycaster()
      : FilteredRaycasterAction(RaycastResultFilter::FilterMode::NONE_BUT_WHITE_LISTED, false,
                                Ending::PreviousMode) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetWhiteListFilteredRaycaster,
                         "SetWhiteListFilteredRaycaster");

class TutorialActionSetBlackListFilteredRaycaster final : public FilteredRaycasterAction {
 public:
  TutorialActionSetBlackListFilteredRaycaster()
      : FilteredRaycasterAction(RaycastResultFilter::FilterMode::ALL_BUT_BLACK_LISTED, true,
                                Ending::PreviousMode) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetBlackListFilteredRaycaster,
                         "SetBlackListFilteredRaycaster");

class TutorialActionSetWhiteListFilteredRaycasterRestoreToNormal final
    : public FilteredRaycasterAction {
 public:
  TutorialActionSetWhiteListFilteredRaycasterRestoreToNormal()
      : FilteredRaycasterAction(RaycastResultFilter::FilterMode::NONE_BUT_WHITE_LISTED, false,
                                Ending::Normal) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetWhiteListFilteredRaycasterRestoreToNormal,
                         "SetWhiteListFilteredRaycasterRestoreToNormal");

/// Silences what the buttons' templates make them do, so that only the tutorial hears a press:
/// listeners added at run time, such as a wait's, still run.
class TutorialActionClearButtonListeners final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    for (const Ref<Button>& button : _gameObjectInfo->GetComponentList<Button>()) {
      // First, so that a debounce in between can't switch the listeners back on.
      if (const auto debouncer = button->Owner().GetComponent<UI::ButtonDebouncer>()) {
        debouncer->SetEnabled(false);
      }
      DisableListeners(*button);
    }
  }
  void OnActionEnded() override {
    for (const Ref<Button>& button : _gameObjectInfo->GetComponentList<Button>()) {
      EnableListeners(*button);
      if (const auto debouncer = button->Owner().GetComponent<UI::ButtonDebouncer>()) {
        debouncer->SetEnabled(true);
      }
    }
  }

  static void DisableListeners(Button& button) {
    auto& listeners = button.onClick.Authored();
    for (size_t i = 0; i < listeners.Count(); ++i) listeners.SetListenerEnabled(i, false);
  }
  static void EnableListeners(Button& button) {
    auto& listeners = button.onClick.Authored();
    for (size_t i = 0; i < listeners.Count(); ++i) listeners.SetListenerEnabled(i, true);
  }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionClearButtonListeners, "ClearButtonListeners");

}  // namespace Tarnix::Tutorials::Actions

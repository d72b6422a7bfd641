// The actions that change how parts of the screen look and react while a tutorial explains another
// part, and put them back at their end when their message asks them to revert.

#include <map>
#include <optional>
#include <utility>

#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/layers.h"
#include "engine/ui/controls/toggle.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "features/tutorials/held_on_objects.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"

namespace Tarnix::Tutorials::Actions {

using Tarnix::Actions::GameActionSetCanvasGroupProperties;

struct ActiveFlags;
using HeldActive = HeldOnObjects<ActiveFlags, bool>;
struct ObjectLayers;
using HeldLayers = HeldOnObjects<ObjectLayers, int>;

/// Targets found by name, and the settings that a UI group action gives them. The four UI-group
/// kinds differ only in those settings, so their `_gameObjectInfo` and `_setCanvasGroupAction` are
/// kept here, once.
class UIGroupAction : public TutorialAction {
 public:
  struct Settings {
    std::optional<float> alpha;
    std::optional<bool> interactable;
    std::optional<bool> blocksRaycasts;
    std::optional<bool> ignoreParentGroups;
  };

  explicit UIGroupAction(Settings settings) : _settings(settings) {}

  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    // Every end closes the run, undone or not: the next start acts on the objects that it finds,
    // where one that stays would go on changing those of the first run, gone with their screen.
    _ended = ActionEndedEvent().Subscribe(BindWeak(this, &UIGroupAction::HandleEnded));
    TutorialAction::LoadFromMessage(message);
  }
  /// Started again before its end, it keeps the groups as the first start found them, so that its
  /// end puts those back and not its own settings.
  void OnActionStarted() override {
    if (!std::exchange(_started, true) || !_setCanvasGroupAction) {
      _setCanvasGroupAction = New<GameActionSetCanvasGroupProperties>(Targets());
      _setCanvasGroupAction->alpha = _settings.alpha;
      _setCanvasGroupAction->interactable = _settings.interactable;
      _setCanvasGroupAction->blocksRaycasts = _settings.blocksRaycasts;
      _setCanvasGroupAction->ignoreParentGroups = _settings.ignoreParentGroups;
    }
    _setCanvasGroupAction->Execute();
  }
  void OnActionEnded() override {
    if (_setCanvasGroupAction) _setCanvasGroupAction->Undo();
  }

 protected:
  const std::vector<Ref<SceneObject>>& Targets() { return _gameObjectInfo->GetObjectList(); }
  /// Whether a start has had no end yet.
  bool Started() const { return _started; }

 private:
  void HandleEnded() {
    _started = false;
    _setCanvasGroupAction = nullptr;
  }

  Settings _settings;
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  Ref<GameActionSetCanvasGroupProperties> _setCanvasGroupAction;
  bool _started = false;
  Subscription _ended;
};

/// A panel that another show, started later, still shows is left to that one to put back.
class TutorialActionShowUIElements final : public UIGroupAction {
 public:
  TutorialActionShowUIElements() : UIGroupAction({1.0f, true, true, true}) {}
  ~TutorialActionShowUIElements() override { HeldActive::Forget(this); }

  void OnActionStarted() override {
    if (!Started()) {
      _gameObjectActivateStates.clear();
      HeldActive::Forget(this);
    }
    for (const Ref<SceneObject>& target : Targets()) {
      if (!target) continue;
      if (_gameObjectActivateStates.try_emplace(target.Get(), target->IsActiveSelf()).second)
        HeldActive::Hold(this, target, target->IsActiveSelf());
      target->SetActive(true);
    }
    UIGroupAction::OnActionStarted();
  }
  void OnActionEnded() override {
    for (const Ref<SceneObject>& target : Targets()) {
      if (!target || !_gameObjectActivateStates.contains(target.Get())) continue;
      if (const auto found = HeldActive::LetGo(this, *target)) target->SetActive(*found);
    }
    UIGroupAction::OnActionEnded();
  }

 private:
  std::map<const SceneObject*, bool> _gameObjectActivateStates;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowUIElements, "ShowUIElements");

class TutorialActionHideUIElements final : public UIGroupAction {
 public:
  TutorialActionHideUIElements() : UIGroupAction({0.0f, false, false, true}) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHideUIElements, "HideUIElements");

class TutorialActionSetUIElementsInteractable final : public UIGroupAction {
 public:
  TutorialActionSetUIElementsInteractable() : UIGroupAction({{}, true, {}, true}) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetUIElementsInteractable,
                         "SetUIElementsInteractable");

/// Leaves the elements stopping touches, without reacting to them.
class TutorialActionSetUIElementsNotInteractable final : public UIGroupAction {
 public:
  TutorialActionSetUIElementsNotInteractable() : UIGroupAction({{}, false, {}, {}}) {}
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetUIElementsNotInteractable,
                         "SetUIElementsNotInteractable");

/// Its end switches the toggles off, whatever they were before.
class TutorialActionEnableUIToggles final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    for (const Ref<Toggle>& toggle : _gameObjectInfo->GetComponentList<Toggle>()) {
      toggle->SetIsOn(true);
    }
  }
  void OnActionEnded() override {
    for (const Ref<Toggle>& toggle : _gameObjectInfo->GetComponentList<Toggle>()) {
      if (toggle) toggle->SetIsOn(false);
    }
  }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionEnableUIToggles, "EnableUIToggles");

/// Its end activates the objects, whatever they were before.
class TutorialActionDisableGameObjects final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (target) target->SetActive(false);
    }
  }
  void OnActionEnded() override {
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (target) target->SetActive(true);
    }
  }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableGameObjects, "DisableGameObjects");

/// Moves the objects and everything below them onto the first named layer. A name that no layer
/// has is a mistake in the tutorial's data: the action then moves nothing, rather than spend one
/// of the 32 layers on a name that no camera draws.
class TutorialActionSetGameObjectsLayer final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    // Every end closes the run, undone or not, so the next records afresh.
    _ended = ActionEndedEvent().Subscribe(BindWeak(this, [this] { _started = false; }));
    TutorialAction::LoadFromMessage(message);
  }
  ~TutorialActionSetGameObjectsLayer() override { HeldLayers::Forget(this); }

  /// An object that another such action, started later, still moves is left to that one to put
  /// back.
  void OnActionStarted() override {
    // Started again before its end, it still puts back the layers that it found the first time.
    if (!std::exchange(_started, true)) {
      _previousLayerMap.clear();
      HeldLayers::Forget(this);
    }
    if (_gameObjectInfo->layerNames.empty() || _gameObjectInfo->layerNames.front().empty()) return;
    const std::string& name = _gameObjectInfo->layerNames.front();
    const std::optional<int> layer = ExistingLayer(name);
    if (!layer) {
      Log::Warning("A tutorial asks for the layer \"{0}\", which there isn't", name);
      return;
    }
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (!target) continue;
      const bool recorded = std::ranges::any_of(
          _previousLayerMap, [&](const auto& entry) { return entry.first == target; });
      if (!recorded) {
        _previousLayerMap.emplace_back(target, target->Layer());
        HeldLayers::Hold(this, target, target->Layer());
      }
      Core::GameObjectExtensions::SetLayerRecursively(*target, *layer);
    }
  }
  void OnActionEnded() override {
    for (const auto& recorded : _previousLayerMap) {
      const Ref<SceneObject> object = recorded.first.Lock();
      if (!object) continue;
      if (const auto found = HeldLayers::LetGo(this, *object))
        Core::GameObjectExtensions::SetLayerRecursively(*object, *found);
    }
  }

 private:
  static std::optional<int> ExistingLayer(std::string_view name) {
    for (int layer = 0; layer < Layers::kCount; ++layer) {
      if (Layers::Name(layer) == name) return layer;
    }
    return std::nullopt;
  }

  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  std::vector<std::pair<Weak<SceneObject>, int>> _previousLayerMap;
  bool _started = false;
  Subscription _ended;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSetGameObjectsLayer, "SetGameObjectsLayer");

}  // namespace Tarnix::Tutorials::Actions

// The actions that point at things: bouncing arrows on objects and panels, and spotlight holes
// over them under the darkened overlay.

#include <algorithm>
#include <utility>

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "ui/spotlight/spotlight_manager.h"

namespace Tarnix::Tutorials::Actions {

using Tarnix::Actions::GameActionAddSpotlightToSpotlightContainer;
using Tarnix::Actions::GameActionHighlightTransform;

namespace {

Ref<GameActionHighlightTransform> MakeHighlight(const Ref<SceneObject>& target,
                                                const TutorialActionPositionInfo& position,
                                                bool deselect) {
  // No dismiss time: the arrow stays until the action's end takes it away.
  return New<GameActionHighlightTransform>(target, false, 0.0f,
                                           static_cast<Core::Direction>(position.Direction),
                                           position.Position, deselect, true, Vector3(0));
}

}  // namespace

class TutorialActionHighlightGameObject final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    // Started again (its step played again): the earlier start's arrow goes, whether or not its
    // end would take it, since no end can any more, and it would stand until its object went.
    if (const auto earlier = std::exchange(_highlightTransformAction, nullptr)) earlier->Undo();
    const auto& targets = _gameObjectInfo->GetObjectList();
    if (targets.empty()) return;
    _highlightTransformAction = MakeHighlight(targets.front(), _positionInfo, true);
    _highlightTransformAction->Execute();
  }
  void OnActionEnded() override {
    if (_highlightTransformAction) _highlightTransformAction->Undo();
  }

 private:
  Ref<GameActionHighlightTransform> _highlightTransformAction;
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionPositionInfo _positionInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHighlightGameObject, "HighlightGameObject");

/// Points at a board cell's pivot; without a board it points at nothing.
class TutorialActionHighlightItem final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    // Started again (its step played again): the earlier start's arrow goes, whether or not its
    // end would take it, since no end can any more, and it would stand until its object went.
    if (const auto earlier = std::exchange(_highlightTransformAction, nullptr)) earlier->Undo();
    const auto pivot = _cellInfo.GetCellPivot();
    if (!pivot) return;
    _highlightTransformAction = MakeHighlight(pivot->transform, _positionInfo, true);
    _highlightTransformAction->Execute();
  }
  void OnActionEnded() override {
    if (_highlightTransformAction) _highlightTransformAction->Undo();
  }

 private:
  Ref<GameActionHighlightTransform> _highlightTransformAction;
  TutorialActionCellInfo _cellInfo;
  TutorialActionPositionInfo _positionInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHighlightItem, "HighlightItem");

class TutorialActionHighlightUIElements final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    // Started again: the earlier start's arrows go, as a one-target highlight's arrow does.
    for (const auto& earlier : std::exchange(_highlightTransformActions, {})) earlier->Undo();
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      _highlightTransformActions.push_back(MakeHighlight(target, _positionInfo, false));
      _highlightTransformActions.back()->Execute();
    }
  }
  void OnActionEnded() override {
    for (const auto& highlight : _highlightTransformActions) highlight->Undo();
  }

 private:
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionPositionInfo _positionInfo;
  std::vector<Ref<GameActionHighlightTransform>> _highlightTransformActions;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHighlightUIElements, "HighlightUIElements");

/// Places a spotlight hole on each target and registers it; the overlay is another action's.
class TutorialActionAddSpotlightPrefab final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _spotlightPrefabName = message.dialogInfo->prefabName;
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    // Started again before its end: the holes of the earlier start go, as its end would take them.
    if (RevertsOnEnded()) OnActionEnded();
    const int start = ++_start;
    _spotlightsLoadingCount = 0;
    _spotlightObjects.clear();
    _loads.clear();
    for (const Ref<SceneObject>& target : _gameObjectInfo->GetObjectList()) {
      if (!target) continue;
      ++_spotlightsLoadingCount;
      _loads.push_back(Core::PrefabLoader::InstantiateOnObject(
          target, _spotlightPrefabName,
          Bind(this,
               [this, start](const Ref<SceneObject>& spotlight) { OnArrived(spotlight, start); }),
          Bind(this, [this, held = Weak<SceneObject>(target)] { OnFailed(held.Lock()); })));
    }
  }
  /// A hole whose target went before it arrived is dropped by the loader, which tells it as a
  /// failure: once none is left loading, the step goes on without it.
  bool IsFinishedLoading() override {
    if (_spotlightsLoadingCount <= 0) return _spotlightsLoadingCount == 0;
    return std::ranges::none_of(_loads, [](const auto& load) { return load && load->IsLoading(); });
  }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {
    ++_start;
    for (const Ref<SceneObject>& spotlight : _spotlightObjects) {
      if (!spotlight) continue;
      if (const auto hole = spotlight->GetComponent<UI::ISpotlightObject>()) {
        Spotlight::SpotlightManagerFactory::GetManager()->RemoveSpotlight(hole);
      }
      Core::PrefabLoader::DestroyObject(spotlight, _spotlightPrefabName,
                                        {.objectPoolKey = "", .objectPoolingLimit = 0});
    }
    _spotlightObjects.clear();
  }

 private:
  void OnArrived(const Ref<SceneObject>& spotlight, int start) {
    // Asked for by a start that has ended, or been followed by another: it is no longer wanted,
    // and counting it would let the present start's count pass 0 or never reach it.
    if (start != _start) {
      if (spotlight) {
        Core::PrefabLoader::DestroyObject(spotlight, _spotlightPrefabName,
                                          {.objectPoolKey = "", .objectPoolingLimit = 0});
      }
      return;
    }
    // One that makes no hole is gone already, and counts as arrived.
    if (const Ref<UI::ISpotlightObject> hole =
            spotlight ? Tarnix::Actions::TakeSpotlightHole(*spotlight, _spotlightPrefabName)
                      : nullptr) {
      Spotlight::SpotlightManagerFactory::GetManager()->AddSpotlight(hole);
      _spotlightObjects.push_back(spotlight);
      if (const auto configurable =
              spotlight->GetComponent<UI::IConfigurable<UI::TransformData>>()) {
        configurable->Configure(_positionInfo.MakeTransformData());
      }
    }
    --_spotlightsLoadingCount;
  }
  /// A template that can't be had still counts as arrived, so that the step goes on without it. A
  /// target that went while its hole loaded is no fault of the template's, and no error.
  void OnFailed(const Ref<SceneObject>& target) {
    if (!target || target->IsDoomed()) return;
    Log::Error("The spotlight template \"{0}\" could not be placed", _spotlightPrefabName);
    // Without a name the loader delivers nothing after this; otherwise an empty object follows.
    if (_spotlightPrefabName.empty()) --_spotlightsLoadingCount;
  }

  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionPositionInfo _positionInfo;
  std::string _spotlightPrefabName;
  std::vector<Ref<SceneObject>> _spotlightObjects;
  int _spotlightsLoadingCount = -1;
  std::vector<Ref<Core::IPrefabLoadRequest>> _loads;
  /// Counts the starts and reverted ends, so that a late arrival is told apart.
  int _start = 0;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionAddSpotlightPrefab, "AddSpotlightPrefab");

/// Holes over the targets, and the overlay once the last has arrived.
class TutorialActionAddSpotlightToSpotlightContainer final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _gameObjectInfo = New<TutorialActionGameObjectInfo>(message, *this);
    _positionInfo.LoadFromMessage(message);
    _spotlightPrefabName = message.dialogInfo->prefabName;
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    // Started again before its end: the holes of the earlier start go, as its end would take them.
    if (_gameAction && RevertsOnEnded()) std::exchange(_gameAction, nullptr)->Undo();
    _gameAction = New<GameActionAddSpotlightToSpotlightContainer>(
        _gameObjectInfo->GetObjectList(), _spotlightPrefabName, _positionInfo.MakeTransformData());
    _gameAction->Execute();
  }
  bool IsFinishedLoading() override { return !_gameAction || _gameAction->IsFinishedLoading(); }
  bool IsExitConditionMet() override { return IsFinishedLoading(); }
  void OnActionEnded() override {
    if (const auto action = std::exchange(_gameAction, nullptr)) action->Undo();
  }

 private:
  Ref<GameActionAddSpotlightToSpotlightContainer> _gameAction;
  Ref<TutorialActionGameObjectInfo> _gameObjectInfo;
  TutorialActionPositionInfo _positionInfo;
  std::string _spotlightPrefabName;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionAddSpotlightToSpotlightContainer,
                         "AddSpotlightToSpotlightContainer");

/// Shows the overlay when holes have been registered.
class TutorialActionSpotlightPresent final : public TutorialAction {
 public:
  void OnActionStarted() override {
    const auto manager = Spotlight::SpotlightManagerFactory::GetManager();
    if (manager->CurrentSpotlightCount() == 0) return;
    _viewController = manager->SpotlightViewController();
    _viewController->Present();
  }
  /// An overlay that failed to load, or was refused, holds nothing up.
  bool IsFinishedLoading() override {
    return !_viewController || _viewController->IsViewShown() || !_viewController->IsPresenting();
  }
  void OnActionEnded() override {
    if (_viewController) _viewController->Dismiss();
  }

 private:
  Ref<UI::ISpotlightViewController> _viewController;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionSpotlightPresent, "SpotlightPresent");

}  // namespace Tarnix::Tutorials::Actions

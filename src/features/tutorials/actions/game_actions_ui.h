#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/object.h"
#include "engine/scene/scene_object.h"
#include "game_data/navigation/game_action.h"
#include "input/touch/selection_manager.h"
#include "protocol/messages/live_ops/placement.gen.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::Core {
class IPrefabLoadRequest;
}  // namespace Tarnix::Core

namespace Tarnix::UI {
class BouncingArrowBehaviour;
class ISpotlightObject;
}  // namespace Tarnix::UI

namespace Tarnix::Actions {

/// Fades, disables or lets pointers through UI panels, and puts them back as they were. Each
/// setting left unset keeps the panel's own.
class GameActionSetCanvasGroupProperties final : public IGameAction {
 public:
  /// One panel's UI group as it was.
  class CanvasGroupState {
   public:
    explicit CanvasGroupState(const SceneObject& gameObject) { Save(gameObject); }

    void Save(const SceneObject& gameObject);
    /// Takes the group off again when the panel had none of its own.
    void Restore(SceneObject& gameObject) const;

   private:
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
    float _alpha = 1;
    bool _hasComponent = false;
  };

  explicit GameActionSetCanvasGroupProperties(std::vector<Ref<SceneObject>> gameObjects)
      : _gameObjects(std::move(gameObjects)) {}
  ~GameActionSetCanvasGroupProperties() override;

  /// A panel listed twice keeps the state it had before the first.
  void Execute() override;
  /// A panel that a later action still changes is left to that one to put back: two actions on
  /// one panel, undone in the order they ran, leave it as it was before both.
  void Undo() override;

 private:
  std::vector<Ref<SceneObject>> _gameObjects;

 public:
  std::optional<bool> interactable;
  std::optional<bool> blocksRaycasts;
  std::optional<bool> ignoreParentGroups;
  std::optional<float> alpha;

 private:
  /// The panels whose first state it saved. The states themselves, its `_previousCanvasStateMap`,
  /// are kept with every other action's finds on those panels, so that two actions on one panel put
  /// it back whatever order they end in.
  std::vector<Weak<SceneObject>> _changedPanels;
};

/// Points a bouncing arrow at an object until undone.
class GameActionHighlightTransform final : public IGameAction {
 public:
  GameActionHighlightTransform(Ref<SceneObject> transform, bool dismissOnAnyTouch, float duration,
                               Core::Direction direction, Vector3 offset,
                               bool selectionManagerDeselect, bool destroyIfTargetLost,
                               Vector3 worldSpaceOffset);

  /// Twice on one object, the one arrow is set again. Highlights on one object share its arrow.
  void Execute() override;
  /// Takes the arrow down unless another highlight still points with it.
  void Undo() override;

  /// The arrow's `StandsWithTarget`: what covers the target's view covers the arrow.
  bool standsWithTarget = false;

 private:
  Weak<SceneObject> _transform;
  float _bounceDuration;
  bool _dismissOnAnyTouch;
  Core::Direction _direction;
  Vector3 _offset;
  bool _selectionManagerDeselect;
  bool _destroyIfTargetLost;
  Vector3 _worldSpaceOffset;
  void ReleaseArrow();

  Ref<UI::BouncingArrowBehaviour> _bouncingArrowBehaviour;
};

/// The hole that a spotlight template made. What makes none, a template saved without one or the
/// empty object of a failed load, is destroyed at once, so that it neither stands bare on its
/// target under the overlay nor goes back to a pool, and the error is logged: null then.
Ref<UI::ISpotlightObject> TakeSpotlightHole(SceneObject& made, const std::string& templateName);

/// Lays a spotlight hole over each object, in the object's spotlight container where it has one,
/// and shows the overlay once the last hole has loaded.
class GameActionAddSpotlightToSpotlightContainer final : public IGameAction {
 public:
  static constexpr char kSpotlightContainerTag[] = "SpotlightContainer";

  GameActionAddSpotlightToSpotlightContainer(std::vector<Ref<SceneObject>> objectsToSpotlight,
                                             std::string spotlightPrefabName,
                                             UI::TransformData transformData);

  void Execute() override;
  void Stop() override;
  /// Hides the overlay and hands the holes back to their pool.
  void Undo() override;
  /// False until executed, and while holes load. A hole whose object went before it arrived never
  /// comes, and holds nothing up: the overlay comes over the holes that did, and stays away when
  /// none did.
  bool IsFinishedLoading() const;

 private:
  void OnSpotlightLoaded(const Ref<SceneObject>& spotlight, int execution);
  /// One hole fewer loading, whether it came or its object went.
  void OnSpotlightSettled(int execution);

  std::vector<Ref<SceneObject>> _objectsToSpotlight;
  std::vector<Ref<SceneObject>> _spotlightPrefabObjects;
  std::string _spotlightPrefabName;
  UI::TransformData _transformData;
  int _spotlightsLoadingCount = -1;
  /// The holes of this execution that came, with a spotlight or without.
  int _spotlightsArrived = 0;
  std::vector<Ref<Core::IPrefabLoadRequest>> _loads;
  /// Counts the executions and undos, so that a hole asked for by an earlier one is told apart.
  int _execution = 0;
};

/// Runs its action while the player has its object selected, and takes it back on deselection.
class PerformActionOnSelectedBehaviour final : public Behaviour, public Core::ISelectionSubscriber {
 public:
  const Ref<IGameAction>& Action() const { return _action; }
  void SetAction(Ref<IGameAction> action) { _action = std::move(action); }

  void OnManagedSelection() override {
    if (_action) _action->Execute();
  }
  void OnManagedDeselection() override {
    if (_action) _action->Undo();
  }
  bool IsActive() const override { return IsEnabled(); }

 private:
  Ref<IGameAction> _action;
};

}  // namespace Tarnix::Actions

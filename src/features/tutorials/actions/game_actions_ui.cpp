#include "features/tutorials/actions/game_actions_ui.h"

#include <algorithm>
#include <utility>

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "base/type_name.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/transform_extensions.h"
#include "engine/ui/canvas_group.h"
#include "features/tutorials/held_on_objects.h"
#include "input/touch/selection_manager.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/spotlight/spotlight_manager.h"

namespace Tarnix::Actions {

REGISTER_TYPE(PerformActionOnSelectedBehaviour);

using Core::ComponentExtensions::GetOrAddComponent;

void GameActionSetCanvasGroupProperties::CanvasGroupState::Save(const SceneObject& gameObject) {
  const Ref<CanvasGroup> group = gameObject.GetComponent<CanvasGroup>();
  _hasComponent = static_cast<bool>(group);
  if (!group) return;
  _alpha = group->Alpha();
  _ignoreParentGroups = group->IgnoresParentGroups();
  _interactable = group->IsInteractable();
  _blocksRaycasts = group->BlocksRaycasts();
}

void GameActionSetCanvasGroupProperties::CanvasGroupState::Restore(SceneObject& gameObject) const {
  if (!_hasComponent) {
    // Gone at once, so that the panel is as it was in this very frame.
    if (const Ref<CanvasGroup> group = gameObject.GetComponent<CanvasGroup>()) {
      DestroyImmediate(*group);
    }
    return;
  }
  const Ref<CanvasGroup> group = GetOrAddComponent<CanvasGroup>(gameObject);
  group->SetAlpha(_alpha);
  group->SetIgnoreParentGroups(_ignoreParentGroups);
  group->SetBlocksRaycasts(_blocksRaycasts);
  group->SetInteractable(_interactable);
}

using HeldGroups = Tutorials::HeldOnObjects<GameActionSetCanvasGroupProperties,
                                            GameActionSetCanvasGroupProperties::CanvasGroupState>;

GameActionSetCanvasGroupProperties::~GameActionSetCanvasGroupProperties() {
  HeldGroups::Forget(this);
}

void GameActionSetCanvasGroupProperties::Execute() {
  for (const Ref<SceneObject>& object : _gameObjects) {
    if (!object) continue;
    if (!HeldGroups::Holds(this, *object)) {
      HeldGroups::Hold(this, object, CanvasGroupState(*object));
      _changedPanels.emplace_back(object);
    }

    const Ref<CanvasGroup> group = GetOrAddComponent<CanvasGroup>(object);
    if (interactable) group->SetInteractable(*interactable);
    if (blocksRaycasts) group->SetBlocksRaycasts(*blocksRaycasts);
    if (ignoreParentGroups) group->SetIgnoreParentGroups(*ignoreParentGroups);
    if (alpha) group->SetAlpha(*alpha);
  }
}

void GameActionSetCanvasGroupProperties::Undo() {
  for (const Weak<SceneObject>& weakObject : std::exchange(_changedPanels, {})) {
    const Ref<SceneObject> object = weakObject.Lock();
    if (!object) continue;
    if (const auto found = HeldGroups::LetGo(this, *object)) found->Restore(*object);
  }
}

GameActionHighlightTransform::GameActionHighlightTransform(
    Ref<SceneObject> transform, bool dismissOnAnyTouch, float duration, Core::Direction direction,
    Vector3 offset, bool selectionManagerDeselect, bool destroyIfTargetLost,
    Vector3 worldSpaceOffset)
    : _transform(transform),
      _bounceDuration(duration),
      _dismissOnAnyTouch(dismissOnAnyTouch),
      _direction(direction),
      _offset(offset),
      _selectionManagerDeselect(selectionManagerDeselect),
      _destroyIfTargetLost(destroyIfTargetLost),
      _worldSpaceOffset(worldSpaceOffset) {}

void GameActionHighlightTransform::Execute() {
  const Ref<SceneObject> target = _transform.Lock();
  if (!target) return;
  if (_selectionManagerDeselect) Core::SelectionManager::Instance()->Deselect();
  // The target's one arrow is shared by every highlight on it; one executed again holds it once.
  if (const Ref<UI::BouncingArrowBehaviour> arrow =
          GetOrAddComponent<UI::BouncingArrowBehaviour>(target);
      arrow != _bouncingArrowBehaviour) {
    ReleaseArrow();
    ++arrow->HighlightHolds;
    _bouncingArrowBehaviour = arrow;
  }
  _bouncingArrowBehaviour->AutomaticDismissDuration = _bounceDuration;
  _bouncingArrowBehaviour->DismissOnAnyTouch = _dismissOnAnyTouch;
  _bouncingArrowBehaviour->Direction = _direction;
  _bouncingArrowBehaviour->Offset = _offset;
  _bouncingArrowBehaviour->DestroyIfTargetLost = _destroyIfTargetLost;
  _bouncingArrowBehaviour->WorldSpaceOffset = _worldSpaceOffset;
  _bouncingArrowBehaviour->StandsWithTarget = standsWithTarget;
}

void GameActionHighlightTransform::Undo() {
  ReleaseArrow();
}

void GameActionHighlightTransform::ReleaseArrow() {
  if (const Ref<UI::BouncingArrowBehaviour> arrow = std::exchange(_bouncingArrowBehaviour, nullptr);
      arrow && --arrow->HighlightHolds <= 0) {
    Destroy(*arrow);
  }
}

Ref<UI::ISpotlightObject> TakeSpotlightHole(SceneObject& made, const std::string& templateName) {
  try {
    return Core::ComponentExtensions::TakeRequiredComponent<UI::ISpotlightObject>(made);
  } catch (const Core::MissingComponentError&) {
    Log::Error("The spotlight template {0} makes no spotlight", templateName);
    return nullptr;
  }
}

GameActionAddSpotlightToSpotlightContainer::GameActionAddSpotlightToSpotlightContainer(
    std::vector<Ref<SceneObject>> objectsToSpotlight, std::string spotlightPrefabName,
    UI::TransformData transformData)
    : _objectsToSpotlight(std::move(objectsToSpotlight)),
      _spotlightPrefabName(std::move(spotlightPrefabName)),
      _transformData(transformData) {}

void GameActionAddSpotlightToSpotlightContainer::Execute() {
  const int execution = ++_execution;
  _spotlightsLoadingCount = 0;
  _spotlightPrefabObjects.clear();
  _loads.clear();
  if (_spotlightPrefabName.empty() && !_objectsToSpotlight.empty()) {
    // Nothing would ever arrive, and the tutorial would wait for ever.
    Log::Warning("A spotlight without a template name lights nothing");
    return;
  }
  // Every hole is counted before any is asked for: one that comes at once, from a pool or built
  // in, must not find the count at 0 and show the overlay before the others are in it.
  std::vector<Ref<SceneObject>> parents;
  for (const Ref<SceneObject>& object : _objectsToSpotlight) {
    if (!object) continue;
    Ref<SceneObject> parent =
        Core::TransformExtensions::FindChildWithTag(*object, kSpotlightContainerTag);
    parents.push_back(parent ? parent : object);
  }
  _spotlightsLoadingCount = static_cast<int>(parents.size());
  _spotlightsArrived = 0;
  for (const Ref<SceneObject>& parent : parents) {
    // A template that can't be loaded is told as failed and then arrives as a stand-in, so only a
    // failure whose target has gone counts the hole as lost.
    const Weak<SceneObject> target = parent;
    _loads.push_back(Core::PrefabLoader::InstantiateOnObject(
        parent, _spotlightPrefabName,
        Bind(this,
             [this, execution](const Ref<SceneObject>& spotlight) {
               OnSpotlightLoaded(spotlight, execution);
             }),
        Bind(this, [this, execution, target] {
          const Ref<SceneObject> held = target.Lock();
          if (!held || held->IsDoomed()) OnSpotlightSettled(execution);
        })));
  }
}

bool GameActionAddSpotlightToSpotlightContainer::IsFinishedLoading() const {
  if (_spotlightsLoadingCount <= 0) return _spotlightsLoadingCount == 0;
  // The loader drops a hole, unannounced, whose object has gone: none left loading is the end.
  return std::ranges::none_of(_loads, [](const auto& load) { return load && load->IsLoading(); });
}

void GameActionAddSpotlightToSpotlightContainer::OnSpotlightLoaded(
    const Ref<SceneObject>& spotlight, int execution) {
  // Its step was left, or entered again, while it loaded: it lights nothing and shows no overlay.
  if (execution != _execution) {
    if (spotlight) {
      Core::PrefabLoader::DestroyObject(spotlight, _spotlightPrefabName,
                                        {.objectPoolKey = "", .objectPoolingLimit = 0});
    }
    return;
  }
  const Ref<Spotlight::ISpotlightManager> manager =
      Spotlight::SpotlightManagerFactory::GetManager();
  // One that makes no hole is counted as arrived, so that a broken template can't hold the
  // tutorial for ever.
  if (const Ref<UI::ISpotlightObject> hole =
          spotlight ? TakeSpotlightHole(*spotlight, _spotlightPrefabName) : nullptr) {
    manager->AddSpotlight(hole);
    if (const auto configurable = As<UI::IConfigurable<UI::TransformData>>(hole)) {
      configurable->Configure(_transformData);
    }
    _spotlightPrefabObjects.push_back(spotlight);
  }
  ++_spotlightsArrived;
  OnSpotlightSettled(execution);
}

void GameActionAddSpotlightToSpotlightContainer::OnSpotlightSettled(int execution) {
  if (execution != _execution || _spotlightsLoadingCount <= 0) return;
  // The overlay lights the holes that came, and none is shown with nothing to light.
  if (--_spotlightsLoadingCount == 0 && _spotlightsArrived > 0) {
    Spotlight::SpotlightManagerFactory::GetManager()->SpotlightViewController()->Present();
  }
}

void GameActionAddSpotlightToSpotlightContainer::Stop() {
  Log::Error("Stop not supported for this action - {0}", TypeName(typeid(*this)));
}

void GameActionAddSpotlightToSpotlightContainer::Undo() {
  ++_execution;
  const Ref<Spotlight::ISpotlightManager> manager =
      Spotlight::SpotlightManagerFactory::GetManager();
  manager->SpotlightViewController()->Dismiss();
  for (const Ref<SceneObject>& spotlight : _spotlightPrefabObjects) {
    if (!spotlight) continue;
    if (const auto hole = spotlight->GetComponent<UI::ISpotlightObject>()) {
      manager->RemoveSpotlight(hole);
    }
    Core::PrefabLoader::DestroyObject(spotlight, _spotlightPrefabName,
                                      {.objectPoolKey = "", .objectPoolingLimit = 0});
  }
  _spotlightPrefabObjects.clear();
}

}  // namespace Tarnix::Actions

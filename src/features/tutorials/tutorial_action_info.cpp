/*
 * Copies an action's parameters out of its message into small records and answers questions from
 * them. The object and cell records look their targets up in the scene on first use and keep what
 * they found, the object lists until the owning action ends. The dialog record combines its flags,
 * a weakly held data source and a real-time clock to decide when the step may go on.
 */
#include "features/tutorials/tutorial_action_info.h"

#include "base/format.h"
#include "base/static.h"
#include "engine/runtime/time.h"
#include "features/tutorials/tutorial_action.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials {

TutorialActionGameObjectInfo::TutorialActionGameObjectInfo(const TutorialActionMessage& message,
                                                           ITutorialActionInternal& owner)
    : _notifier(&owner) {
  LoadFromMessage(message);
  _ownerEnded =
      owner.ActionEndedEvent().Subscribe(BindWeak(this, &TutorialActionGameObjectInfo::ClearCache));
}

void TutorialActionGameObjectInfo::LoadFromMessage(const TutorialActionMessage& message) {
  objectNames = message.gameObjectInfo->names;
  layerNames = message.gameObjectInfo->layers;
}

const std::vector<Ref<SceneObject>>& TutorialActionGameObjectInfo::GetObjectList() {
  // An empty result is cached too: when no name matched, the scene isn't searched again until
  // ClearCache.
  if (!_cachedObjects) _cachedObjects = FindObjectsNow();
  return *_cachedObjects;
}

std::vector<Ref<SceneObject>> TutorialActionGameObjectInfo::FindObjectsNow() const {
  std::vector<Ref<SceneObject>> objects;
  for (const std::string& name : objectNames) {
    // Dropped names leave no gap, so an index here need not match the one in objectNames. Two
    // names that match one object list it twice.
    if (Ref<SceneObject> object = FindWithWildcard(name)) objects.push_back(std::move(object));
  }
  return objects;
}

std::vector<Ref<SceneObject>> TutorialActionGameObjectInfo::GetTransformList() {
  if (!_cachedTransforms) {
    std::vector<Ref<SceneObject>> transforms;
    for (const Ref<SceneObject>& object : GetObjectList()) {
      // This check runs only when the list is first made; later calls return the same list until
      // ClearCache.
      if (object) transforms.push_back(object);
    }
    _cachedTransforms = std::move(transforms);
  }
  return *_cachedTransforms;
}

void TutorialActionGameObjectInfo::ClearCache() {
  // The other two lists are built from the objects, so all three must go together, or the next run
  // would mix old and new targets.
  _cachedObjects.reset();
  _cachedTransforms.reset();
  _cachedComponents.reset();
}

void TutorialActionCellInfo::LoadFromMessage(const TutorialActionMessage& message) {
  _itemId = message.cellInfo->itemId;
  _category = message.cellInfo->category;
  _cellId = message.cellInfo->cellId;
  _subcategory = message.cellInfo->subcategory;
}

Delegate<Ref<SceneObject>(const TutorialActionCellInfo&)>&
TutorialActionCellInfo::CellFinderHook() {
  static Static<Delegate<Ref<SceneObject>(const TutorialActionCellInfo&)>> hook;
  return *hook;
}

Delegate<TutorialActionCellInfo::CellPivot(const SceneObject&)>&
TutorialActionCellInfo::CellPivotHook() {
  static Static<Delegate<CellPivot(const SceneObject&)>> hook;
  return *hook;
}

Ref<SceneObject> TutorialActionCellInfo::GetCell() {
  // A failed search isn't remembered: each call tries again until the finder is installed and
  // returns a cell.
  if (!_cachedCell && CellFinderHook()) _cachedCell = CellFinderHook()(*this);
  return _cachedCell;
}

std::optional<TutorialActionCellInfo::CellPivot> TutorialActionCellInfo::GetCellPivot() {
  const Ref<SceneObject> cell = GetCell();
  if (!cell) return std::nullopt;
  CellPivot pivot = CellPivotHook() ? CellPivotHook()(*cell) : CellPivot{};
  // Covers both a missing pivot hook and one that returns no transform, so a returned pivot has a
  // transform.
  if (!pivot.transform) pivot = {cell, cell->Position()};
  return pivot;
}

std::string TutorialActionCellInfo::ToString() const {
  // The item comes before the category here, unlike in the fields' declaration.
  return Format("{0}, {1}, {2}, {3}", _cellId, _itemId, _category, _subcategory);
}

void TutorialActionPositionInfo::LoadFromMessage(const TutorialActionMessage& message) {
  const auto& info = *message.positionInfo;
  Position = info.Position();
  Rotation = info.Rotation();
  Scale = info.Scale();
  Distance = info.distance;
  Direction = info.direction;
  Anchor = info.anchor;
}

UI::TransformData TutorialActionPositionInfo::MakeTransformData() const {
  return UI::TransformData(Position, FromEuler(Rotation), Scale);
}

void TutorialActionStateInfo::LoadFromMessage(const TutorialActionMessage& message) {
  StateName = message.stateInfo->stateName;
  AnimatorParameter = message.stateInfo->animatorParameter;
  ParameterValue = message.stateInfo->parameterValue;
}

void TutorialActionCraftInfo::LoadFromMessage(const TutorialActionMessage& message) {
  CraftId = message.craftInfo->craftId;
  ItemId = message.craftInfo->itemId;
  Quantity = message.craftInfo->quantity;
  Fertilize = message.craftInfo->fertilize;
}

std::string TutorialActionCraftInfo::ToString() const {
  return Format("{0}, {1}, {2}, {3}", CraftId, ItemId, Quantity, Fertilize ? "True" : "False");
}

void TutorialActionDialogInfo::LoadFromMessage(const TutorialActionMessage& message) {
  _requireDismiss = message.dialogInfo->requireDismiss;
  _dismissAfterMs = message.dialogInfo->dismissAfterMs;
  _stopwatch.reset();
}

void TutorialActionDialogInfo::StartAutoAdvanceTimer() {
  // Only the first call of a run sets the clock, so repeated calls don't postpone the dismissal.
  // Without a positive delay it stays unset.
  if (_dismissAfterMs > 0 && !_stopwatch) _stopwatch = Time::Real();
}

void TutorialActionDialogInfo::ResetAutoAdvanceTimer() {
  _stopwatch.reset();
}

bool TutorialActionDialogInfo::IsExitConditionMet() const {
  // Without a required dismissal the step is free at once, whatever the delay says.
  if (!_requireDismiss) return true;
  if (const Ref<ITutorialActionDialogDataSource> source = _datasource.Lock();
      source && source->IsViewDismissed()) {
    return true;
  }
  // With no delay, only the player's dismissal ends the wait.
  if (_dismissAfterMs < 1) return false;
  // Real time is in seconds, the delay in milliseconds. With a delay of 3000 and a start at 12.0,
  // time 14.0 gives 2000 and waits, while 15.5 gives 3500 and lets go. Before the dialog appears
  // the clock is unset and the answer is false.
  return _stopwatch && (Time::Real() - *_stopwatch) * 1000 > _dismissAfterMs;
}

}  // namespace Tarnix::Tutorials

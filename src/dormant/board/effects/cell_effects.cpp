/*
 * Gives a board cell's object its visible effects and passes on what happens to the cell. The
 * pulse doesn't touch the renderers itself: it asks the material state on the same object to
 * switch to "Pulsing", and later to go back to the key it noted. Saved materials belong to one
 * loaded item object, so new art throws them away and the cell starts again from "Default". The
 * lift runs as a routine that moves the cell a step each frame, while the event manager and the
 * focus mode raise static events shared by all cells.
 */
#include "dormant/board/effects/cell_effects.h"

#include <algorithm>
#include <utility>

#include "assets/surfaces/material_loader.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/shader.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(CellMaterialState);
REGISTER_TYPE(CellPulseEffect);
REGISTER_TYPE(CellLiftEffect);
REGISTER_TYPE(CellEventManager);
REGISTER_TYPE(CellFocusMode);

namespace {

// A null component gives the origin, so a drag message without one still raises its event.
Vector3 WorldPositionOf(const Ref<Component>& component) {
  return component ? component->Owner().Position() : Vector3(0);
}

}  // namespace

// Material state

Cell* CellMaterialState::FindCell() {
  // Looked up on first need, and again if the weak reference has gone empty. ItemObject only reads
  // `_cell`, so this has to run before it; otherwise a cell that is there would seem to have no
  // item.
  if (!_cell) _cell = Owner().GetComponent<Cell>();
  return _cell.Get();
}

Ref<SceneObject> CellMaterialState::ItemObject() const {
  const Cell* cell = _cell.Get();
  return cell && cell->Item() ? cell->Item()->LoadedItem() : nullptr;
}

Core::MaterialCache& CellMaterialState::MaterialCache() {
  // The cache reads the renderers under the item's object: a new object is a new cache.
  const Ref<SceneObject> item = ItemObject();
  if (!_materialCache || _cacheObject != item) {
    _materialCache = std::make_shared<Core::MaterialCache>(item);
    _cacheObject = item;
  }
  return *_materialCache;
}

// Changes the label, not the materials. The methods here switch those first, so StateChanged sees
// the new look in place, though on a first switch the key isn't saved in the cache yet.
void CellMaterialState::SetCurrentStateKey(std::string key) {
  _currentStateKey = std::move(key);
  StateChanged();
}

void CellMaterialState::OnWake() {
  // Woken by the refresh that named it, after that refresh's art had come: its states begin on
  // that art, as they would had it heard the art come, and the refresh leaves them be.
  if (FindCell() && ItemObject()) _artLoadedFrame = Time::FrameCount();
  if (Cell* cell = FindCell()) {
    _subscriptions += cell->CellItemRefreshed.Subscribe(Bind(this, [this](Cell&) {
      // A template at hand loads within the refresh, before the refresh is announced: that art's
      // states began afresh as it loaded, and what was done to it since (a pulse) stays.
      if (_artLoadedFrame == Time::FrameCount() && ItemObject()) return;
      ClearCurrentMaterialState();
    }));
  }
  HandleAwake();
}

void CellMaterialState::OnDestroy() {
  HandleOnDestroy();
  _subscriptions.Clear();
}

bool CellMaterialState::HasState(const std::string& key) const {
  // Reads the cache as it stands and doesn't make one: before the first material change even
  // "Default" is not a known state.
  return _materialCache && _materialCache->Exists(key);
}

void CellMaterialState::RestoreState(const std::string& key) {
  // An unknown key, or the one already current, is ignored and StateChanged isn't called, so
  // callers may ask for a key that has since been forgotten.
  if (key.empty() || !HasState(key) || key == _currentStateKey) return;
  MaterialCache().Restore(key);
  SetCurrentStateKey(key);
}

void CellMaterialState::ChangeMaterialAndSetState(const Ref<Material>& material,
                                                  const std::string& key, bool copyTexture,
                                                  const OrderedSet<std::string>* shaderSet) {
  FindCell();
  if (!ItemObject()) return;
  Core::MaterialCache& cache = MaterialCache();
  // The look being left must be saved before the renderers change, or there would be nothing to go
  // back to. On a fresh item's first pulse "Default" is missing and gets saved; "Pulsing" is
  // missing too, so the shaders are switched and the result saved. On the next pulse both exist,
  // and RestoreState brings back the saved "Pulsing" materials without a new switch.
  if (!cache.Exists(_currentStateKey)) cache.Save(_currentStateKey, true);
  if (cache.Exists(key)) return RestoreState(key);
  SwitchShaders(material, copyTexture, shaderSet);
  SetCurrentStateKey(key);
  cache.Save(key, false);
}

void CellMaterialState::SwitchShaders(const Ref<Material>& material, bool copyTexture,
                                      const OrderedSet<std::string>* shaderSet) {
  const Ref<SceneObject> item = ItemObject();
  if (!item) return;
  for (const Ref<Renderer>& renderer : item->GetComponentsInChildren<Renderer>(Inactive::Include)) {
    const Ref<Material>& shared = renderer->SharedMaterial();
    if (!shared) continue;
    // A renderer whose shader isn't in the set keeps its material; a null set lets every shader
    // through.
    if (shaderSet && !shaderSet->Contains(std::string(shared->GetShader().name))) continue;
    // Read before the swap, while the renderer still wears its old material.
    const Ref<Texture> texture = shared->MainTexture();
    renderer->SetSharedMaterial(material);
    if (copyTexture && texture) renderer->GetMaterial()->SetMainTexture(texture);
  }
}

void CellMaterialState::CellItemArtLoaded() {
  FindCell();
  // Marks the frame so that a CellItemRefreshed later in the same frame leaves the states alone;
  // without it, a pulse applied between the two would be wiped.
  _artLoadedFrame = Time::FrameCount();
  ClearCurrentMaterialState();
}

void CellMaterialState::ClearCurrentMaterialState() {
  // The restore needs the saved materials, so it comes before the cache is cleared. When it runs,
  // StateChanged is called twice: once from RestoreState and once at the end.
  if (_currentStateKey != DefaultMaterialName && HasState(DefaultMaterialName))
    RestoreState(DefaultMaterialName);
  if (_materialCache) _materialCache->Clear();
  _materialCache = nullptr;
  _cacheObject = nullptr;
  SetCurrentStateKey(DefaultMaterialName);
}

// Pulse

void CellPulseEffect::SecondaryTextureData::Read(const Data& data, ReadContext& context) {
  if (const Data* name = data.Find("materialPropertyName"))
    ReadValue(MaterialPropertyName, *name, context);
  if (const Data* texture = data.Find("texture")) ReadValue(Texture, *texture, context);
}

void CellPulseEffect::Describe(Fields<CellPulseEffect>& fields) {
  using Self = CellPulseEffect;
  fields.Optional("shaderName", &Self::shaderName);
  fields.Optional("pulseShaderName", &Self::pulseShaderName);
  fields.Optional("secondaryTextureData", &Self::_secondaryTextureData);
}

Ref<Material>& CellPulseEffect::pulseMaterial() {
  return *_pulseMaterial;
}

Ref<CellMaterialState> CellPulseEffect::MaterialState() {
  if (!_cellMaterialState) _cellMaterialState = Owner().GetComponent<CellMaterialState>();
  return _cellMaterialState;
}

void CellPulseEffect::OnEnable() {
  if (const Ref<Cell> cell = Owner().GetComponent<Cell>()) {
    _itemLoaded = cell->CellItemLoaded.Subscribe(Bind(this, &CellPulseEffect::Refresh));
  }
  ApplyPulseShader();
  _disabled = false;
}

void CellPulseEffect::OnDisable() {
  // Dropped first, so that an item loaded while this is disabled doesn't bring the glow back.
  _itemLoaded.Reset();
  DetachPulseShader();
  _disabled = true;
}

void CellPulseEffect::ApplyPulseShader() {
  _disabled = false;
  const Ref<CellMaterialState> state = MaterialState();
  if (!state) return;
  Ref<Material>& material = pulseMaterial();
  // Built by the first pulse effect to get here, from its own shader name and textures; later ones
  // find it made and use it as it is.
  if (!material) {
    material = New<Material>(Shader::Find(pulseShaderName));
    material->SetFloat("_MaxGlow", kPulseMaxGlow);
    material->SetFloat("_Frequency", kPulseFrequency);
    for (const SecondaryTextureData& entry : _secondaryTextureData) {
      if (material->HasProperty(entry.MaterialPropertyName))
        material->SetTexture(entry.MaterialPropertyName, entry.Texture);
    }
  }
  // Renderers drawn with other shaders don't glow. The set is made once, so a later change to
  // `shaderName` isn't picked up.
  if (!_shadersToInclude) _shadersToInclude = OrderedSet<std::string>{shaderName};
  // Applied again while it glows, the pulse keeps the state from before it: "Pulsing" kept here
  // would leave the cell glowing once the pulse is taken off.
  if (state->CurrentStateKey() != kPulsingStateKey) _stateKeyToRestoreTo = state->CurrentStateKey();
  state->ChangeMaterialAndSetState(material, kPulsingStateKey, true, &*_shadersToInclude);
}

void CellPulseEffect::DetachPulseShader() {
  const Ref<CellMaterialState> state = MaterialState();
  if (!state) return;
  // If the states were cleared since the pulse began, the key is unknown and nothing happens: the
  // cell is already back on "Default".
  state->RestoreState(_stateKeyToRestoreTo.value_or(CellMaterialState::DefaultMaterialName));
}

void CellPulseEffect::Refresh(Cell&) {
  if (_disabled) {
    DetachPulseShader();
  } else {
    ApplyPulseShader();
  }
}

// Lift

void CellLiftEffect::Describe(Fields<CellLiftEffect>& fields) {
  using Self = CellLiftEffect;
  fields.Optional("liftCurve", &Self::liftCurve);
  fields.Optional("liftAmount", &Self::liftAmount);
  fields.Optional("baseY", &Self::baseY);
  fields.Optional("liftSpeed", &Self::liftSpeed);
  fields.Optional("listener", &Self::listener);
  fields.Method("LiftObject", &Self::LiftObject);
  fields.Method("DropObject", &Self::DropObject);
}

void CellLiftEffect::OnWake() {
  LiftObject();
}

void CellLiftEffect::LiftObject() {
  // Two lifts at once would climb at twice the speed and both say they had finished.
  _lift.Stop();
  _lift = StartRoutine(Lift());
}

// `_lifting` stays true once the top is reached, so it is the test on `_lerp` that keeps a
// finished lift from running again.
void CellLiftEffect::OnEnable() {
  // Putting the object away ended the climb for good: without this the cell would stay halfway
  // up, lifting for ever, and its listener would never hear that it got there.
  if (_lifting && _lerp < 1 && !_lift.IsRunning()) _lift = StartRoutine(Climb());
}

// Not a coroutine itself: it resets the progress as soon as it is called and hands back Climb's
// routine, whose first test needs `_lifting` to be set.
Routine CellLiftEffect::Lift() {
  _lerp = 0;
  _lifting = true;
  return Climb();
}

Routine CellLiftEffect::Climb() {
  while (_lerp < 1 && _lifting) {
    co_await WaitForEndOfFrame();
    // The lift may have been dropped during the wait; going on would raise the cell again.
    if (!_lifting) break;
    // Progress grows by `liftSpeed` per second. At the default 9 and 60 frames a second each step
    // adds 0.15: six steps give 0.9, and the seventh would give 1.05 and is clamped to 1, so a
    // lift takes about 0.12 seconds.
    _lerp = std::clamp(_lerp + Time::Delta() * liftSpeed, 0.0f, 1.0f);
    UpdateHeight();
    if (_lerp >= 1) {
      // Told after UpdateHeight, so the receiver finds the cell at full height. With no listener
      // set, the cell's own object gets the message.
      SceneObject& receiver = listener ? *listener : Owner();
      receiver.SendMessage("OnCellLiftFinished", Ref<Object>(this));
    }
  }
  UpdateHeight();
  co_await NextFrame();
}

void CellLiftEffect::UpdateHeight() {
  Vector3 position = Owner().Position();
  // Worked out from `baseY` each time, not added to the present height, so repeated calls don't
  // drift. With the default curve and values, `_lerp` 1 gives 0 + 1 * 0.3 = 0.3.
  position.y = baseY + liftCurve.Evaluate(_lerp) * liftAmount;
  Owner().SetPosition(position);
}

// Puts the cell down at once, without easing. The routine isn't stopped here: it finds `_lifting`
// false after its wait and leaves the loop.
void CellLiftEffect::DropObject() {
  _lifting = false;
  _lerp = 0;
  UpdateHeight();
}

void CellLiftEffect::OnDestroy() {
  DropObject();
}

// Events

void CellEventManager::Describe(Fields<CellEventManager>& fields) {
  using Self = CellEventManager;
  fields.Method("OnDragStarted", &Self::OnDragStarted);
  fields.Method("OnDragUpdated", &Self::OnDragUpdated);
  fields.Method("OnDragEnded", &Self::OnDragEnded);
  fields.Method("OnObjectRotated", &Self::OnObjectRotated);
  fields.Method("CellRemoved", &Self::CellRemoved);
  fields.Method("DidEnterCellEditMode", &Self::DidEnterCellEditMode);
  fields.Method("WillLeaveCellEditMode", &Self::WillLeaveCellEditMode);
  fields.Method("DidLeaveCellEditMode", &Self::DidLeaveCellEditMode);
}

// The events are static: a subscriber hears every cell's manager and tells the cells apart by the
// item it is handed.
Core::QzEvent<IEditableGridItem&, Vector3>& CellEventManager::OnCellDragStarted() {
  return *_onCellDragStarted;
}
Core::QzEvent<IEditableGridItem&, Vector3>& CellEventManager::OnCellDragUpdated() {
  return *_onCellDragUpdated;
}
Core::QzEvent<IEditableGridItem&, Vector3>& CellEventManager::OnCellDragEnded() {
  return *_onCellDragEnded;
}
Core::QzEvent<IEditableGridItem&, Quaternion>& CellEventManager::OnCellRotated() {
  return *_onCellRotated;
}
Core::QzEvent<IEditableGridItem&>& CellEventManager::OnCellRemoved() {
  return *_onCellRemoved;
}
Core::QzEvent<IEditableGridItem&>& CellEventManager::OnDidEnterCellEditMode() {
  return *_onDidEnterCellEditMode;
}
Core::QzEvent<IEditableGridItem&>& CellEventManager::OnWillLeaveCellEditMode() {
  return *_onWillLeaveCellEditMode;
}
Core::QzEvent<IEditableGridItem&>& CellEventManager::OnDidLeaveCellEditMode() {
  return *_onDidLeaveCellEditMode;
}

// Null when the object has no Cell, and Raise then drops the event.
IEditableGridItem* CellEventManager::EditableItem() {
  if (!_editableGridItem) _editableGridItem = Owner().GetComponent<Cell>();
  return _editableGridItem.Get();
}

void CellEventManager::OnDragStarted(const Ref<Component>& dragged) {
  Raise(OnCellDragStarted(), WorldPositionOf(dragged));
}

void CellEventManager::OnDragUpdated(const Ref<Component>& dragged) {
  Raise(OnCellDragUpdated(), WorldPositionOf(dragged));
}

void CellEventManager::OnDragEnded(const Ref<Component>& dragged) {
  Raise(OnCellDragEnded(), WorldPositionOf(dragged));
}

void CellEventManager::OnObjectRotated(const Ref<Component>& rotated) {
  // The rotation is local, unlike the world position in the drag events.
  Raise(OnCellRotated(), rotated ? rotated->Owner().LocalRotation() : Quaternion());
}

void CellEventManager::CellRemoved() {
  Raise(OnCellRemoved());
}

void CellEventManager::DidEnterCellEditMode() {
  Raise(OnDidEnterCellEditMode());
}

void CellEventManager::WillLeaveCellEditMode() {
  Raise(OnWillLeaveCellEditMode());
}

void CellEventManager::DidLeaveCellEditMode() {
  Raise(OnDidLeaveCellEditMode());
}

// Focus

Core::LayerMaskSingle& CellFocusMode::focusLayer() {
  return *_focusLayer;
}

CellFocusCallback& CellFocusMode::OnCellFocusModeEntered() {
  return *_onCellFocusModeEntered;
}

CellFocusCallback& CellFocusMode::OnCellFocusModeLeft() {
  return *_onCellFocusModeLeft;
}

void CellFocusMode::OnStart() {
  // Ended before the engine first ran it, it never comes into focus.
  if (_ended) return;
  // Read before the switch, since afterwards the object is on the focus layer. The event comes
  // last, so its handlers find the cell already moved.
  _storedOriginalLayer = Owner().Layer();
  Core::GameObjectExtensions::SetLayerRecursively(Owner(), focusLayer().valueIndex(),
                                                  Cell::GameObjectLayerChangeExcludeSet());
  _inFocus = true;
  _cell = Owner().GetComponent<Cell>();
  if (_cell) OnCellFocusModeEntered().Invoke(*_cell);
}

void CellFocusMode::HandleCellFocusLeft() {
  // OnDestroy calls Leave again after this; `_inFocus` is false by then, so the end is announced
  // once.
  Leave();
  Destroy(*this);
}

void CellFocusMode::OnDestroy() {
  Leave();
}

void CellFocusMode::Leave() {
  // Set even if focus never began, so that an OnStart still to come returns early.
  _ended = true;
  if (!std::exchange(_inFocus, false)) return;
  Core::GameObjectExtensions::SetLayerRecursively(Owner(), _storedOriginalLayer,
                                                  Cell::GameObjectLayerChangeExcludeSet());
  // The local reference holds the cell while the handlers run, with the member already emptied.
  if (const Ref<Cell> cell = std::exchange(_cell, nullptr)) OnCellFocusModeLeft().Invoke(*cell);
}

}  // namespace Tarnix::CellBoard

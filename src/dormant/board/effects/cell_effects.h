#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/scene/layer_masks.h"
#include "dormant/board/cells/cell_item.h"
#include "engine/animation/animation_curve.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {
class MaterialCache;
}  // namespace Tarnix::Core

// Small behaviours on a board cell's object that change how the cell looks, or tell others what
// happens to it.

namespace Tarnix::CellBoard {

class Cell;
class IEditableGridItem;

/// Swaps the materials of the cell item's renderers between named states, and can go back to any
/// state it has seen since the item last loaded.
class CellMaterialState : public Behaviour, public ICellMaterialState {
 public:
  static constexpr char DefaultMaterialName[] = "Default";

  const std::string& CurrentStateKey() const { return _currentStateKey; }
  void SetCurrentStateKey(std::string key);

  bool HasState(const std::string& key) const;
  void RestoreState(const std::string& key);
  /// Gives every renderer of the item `material`, or only those whose shader is in `shaderSet`,
  /// and remembers the result under `key`.
  void ChangeMaterialAndSetState(const Ref<Material>& material, const std::string& key,
                                 bool copyTexture, const OrderedSet<std::string>* shaderSet);
  /// Back to "Default", forgetting every other state.
  void ClearCurrentMaterialState();
  /// The cell's item has new art, and says so next: its states start again from "Default".
  void CellItemArtLoaded() override;

  void OnWake() override;
  void OnDestroy() override;

 protected:
  virtual void HandleAwake() {}
  virtual void HandleOnDestroy() {}
  virtual void SwitchShaders(const Ref<Material>& material, bool copyTexture,
                             const OrderedSet<std::string>* shaderSet);
  virtual void StateChanged() {}

 private:
  Core::MaterialCache& MaterialCache();
  Ref<SceneObject> ItemObject() const;
  Cell* FindCell();

  std::string _currentStateKey = DefaultMaterialName;
  std::shared_ptr<Core::MaterialCache> _materialCache;
  Ref<SceneObject> _cacheObject;
  Weak<Cell> _cell;
  int64_t _artLoadedFrame = -1;
  Subscriptions _subscriptions;
};

/// Makes the cell glow in pulses through its material state.
class CellPulseEffect : public Behaviour {
 public:
  static constexpr float kPulseFrequency = 100.0f;
  static constexpr float kPulseMaxGlow = 0.07f;
  static constexpr char kPulsingStateKey[] = "Pulsing";

  struct SecondaryTextureData {
    std::string MaterialPropertyName;
    Ref<Texture> Texture;
    void Read(const Data& data, ReadContext& context);
  };

  static void Describe(Fields<CellPulseEffect>& fields);
  /// One for every pulse effect, made on first use.
  static Ref<Material>& pulseMaterial();

  void ApplyPulseShader();
  void DetachPulseShader();
  void Refresh(Cell& cell);

  void OnEnable() override;
  void OnDisable() override;

  std::string shaderName = "Unlit/Texture";
  std::string pulseShaderName = "Custom/BRDF/BRDF Diffuse Pulse";

 private:
  Ref<CellMaterialState> MaterialState();

  std::vector<SecondaryTextureData> _secondaryTextureData;
  std::optional<std::string> _stateKeyToRestoreTo;
  bool _disabled = false;
  Ref<CellMaterialState> _cellMaterialState;
  std::optional<OrderedSet<std::string>> _shadersToInclude;
  Subscription _itemLoaded;
  static inline Static<Ref<Material>> _pulseMaterial;
};

/// Lifts the cell's object a little above its base height, eased, and puts it down again. When
/// it is up it says "OnCellLiftFinished" to its listener.
class CellLiftEffect : public Behaviour {
 public:
  static void Describe(Fields<CellLiftEffect>& fields);

  /// Starts again from the ground; a lift still under way stops first.
  void LiftObject();
  void DropObject();
  float Progress() const { return _lerp; }
  bool IsLifting() const { return _lifting; }

  void OnWake() override;
  /// A lift cut short by putting the object away goes on from where it stood.
  void OnEnable() override;
  void OnDestroy() override;

  AnimationCurve liftCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float liftAmount = 0.3f;
  float baseY = 0;
  float liftSpeed = 9.0f;
  Ref<SceneObject> listener;

 private:
  Routine Lift();
  /// Climbs from the present progress until the top, or until the lift is dropped.
  Routine Climb();
  void UpdateHeight();

  bool _lifting = false;
  float _lerp = 0;
  RoutineHandle _lift;
};

/// Turns what the input components and the cell say to the cell's object into shared events.
class CellEventManager : public Behaviour {
 public:
  static void Describe(Fields<CellEventManager>& fields);

  static Core::QzEvent<IEditableGridItem&, Vector3>& OnCellDragStarted();
  static Core::QzEvent<IEditableGridItem&, Vector3>& OnCellDragUpdated();
  static Core::QzEvent<IEditableGridItem&, Vector3>& OnCellDragEnded();
  static Core::QzEvent<IEditableGridItem&, Quaternion>& OnCellRotated();
  static Core::QzEvent<IEditableGridItem&>& OnCellRemoved();
  static Core::QzEvent<IEditableGridItem&>& OnDidEnterCellEditMode();
  static Core::QzEvent<IEditableGridItem&>& OnWillLeaveCellEditMode();
  static Core::QzEvent<IEditableGridItem&>& OnDidLeaveCellEditMode();

  void OnDragStarted(const Ref<Component>& dragged);
  void OnDragUpdated(const Ref<Component>& dragged);
  void OnDragEnded(const Ref<Component>& dragged);
  void OnObjectRotated(const Ref<Component>& rotated);
  void CellRemoved();
  void DidEnterCellEditMode();
  void WillLeaveCellEditMode();
  void DidLeaveCellEditMode();

 private:
  IEditableGridItem* EditableItem();
  template <class... Args>
  void Raise(Core::QzEvent<IEditableGridItem&, Args...>& event, Args... args) {
    if (IEditableGridItem* item = EditableItem()) event.Invoke(*item, args...);
  }

  Weak<Cell> _editableGridItem;
  static inline Static<Core::QzEvent<IEditableGridItem&, Vector3>> _onCellDragStarted,
      _onCellDragUpdated, _onCellDragEnded;
  static inline Static<Core::QzEvent<IEditableGridItem&, Quaternion>> _onCellRotated;
  static inline Static<Core::QzEvent<IEditableGridItem&>> _onCellRemoved, _onDidEnterCellEditMode,
      _onWillLeaveCellEditMode, _onDidLeaveCellEditMode;
};

/// What hears a cell come into focus or leave it.
using CellFocusCallback = Core::QzEvent<Cell&>;

/// One stay of a cell in focus: it moves the cell onto the focus layer when it starts and back when
/// `HandleCellFocusLeft` ends it.
class CellFocusMode : public Behaviour {
 public:
  /// Shared with the camera's focus effect; set before a cell enters focus.
  static Core::LayerMaskSingle& focusLayer();
  // The two start with no handler: raised to nobody, an event does nothing.
  static CellFocusCallback& OnCellFocusModeEntered();
  static CellFocusCallback& OnCellFocusModeLeft();

  void HandleCellFocusLeft();

  void OnStart() override;
  /// Taken away while in focus, with its cell or alone, it ends the focus as it goes.
  void OnDestroy() override;

 private:
  /// Puts the cell back on its layer and announces it, once, if it came into focus.
  void Leave();

  int _storedOriginalLayer = 0;
  bool _inFocus = false;
  bool _ended = false;
  Ref<Cell> _cell;  // held while in focus, so that its end can be announced
  static inline Static<Core::LayerMaskSingle> _focusLayer;
  static inline Static<CellFocusCallback> _onCellFocusModeEntered, _onCellFocusModeLeft;
};

}  // namespace Tarnix::CellBoard

#pragma once

#include "base/object.h"
#include "dormant/board/grid/grid_contracts.h"
#include "engine/forward.h"
#include "ui/forward.h"
#include "ui/visuals/effects/tap_effects.h"

namespace Tarnix::CellBoard {

/// What the edit modes do to anything that they move, store, sell, add or remove.
class IEditableItem : public virtual UI::ITapEffectCell {
 public:
  virtual SceneObject& ObjectTransform() const = 0;
  virtual int ItemId() const = 0;
  virtual bool CanStoreEditableItem() const = 0;
  virtual bool StoreEditableItem() = 0;
  virtual bool CanRotateEditableItem() const = 0;
  virtual void RotateEditableItem() = 0;
  virtual bool CanSellEditableItem() const = 0;
  virtual bool SellEditableItem() = 0;
  virtual bool CanSellItemFromStorage() const = 0;
  virtual bool SellItemFromStorage() = 0;
  virtual bool IsItemPlacementValid() = 0;
  /// Whether it stands on the board already, rather than being placed.
  virtual bool IsPlacedInWorld() const = 0;
  virtual bool AddItem() = 0;
  virtual void RemoveItem() = 0;
  virtual bool IsItemRemoved() const = 0;
  /// Keeps where it stands now, or goes back; false when it went back.
  virtual bool CommitPosition() = 0;
  virtual void ResetPosition() = 0;
  // MeshMergeController, what takes it out of the combined meshes while it moves or is tapped, or
  // none, comes from ITapEffectCell.
};

/// An editable item that stands on a grid.
class IEditableGridItem : public virtual IEditableItem, public virtual IGridObject {};

}  // namespace Tarnix::CellBoard

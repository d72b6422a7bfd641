#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "core/events/qz_event.h"
#include "dormant/board/grid/grid_contracts.h"

namespace Tarnix::CellBoard {

/// A slot of the board's floor. It has no scene object: one slot view draws them all.
class GridSlot final : public IGridSlot {
 public:
  GridSlot(int positionX, int positionY, Ref<IGridSlotView> slotView)
      : _positionX(positionX), _positionY(positionY), _slotView(std::move(slotView)) {}

  bool ContainsObject() const override { return static_cast<bool>(_objectInSlot); }
  bool IsValid() const override { return _isValid; }
  /// Shows the change through the view.
  void SetIsValid(bool valid);
  /// The origin without a view.
  Vector3 TransformPosition() const override;
  Ref<IGridObject> ObjectInSlot() const override { return _objectInSlot.Lock(); }
  void SetObjectInSlot(const Ref<IGridObject>& gridObject) override { _objectInSlot = gridObject; }
  void Highlight(Color color) override;
  void Unhighlight() override;
  /// The same as the two above.
  void HighlightSlot(Color color);
  void UnhighlightSlot();

 private:
  // A cell can be destroyed while it still stands here.
  Weak<IGridObject> _objectInSlot;
  int _positionX;
  int _positionY;
  Ref<IGridSlotView> _slotView;
  bool _isValid = false;
};

/// The grid of the board's floor: a slot at each position of a rectangle anywhere on the board,
/// of which only the parts that the player owns are valid. A slot's validity is only granted,
/// and withdrawn only by a new setup.
class BoardGrid final : public IGrid {
 public:
  static constexpr char kGridLayerName[] = "Grid";

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Core::QzEvent<> OnWillConstructGrid;
  Core::QzEvent<> OnDidConstructGrid;
  Core::QzEvent<> OnWillDestroyGrid;
  Core::QzEvent<> OnDidDestoryGrid;

  Core::IntRect BoardBounds() const { return boardBounds; }
  const Ref<IGridSlotView>& SlotView() const { return _gridSlotView; }
  int SlotCount() const { return static_cast<int>(_gridSlots.size()); }

  float SlotSize() const override { return 1; }
  /// Finds the slot view on the parent or below it; none when there is none.
  void SetParent(SceneObject* parent) override;
  /// Without a slot view only the bounds are kept.
  void SetupWithBoundingRects(Core::IntRect boundingRect,
                              const std::vector<Core::IntRect>& validRects) override;
  /// Grows the bounds to take the rectangle in, and makes it valid.
  void ExpandWithBoundingRect(Core::IntRect expansionBoundingRect) override;
  void MakeSlotsValid(Core::IntRect validRect);
  void ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) override;
  void ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) override;
  /// The origin off the grid.
  Vector3 GetObjectPositionInGrid(const IGridObject& gridObject) const override;
  std::vector<Ref<IGridSlot>> GetSlotsOccupiedByObject(
      const IGridObject& gridObject) const override;
  Ref<IGridSlot> GetSlotAtPosition(Core::IntVector2 gridPosition) const override;

 private:
  Core::IntRect boardBounds;
  Ref<IGridSlotView> _gridSlotView = New<NullGridSlotView>();
  OrderedMap<Core::IntVector2, Ref<GridSlot>> _gridSlots;
  GridOccupancy _objectsOnGrid;
};

}  // namespace Tarnix::CellBoard

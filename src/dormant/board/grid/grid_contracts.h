#pragma once

#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "core/math/int_rect.h"
#include "engine/forward.h"

namespace Tarnix::CellBoard {

// The occupancy map of a board plane: square slots of one unit at integer positions, x along the
// scene's x and y along its z. Objects cover a rectangle of slots from their lowest corner.

/// Something that stands on a grid.
class IGridObject : public virtual Object {
 public:
  /// The lowest slot covered.
  virtual Core::IntVector2 GridPosition() const = 0;
  /// Slots covered along x and y, already turned by its rotation.
  virtual Core::IntVector2 Size() const = 0;
  /// Degrees about the vertical.
  virtual int GridRotation() const = 0;
};

class IGridSlot : public virtual Object {
 public:
  virtual bool ContainsObject() const = 0;
  /// Whether an object may stand on it.
  virtual bool IsValid() const = 0;
  /// Its place in the world.
  virtual Vector3 TransformPosition() const = 0;
  /// None when empty, or when what stood there has been destroyed.
  virtual Ref<IGridObject> ObjectInSlot() const = 0;
  virtual void SetObjectInSlot(const Ref<IGridObject>& gridObject) = 0;
  virtual void Highlight(Color color) = 0;
  virtual void Unhighlight() = 0;
};

class IGrid : public virtual Object {
 public:
  virtual float SlotSize() const = 0;
  virtual void SetParent(SceneObject* parent) = 0;
  virtual void SetupWithBoundingRects(Core::IntRect boundingRect,
                                      const std::vector<Core::IntRect>& validRects) = 0;
  virtual void ExpandWithBoundingRect(Core::IntRect rect) = 0;
  /// Records where it stands now, forgetting where it stood; doesn't ask whether it may.
  virtual void ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) = 0;
  virtual void ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) = 0;
  virtual Vector3 GetObjectPositionInGrid(const IGridObject& gridObject) const = 0;
  /// Column by column; slots outside the grid are left out.
  virtual std::vector<Ref<IGridSlot>> GetSlotsOccupiedByObject(
      const IGridObject& gridObject) const = 0;
  /// None outside the grid.
  virtual Ref<IGridSlot> GetSlotAtPosition(Core::IntVector2 position) const = 0;
};

/// Which slots each object on a grid holds, so that moving or removing it frees exactly those.
class GridOccupancy {
 public:
  /// Frees what the object held, then fills the slots that the grid says it covers now.
  void Place(const IGrid& grid, const Ref<IGridObject>& gridObject);
  void Remove(const Ref<IGridObject>& gridObject);
  void Clear() { _slotsOfObject.Clear(); }

 private:
  OrderedMap<Ref<IGridObject>, std::vector<Ref<IGridSlot>>> _slotsOfObject;
};

/// The drawing of slots that a slot addresses by its position.
class IGridSlotView : public virtual Object {
 public:
  virtual bool IsEmpty() const = 0;
  virtual void SetValid(bool valid, int x, int y) = 0;
  virtual void HighlightSlot(Color color, int x, int y) = 0;
  virtual void UnhighlightSlot(int x, int y) = 0;
  virtual Vector3 SlotTransformPosition(int x, int y) const = 0;
  virtual void SetDimension(int dimX, int dimY) = 0;
  virtual void ClearSlots() = 0;
};

/// Draws nothing, and puts every slot at the origin.
class NullGridSlotView final : public IGridSlotView {
 public:
  bool IsEmpty() const override { return true; }
  void SetValid(bool valid, int x, int y) override {}
  void HighlightSlot(Color color, int x, int y) override {}
  void UnhighlightSlot(int x, int y) override {}
  Vector3 SlotTransformPosition(int x, int y) const override { return Vector3(0); }
  void SetDimension(int dimX, int dimY) override {}
  void ClearSlots() override {}
};

/// A plain grid object, such as the 1 by 1 one that stands for a bare point.
class GridObject final : public IGridObject {
 public:
  GridObject(Core::IntVector2 gridPosition, int gridRotation, Core::IntVector2 size)
      : _gridPosition(gridPosition), _gridRotation(gridRotation), _size(size) {}

  Core::IntVector2 GridPosition() const override { return _gridPosition; }
  void SetGridPosition(Core::IntVector2 position) { _gridPosition = position; }
  int GridRotation() const override { return _gridRotation; }
  void SetGridRotation(int rotation) { _gridRotation = rotation; }
  /// Turned: a quarter turn either way swaps the two.
  Core::IntVector2 Size() const override;
  /// Unturned.
  void SetSize(Core::IntVector2 size) { _size = size; }

 private:
  Core::IntVector2 _gridPosition;
  int _gridRotation = 0;
  Core::IntVector2 _size;
};

namespace IGridExtensions {

/// The most slots that a grid holds: a thousand times any board of the game, and few enough that a
/// size that a record names can neither hold the frame for good nor take the memory.
inline constexpr int64_t kMaxSlots = int64_t{1} << 20;
/// Whether a grid can hold a slot for every position of the rectangle, and a walk along either of
/// its sides ends soon; an empty one is within reach while its sides are.
bool IsWithinReach(Core::IntRect rect);

void SetupWithBoundingRect(IGrid& grid, Core::IntRect rect);
/// The slots under the object that the grid has, column by column.
std::vector<Ref<IGridSlot>> SlotsUnderObject(const IGrid& grid, const IGridObject& gridObject);
/// Every slot under it exists, is valid and holds nothing but the object itself.
bool IsObjectPlacementValid(const IGrid& grid, const IGridObject& gridObject);

}  // namespace IGridExtensions

namespace IGridAdjacencyExtensions {

/// The ring of slots at distance `layerOffset` + 1 around the object, walked from the bottom row
/// left to right, up the right column, the top row right to left and down the left column.
/// Slots outside the grid are skipped.
std::vector<Ref<IGridSlot>> GetSlotsAdjacentToObject(const IGrid& grid,
                                                     const IGridObject& gridObject,
                                                     int layerOffset = 0,
                                                     bool includeCorners = false);
/// The same ring in the same order, walked only where it crosses `area`, so that it costs what
/// the area holds however far from it the object stands.
std::vector<Ref<IGridSlot>> GetSlotsAdjacentToObjectWithin(const IGrid& grid,
                                                           const IGridObject& gridObject,
                                                           int layerOffset, bool includeCorners,
                                                           Core::IntRect area);
void AddSlotRelativeToObject(const IGrid& grid, const IGridObject& gridObject, int x, int y,
                             int layerOffset, std::vector<Ref<IGridSlot>>& slotList);
/// The first ring, counted as `layerOffset` counts, that can hold a position of `area`: the
/// object's distance to it in slots, less one; 0 when it touches or overlaps the area.
int64_t FirstLayerMeeting(const IGridObject& gridObject, Core::IntRect area);

}  // namespace IGridAdjacencyExtensions

namespace IGridObjectExtensions {

/// They share an edge over at least one slot; a corner or an overlap is not enough.
bool IsAdjacentToGridObject(const IGridObject& gridObject, const IGridObject* otherGridObject);

}  // namespace IGridObjectExtensions
}  // namespace Tarnix::CellBoard

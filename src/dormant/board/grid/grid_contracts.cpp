#include "dormant/board/grid/grid_contracts.h"

#include <algorithm>

namespace Tarnix::CellBoard {

Core::IntVector2 GridObject::Size() const {
  // The remainder keeps the dividend's sign, so a quarter turn back swaps too.
  return _gridRotation % 180 != 0 ? Core::IntVector2{_size.y, _size.x} : _size;
}

void GridOccupancy::Place(const IGrid& grid, const Ref<IGridObject>& gridObject) {
  if (!gridObject) return;
  Remove(gridObject);
  std::vector<Ref<IGridSlot>> slots = grid.GetSlotsOccupiedByObject(*gridObject);
  for (const Ref<IGridSlot>& slot : slots) slot->SetObjectInSlot(gridObject);
  _slotsOfObject[gridObject] = std::move(slots);
}

void GridOccupancy::Remove(const Ref<IGridObject>& gridObject) {
  const auto* slots = _slotsOfObject.Find(gridObject);
  if (!slots) return;
  // A slot that another object has taken since stays that object's.
  for (const Ref<IGridSlot>& slot : *slots) {
    if (slot && slot->ObjectInSlot() == gridObject) slot->SetObjectInSlot(nullptr);
  }
  _slotsOfObject.Remove(gridObject);
}

bool IGridExtensions::IsWithinReach(Core::IntRect rect) {
  return int64_t{std::max(rect.width, 0)} * std::max(rect.height, 0) <= kMaxSlots;
}

namespace {

/// An object's size is its item's, which the server sets: one larger than any grid stands on none.
bool FitsAGrid(const IGridObject& gridObject) {
  const Core::IntVector2 size = gridObject.Size();
  return IGridExtensions::IsWithinReach(Core::IntRect(0, 0, size.x, size.y));
}

}  // namespace

void IGridExtensions::SetupWithBoundingRect(IGrid& grid, Core::IntRect rect) {
  grid.SetupWithBoundingRects(rect, {rect});
}

std::vector<Ref<IGridSlot>> IGridExtensions::SlotsUnderObject(const IGrid& grid,
                                                              const IGridObject& gridObject) {
  std::vector<Ref<IGridSlot>> slots;
  if (!FitsAGrid(gridObject)) return slots;
  const Core::IntVector2 position = gridObject.GridPosition();
  const Core::IntVector2 size = gridObject.Size();
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      if (Ref<IGridSlot> slot = grid.GetSlotAtPosition(position + Core::IntVector2{i, j})) {
        slots.push_back(std::move(slot));
      }
    }
  }
  return slots;
}

bool IGridExtensions::IsObjectPlacementValid(const IGrid& grid, const IGridObject& gridObject) {
  if (!FitsAGrid(gridObject)) return false;
  const std::vector<Ref<IGridSlot>> slots = grid.GetSlotsOccupiedByObject(gridObject);
  const Core::IntVector2 size = gridObject.Size();
  // Fewer slots than it covers: part of it lies off the grid.
  if (std::ssize(slots) != int64_t{size.x} * size.y) return false;
  for (const Ref<IGridSlot>& slot : slots) {
    if (!slot->IsValid()) return false;
    if (const Ref<IGridObject> standing = slot->ObjectInSlot();
        standing && standing.Get() != &gridObject) {
      return false;
    }
  }
  return true;
}

void IGridAdjacencyExtensions::AddSlotRelativeToObject(const IGrid& grid,
                                                       const IGridObject& gridObject, int x, int y,
                                                       int layerOffset,
                                                       std::vector<Ref<IGridSlot>>& slotList) {
  const Core::IntVector2 origin =
      gridObject.GridPosition() - Core::IntVector2{layerOffset + 1, layerOffset + 1};
  if (Ref<IGridSlot> slot = grid.GetSlotAtPosition(origin + Core::IntVector2{x, y})) {
    slotList.push_back(std::move(slot));
  }
}

std::vector<Ref<IGridSlot>> IGridAdjacencyExtensions::GetSlotsAdjacentToObject(
    const IGrid& grid, const IGridObject& gridObject, int layerOffset, bool includeCorners) {
  if (!FitsAGrid(gridObject)) return {};
  const Core::IntVector2 size = gridObject.Size();
  const int ringX = size.x + 2 * layerOffset + 1;
  const int ringY = size.y + 2 * layerOffset + 1;
  const int first = includeCorners ? 0 : 1;
  const int lastX = includeCorners ? ringX : ringX - 1;
  const int lastY = includeCorners ? ringY : ringY - 1;
  std::vector<Ref<IGridSlot>> slots;
  const auto add = [&](int x, int y) {
    AddSlotRelativeToObject(grid, gridObject, x, y, layerOffset, slots);
  };
  for (int x = first; x <= lastX; ++x) add(x, 0);
  for (int y = 1; y <= lastY; ++y) add(ringX, y);
  for (int x = ringX - 1; x >= first; --x) add(x, ringY);
  for (int y = ringY - 1; y >= 1; --y) add(0, y);
  return slots;
}

bool IGridObjectExtensions::IsAdjacentToGridObject(const IGridObject& gridObject,
                                                   const IGridObject* otherGridObject) {
  if (!otherGridObject) return false;
  // Positions come from the board's records and may stand at the ends of the numbers, so the far
  // sides are summed wide: a sum that wrapped would make the two ends of the board meet.
  struct Span {
    int64_t x, y, farX, farY;
  };
  const auto span = [](const IGridObject& object) {
    const Core::IntVector2 at = object.GridPosition();
    const Core::IntVector2 size = object.Size();
    return Span{at.x, at.y, int64_t{at.x} + size.x, int64_t{at.y} + size.y};
  };
  const Span a = span(gridObject);
  const Span b = span(*otherGridObject);
  const bool xOverlap = a.x < b.farX && b.x < a.farX;
  const bool yOverlap = a.y < b.farY && b.y < a.farY;
  return (xOverlap && b.farY == a.y) || (yOverlap && b.farX == a.x) ||
         (yOverlap && a.farX == b.x) || (xOverlap && a.farY == b.y);
}

}  // namespace Tarnix::CellBoard

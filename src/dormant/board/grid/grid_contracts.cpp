#include "dormant/board/grid/grid_contracts.h"

#include <algorithm>
#include <limits>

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
  // A flat rectangle holds no slot, but a walk across it still takes a step for each column or
  // row, so neither side may pass what a grid holds either.
  const int64_t width = std::max(rect.width(), 0);
  const int64_t height = std::max(rect.height(), 0);
  return width <= kMaxSlots && height <= kMaxSlots && width * height <= kMaxSlots;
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
  // Summed wide: a position past the ends of the numbers is on no grid, not at the other end.
  const Core::IntVector2 at = gridObject.GridPosition();
  const int64_t px = int64_t{at.x} - layerOffset - 1 + x;
  const int64_t py = int64_t{at.y} - layerOffset - 1 + y;
  if (px < std::numeric_limits<int>::min() || px > std::numeric_limits<int>::max() ||
      py < std::numeric_limits<int>::min() || py > std::numeric_limits<int>::max()) {
    return;
  }
  if (Ref<IGridSlot> slot = grid.GetSlotAtPosition({static_cast<int>(px), static_cast<int>(py)})) {
    slotList.push_back(std::move(slot));
  }
}

namespace {

/// A span of positions, ends included, wide enough for any sum of positions, sizes and layers.
struct Span {
  int64_t first, last;
};

Span Clip(int64_t first, int64_t last, Span area) {
  return {std::max(first, area.first), std::min(last, area.last)};
}

/// The ring around the object at distance `layerOffset` + 1, in walking order, at the positions
/// inside `xs` by `ys`. Positions are summed wide, so a ring at the ends of the numbers is cut
/// there rather than wrapped round to the other end. It adds each slot by its position on the
/// grid rather than through `AddSlotRelativeToObject`, whose steps count from the ring's corner
/// in an int: a ring far out, or one cut to an area far from its corner, counts past an int's end.
std::vector<Ref<IGridSlot>> WalkRing(const IGrid& grid, const IGridObject& gridObject,
                                     int64_t layerOffset, bool includeCorners, Span xs, Span ys) {
  const Core::IntVector2 size = gridObject.Size();
  const Core::IntVector2 at = gridObject.GridPosition();
  const int64_t ox = int64_t{at.x} - layerOffset - 1;
  const int64_t oy = int64_t{at.y} - layerOffset - 1;
  const int64_t ringX = int64_t{size.x} + 2 * layerOffset + 1;
  const int64_t ringY = int64_t{size.y} + 2 * layerOffset + 1;
  const int64_t first = includeCorners ? 0 : 1;
  const int64_t lastX = includeCorners ? ringX : ringX - 1;
  const int64_t lastY = includeCorners ? ringY : ringY - 1;
  const auto inside = [](int64_t value, Span span) {
    return value >= span.first && value <= span.last;
  };
  std::vector<Ref<IGridSlot>> slots;
  const auto add = [&](int64_t x, int64_t y) {
    const Core::IntVector2 position{static_cast<int>(x), static_cast<int>(y)};
    if (Ref<IGridSlot> slot = grid.GetSlotAtPosition(position)) slots.push_back(std::move(slot));
  };
  // Bottom row left to right, right column up, top row right to left, left column down.
  if (inside(oy, ys)) {
    const Span row = Clip(ox + first, ox + lastX, xs);
    for (int64_t x = row.first; x <= row.last; ++x) add(x, oy);
  }
  if (inside(ox + ringX, xs)) {
    const Span column = Clip(oy + 1, oy + lastY, ys);
    for (int64_t y = column.first; y <= column.last; ++y) add(ox + ringX, y);
  }
  if (inside(oy + ringY, ys)) {
    const Span row = Clip(ox + first, ox + ringX - 1, xs);
    for (int64_t x = row.last; x >= row.first; --x) add(x, oy + ringY);
  }
  if (inside(ox, xs)) {
    const Span column = Clip(oy + 1, oy + ringY - 1, ys);
    for (int64_t y = column.last; y >= column.first; --y) add(ox, y);
  }
  return slots;
}

constexpr Span kEveryPosition{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

Span Columns(Core::IntRect area) {
  return Clip(area.x(), int64_t{area.x()} + area.width() - 1, kEveryPosition);
}

Span Rows(Core::IntRect area) {
  return Clip(area.y(), int64_t{area.y()} + area.height() - 1, kEveryPosition);
}

}  // namespace

std::vector<Ref<IGridSlot>> IGridAdjacencyExtensions::GetSlotsAdjacentToObject(
    const IGrid& grid, const IGridObject& gridObject, int layerOffset, bool includeCorners) {
  if (!FitsAGrid(gridObject)) return {};
  return WalkRing(grid, gridObject, layerOffset, includeCorners, kEveryPosition, kEveryPosition);
}

std::vector<Ref<IGridSlot>> IGridAdjacencyExtensions::GetSlotsAdjacentToObjectWithin(
    const IGrid& grid, const IGridObject& gridObject, int layerOffset, bool includeCorners,
    Core::IntRect area) {
  if (!FitsAGrid(gridObject)) return {};
  return WalkRing(grid, gridObject, layerOffset, includeCorners, Columns(area), Rows(area));
}

int64_t IGridAdjacencyExtensions::FirstLayerMeeting(const IGridObject& gridObject,
                                                    Core::IntRect area) {
  const Core::IntVector2 at = gridObject.GridPosition();
  const Core::IntVector2 size = gridObject.Size();
  const Span xs = Columns(area);
  const Span ys = Rows(area);
  const auto gap = [](int64_t first, int64_t last, Span span) {
    return std::max<int64_t>({0, span.first - last, first - span.last});
  };
  const int64_t distance = std::max(gap(at.x, int64_t{at.x} + size.x - 1, xs),
                                    gap(at.y, int64_t{at.y} + size.y - 1, ys));
  return std::max<int64_t>(0, distance - 1);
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

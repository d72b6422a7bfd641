/*
 * Keeps the board's cells in a map keyed by grid position and passes their drawing on to a slot
 * view found in the scene. SetParent has to come before SetupWithBoundingRects, which builds slots
 * only when there is a view to draw them. ExpandWithBoundingRect then grows the same map in place.
 * Placement and position queries go through that map, so a cell outside it yields no slot.
 */
#include "dormant/board/grid/board_grid.h"

#include <algorithm>

#include "base/log.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(BoardGrid);

void GridSlot::SetIsValid(bool valid) {
  _isValid = valid;
  if (_slotView) _slotView->SetValid(valid, _positionX, _positionY);
}

Vector3 GridSlot::TransformPosition() const {
  return _slotView ? _slotView->SlotTransformPosition(_positionX, _positionY) : Vector3(0);
}

// A slot that an expansion added to a board whose scene has no slot view has nothing to draw
// through: a drag over it highlights nothing.
void GridSlot::Highlight(Color color) {
  HighlightSlot(color);
}

void GridSlot::Unhighlight() {
  UnhighlightSlot();
}

void GridSlot::HighlightSlot(Color color) {
  if (_slotView) _slotView->HighlightSlot(color, _positionX, _positionY);
}

void GridSlot::UnhighlightSlot() {
  if (_slotView) _slotView->UnhighlightSlot(_positionX, _positionY);
}

// Inactive objects are searched too, so a hidden view is still found. Slots made earlier keep the
// view they were built with.
void BoardGrid::SetParent(SceneObject* parent) {
  _gridSlotView = parent ? parent->GetComponentInChildren<IGridSlotView>(Inactive::Include)
                         : Ref<IGridSlotView>();
}

void BoardGrid::SetupWithBoundingRects(Core::IntRect boundingRect,
                                       const std::vector<Core::IntRect>& validRects) {
  // A board that no grid could hold is left empty, as the board of a scene without a slot view is.
  if (!IGridExtensions::IsWithinReach(boundingRect)) {
    Log::Error("A board of {0} x {1} is more than a grid holds; it has no slots",
               boundingRect.width(), boundingRect.height());
    boundingRect = Core::IntRect(boundingRect.x(), boundingRect.y(), 0, 0);
  }
  // Set even when there is no view, because a later expansion grows from these bounds.
  boardBounds = boundingRect;
  if (!_gridSlotView) return;
  if (!_gridSlotView->IsEmpty()) {
    // Handlers of the destroy events still find the old slots in the map, which is emptied further
    // down, but boardBounds already holds the new area.
    OnWillDestroyGrid.Invoke();
    _gridSlotView->ClearSlots();
    OnDidDestoryGrid.Invoke();
  }
  OnWillConstructGrid.Invoke();
  _gridSlotView->SetDimension(boundingRect.width(), boundingRect.height());
  _objectsOnGrid.Clear();
  _gridSlots.Clear();
  for (int x = boundingRect.xMin(); x < boundingRect.xMax(); ++x) {
    for (int y = boundingRect.yMin(); y < boundingRect.yMax(); ++y) {
      _gridSlots[{x, y}] = New<GridSlot>(x, y, _gridSlotView);
    }
  }
  // Done before the last event, so its handlers see which slots are valid.
  for (const Core::IntRect& rect : validRects) MakeSlotsValid(rect);
  OnDidConstructGrid.Invoke();
}

void BoardGrid::MakeSlotsValid(Core::IntRect validRect) {
  // Only the board has slots to grant: the walk goes no further than its bounds.
  const int xMin = std::max(validRect.xMin(), boardBounds.xMin());
  // The upper edge is exclusive: on a board from 0 to 8, a rect from 6 to 10 touches 6 and 7. One
  // from 10 to 12 gives 10 to 8, and the loop doesn't run.
  const int xMax = std::min(validRect.xMax(), boardBounds.xMax());
  const int yMin = std::max(validRect.yMin(), boardBounds.yMin());
  const int yMax = std::min(validRect.yMax(), boardBounds.yMax());
  for (int x = xMin; x < xMax; ++x) {
    for (int y = yMin; y < yMax; ++y) {
      if (const Ref<GridSlot>* slot = _gridSlots.Find({x, y})) (*slot)->SetIsValid(true);
    }
  }
}

void BoardGrid::ExpandWithBoundingRect(Core::IntRect expansionBoundingRect) {
  // The smallest rectangle around both. A board of 8 x 8 at the origin with an expansion at x 8 to
  // 12, y 0 to 4 becomes 12 x 8; the corner beyond the expansion gets slots too, but isn't made
  // valid here.
  const Core::IntRect bounds =
      Core::IntRect::MinMaxRect(std::min(boardBounds.xMin(), expansionBoundingRect.xMin()),
                                std::min(boardBounds.yMin(), expansionBoundingRect.yMin()),
                                std::max(boardBounds.xMax(), expansionBoundingRect.xMax()),
                                std::max(boardBounds.yMax(), expansionBoundingRect.yMax()));
  if (bounds != boardBounds && !IGridExtensions::IsWithinReach(bounds)) {
    Log::Error("An expansion would carry the board to {0} x {1}, more than a grid holds",
               bounds.width(), bounds.height());
  } else if (bounds != boardBounds) {
    if (_gridSlotView) _gridSlotView->SetDimension(bounds.width(), bounds.height());
    for (int x = bounds.xMin(); x < bounds.xMax(); ++x) {
      for (int y = bounds.yMin(); y < bounds.yMax(); ++y) {
        // Slots already there are kept, and their validity with them.
        if (!_gridSlots.Contains({x, y})) _gridSlots[{x, y}] = New<GridSlot>(x, y, _gridSlotView);
      }
    }
    // Must precede MakeSlotsValid, which clips to these bounds and would otherwise skip the new
    // cells.
    boardBounds = bounds;
  }
  MakeSlotsValid(expansionBoundingRect);
}

std::vector<Ref<IGridSlot>> BoardGrid::GetSlotsOccupiedByObject(
    const IGridObject& gridObject) const {
  return IGridExtensions::SlotsUnderObject(*this, gridObject);
}

Ref<IGridSlot> BoardGrid::GetSlotAtPosition(Core::IntVector2 gridPosition) const {
  const Ref<GridSlot>* slot = _gridSlots.Find(gridPosition);
  return slot ? Ref<IGridSlot>(*slot) : nullptr;
}

void BoardGrid::ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) {
  _objectsOnGrid.Place(*this, gridObject);
}

void BoardGrid::ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) {
  _objectsOnGrid.Remove(gridObject);
}

// Looks only at the object's own grid position, not at every cell it covers; off the grid it gives
// the origin.
Vector3 BoardGrid::GetObjectPositionInGrid(const IGridObject& gridObject) const {
  const Ref<IGridSlot> slot = GetSlotAtPosition(gridObject.GridPosition());
  return slot ? slot->TransformPosition() : Vector3(0);
}

}  // namespace Tarnix::CellBoard

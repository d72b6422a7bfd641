/*
 * Keeps a grid's highlight in step with the cell being edited. On waking it subscribes to
 * CellEventManager's static events, so it needs no link to single cells. A drag, a turn or
 * entering the edit mode passes the cell to the highlighter, and leaving the mode or removing the
 * cell clears it.
 */
#include "dormant/board/effects/highlight_grid_on_cell_drag.h"

#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/grid/grid_highlight.h"
#include "engine/authoring/fields.h"

namespace Tarnix::CellBoard {

void HighlightGridOnCellDrag::Describe(Fields<HighlightGridOnCellDrag>&) {}
REGISTER_TYPE(HighlightGridOnCellDrag);

void HighlightGridOnCellDrag::SetGrid(Ref<IGrid> grid) {
  _grid = std::move(grid);
  // With a null grid there is no highlighter, and Light and Clear do nothing, so events may arrive
  // before a grid is set.
  _gridHighlight = _grid ? New<GridHighlight>(_grid) : nullptr;
}

void HighlightGridOnCellDrag::AttachEvents() {
  using Self = HighlightGridOnCellDrag;
  _events += CellEventManager::OnCellDragUpdated().Subscribe(Bind(this, &Self::HandleDragUpdated));
  _events += CellEventManager::OnCellRotated().Subscribe(Bind(this, &Self::HandleRotationUpdated));
  _events += CellEventManager::OnDidEnterCellEditMode().Subscribe(
      Bind(this, &Self::HandleOnDidEnterEditMode));
  _events += CellEventManager::OnDidLeaveCellEditMode().Subscribe(
      Bind(this, &Self::HandleOnDidLeaveEditMode));
  _events += CellEventManager::OnCellRemoved().Subscribe(Bind(this, &Self::HandleOnCellRemoved));
}

void HighlightGridOnCellDrag::DetachEvents() {
  // The events are static and outlive this object, so its subscriptions must end with it.
  _events.Clear();
}

void HighlightGridOnCellDrag::Light(IEditableGridItem& cell) {
  if (_gridHighlight) _gridHighlight->HighlightGridSlot(cell);
}

void HighlightGridOnCellDrag::Clear() {
  if (_gridHighlight) _gridHighlight->ClearAllHighlights();
}

void HighlightGridOnCellDrag::HandleDragUpdated(IEditableGridItem& cell, Vector3) {
  Light(cell);
}
void HighlightGridOnCellDrag::HandleRotationUpdated(IEditableGridItem& cell, Quaternion) {
  Light(cell);
}
void HighlightGridOnCellDrag::HandleOnDidEnterEditMode(IEditableGridItem& cell) {
  Light(cell);
}
void HighlightGridOnCellDrag::HandleOnDidLeaveEditMode(IEditableGridItem&) {
  Clear();
}
void HighlightGridOnCellDrag::HandleOnCellRemoved(IEditableGridItem&) {
  Clear();
}

}  // namespace Tarnix::CellBoard

#pragma once

#include "base/subscription.h"
#include "dormant/board/grid/grid_contracts.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

class GridHighlight;
class IEditableGridItem;

/// Lights the grid's slots under a dragged or turned cell green where it may stand and red where it
/// may not; leaving the edit mode or removing the cell puts them out.
class HighlightGridOnCellDrag : public Behaviour {
 public:
  static void Describe(Fields<HighlightGridOnCellDrag>& fields);

  void SetGrid(Ref<IGrid> grid);
  const Ref<IGrid>& Grid() const { return _grid; }
  const Ref<GridHighlight>& Highlight() const { return _gridHighlight; }

  void OnWake() override { AttachEvents(); }
  void OnDestroy() override { DetachEvents(); }

 protected:
  virtual void AttachEvents();
  virtual void DetachEvents();

 private:
  void HandleDragUpdated(IEditableGridItem& cell, Vector3 position);
  void HandleRotationUpdated(IEditableGridItem& cell, Quaternion rotation);
  void HandleOnDidEnterEditMode(IEditableGridItem& cell);
  void HandleOnDidLeaveEditMode(IEditableGridItem& cell);
  void HandleOnCellRemoved(IEditableGridItem& cell);
  void Light(IEditableGridItem& cell);
  void Clear();

  Ref<IGrid> _grid;
  Ref<GridHighlight> _gridHighlight;
  Subscriptions _events;
};

}  // namespace Tarnix::CellBoard

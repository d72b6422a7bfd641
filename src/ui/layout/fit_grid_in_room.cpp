/*
 * On a late frame, counts the cells of a grid, measures the room up to its neighbours and picks
 * the row count that allows the largest scale. Room and cells are compared as they are at scale 1,
 * so the scale set in one frame doesn't shrink the room found in the next.
 */
#include "ui/layout/fit_grid_in_room.h"

#include <algorithm>
#include <cmath>

#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout/layout_group.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(FitGridInRoom);

void FitGridInRoom::Describe(Fields<FitGridInRoom>& fields) {
  fields.Optional("clearOf", &FitGridInRoom::_clearOf);
  fields.Optional("gap", &FitGridInRoom::_gap);
  fields.Optional("maxRows", &FitGridInRoom::_maxRows);
}

void FitGridInRoom::OnLateFrame() {
  const Ref<GridLayout> grid = Owner().GetComponent<GridLayout>();
  if (!grid) return;
  // Inactive children and those without a rectangle take no cell, so hiding one can change the
  // rows and the scale.
  int cells = 0;
  for (const auto& child : Owner().CopyOfChildren()) {
    if (child->IsActiveSelf() && child->GetRectTransform()) ++cells;
  }
  RectTransform& own = GetRectTransform();
  const Vector2 size = own.Size();
  const float scale = Owner().LocalScale().x;
  if (cells == 0 || size.x <= 0 || size.y <= 0 || scale <= 0) return;

  float width = size.x;
  const Rect area = RectTransformExtensions::GetWorldRect(own);
  // World units for one of the parent's, whatever scale this object has now.
  const float unit = area.width / size.x / scale;
  for (const Ref<RectTransform>& other : _clearOf) {
    if (!other || !other->Owner().IsActiveInHierarchy() || unit <= 0) continue;
    const Rect edge = RectTransformExtensions::GetWorldRect(*other);
    width = std::min(width, (edge.x - area.x) / unit - _gap);
  }
  // With no room left the last layout stays, as no positive scale would fit.
  if (width <= 0) return;

  const Vector2 cell = grid->CellSize();
  const Vector2 spacing = grid->Spacing();
  const auto extent = [](int count, float cellSize, float space) {
    return count * cellSize + std::max(count - 1, 0) * space;
  };
  int bestColumns = cells;
  float bestScale = 0;
  // With 5 cells of 100 by 100, spacing 10, a room of 320 by 210 and `_maxRows` 2, one row is 540
  // wide and fits at 0.59. Two rows need 3 columns (2.5 rounded up), take 320 by 210 and fit at 1,
  // so they win.
  for (int rows = 1; rows <= std::max(_maxRows, 1) && rows <= cells; ++rows) {
    const int columns = (cells + rows - 1) / rows;
    const float fits = std::min({1.0f, width / extent(columns, cell.x, spacing.x),
                                 size.y / extent(rows, cell.y, spacing.y)});
    // Fewer rows win a tie: a single row reads best.
    if (fits > bestScale + 0.001f) {
      bestScale = fits;
      bestColumns = columns;
    }
  }
  // Written only when it differs, so a settled grid isn't changed again on each frame.
  if (grid->Columns() != bestColumns) grid->SetColumns(bestColumns);
  if (std::abs(scale - bestScale) > 0.001f) {
    Owner().SetLocalScale(Vector3(bestScale, bestScale, Owner().LocalScale().z));
  }
}

}  // namespace Tarnix::UI

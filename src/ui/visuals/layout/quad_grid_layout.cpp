/*
 * Places the children of two kinds of grid object by their index. The fixed grid reads its cell
 * size, spacing, axis and columns from a settings asset that several grids can share, and moves
 * its children without scaling them. The automatic grid derives a cell from its own rectangle or
 * the main camera's view, scales each child to it and centres the whole on its object. In both, a
 * layout pass places the children before it raises the event.
 */
#include "ui/visuals/layout/quad_grid_layout.h"

#include "engine/graphics/camera.h"

namespace Shared::Core::Utils {

REGISTER_TYPE(QuadGridLayoutGroupSettings);

void QuadGridLayoutGroupSettings::Describe(Tarnix::Fields<QuadGridLayoutGroupSettings>& fields) {
  fields.Optional("cellSize", &QuadGridLayoutGroupSettings::_cellSize);
  fields.Optional("spacing", &QuadGridLayoutGroupSettings::_spacing);
  fields.Optional("startingAxis", &QuadGridLayoutGroupSettings::_startingAxis);
  fields.Optional("columns", &QuadGridLayoutGroupSettings::_columns);
}

}  // namespace Shared::Core::Utils

namespace Tarnix::UI {

REGISTER_TYPE(QuadGridLayoutGroup);
REGISTER_TYPE(QuadLayoutElement);
REGISTER_TYPE(AutoQuadGridLayout);

void QuadGridLayoutGroup::Describe(Fields<QuadGridLayoutGroup>& fields) {
  fields.Inherit<LayoutGroup>();
  fields.Optional("settings", &QuadGridLayoutGroup::_settings);
}

Vector3 QuadGridLayoutGroup::CalculateStartingPosition() const {
  if (GetChildAlignment() != ChildAlignment::Center) return Vector3(0);
  return {((Owner().ChildCount() - 1) * CellSize().x + Spacing().x) * -0.5f, 0, 0};
}

Core::IntVector2 QuadGridLayoutGroup::ConvertIndexToCoord(int index) const {
  const int along = index % Columns();
  const int line = index / Columns();
  if (StartingAxis() == GridLayout::Flow::Horizontal) return {along, line};
  return {line, along};
}

void QuadGridLayoutGroup::ExecuteGridLayout() {
  const Vector3 start = CalculateStartingPosition();
  for (int i = 0; i < Owner().ChildCount(); ++i) {
    const Vector2 offset = ConvertIndexToCoord(i).floatVector2() * (CellSize() + Spacing());
    // Local y points up while lines count downwards, hence the minus. With cells of 1 and a
    // spacing of 0.5, coordinate (2, 1) lands 3 right of the start and 1.5 below it.
    Owner().Child(i).SetLocalPosition(start + Vector3(offset.x, -offset.y, 0));
  }
}

void QuadGridLayoutGroup::ApplyLayout(int axis) {
  // One run sets both coordinates, so the other axis has nothing to add, and listeners hear once a
  // pass.
  if (axis != kHorizontal) return;
  ExecuteGridLayout();
  OnLayoutChanged();
}

void QuadLayoutElement::Describe(Fields<QuadLayoutElement>& fields) {
  fields.Optional("width", &QuadLayoutElement::_rectWidth);
  fields.Optional("height", &QuadLayoutElement::_rectHeight);
  fields.Optional("depth", &QuadLayoutElement::_rectDepth);
}

void AutoQuadGridLayout::Describe(Fields<AutoQuadGridLayout>& fields) {
  fields.Optional("stretchWidth", &AutoQuadGridLayout::_stretchWidth);
  fields.Optional("paddingWidth", &AutoQuadGridLayout::_paddingWidth);
  fields.Optional("boundingRectWidth", &AutoQuadGridLayout::_boundingRectWidth);
  fields.Optional("stretchHeight", &AutoQuadGridLayout::_stretchHeight);
  fields.Optional("paddingHeight", &AutoQuadGridLayout::_paddingHeight);
  fields.Optional("boundingRectHeight", &AutoQuadGridLayout::_boundingRectHeight);
  fields.Optional("columns", &AutoQuadGridLayout::_columns);
  fields.Optional("elementSpacing", &AutoQuadGridLayout::_elementSpacing);
  fields.Optional("minimumElementSize", &AutoQuadGridLayout::_minimumElementSize);
  fields.Optional("preferredElementSize", &AutoQuadGridLayout::_preferredElementSize);
  fields.Optional("preserveChildrenAspect", &AutoQuadGridLayout::_preserveChildrenAspect);
  fields.Optional("rowCount", &AutoQuadGridLayout::_rowCount);
}

// The sign of each side also sets its stretch flag, over what the template gave: (6, 0) fixes the
// width at 6 and takes the height from the view.
void AutoQuadGridLayout::UpdateBounds(float width, float height) {
  _stretchWidth = width <= 0;
  _boundingRectWidth = width;
  _stretchHeight = height <= 0;
  _boundingRectHeight = height;
  ExecuteGridLayout();
}

// Without a main camera there is no view to fill: the cells keep their least size.
Vector2 AutoQuadGridLayout::ViewSize() const {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return Vector2(0);
  return camera->ViewSizeAt(glm::distance(Owner().Position(), camera->Owner().Position()));
}

float AutoQuadGridLayout::BoundingRectWidth() const {
  return _stretchWidth ? ViewSize().x - _paddingWidth : _boundingRectWidth;
}

float AutoQuadGridLayout::BoundingRectHeight() const {
  return _stretchHeight ? ViewSize().y - _paddingHeight : _boundingRectHeight;
}

void AutoQuadGridLayout::SetColumnCount(int columns) {
  if (columns > 0) _columns = columns;
}

int AutoQuadGridLayout::RowCount() const {
  if (_rowCount != kRowsFromChildren) return _rowCount;
  // Rounded up without a sum, which a column count as great as a template can write would overrun.
  const int children = Owner().ChildCount();
  // 10 children in 4 columns make 2 full rows and 2 left over, so 3.
  return children / ColumnCount() + (children % ColumnCount() != 0 ? 1 : 0);
}

Vector3 AutoQuadGridLayout::CalculateNormalizedAutoElementScale() const {
  // A side of no cells (rows set to 0 or less, or none for want of children) shares its room as
  // one cell would, rather than divide it by zero or by a count below none.
  const auto share = [&](float room, int cells) {
    // A width of 10 for 4 columns with 0.5 between them leaves 8.5, or 2.125 a cell. The least
    // size wins over the room, so a crowded grid can outgrow its rectangle.
    return Clamp(room / std::max(cells, 1), _minimumElementSize, _preferredElementSize);
  };
  const float width = share(BoundingRectWidth() - TotalSpacingWidth(), ColumnCount());
  const float height = share(BoundingRectHeight() - TotalSpacingHeight(), RowCount());
  // The smaller side serves all three axes, depth included, so that a cell fits both ways.
  return _preserveChildrenAspect ? Vector3(std::min(width, height)) : Vector3(width, height, 1);
}

void AutoQuadGridLayout::ExecuteGridLayout() {
  if (Owner().ChildCount() == 0) return;
  const Vector3 cell = CalculateNormalizedAutoElementScale();
  const Vector2 step = (Vector2(cell) + _elementSpacing) * Vector2(1, -1);
  // In floats: a row count set as low as an int goes has no int below it.
  const Vector2 middle = (Vector2(ColumnCount(), RowCount()) - 1.0f) / 2.0f;

  for (int i = 0; i < Owner().ChildCount(); ++i) {
    SceneObject& child = Owner().Child(i);
    const auto own = child.GetComponent<QuadLayoutElement>();
    // An element 2 wide in a cell 3 wide is scaled by 1.5; a child without one counts as 1 each
    // way.
    child.SetLocalScale(own ? cell / Vector3(own->Width(), own->Height(), own->Depth()) : cell);
    const Vector2 place(i % ColumnCount(), i / ColumnCount());
    // For 3 columns and 2 rows the middle is (1, 0.5), so with steps of 2 the first child sits at
    // (-2, 1), up and to the left. A short last row starts at the left too.
    child.SetLocalPosition(Vector3((place - middle) * step, 0));
  }
}

void AutoQuadGridLayout::ApplyLayout(int) {
  ExecuteGridLayout();
  OnLayoutChanged();
}

}  // namespace Tarnix::UI

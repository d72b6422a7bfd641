/*
 * Arranges an object's children in a row, a column or a grid, one axis at a time. The layouts pick
 * their children through ArrangedChildren, work out sizes, then hand each start and size to
 * PlaceChild; Measure reports what the same arithmetic comes to. Widths must be applied before
 * heights, as a child's height or a grid's row count may depend on the width just given. Setters
 * store a value and mark the layout dirty, so the effect waits for a later pass.
 */
#include "engine/ui/layout/layout_group.h"

#include "base/lists.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"

namespace Tarnix {
namespace {

/// 0 at the left or top, 1 at the right or bottom.
float AlignmentShare(ChildAlignment alignment, int axis) {
  // Relies on the alignments being declared in rows of three: index 5 gives 2 / 2 = 1 across and 1
  // / 2 = 0.5 down.
  const int index = static_cast<int>(alignment);
  return (axis == kHorizontal ? index % 3 : index / 3) / 2.0f;
}

template <class T>
Ref<T> EnabledComponent(const SceneObject& object) {
  const Ref<T> component = object.GetComponent<T>();
  return component && component->IsEnabled() ? component : nullptr;
}

/// Without a sum, which a divisor as great as a template can write would overrun.
int DivideRoundingUp(int count, int divisor) {
  // 7 by 3 gives 2 + 1 = 3, and 6 by 3 gives 2.
  return count / divisor + (count % divisor != 0 ? 1 : 0);
}

}  // namespace

REGISTER_TYPE(RowLayout);
REGISTER_TYPE(ColumnLayout);
REGISTER_TYPE(GridLayout);

void Padding::Read(const Data& data, ReadContext& context) {
  if (data.IsMap()) return TypeOf<Padding>().Read(static_cast<void*>(this), data, context);

  std::vector<float> sides;
  ReadValue(sides, data, context);
  if (sides.size() != 1 && sides.size() != 2 && sides.size() != 4) {
    return context.Error(data, "a padding has one, two or four numbers");
  }
  // The index wraps, so 10 and 4 become 10, 4, 10, 4, and a single number serves all four sides.
  // The check above also keeps the divisor from being zero.
  const auto side = [&](size_t index) { return sides[index % sides.size()]; };
  *this = {side(0), side(1), side(2), side(3)};
}

void Padding::Describe(Fields<Padding>& fields) {
  fields.Optional("left", &Padding::left);
  fields.Optional("top", &Padding::top);
  fields.Optional("right", &Padding::right);
  fields.Optional("bottom", &Padding::bottom);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& fields) {
  fields.Optional("padding", &LayoutGroup::_padding);
  fields.Optional("align", &LayoutGroup::_alignment);
}

void LayoutGroup::SetPadding(const Padding& padding) {
  _padding = padding;
  MarkDirty();
}

void LayoutGroup::SetChildAlignment(ChildAlignment alignment) {
  _alignment = alignment;
  MarkDirty();
}

std::vector<RectTransform*> LayoutGroup::ArrangedChildren() const {
  std::vector<RectTransform*> children;
  for (const SceneObject* child : Owner().Children()) {
    if (!child->IsActiveSelf() || !child->GetRectTransform()) continue;
    // A disabled element is taken as none, so its ignore flag does not count.
    const Ref<LayoutElement> element = EnabledComponent<LayoutElement>(*child);
    if (!element || !element->IgnoresLayout()) children.push_back(child->GetRectTransform());
  }
  return children;
}

float LayoutGroup::AlignedStart(int axis, float size) const {
  // With size 100, padding 10 on both sides and content of 40, the spare is 40, and centred
  // content starts at 10 + 20 = 30. Content that is too large makes the spare negative, so it
  // sticks out on the side away from its alignment, or on both when centred.
  const float spare = GetRectTransform().Size()[axis] - _padding.Total(axis) - size;
  return _padding.Leading(axis) + spare * AlignmentShare(_alignment, axis);
}

void LayoutGroup::PlaceChild(RectTransform& child, int axis, float start, float size) {
  const Vector2 topLeft(0, 1);
  // Read before the anchors move, so that the other axis keeps its present size.
  Vector2 sizes = child.Size();
  sizes[axis] = size;
  child.SetAnchors(topLeft, topLeft);
  child.SetSizeDelta(sizes);

  const float pivot = child.Pivot()[axis];
  Vector2 position = child.AnchoredPosition();
  // Anchored positions run upwards from the top, hence the minus signs. With start 30, size 40 and
  // pivot 0.25, this is 30 + 10 = 40 across, or -30 - 30 = -60 down.
  position[axis] = axis == kHorizontal ? start + size * pivot : -start - size * (1 - pivot);
  child.SetAnchoredPosition(position);
}

void LinearLayout::Describe(Fields<LinearLayout>& fields) {
  fields.Inherit<LayoutGroup>();
  fields.Optional("spacing", &LinearLayout::_spacing);
  fields.Optional("reverse", &LinearLayout::_reverse);
  fields.Optional("fitWidth", &LinearLayout::_fitWidth);
  fields.Optional("fitHeight", &LinearLayout::_fitHeight);
  fields.Optional("stretchWidth", &LinearLayout::_stretchWidth);
  fields.Optional("stretchHeight", &LinearLayout::_stretchHeight);
}

void LinearLayout::SetSpacing(float spacing) {
  _spacing = spacing;
  MarkDirty();
}

void LinearLayout::SetFit(int axis, bool fit) {
  (axis == kHorizontal ? _fitWidth : _fitHeight) = fit;
  MarkDirty();
}

void LinearLayout::SetStretch(int axis, bool stretch) {
  (axis == kHorizontal ? _stretchWidth : _stretchHeight) = stretch;
  MarkDirty();
}

LayoutSize LinearLayout::MeasureChild(const RectTransform& child, int axis) const {
  using Fit = ContentSizeFitter::Fit;
  const SceneObject& object = child.Owner();
  const Ref<ContentSizeFitter> fitter = EnabledComponent<ContentSizeFitter>(object);
  // The child's own fitter sets its size later in the same pass, so the group reserves just that
  // size and gives it no share of the spare room.
  if (const Fit fit = fitter ? fitter->FitAlong(axis) : Fit::None; fit != Fit::None) {
    const LayoutSize wanted = Layout::Measure(object, axis);
    const float size = fit == Fit::Min ? wanted.min : wanted.preferred;
    return {size, size, 0};
  }

  const Ref<LayoutElement> element = EnabledComponent<LayoutElement>(object);
  const LayoutSize asked = element ? element->Measure(axis) : LayoutSize();
  const bool asks = asked.min >= 0 || asked.preferred >= 0 || asked.flexible >= 0;
  const bool fits = axis == kHorizontal ? _fitWidth : _fitHeight;
  const bool stretches = axis == kHorizontal ? _stretchWidth : _stretchHeight;
  // Nothing asks for or imposes a size here, so the child keeps the one it has.
  if (!asks && !fits && !stretches) return {child.Size()[axis], child.Size()[axis], 0};

  LayoutSize size = asks || fits ? Layout::Measure(object, axis) : LayoutSize{0, 0, 0};
  // Along the main axis an authored weight wins over stretching, even a weight of 0. Across it,
  // stretching always gives a weight of at least 1, which is enough to fill the room.
  if (stretches && (asked.flexible < 0 || axis != _mainAxis)) {
    size.flexible = std::max(size.flexible, 1.0f);
  }
  return size;
}

LayoutSize LinearLayout::Total(std::span<const LayoutSize> sizes, int axis) const {
  LayoutSize total{0, 0, 0};
  const auto combine = [&](float a, float b) { return axis == _mainAxis ? a + b : std::max(a, b); };
  for (const LayoutSize& size : sizes) {
    total = {combine(total.min, size.min), combine(total.preferred, size.preferred),
             combine(total.flexible, size.flexible)};
  }
  // Three children with spacing 5 have gaps of 10; the max keeps an empty group from counting a
  // negative gap.
  const float gaps = axis == _mainAxis ? _spacing * std::max(Count(sizes) - 1, 0) : 0;
  return {total.min + gaps, total.preferred + gaps, total.flexible};
}

LayoutSize LinearLayout::Measure(int axis) {
  std::vector<LayoutSize> sizes;
  for (const RectTransform* child : ArrangedChildren()) sizes.push_back(MeasureChild(*child, axis));
  const LayoutSize total = Total(sizes, axis);
  const float padding = GetPadding().Total(axis);
  return {total.min + padding, total.preferred + padding, total.flexible};
}

void LinearLayout::ApplyLayout(int axis) {
  std::vector<RectTransform*> children = ArrangedChildren();
  if (_reverse) std::ranges::reverse(children);
  std::vector<LayoutSize> sizes;
  for (const RectTransform* child : children) sizes.push_back(MeasureChild(*child, axis));
  const float room = GetRectTransform().Size()[axis] - GetPadding().Total(axis);

  if (axis != _mainAxis) {
    for (size_t i = 0; i < children.size(); ++i) {
      // With room 100, min 20 and preferred 60, a child gets 60, or 100 if it has a weight.
      const float size =
          Clamp(room, sizes[i].min, sizes[i].flexible > 0 ? room : sizes[i].preferred);
      PlaceChild(*children[i], axis, AlignedStart(axis, size), size);
    }
    return;
  }

  // Everybody gets the minimum, then the same share of what it prefers; the rest goes by weight.
  const LayoutSize total = Total(sizes, axis);
  // With a total minimum of 100, a total preference of 200 and room 150, comfort is 0.5, so a
  // child that asks for 40 to 80 gets 60. The gaps are in both totals and cancel out.
  const float comfort = InverseLerp(total.min, total.preferred, room);
  // Without weights the spare stays 0, and the leftover room goes to the alignment instead.
  const float spare = total.flexible > 0 ? std::max(room - total.preferred, 0.0f) : 0;
  float start = AlignedStart(axis, Lerp(total.min, total.preferred, comfort) + spare);
  for (size_t i = 0; i < children.size(); ++i) {
    float size = Lerp(sizes[i].min, sizes[i].preferred, comfort);
    // A spare of 60 with weights 1 and 2 adds 20 and 40. A positive spare implies a positive total
    // weight, so the division is sound.
    if (spare > 0) size += spare * sizes[i].flexible / total.flexible;
    PlaceChild(*children[i], axis, start, size);
    start += size + _spacing;
  }
}

void GridLayout::Describe(Fields<GridLayout>& fields) {
  fields.Inherit<LayoutGroup>();
  fields.Optional("cellSize", &GridLayout::_cellSize);
  fields.Optional("spacing", &GridLayout::_spacing);
  fields.Optional("columns", &GridLayout::_columns);
  fields.Optional("rows", &GridLayout::_rows);
  fields.Optional("flow", &GridLayout::_flow);
}

void GridLayout::SetCellSize(Vector2 size) {
  _cellSize = size;
  MarkDirty();
}

void GridLayout::SetSpacing(Vector2 spacing) {
  _spacing = spacing;
  MarkDirty();
}

void GridLayout::SetColumns(int columns) {
  _columns = columns;
  _rows = 0;
  MarkDirty();
}

void GridLayout::SetRows(int rows) {
  _rows = rows;
  // Shape looks at the rows only while the columns are not positive, so a column count left here
  // would hide the new value.
  _columns = 0;
  MarkDirty();
}

void GridLayout::SetFlow(Flow flow) {
  _flow = flow;
  MarkDirty();
}

Vector2Int GridLayout::Shape(int cells) const {
  if (cells == 0) return {0, 0};
  // Ten cells in 3 rows need 4 columns; two cells use only 2 of the 3 rows.
  if (_columns <= 0 && _rows > 0) return {DivideRoundingUp(cells, _rows), std::min(cells, _rows)};

  int columns = _columns;
  if (columns <= 0) {
    constexpr float kRoundingSlack = 0.01f;
    const float room = GetRectTransform().Size().x - GetPadding().Total(kHorizontal);
    // n cells have n - 1 gaps, so one more spacing in the room makes this a plain division: room
    // 320, cell 100 and spacing 10 give 330 / 110 = 3. The slack keeps a rounding error from
    // losing the last column.
    columns = FloorToInt((room + _spacing.x + kRoundingSlack) / (_cellSize.x + _spacing.x));
  }
  // At least one column is kept, however narrow the room; cells is not 0 here, so the range is
  // valid.
  columns = Clamp(columns, 1, cells);
  return {columns, DivideRoundingUp(cells, columns)};
}

float GridLayout::Extent(int axis, int cells) const {
  return cells * _cellSize[axis] + std::max(cells - 1, 0) * _spacing[axis];
}

LayoutSize GridLayout::Measure(int axis) {
  const float padding = GetPadding().Total(axis);
  const float size = padding + Extent(axis, Shape(Count(ArrangedChildren()))[axis]);
  // A grid free to choose its columns can shrink to one, so its minimum width is a single cell.
  // Its height is not free: by then the width is settled and fixes the rows.
  const bool reflows = axis == kHorizontal && _columns <= 0 && _rows <= 0;
  return {reflows ? padding + _cellSize.x : size, size};
}

void GridLayout::ApplyLayout(int axis) {
  const std::vector<RectTransform*> children = ArrangedChildren();
  const Vector2Int shape = Shape(Count(children));
  const float start = AlignedStart(axis, Extent(axis, shape[axis]));
  for (int i = 0; i < Count(children); ++i) {
    // With 3 columns, horizontal flow puts child 4 in column 1, row 1; with 2 rows, vertical flow
    // puts child 3 there. Shape is zero only without children, when this loop does not run.
    const Vector2Int cell = _flow == Flow::Horizontal ? Vector2Int(i % shape.x, i / shape.x)
                                                      : Vector2Int(i / shape.y, i % shape.y);
    const float offset = cell[axis] * (_cellSize[axis] + _spacing[axis]);
    PlaceChild(*children[i], axis, start + offset, _cellSize[axis]);
  }
}

}  // namespace Tarnix

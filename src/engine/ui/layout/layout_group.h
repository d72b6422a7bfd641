#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

enum class ChildAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

/// Room kept inside a rectangle's edges. Content writes it like a margin: `8`,
/// `[horizontal, vertical]`, `[left, top, right, bottom]` or `{top: 8}`.
struct Padding {
  static void Describe(Fields<Padding>& fields);
  void Read(const Data& data, ReadContext& context);

  /// Before the first child: left or top.
  float Leading(int axis) const { return axis == kHorizontal ? left : top; }
  float Total(int axis) const { return axis == kHorizontal ? left + right : top + bottom; }

  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

/// Base of what arranges its object's children. `ApplyLayout` is called for x and then for y,
/// whenever the children, their wishes or the group's own rectangle have changed.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  static void Describe(Fields<LayoutGroup>& fields);

  const Padding& GetPadding() const { return _padding; }
  void SetPadding(const Padding& padding);
  ChildAlignment GetChildAlignment() const { return _alignment; }
  void SetChildAlignment(ChildAlignment alignment);

  LayoutSize Measure(int axis) override { return {}; }

  void OnEnable() override { MarkDirty(); }
  void OnDisable() override { MarkDirty(); }
  void OnChildrenChanged() override { MarkDirty(); }
  void OnFieldsChanged() override { MarkDirty(); }
  void OnRectChanged() override { Layout::MarkResized(Owner()); }

 protected:
  explicit LayoutGroup(ChildAlignment alignment = ChildAlignment::TopLeft)
      : _alignment(alignment) {}

  void MarkDirty() { Layout::MarkDirty(Owner()); }
  /// The rectangles of the active children that don't ignore layout.
  std::vector<RectTransform*> ArrangedChildren() const;
  /// From the left or top edge to where something of that size starts, padded and aligned.
  float AlignedStart(int axis, float size) const;
  /// Anchors the child to the top-left corner and puts it `start` from the left or top edge.
  static void PlaceChild(RectTransform& child, int axis, float start, float size);

 private:
  Padding _padding;
  ChildAlignment _alignment;
};

/// Base of rows and columns. A child keeps its own size unless it has a `LayoutElement` or a
/// `ContentSizeFitter` for that axis, or the group says otherwise: with `fitWidth` or `fitHeight`
/// every child gets what its text, image or group prefers, and with `stretchWidth` or
/// `stretchHeight` the children share all the room there is.
class LinearLayout : public LayoutGroup {
 public:
  static void Describe(Fields<LinearLayout>& fields);

  float Spacing() const { return _spacing; }
  void SetSpacing(float spacing);
  void SetFit(int axis, bool fit);
  void SetStretch(int axis, bool stretch);

  LayoutSize Measure(int axis) override;
  void ApplyLayout(int axis) override;

 protected:
  LinearLayout(int mainAxis, ChildAlignment alignment)
      : LayoutGroup(alignment), _mainAxis(mainAxis) {}

 private:
  LayoutSize MeasureChild(const RectTransform& child, int axis) const;
  /// With the spacing but without the padding.
  LayoutSize Total(std::span<const LayoutSize> sizes, int axis) const;

  int _mainAxis;
  float _spacing = 0;
  bool _reverse = false;
  bool _fitWidth = false;
  bool _fitHeight = false;
  bool _stretchWidth = false;
  bool _stretchHeight = false;
};

/// Left to right; centred unless aligned otherwise.
class RowLayout : public LinearLayout {
 public:
  RowLayout() : LinearLayout(kHorizontal, ChildAlignment::Center) {}
};

/// Top to bottom; at the middle of the top unless aligned otherwise.
class ColumnLayout : public LinearLayout {
 public:
  ColumnLayout() : LinearLayout(kVertical, ChildAlignment::Top) {}
};

/// Cells of one size, from the top left. With neither `columns` nor `rows` it takes as many columns
/// as fit.
class GridLayout : public LayoutGroup {
 public:
  /// The direction in which cells follow each other.
  enum class Flow { Horizontal, Vertical };

  static void Describe(Fields<GridLayout>& fields);

  GridLayout() : LayoutGroup(ChildAlignment::Top) {}

  Vector2 CellSize() const { return _cellSize; }
  void SetCellSize(Vector2 size);
  Vector2 Spacing() const { return _spacing; }
  void SetSpacing(Vector2 spacing);
  /// 0 when not fixed. Fixing one frees the other.
  int Columns() const { return _columns; }
  void SetColumns(int columns);
  int Rows() const { return _rows; }
  void SetRows(int rows);
  Flow GetFlow() const { return _flow; }
  void SetFlow(Flow flow);

  LayoutSize Measure(int axis) override;
  void ApplyLayout(int axis) override;

 private:
  /// Columns and rows in use.
  Vector2Int Shape(int cells) const;
  float Extent(int axis, int cells) const;

  Vector2 _cellSize{100};
  Vector2 _spacing{0};
  int _columns = 0;
  int _rows = 0;
  Flow _flow = Flow::Horizontal;
};

}  // namespace Tarnix

#pragma once

#include "base/multicast.h"
#include "core/math/int_vector2.h"
#include "engine/ui/layout/layout_group.h"

// Grids of flat world objects, such as bingo cards. They place every child, active or not, by its
// local position.

namespace Shared::Core::Utils {

/// A grid's cell size, spacing, starting axis and columns, as a template or a board names them. A
/// grid made in code keeps settings of its own, and the grid's setters (`SetCellSize`,
/// `SetColumns` and the rest) write them here, so these have setters as well.
class QuadGridLayoutGroupSettings final : public Tarnix::Asset {
 public:
  static void Describe(Tarnix::Fields<QuadGridLayoutGroupSettings>& fields);

  Tarnix::Vector2 CellSize() const { return _cellSize; }
  void SetCellSize(Tarnix::Vector2 cellSize) { _cellSize = cellSize; }
  Tarnix::Vector2 Spacing() const { return _spacing; }
  void SetSpacing(Tarnix::Vector2 spacing) { _spacing = spacing; }
  Tarnix::GridLayout::Flow StartingAxis() const { return _startingAxis; }
  void SetStartingAxis(Tarnix::GridLayout::Flow axis) { _startingAxis = axis; }
  /// The cells in one line along the starting axis. A template's 0 or less counts as 1: a grid of
  /// no columns would divide every child's index by zero.
  int Columns() const { return std::max(_columns, 1); }
  void SetColumns(int columns) { _columns = columns; }

 private:
  Tarnix::Vector2 _cellSize{1};
  Tarnix::Vector2 _spacing{0};
  Tarnix::GridLayout::Flow _startingAxis = Tarnix::GridLayout::Flow::Horizontal;
  int _columns = 4;
};

}  // namespace Shared::Core::Utils

namespace Tarnix::UI {

/// A fixed grid that runs right and down from its object. Centred, it starts as far left as if all
/// children stood in one row.
class QuadGridLayoutGroup final : public LayoutGroup {
 public:
  static void Describe(Fields<QuadGridLayoutGroup>& fields);

  // The setters change every grid that shares the settings.
  Vector2 CellSize() const { return _settings->CellSize(); }
  void SetCellSize(Vector2 cellSize) { _settings->SetCellSize(cellSize); }
  Vector2 Spacing() const { return _settings->Spacing(); }
  void SetSpacing(Vector2 spacing) { _settings->SetSpacing(spacing); }
  int Columns() const { return _settings->Columns(); }
  void SetColumns(int columns) { _settings->SetColumns(columns); }
  GridLayout::Flow StartingAxis() const { return _settings->StartingAxis(); }
  void SetStartingAxis(GridLayout::Flow axis) { _settings->SetStartingAxis(axis); }

  Vector3 CalculateStartingPosition() const;
  Core::IntVector2 ConvertIndexToCoord(int index) const;
  void ExecuteGridLayout();

  void ApplyLayout(int axis) override;
  void OnStart() override { ExecuteGridLayout(); }

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnLayoutChanged;

 private:
  Ref<Shared::Core::Utils::QuadGridLayoutGroupSettings> _settings =
      New<Shared::Core::Utils::QuadGridLayoutGroupSettings>();
};

/// The size of a child at scale 1, for `AutoQuadGridLayout`.
class QuadLayoutElement final : public Component {
 public:
  static void Describe(Fields<QuadLayoutElement>& fields);

  float Width() const { return _rectWidth; }
  float Height() const { return _rectHeight; }
  float Depth() const { return _rectDepth; }

 private:
  float _rectWidth = 1;
  float _rectHeight = 1;
  float _rectDepth = 1;
};

/// Scales its children so that their grid fits a rectangle around its object.
class AutoQuadGridLayout final : public LayoutGroup {
 public:
  static constexpr int kRowsFromChildren = -1;

  static void Describe(Fields<AutoQuadGridLayout>& fields);

  /// A side of 0 or less takes the main camera's view. Lays out at once, without the event.
  void UpdateBounds(float width, float height);
  float BoundingRectWidth() const;
  float BoundingRectHeight() const;

  /// `_columns`, of which a template's 0 or less counts as 1: a grid of no columns would divide
  /// every child's index, and its width, by zero.
  int ColumnCount() const { return std::max(_columns, 1); }
  /// Ignores 0 and less.
  void SetColumnCount(int columns);
  int RowCount() const;
  void SetRowCount(int rows) { _rowCount = rows; }
  float TotalSpacingWidth() const { return _elementSpacing.x * (ColumnCount() - 1); }
  float TotalSpacingHeight() const {
    return _elementSpacing.y * (static_cast<float>(RowCount()) - 1);
  }

  /// The size of one cell.
  Vector3 CalculateNormalizedAutoElementScale() const;
  void ExecuteGridLayout();

  void ApplyLayout(int axis) override;
  void OnStart() override { ExecuteGridLayout(); }

  /// Raised for each axis, so twice a pass.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnLayoutChanged;

 private:
  Vector2 ViewSize() const;

  bool _stretchWidth = false;
  float _paddingWidth = 0;
  float _boundingRectWidth = 1;
  bool _stretchHeight = false;
  float _paddingHeight = 0;
  float _boundingRectHeight = 1;
  int _columns = 1;
  Vector2 _elementSpacing{0};
  float _minimumElementSize = 1;
  float _preferredElementSize = 10;
  bool _preserveChildrenAspect = true;
  int _rowCount = kRowsFromChildren;
};

}  // namespace Tarnix::UI

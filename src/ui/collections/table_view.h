#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "ui/collections/range.h"

namespace Tarnix::UI {

class TableViewBase;

/// With the cell's index, and whether it is now visible.
using CellVisibilityChangeEvent = AuthoredEvent<int, bool>;

class ITableViewDataSource : public virtual Object {
 public:
  virtual int GetNumberOfCellsForTableView(TableViewBase& tableView) = 0;
  virtual Vector2 GetSizeForCellInTableView(TableViewBase& tableView, int index) = 0;
  /// Asks `GetReusableCell` before it makes one. A cell's name is its reuse identifier.
  virtual Ref<SceneObject> GetCellForIndexInTableView(TableViewBase& tableView, int index) = 0;
};

/// A scrolling list whose cells exist only while they are visible; two fillers stand in for the
/// rest. It goes on the scroll view's object, whose content has a layout group without spacing.
class TableViewBase : public Behaviour {
 public:
  static void Describe(Fields<TableViewBase>& fields);

  const Ref<ITableViewDataSource>& DataSource() const { return _dataSource; }
  /// The table reloads in the next frame.
  void SetDataSource(Ref<ITableViewDataSource> dataSource);

  int MaxStoredReuseCellTypes() const { return _maxStoredReuseCellTypes; }
  void SetMaxStoredReuseCellTypes(int count) { _maxStoredReuseCellTypes = count; }
  bool PreloadAllCells() const { return _preloadAllCells; }
  void SetPreloadAllCells(bool preload) { _preloadAllCells = preload; }
  /// Whether the data source had no cells at the last reload; not before the first.
  bool IsEmpty() const { return _isEmpty; }

  Ref<SceneObject> GetReusableCell(const std::string& reuseIdentifier);
  /// The cells are rebuilt when the frame ends.
  void ReloadData();
  void ClearTable();
  void NotifyCellDimensionsChanged(int index);

  /// Empty unless it is visible.
  Ref<SceneObject> GetCellAtIndex(int index) const { return _visibleCells.GetOr(index); }
  Range VisibleCellRange() const { return _visibleCellRange; }

  float ScrollableWidth() const { return Scrollable().x; }
  float ScrollableHeight() const { return Scrollable().y; }
  float TableContentWidth() const;
  float TableContentHeight() const;
  const Ref<ScrollView>& ScrollRect() const { return _scrollRect; }

  /// For a vertical table, the height of the rows up to and including `index`, worked out only as
  /// far as that row and kept until a size changes; 0 for an index outside the table. Across a
  /// horizontal table, the content's height as it stands.
  float CalculateContentHeightToIndex(int index);
  /// The same for the widths of a horizontal table's columns; across a vertical table, the
  /// content's width as it stands.
  float CalculateContentWidthToIndex(int index);

  void OnWake() override;
  void OnFrame() override;
  void OnLateFrame() override;

  CellVisibilityChangeEvent onCellVisibilityChanged;
  // How far it can be pulled past either end; 0 is no limit.
  float MaxVerticalElasticDistance = 0;
  float MaxHorizontalElasticDistance = 0;

 protected:
  TableViewBase(int axis, const char* leadingFillerName, const char* trailingFillerName)
      : _axis(axis), _fillerNames{leadingFillerName, trailingFillerName} {}

  // Distances along the table, from its top or left end.
  float Scroll() const { return _scroll[_axis]; }
  void ScrollTo(float offset, float limit);
  float StartOfCell(int index);
  int CellCount() const { return static_cast<int>(_cellSizes.size()); }

 private:
  enum class CellRange { FirstCell, LastCell };

  struct StoredCells {
    std::string reuseIdentifier;
    std::deque<Ref<SceneObject>> cells;
  };

  SceneObject& Content() const;
  Vector2 Scrollable() const;
  void SetScrollViewOffset(int axis, float offset);
  void ScrollViewValueChanged(Vector2 position);
  /// Where cell `index` ends along the table: the one body of both directions' content sizes.
  float EndOfCell(int index);

  Routine RebuildAtEndOfFrame();
  /// The first row whose bottom edge is not above `y`, at most the last row; a horizontal table
  /// reads its columns as rows and `y` as the distance from its left end.
  int FindIndexOfRowAtY(float y);
  Range CalculateCurrentVisibleCellRange();
  void UpdateScrollRectDynamicFillerElements();
  void SetInitialVisibleCells();
  void RefreshVisibleCells();
  void RemoveAllCells();
  void AddCell(int index, CellRange end);
  void HideCell(CellRange end);
  void StoreCellForReuse(SceneObject& cell);

  int _axis;
  std::array<const char*, 2> _fillerNames;
  int _maxStoredReuseCellTypes = 2;
  bool _preloadAllCells = false;

  Ref<ITableViewDataSource> _dataSource;
  Ref<ScrollView> _scrollRect;
  Subscription _scrolled;
  std::array<Ref<LayoutElement>, 2> _fillers;
  Ref<RectTransform> _reusableCellContainer;
  std::vector<StoredCells> _reusableCells;  // the oldest kind first

  std::vector<Vector2> _cellSizes;
  std::vector<float> _cellEnds;  // worked out only as far as has been asked
  OrderedMap<int, Ref<SceneObject>> _visibleCells;
  Range _visibleCellRange;
  Vector2 _scroll;
  RoutineHandle _delayedRecalculateHelper;  // the rebuild waiting for the end of the frame
  bool _isEmpty = false;
  bool _requiresReload = false;
  bool _requiresRefresh = false;
};

class VerticalTableView final : public TableViewBase {
 public:
  VerticalTableView();

  float ScrollY() const { return Scroll(); }
  void SetScrollY(float y) { ScrollTo(y, GetScrollYForIndex(CellCount() - 1, true)); }
  /// The cell's top edge or, without `above`, its bottom edge.
  float GetScrollYForIndex(int index, bool above) {
    return above ? StartOfCell(index) : CalculateContentHeightToIndex(index);
  }
};

class HorizontalTableView final : public TableViewBase {
 public:
  HorizontalTableView();

  float ScrollX() const { return Scroll(); }
  void SetScrollX(float x) { ScrollTo(x, GetScrollXForIndex(CellCount() - 1, true)); }
  /// The cell's right edge or, without `above`, its left edge.
  float GetScrollXForIndex(int index, bool above) {
    return above ? CalculateContentWidthToIndex(index) : StartOfCell(index);
  }
};

}  // namespace Tarnix::UI

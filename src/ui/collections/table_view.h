#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"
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
/// The two directions give what depends on the axis.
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

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 protected:
  TableViewBase() = default;

  // What each direction gives, in this order.
  /// The cells that the scroll offset and the table's own size bring into view.
  virtual Range CalculateCurrentVisibleCellRange() = 0;
  /// Sizes the two fillers to the cells before and after the visible range.
  virtual void UpdateScrollRectDynamicFillerElements() = 0;

 public:
  /// For a vertical table, the height of the rows up to and including `index`, worked out only as
  /// far as that row and kept until a size changes; 0 for an index outside the table. Across a
  /// horizontal table, the content's height as it stands.
  virtual float CalculateContentHeightToIndex(int index) = 0;
  /// The same for the widths of a horizontal table's columns; across a vertical table, the
  /// content's width as it stands.
  virtual float CalculateContentWidthToIndex(int index) = 0;

 protected:
  int CellCount() const { return static_cast<int>(_cellSizes.size()); }
  /// A filler under the content, which the layout group stacks with the cells.
  Ref<LayoutElement> MakeFiller(const char* name);
  /// Entry `index` of the sums of the cells' sizes along `axis`, filled in up to there first; 0 for
  /// an index outside the table.
  float CumulativeSizeToIndex(std::vector<float>& cumulative, int axis, int index);
  /// Where cell `index` ends along `axis`, from the start of the table.
  float EndOfCellAlong(int axis, int index);
  /// The first cell whose far edge along `axis` is not before `distance`, at most the last cell.
  int FindFirstIndexReaching(int axis, float distance);
  /// The leading filler as long as the cells before the visible range, the trailing one as the
  /// cells after it.
  void SetFillerLengths(LayoutElement& leading, LayoutElement& trailing, int axis);
  /// Takes a new offset along `axis`, clamped to [0, `limit`]; the scroll view follows it.
  void ScrollTo(int axis, float offset, float limit);

 private:
  enum class CellRange { FirstCell, LastCell };

  /// The cells of one kind. A list rather than a map: dropping the oldest kind must leave the
  /// next new one last, where a map would give it the freed place at the front.
  struct StoredCells {
    std::string reuseIdentifier;
    std::deque<Ref<SceneObject>> cells;
  };

  SceneObject& Content() const;
  Vector2 Scrollable() const;
  void SetScrollViewOffset(int axis, float offset);
  void ScrollViewValueChanged(Vector2 position);
  /// The content as long as its cells; across them it keeps its size.
  void SizeContentToCells();

  Routine RebuildAtEndOfFrame();
  bool RebuildPending() const;
  void StopPendingRebuild();
  void SetInitialVisibleCells();
  void RefreshVisibleCells();
  void RemoveAllCells();
  void AddCell(int index, CellRange end);
  void HideCell(CellRange end);
  void StoreCellForReuse(SceneObject& cell);

  // The fields, in one order whatever their access.
  Ref<Core::CoroutineHelper> _delayedRecalculateHelper;  // the rebuild waiting for the frame's end

 public:
  CellVisibilityChangeEvent onCellVisibilityChanged;

 private:
  int _maxStoredReuseCellTypes = 2;
  bool _preloadAllCells = false;
  bool _isEmpty = false;

 public:
  // How far it can be pulled past either end; 0 is no limit.
  float MaxVerticalElasticDistance = 0;
  float MaxHorizontalElasticDistance = 0;

 private:
  Ref<ITableViewDataSource> _dataSource;
  bool _requiresReload = false;
  bool _requiresRefresh = false;
  Ref<ScrollView> _scrollRect;
  Subscription _scrolled;  // from the start until the table is destroyed

 protected:
  std::vector<Vector2> _cellSizes;
  std::vector<float> _cumulativeCellHeights;
  std::vector<float> _cumulativeCellWidths;
  int _cleanCumulativeIndex = -1;  // the entries up to here are worked out

 private:
  OrderedMap<int, Ref<SceneObject>> _visibleCells;

 protected:
  Range _visibleCellRange;

 private:
  Ref<RectTransform> _reusableCellContainer;
  std::vector<StoredCells> _reusableCells;  // the oldest kind first

 protected:
  // From the top and from the left, in the content's units.
  float _scrollY = 0;
  float _scrollX = 0;
};

/// A column of rows, whose heights count.
class VerticalTableView final : public TableViewBase {
 public:
  float ScrollY() const { return _scrollY; }
  void SetScrollY(float y) { ScrollTo(kVertical, y, GetScrollYForIndex(CellCount() - 1, true)); }
  /// The cell's top edge or, without `above`, its bottom edge.
  float GetScrollYForIndex(int index, bool above);

  float CalculateContentHeightToIndex(int index) override;
  float CalculateContentWidthToIndex(int index) override { return TableContentWidth(); }

  void OnWake() override;

 protected:
  Range CalculateCurrentVisibleCellRange() override;
  void UpdateScrollRectDynamicFillerElements() override;

 private:
  /// The first row whose bottom edge is not above `y`, at most the last row.
  int FindIndexOfRowAtY(float y);

  Ref<LayoutElement> _topScrollRectDynamicFiller;
  Ref<LayoutElement> _bottomScrollRectDynamicFiller;
};

/// A row of columns, whose widths count.
class HorizontalTableView final : public TableViewBase {
 public:
  float ScrollX() const { return _scrollX; }
  void SetScrollX(float x) { ScrollTo(kHorizontal, x, GetScrollXForIndex(CellCount() - 1, true)); }
  /// The cell's right edge or, without `above`, its left edge.
  float GetScrollXForIndex(int index, bool above);

  float CalculateContentHeightToIndex(int index) override { return TableContentHeight(); }
  float CalculateContentWidthToIndex(int index) override;

  void OnWake() override;

 protected:
  Range CalculateCurrentVisibleCellRange() override;
  void UpdateScrollRectDynamicFillerElements() override;

 private:
  /// The first column whose right edge is not left of `x`, at most the last column.
  int FindIndexOfColumnAtX(float x);

  Ref<LayoutElement> _leftScrollRectDynamicFiller;
  Ref<LayoutElement> _rightScrollRectDynamicFiller;
};

}  // namespace Tarnix::UI

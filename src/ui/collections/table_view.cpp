#include "ui/collections/table_view.h"

#include "base/lists.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout_element.h"
#include "ui/views/element_recycler.h"

namespace Tarnix::UI {

namespace {

using Core::ComponentExtensions::GetOrAddComponent;
using RangeExtensions::Last;

/// The rectangle is sized too, for a layout group that leaves its children's sizes alone.
void SetLength(LayoutElement& element, int axis, float length) {
  axis == kHorizontal ? element.SetPreferredWidth(length) : element.SetPreferredHeight(length);
  element.GetRectTransform().SetSizeAlong(axis, length);
}

void SetCellSize(SceneObject& cell, Vector2 size) {
  const auto element = GetOrAddComponent<LayoutElement>(cell);
  for (const int axis : {kHorizontal, kVertical}) SetLength(*element, axis, size[axis]);
}

}  // namespace

REGISTER_TYPE(VerticalTableView);
REGISTER_TYPE(HorizontalTableView);

void TableViewBase::Describe(Fields<TableViewBase>& fields) {
  fields.Optional("maxStoredReuseCellTypes", &TableViewBase::_maxStoredReuseCellTypes);
  fields.Optional("preloadAllCells", &TableViewBase::_preloadAllCells);
  fields.Optional("maxVerticalElasticDistance", &TableViewBase::MaxVerticalElasticDistance);
  fields.Optional("maxHorizontalElasticDistance", &TableViewBase::MaxHorizontalElasticDistance);
  fields.Optional("onCellVisibilityChanged", &TableViewBase::onCellVisibilityChanged);
}

void TableViewBase::OnWake() {
  _scrollRect = Core::ComponentExtensions::GetRequiredComponent<ScrollView>(*this);
  _reusableCellContainer = ElementRecycler::MakeContainer(&Owner(), "ReusableCells");
}

void TableViewBase::OnStart() {
  _scrolled =
      _scrollRect->onValueChanged.Subscribe(Bind(this, &TableViewBase::ScrollViewValueChanged));
}

Ref<LayoutElement> TableViewBase::MakeFiller(const char* name) {
  const auto filler = SceneObject::Create(name, &Content());
  filler->AddComponent<RectTransform>()->SetSize({0, 0});
  return filler->AddComponent<LayoutElement>();
}

void VerticalTableView::OnWake() {
  TableViewBase::OnWake();
  _topScrollRectDynamicFiller = MakeFiller("TopScrollRectDynamicFiller");
  _bottomScrollRectDynamicFiller = MakeFiller("BottomScrollRectDynamicFiller");
}

void HorizontalTableView::OnWake() {
  TableViewBase::OnWake();
  _leftScrollRectDynamicFiller = MakeFiller("LeftScrollRectDynamicFiller");
  _rightScrollRectDynamicFiller = MakeFiller("RightScrollRectDynamicFiller");
}

void TableViewBase::OnDestroy() {
  _scrolled.Reset();
  StopPendingRebuild();
}

bool TableViewBase::RebuildPending() const {
  return _delayedRecalculateHelper && _delayedRecalculateHelper->IsRunning();
}

void TableViewBase::StopPendingRebuild() {
  if (const auto pending = std::exchange(_delayedRecalculateHelper, nullptr)) pending->Stop();
}

void TableViewBase::OnFrame() {
  // A reload's rebuild waits for the frame's end with the sizes it asked for: asking them again
  // each frame meanwhile would change nothing that it builds.
  if (_requiresReload && _dataSource && !RebuildPending()) ReloadData();
}

void TableViewBase::OnLateFrame() {
  if (_requiresRefresh && !_requiresReload) RefreshVisibleCells();
}

void TableViewBase::SetDataSource(Ref<ITableViewDataSource> dataSource) {
  _dataSource = std::move(dataSource);
  // A rebuild still to come has the sizes of the one before: the new one is asked for its own.
  StopPendingRebuild();
  _requiresReload = true;
}

SceneObject& TableViewBase::Content() const {
  return _scrollRect->Content()->Owner();
}

// Against the viewport, which is what the scroll view moves the content within: the list's frame
// may inset it, and against its own rectangle the offset would fall short of where the content
// stands by that inset, so that rows coming in at the end would show late.
Vector2 TableViewBase::Scrollable() const {
  return _scrollRect->Content()->Size() - _scrollRect->Viewport().Size();
}

float TableViewBase::TableContentWidth() const {
  return _scrollRect->Content()->SizeDelta().x;
}

float TableViewBase::TableContentHeight() const {
  return _scrollRect->Content()->SizeDelta().y;
}

void TableViewBase::ReloadData() {
  _cellSizes.assign(std::max(_dataSource->GetNumberOfCellsForTableView(*this), 0), {});
  _isEmpty = _cellSizes.empty();
  _cumulativeCellHeights.assign(CellCount(), 0);
  _cumulativeCellWidths.assign(CellCount(), 0);
  _cleanCumulativeIndex = -1;
  for (int index = 0; index < CellCount(); ++index) {
    _cellSizes[index] = _dataSource->GetSizeForCellInTableView(*this, index);
  }
  // An emptied table leaves no length to scroll over either.
  SizeContentToCells();

  _requiresReload = !IsEmpty();
  if (IsEmpty()) {
    StopPendingRebuild();
    RemoveAllCells();
    _requiresRefresh = false;
  } else if (!RebuildPending() && Owner().IsActiveInHierarchy()) {
    // Only while shown: a table put away runs no routine, so its reload stays asked for and comes
    // when it is back.
    _delayedRecalculateHelper =
        Core::CoroutineHelper::StartCoroutineWithBehaviour(RebuildAtEndOfFrame(), this);
  }
}

void TableViewBase::SizeContentToCells() {
  const int last = CellCount() - 1;
  _scrollRect->Content()->SetSizeDelta(
      {CalculateContentWidthToIndex(last), CalculateContentHeightToIndex(last)});
}

Routine TableViewBase::RebuildAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  _requiresReload = false;
  RemoveAllCells();
  SetInitialVisibleCells();
}

void TableViewBase::ClearTable() {
  // As for a new source: a rebuild still to come would end the reload that this asks for.
  StopPendingRebuild();
  RemoveAllCells();
  _reusableCells.clear();
  Core::GameObjectExtensions::DestroyAllChildren(_reusableCellContainer->Owner());
  _requiresRefresh = true;
  _requiresReload = true;
}

void TableViewBase::NotifyCellDimensionsChanged(int index) {
  At(_cellSizes, index) = _dataSource->GetSizeForCellInTableView(*this, index);
  _cleanCumulativeIndex = std::min(_cleanCumulativeIndex, index - 1);
  if (const auto cell = GetCellAtIndex(index)) SetCellSize(*cell, _cellSizes[index]);
  // Only the length follows the cells. Across, the content keeps the size that its anchors give
  // it: adding one cell's change there would push a column that fills its viewport past the edge.
  SizeContentToCells();
  _requiresRefresh = true;
}

float TableViewBase::CumulativeSizeToIndex(std::vector<float>& cumulative, int axis, int index) {
  if (!IsIndexOf(cumulative, index)) return 0;
  while (_cleanCumulativeIndex < index) {
    const int next = ++_cleanCumulativeIndex;
    cumulative[next] = (next == 0 ? 0 : cumulative[next - 1]) + _cellSizes[next][axis];
  }
  return cumulative[index];
}

float TableViewBase::EndOfCellAlong(int axis, int index) {
  return axis == kVertical ? CalculateContentHeightToIndex(index)
                           : CalculateContentWidthToIndex(index);
}

int TableViewBase::FindFirstIndexReaching(int axis, float distance) {
  int low = 0;
  int high = std::max(CellCount() - 1, 0);
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (EndOfCellAlong(axis, mid) < distance) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// The trailing filler takes what the cells after the range add up to, not the content's length
// less the rest: a layout pass between a size change and this would have left that length stale.
void TableViewBase::SetFillerLengths(LayoutElement& leading, LayoutElement& trailing, int axis) {
  SetLength(leading, axis, EndOfCellAlong(axis, _visibleCellRange.from - 1));
  SetLength(trailing, axis,
            EndOfCellAlong(axis, CellCount() - 1) - EndOfCellAlong(axis, Last(_visibleCellRange)));
}

void TableViewBase::ScrollTo(int axis, float offset, float limit) {
  offset = Clamp(offset, 0, limit);
  float& scroll = axis == kHorizontal ? _scrollX : _scrollY;
  if (CellCount() == 0 || offset == scroll) return;
  scroll = offset;
  _requiresRefresh = true;
  SetScrollViewOffset(axis, offset);
}

void TableViewBase::SetScrollViewOffset(int axis, float offset) {
  const float range = Scrollable()[axis];
  const float share = range > 0 ? offset / range : 0;
  if (axis == kHorizontal) {
    _scrollRect->SetHorizontalNormalizedPosition(share);
  } else {
    _scrollRect->SetVerticalNormalizedPosition(1 - share);
  }
}

void TableViewBase::ScrollViewValueChanged(Vector2 position) {
  if (!_dataSource) return;
  const Vector2 range = glm::max(Scrollable(), Vector2(0));
  const float y = (1 - position.y) * range.y;
  const float x = position.x * range.x;
  if (y == _scrollY && x == _scrollX) return;
  _scrollY = y;
  _scrollX = x;

  const auto holdWithin = [&](int axis, float& scroll, float slack) {
    if (range[axis] <= 0 || slack <= 0) return;
    const float pulled = std::exchange(scroll, Clamp(scroll, -slack, range[axis] + slack));
    if (scroll != pulled) SetScrollViewOffset(axis, scroll);
  };
  holdWithin(kVertical, _scrollY, MaxVerticalElasticDistance);
  holdWithin(kHorizontal, _scrollX, MaxHorizontalElasticDistance);
  _requiresRefresh = true;
}

float VerticalTableView::CalculateContentHeightToIndex(int index) {
  return CumulativeSizeToIndex(_cumulativeCellHeights, kVertical, index);
}

float HorizontalTableView::CalculateContentWidthToIndex(int index) {
  return CumulativeSizeToIndex(_cumulativeCellWidths, kHorizontal, index);
}

float VerticalTableView::GetScrollYForIndex(int index, bool above) {
  if (!IsIndexOf(_cumulativeCellHeights, index)) return 0;
  const float bottom = CalculateContentHeightToIndex(index);
  return above ? bottom - _cellSizes[index].y : bottom;
}

float HorizontalTableView::GetScrollXForIndex(int index, bool above) {
  if (!IsIndexOf(_cumulativeCellWidths, index)) return 0;
  const float right = CalculateContentWidthToIndex(index);
  return above ? right : right - _cellSizes[index].x;
}

int VerticalTableView::FindIndexOfRowAtY(float y) {
  return FindFirstIndexReaching(kVertical, y);
}

int HorizontalTableView::FindIndexOfColumnAtX(float x) {
  return FindFirstIndexReaching(kHorizontal, x);
}

Range VerticalTableView::CalculateCurrentVisibleCellRange() {
  const int first = FindIndexOfRowAtY(_scrollY);
  const int last = FindIndexOfRowAtY(_scrollY + GetRectTransform().Size().y);
  return {first, last - first + 1};
}

Range HorizontalTableView::CalculateCurrentVisibleCellRange() {
  const int first = FindIndexOfColumnAtX(_scrollX);
  const int last = FindIndexOfColumnAtX(_scrollX + GetRectTransform().Size().x);
  return {first, last - first + 1};
}

void VerticalTableView::UpdateScrollRectDynamicFillerElements() {
  SetFillerLengths(*_topScrollRectDynamicFiller, *_bottomScrollRectDynamicFiller, kVertical);
}

void HorizontalTableView::UpdateScrollRectDynamicFillerElements() {
  SetFillerLengths(*_leftScrollRectDynamicFiller, *_rightScrollRectDynamicFiller, kHorizontal);
}

void TableViewBase::SetInitialVisibleCells() {
  Range range = _preloadAllCells ? Range{0, CellCount()} : CalculateCurrentVisibleCellRange();
  if (Last(range) >= CellCount()) range = {0, CellCount()};
  for (int index = range.from; index <= Last(range); ++index) AddCell(index, CellRange::LastCell);
  _visibleCellRange = range;
  UpdateScrollRectDynamicFillerElements();
}

void TableViewBase::RefreshVisibleCells() {
  if (CellCount() == 0) return;
  _requiresRefresh = false;

  const Range wanted = CalculateCurrentVisibleCellRange();
  if (Last(_visibleCellRange) < wanted.from || Last(wanted) < _visibleCellRange.from) {
    RemoveAllCells();
    return SetInitialVisibleCells();
  }

  while (_visibleCellRange.from < wanted.from) HideCell(CellRange::FirstCell);
  while (Last(_visibleCellRange) > Last(wanted)) HideCell(CellRange::LastCell);
  for (int index = wanted.from; index < _visibleCellRange.from; ++index) {
    AddCell(index, CellRange::FirstCell);
  }
  for (int index = Last(_visibleCellRange) + 1; index <= Last(wanted); ++index) {
    AddCell(index, CellRange::LastCell);
  }
  _visibleCellRange = wanted;
  UpdateScrollRectDynamicFillerElements();
}

void TableViewBase::RemoveAllCells() {
  while (_visibleCellRange.count > 0) HideCell(CellRange::FirstCell);
  _visibleCellRange = {};
}

void TableViewBase::AddCell(int index, CellRange end) {
  if (index < 0 || index >= CellCount()) return;
  // A row that fails as it is made leaves its place empty, as one without a rectangle does: thrown
  // on, it would leave the rows made before it in the list, shown but never taken away.
  Ref<SceneObject> cell;
  try {
    cell = _dataSource->GetCellForIndexInTableView(*this, index);
  } catch (const std::exception& error) {
    Log::Exception(error, Format("the cell {0} of {1}", index, Name()));
    return;
  }
  // Without a rectangle it can't be laid out. Moved in, it would fail there and stand in the list
  // untracked, with the range not moved on; so its place stays empty, and the rows around it show.
  if (!cell || !cell->GetRectTransform()) {
    Log::Error("The cell {0} of {1} has no rectangle.", index, Name());
    if (cell) Destroy(*cell);
    return;
  }
  cell->SetParent(&Content(), Keep::Local);
  SetCellSize(*cell, _cellSizes[index]);
  _visibleCells[index] = cell;

  if (end == CellRange::LastCell) {
    cell->SetSiblingIndex(Content().ChildCount() - 2);
  } else {
    // It follows the nearest row shown before it: one left out leaves a gap with no cell to follow.
    Ref<SceneObject> previous;
    int previousIndex = -1;
    for (const auto& [shown, other] : _visibleCells) {
      if (shown < index && shown > previousIndex) {
        previousIndex = shown;
        previous = other;
      }
    }
    cell->SetSiblingIndex(previous ? previous->SiblingIndex() + 1 : 1);
  }
  onCellVisibilityChanged.Invoke(index, true);
}

void TableViewBase::HideCell(CellRange end) {
  const int index = end == CellRange::FirstCell ? _visibleCellRange.from : Last(_visibleCellRange);
  const Ref<SceneObject> cell = GetCellAtIndex(index);
  if (cell) StoreCellForReuse(*cell);
  _visibleCells.Remove(index);
  --_visibleCellRange.count;
  if (end == CellRange::FirstCell) ++_visibleCellRange.from;
  if (cell) onCellVisibilityChanged.Invoke(index, false);
}

void TableViewBase::StoreCellForReuse(SceneObject& cell) {
  cell.SetParent(&_reusableCellContainer->Owner(), Keep::Local);
  if (cell.Name().empty()) return Destroy(cell);

  auto kind = std::ranges::find(_reusableCells, cell.Name(), &StoredCells::reuseIdentifier);
  if (kind == _reusableCells.end()) {
    if (!_reusableCells.empty() && Count(_reusableCells) >= _maxStoredReuseCellTypes) {
      for (const Ref<SceneObject>& old : _reusableCells.front().cells) Destroy(old);
      _reusableCells.erase(_reusableCells.begin());
    }
    kind = _reusableCells.insert(_reusableCells.end(), {cell.Name()});
  }
  kind->cells.push_back(&cell);
}

Ref<SceneObject> TableViewBase::GetReusableCell(const std::string& reuseIdentifier) {
  const auto kind =
      std::ranges::find(_reusableCells, reuseIdentifier, &StoredCells::reuseIdentifier);
  if (kind == _reusableCells.end() || kind->cells.empty()) return nullptr;
  Ref<SceneObject> cell = kind->cells.front();
  kind->cells.pop_front();
  return cell;
}

}  // namespace Tarnix::UI

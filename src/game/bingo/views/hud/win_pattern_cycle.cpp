/*
 * Shows a panel of small card grids, each stepping through one group of winning patterns on its
 * own timer. Present shows the panel again or loads it; once it is there, OnViewReady ties view
 * and controller together and shows it. The view's show event then calls PresentGridCells, which
 * switches grids on or off and refreshes the collection of grid controllers. Those ask the panel's
 * controller for a bit mask of tiles and draw it. When the panel has gone, OnViewDismiss drops the
 * view and the grid controllers, so the next Present starts afresh.
 */
#include "game/bingo/views/hud/win_pattern_cycle.h"

#include <algorithm>

#include "core/math/bit_manipulation_utils.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

void WinPatternCycleTileView::Describe(Fields<WinPatternCycleTileView>& fields) {
  fields.Required("image", &WinPatternCycleTileView::_image);
}
REGISTER_TYPE(WinPatternCycleTileView);

void WinPatternCycleTileView::SetLit(bool lit) {
  if (_image->IsEnabled() != lit) _image->SetEnabled(lit);
}

void WinPatternCycleGridView::Describe(Fields<WinPatternCycleGridView>& fields) {
  fields.Required("tileViews", &WinPatternCycleGridView::_tileViews);
}
REGISTER_TYPE(WinPatternCycleGridView);

void WinPatternCycleGridView::Configure(const IWinPatternCycleGridViewData& data) {
  const int mask = data.WinPatternMask();
  for (int i = 0; i < static_cast<int>(_tileViews.size()); ++i) {
    // Bit i belongs to the tile at place i, so the order of tileViews in the template must follow
    // the tile numbers: a mask of 17 lights tiles 0 and 4.
    _tileViews[i]->SetLit(Core::BitManipulationUtils::GetBitValue(mask, i));
  }
}

void WinPatternCycleView::Describe(Fields<WinPatternCycleView>& fields) {
  fields.Required("gridViews", &WinPatternCycleView::_gridViews);
  fields.Optional("maxCollectionCount", &WinPatternCycleView::_maxCollectionCount);
  fields.Optional("animator", &WinPatternCycleView::_animator);
  fields.Optional("viewShowHideHelper", &WinPatternCycleView::_viewShowHideHelper);
  fields.Method("OnClosePressed", &WinPatternCycleView::OnClosePressed);
}
REGISTER_TYPE(WinPatternCycleView);

void WinPatternCycleView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void WinPatternCycleView::OnViewShowBegin(SceneObject&) {
  // There is no data before a controller takes the panel, nor after it lets it go.
  if (!_data) return;
  if (_animator) _animator->SetBool("IsAnimated", _data->IsAnimatedPopup());
  _data->PresentGridCells(_maxCollectionCount);
}

void WinPatternCycleView::OnClosePressed() {
  if (_data) _data->ClosePressed();
}

void WinPatternCycleGridViewController::Present() {
  Refresh();
  _cycleHelper = Core::CoroutineHelper::DoAfterDelay(
      kDelayBetweenCycle, BindWeak(this, &WinPatternCycleGridViewController::Step));
}

void WinPatternCycleGridViewController::Step(bool stopped) {
  // A stopped wait still ends when its time comes: shown again meanwhile, the grid has its own.
  if (stopped || !_cycleHelper) return;
  Refresh();
  // Moves on after drawing, so the index names the pattern that comes next. With three patterns it
  // runs 0, 1, 2, 0; with none it stays at 0, where the mask is empty.
  if (++_currentWinPatternIndex >= _configDelegate.maxWinPatternIdCount)
    _currentWinPatternIndex = 0;
  _cycleHelper = Core::CoroutineHelper::DoAfterDelay(
      kDelayBetweenCycle, BindWeak(this, &WinPatternCycleGridViewController::Step));
}

void WinPatternCycleGridViewController::Refresh() {
  const auto source = _configDelegate.dataSource.Lock();
  if (!_view || !source) return;
  // Stored first, because Configure reads the mask back through WinPatternMask().
  _winPatternMask = source->WinPatternMask(_gridIndex, _currentWinPatternIndex);
  _view->Configure(*this);
}

void WinPatternCycleGridViewController::Dismiss() {
  // The field is emptied before the stop, so a Step that still arrives finds no helper and starts
  // no further wait.
  if (const auto helper = std::exchange(_cycleHelper, nullptr)) helper->Stop();
}

WinPatternCycleViewController::WinPatternCycleViewController(
    Ref<IWinPatternCycleViewControllerDataSource> dataSource)
    : _gridViewControllerCollection(
          New<UI::ViewControllerCollection<WinPatternCycleGridViewController>>(this)),
      _dataSource(std::move(dataSource)),
      _listenerOnClose(Closure([] {})) {}

void WinPatternCycleViewController::Configure(const WinPatternCycleViewControllerConfig& config) {
  // Given an empty closure at the least, as ClosePressed calls it unchecked. It lasts one showing:
  // OnViewDismiss clears it, so a caller sets it again before the next Present, while IsAnimated
  // stays.
  _listenerOnClose = config.OnCloseAction ? config.OnCloseAction : Closure([] {});
  _isAnimatedPopup = config.IsAnimated;
}

void WinPatternCycleViewController::Present() {
  const auto source = _dataSource.Lock();
  if (!source) return;
  // Coming back to the card picker from an option dialog presents the panel again: the one on
  // screen, or on its way out, shows again, and no second one is left over the round's own panel.
  if (_reusableView) return _reusableView->Show();
  // A second Present during the load waits for the same panel, rather than asking for two.
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) return;
  Ref<UI::ViewManager> manager =
      UI::ViewManagerRegistry::NamedViewManager(source->WinPatternContainerName());
  if (!manager) manager = UI::ViewManagerRegistry::MainViewManager();
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      manager, source->ViewPrefabName(),
      BindWeak(this, &WinPatternCycleViewController::OnViewReady));
}

void WinPatternCycleViewController::OnViewReady(UI::ReusableView& view) {
  _view = view.Owner().GetComponent<WinPatternCycleView>();
  if (!_view) {
    // Bare, it would stand empty over the round and then wait in its pool for the next one.
    view.HideAsBare("The win patterns' panel", view.Owner().Name());
    return;
  }
  _reusableView = &view;
  // Data and subscription come before Show: on the show event the view calls PresentGridCells
  // through _data, and does nothing without it.
  _view->SetData(this);
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
}

void WinPatternCycleViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  // Only starts the hiding; _reusableView stays set until OnViewDismiss, so a Present in between
  // shows the same panel again.
  if (_reusableView) _reusableView->Hide();
}

void WinPatternCycleViewController::OnViewDismiss(SceneObject&) {
  _gridViewControllerCollection->Clear();
  _viewLoadRequest = nullptr;
  _reusableView = nullptr;
  _viewEvents.Reset();
  // View and controller hold each other by Ref, so this cuts the ring and leaves no old data on a
  // panel that is reused.
  if (_view) _view->SetData(nullptr);
  _view = nullptr;
  _listenerOnClose = Closure([] {});
}

void WinPatternCycleViewController::PresentGridCells(int maxCollectionCount) {
  // Set before PoolCount, which caps the number of groups with it. Three groups and a cap of 4
  // leave grids 0 to 2 active and switch grid 3 off.
  _maxCollectionCount = maxCollectionCount;
  const int count = PoolCount();
  if (_view) {
    const auto& grids = _view->GridViews();
    for (int i = 0; i < maxCollectionCount && i < static_cast<int>(grids.size()); ++i) {
      if (!grids[i]) continue;
      SceneObject& grid = grids[i]->Owner();
      if (grid.IsActiveSelf() != (i < count)) grid.SetActive(i < count);
    }
  }
  _gridViewControllerCollection->Refresh();
}

int WinPatternCycleViewController::PoolCount() {
  const auto source = _dataSource.Lock();
  if (_maxCollectionCount < 1 || !source) return 0;
  return std::min(source->WinPatternGroupCount(), _maxCollectionCount);
}

Ref<WinPatternCycleGridViewController> WinPatternCycleViewController::MakeViewController(
    int index) {
  Ref<WinPatternCycleGridView> grid;
  // A view with fewer grids than groups leaves this null, and the controller then draws nothing.
  if (_view && index < static_cast<int>(_view->GridViews().size()))
    grid = _view->GridViews()[index];
  const auto controller = New<WinPatternCycleGridViewController>(grid, index);
  ConfigureViewController(*controller, index);
  return controller;
}

void WinPatternCycleViewController::ConfigureViewController(
    WinPatternCycleGridViewController& controller, int index) {
  const auto source = _dataSource.Lock();
  const int count = source ? static_cast<int>(source->WinPatternForGroup(index).size()) : 0;
  controller.SetConfigDelegate({.dataSource = this, .maxWinPatternIdCount = count});
}

int WinPatternCycleViewController::WinPatternMask(int gridIndex, int patternIndex) const {
  // A group without patterns lights nothing, rather than reading past its end.
  const auto source = _dataSource.Lock();
  if (!source) return 0;
  const std::vector<int> group = source->WinPatternForGroup(gridIndex);
  if (patternIndex < 0 || patternIndex >= static_cast<int>(group.size())) return 0;
  int mask = 0;
  // Tiles 0, 4 and 8 give 1 + 16 + 256 = 273.
  for (const int tile : source->TileIndicesForWinPatternId(group[patternIndex])) {
    mask = Core::BitManipulationUtils::SetBit(mask, tile);
  }
  return mask;
}

}  // namespace Tarnix::Game::Bingo

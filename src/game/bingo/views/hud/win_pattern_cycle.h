#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/views/hud/win_pattern_cycle_view_controller.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// Small card grids, one per group of a room's winning patterns, each stepping through the
// patterns of its group.
namespace Tarnix::Game::Bingo {

class WinPatternCycleGridViewController;

struct WinPatternCycleViewControllerConfig {
  Delegate<void()> OnCloseAction;
  bool IsAnimated = false;
};

class IWinPatternCycleViewData : public virtual Object {
 public:
  virtual void PresentGridCells(int maxCollectionCount) = 0;
  virtual void ClosePressed() = 0;
  virtual bool IsAnimatedPopup() const = 0;
};

class IWinPatternCycleGridDataSource : public virtual Object {
 public:
  /// `patternIndex` is the place of the pattern in its group.
  virtual int WinPatternMask(int gridIndex, int patternIndex) const = 0;
};

/// One tile of a small grid: lit while it belongs to the shown pattern.
class WinPatternCycleTileView final : public Behaviour {
 public:
  static void Describe(Fields<WinPatternCycleTileView>& fields);
  void SetLit(bool lit);

 private:
  Ref<Image> _image;
};

/// What a grid shows: the mask of its current pattern.
class IWinPatternCycleGridViewData : public virtual Object {
 public:
  virtual int WinPatternMask() const = 0;
};

class WinPatternCycleGridView final : public Behaviour {
 public:
  static void Describe(Fields<WinPatternCycleGridView>& fields);
  /// Lights the tiles of the data's mask.
  void Configure(const IWinPatternCycleGridViewData& data);

 private:
  std::vector<Ref<WinPatternCycleTileView>> _tileViews;
};

class WinPatternCycleView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<WinPatternCycleView>& fields);

  void SetData(Ref<IWinPatternCycleViewData> data) { _data = std::move(data); }
  const std::vector<Ref<WinPatternCycleGridView>>& GridViews() const { return _gridViews; }
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnWake() override;
  void OnClosePressed();

  std::vector<Ref<WinPatternCycleGridView>> _gridViews;
  int _maxCollectionCount = 4;
  Ref<Animator> _animator;
  /// Its own, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<IWinPatternCycleViewData> _data;
  Subscription _viewEvents;
};

struct WinPatternConfig {
  /// The panel, which owns the grid.
  Weak<IWinPatternCycleGridDataSource> dataSource;
  int maxWinPatternIdCount = 0;
};

/// Steps one grid through the patterns of its group.
class WinPatternCycleGridViewController final : public UI::IViewControllerCollectionElement,
                                                public IWinPatternCycleGridViewData {
 public:
  static constexpr float kDelayBetweenCycle = 0.8f;

  WinPatternCycleGridViewController(Ref<WinPatternCycleGridView> view, int gridIndex)
      : _view(std::move(view)), _gridIndex(gridIndex) {}

  void SetConfigDelegate(WinPatternConfig config) { _configDelegate = std::move(config); }
  const WinPatternConfig& ConfigDelegate() const { return _configDelegate; }
  int CurrentWinPatternIndex() const { return _currentWinPatternIndex; }
  int WinPatternMask() const override { return _winPatternMask; }

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

 private:
  void Step(bool stopped);

  Ref<WinPatternCycleGridView> _view;
  int _currentWinPatternIndex = 0;
  int _gridIndex;
  Ref<Core::ICoroutineHelper> _cycleHelper;
  WinPatternConfig _configDelegate;
  int _winPatternMask = 0;
};

/// The panel of grids, in the HUD or in a dialog.
class WinPatternCycleViewController final
    : public IHUDSubviewPresenter,
      public UI::IConfigurable<WinPatternCycleViewControllerConfig>,
      public UI::IViewDismissSubscriber,
      public UI::IViewControllerCollectionDelegate<WinPatternCycleGridViewController>,
      public IWinPatternCycleGridDataSource,
      public IWinPatternCycleViewData {
 public:
  explicit WinPatternCycleViewController(Ref<IWinPatternCycleViewControllerDataSource> dataSource);

  void Configure(const WinPatternCycleViewControllerConfig& config) override;
  void Present() override;
  void Dismiss() override;
  void OnViewDismiss(SceneObject& view) override;

  void PresentGridCells(int maxCollectionCount) override;
  void ClosePressed() override { _listenerOnClose(); }
  bool IsAnimatedPopup() const override { return _isAnimatedPopup; }
  int WinPatternMask(int gridIndex, int patternIndex) const override;

  int PoolCount() override;
  Ref<WinPatternCycleGridViewController> MakeViewController(int index) override;
  void ConfigureViewController(WinPatternCycleGridViewController& controller, int index) override;

 private:
  void OnViewReady(UI::ReusableView& view);

  Ref<UI::ReusableView> _reusableView;
  Ref<WinPatternCycleView> _view;
  Ref<UI::ViewControllerCollection<WinPatternCycleGridViewController>>
      _gridViewControllerCollection;
  int _maxCollectionCount = 0;
  // The room that owns the panel, through its HUD.
  Weak<IWinPatternCycleViewControllerDataSource> _dataSource;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Delegate<void()> _listenerOnClose;
  bool _isAnimatedPopup = false;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo

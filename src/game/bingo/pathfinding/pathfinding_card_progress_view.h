#pragma once

#include <memory>
#include <optional>
#include <string>

#include "assets/forward.h"
#include "base/subscription.h"
#include "engine/scene/component.h"
#include "game/bingo/views/cards/i_card_progress_panel.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class SpriteRenderer;
}
namespace Tarnix::Core {
class ICoroutineHelper;
class IPrefabLoadRequest;
}  // namespace Tarnix::Core
namespace Tarnix::UI {
class ReusableView;
class ViewLoadRequest;
class ViewManager;
}  // namespace Tarnix::UI

namespace Tarnix::Game::Bingo {
class IBingoButtonDataSource;
class IBingoCardController;
class IBingoTileData;
}  // namespace Tarnix::Game::Bingo

namespace Tarnix::Game::Pathfinding {

using Bingo::IBingoButtonDataSource;
using Bingo::IBingoCardController;
using Bingo::IBingoTileData;
class IPathfindingCharacterController;

class IPathfindingCardProgressViewDataSource : public virtual Object {
 public:
  virtual float ProgressBarRatio() const = 0;
  virtual bool IsAutoOn() const = 0;
  virtual std::string BackgroundSpriteName() const = 0;
};

class IPathfindingCardProgressViewDelegate : public virtual Object {
 public:
  virtual void PresentProgressionItems(const Ref<SceneObject>& itemsContainer) = 0;
};

struct PathfindingCardProgressViewConfig {
  Ref<IPathfindingCardProgressViewDataSource> dataSource;
  Ref<IPathfindingCardProgressViewDelegate> viewDelegate;
};

/// The tray under a pathfinding card: its background, the auto-daub marker and the row of items.
class PathfindingCardProgressView final
    : public Behaviour,
      public UI::IViewShowBeginSubscriber,
      public UI::IConfigurable<PathfindingCardProgressViewConfig> {
 public:
  static constexpr const char* kPrefabName = "pathfinding_card_progress_view";
  static void Describe(Fields<PathfindingCardProgressView>& fields);

  void Configure(const PathfindingCardProgressViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  /// As the tray is let go: it waits under its card to be used again, and must not keep the panel
  /// (and with it the card) it showed.
  void Forget();
  const Ref<SceneObject>& AutoDaubState() const { return _autoDaubState; }
  const Ref<SceneObject>& ProgressionItemsContainer() const { return _progressionItemsContainer; }

 private:
  void OnWake() override;
  void OnDestroy() override;

  Ref<SpriteRenderer> _backgroundSpriteRenderer;
  Ref<SceneObject> _autoDaubState;
  Ref<SceneObject> _progressionItemsContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<IPathfindingCardProgressViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _backgroundLoad;
  Subscription _viewEvents;
};

class IPathfindingCardProgressItemViewDataSource : public virtual Object {
 public:
  virtual bool IsProgressComplete() const = 0;
};

class IPathfindingCardProgressItemViewDelegate : public virtual Object {};

struct PathfindingCardProgressItemViewConfig {
  Ref<IPathfindingCardProgressItemViewDataSource> dataSource;
  Ref<IPathfindingCardProgressItemViewDelegate> viewDelegate;
};

/// One item of the tray: still to do, or done.
class PathfindingCardProgressItemView final
    : public Behaviour,
      public UI::IConfigurable<PathfindingCardProgressItemViewConfig> {
 public:
  static void Describe(Fields<PathfindingCardProgressItemView>& fields);
  void Configure(const PathfindingCardProgressItemViewConfig& config) override;

 private:
  Ref<SceneObject> _startState;
  Ref<SceneObject> _endState;
};

/// Drives one item of the tray, loaded by its template's name under the tray's row.
class PathfindingCardProgressItemViewController final
    : public UI::IViewControllerCollectionElement,
      public IPathfindingCardProgressItemViewDataSource,
      public IPathfindingCardProgressItemViewDelegate {
 public:
  static constexpr int kPoolLimit = 4;
  /// Items of every tray share the default pool, with no prefix, a few at most.
  static const Core::PrefabObjectPoolingConfig kPrefabPoolConfig;
  static constexpr float kItemSpacing = 0.78f;

  bool IsProgressComplete() const override { return _isProgressComplete; }
  void SetProgressComplete(bool complete) { _isProgressComplete = complete; }
  const std::string& PrefabName() const { return _prefabName; }
  void SetPrefabName(std::string name) { _prefabName = std::move(name); }
  const Ref<SceneObject>& ParentObject() const { return _parentObject; }
  void SetParentObject(Ref<SceneObject> parent) { _parentObject = std::move(parent); }
  const Ref<PathfindingCardProgressItemView>& View() const { return _view; }
  void SetIndex(int index) { _index = index; }

  void Present() override { ShowView(); }
  void Refresh() override;
  void Dismiss() override;
  void ShowView();

 private:
  void OnPrefabLoaded(const Ref<SceneObject>& object);

  int _index = 0;
  bool _isProgressComplete = false;
  std::string _prefabName;
  // The template that the shown lamp, or the one on its way, came from: a tray handed another
  // card names its lamps afresh, and a lamp goes back to the pool of the template it came from.
  std::optional<std::string> _shownPrefabName;
  Ref<SceneObject> _parentObject;
  Ref<PathfindingCardProgressItemView> _view;
  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
};

/// The tray of one pathfinding card: an item per unit of the card's maximum progress, filled as
/// its characters arrive. It lives on the card's own view manager.
class PathfindingCardProgressViewController final
    : public Bingo::ICardProgressPanel,
      public UI::IViewDismissSubscriber,
      public UI::IViewControllerCollectionDelegate<PathfindingCardProgressItemViewController>,
      public IPathfindingCardProgressViewDataSource,
      public IPathfindingCardProgressViewDelegate {
 public:
  explicit PathfindingCardProgressViewController(Ref<UI::ViewManager> anchorViewManager);
  ~PathfindingCardProgressViewController() override;

  void Configure(const Ref<IBingoCardController>& card) override;
  static void Present(const Ref<PathfindingCardProgressViewController>& controller);
  void ShowView() override;
  void DismissProgress() override;

  float ProgressBarRatio() const override;
  bool IsAutoOn() const override;
  std::string BackgroundSpriteName() const override { return _backgroundSpriteName; }
  void PresentProgressionItems(const Ref<SceneObject>& itemsContainer) override;

  int PoolCount() override;
  Ref<PathfindingCardProgressItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(PathfindingCardProgressItemViewController& controller,
                               int index) override;
  void OnViewDismiss(SceneObject& view) override;

  const Ref<PathfindingCardProgressView>& View() const { return _view; }
  const UI::ViewControllerCollection<PathfindingCardProgressItemViewController>& Items() const {
    return *_progressItemControllerCollection;
  }
  /// How often the tray has been drawn again; it shows that one event draws it once.
  int RefreshCount() const { return _refreshCount; }

 private:
  void OnViewReady(UI::ReusableView& view);
  void RefreshView();
  void AddListeners();
  void RemoveListeners();
  void HandleTileCorrectlyDaubed(const Ref<IBingoCardController>& card,
                                 const Ref<IBingoTileData>& tile);
  void HandleCharacterArrived(const Ref<IPathfindingCharacterController>& character);

  Ref<PathfindingCardProgressView> _view;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<UI::ReusableView> _reusableView;
  Ref<SceneObject> _progressionItemsContainer;
  Ref<IBingoCardController> _cardController;
  Ref<IBingoButtonDataSource> _dataSource;
  std::string _backgroundSpriteName;
  Ref<UI::ViewManager> _anchorViewManager;
  std::unique_ptr<UI::ViewControllerCollection<PathfindingCardProgressItemViewController>>
      _progressItemControllerCollection;
  Subscriptions _listeners;
  int _refreshCount = 0;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Pathfinding

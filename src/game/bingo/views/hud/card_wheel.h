#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Core {
class SwipeData;
class SwipeHandler;
template <class T>
class Criteria;
}  // namespace Tarnix::Core

// The tabs at the edge of the cards when a round has more cards than fit on a page: one per card,
// lit for those on the page. A tap on a tab shows its card's page, a finger drawn along the tabs
// shows the page of each tab it passes, and a swipe on the pager turns the page.
namespace Tarnix::Game {
class ScaleMeshToFitUI;
}  // namespace Tarnix::Game

namespace Tarnix::Game::Bingo {

class IBingoCardController;
class IBingoTileData;
class ICardCollectionData;
class ICardCollectionPagingModel;
class WheelTabViewController;

class ExclusiveAfterViewAction;
class SwipeRectExclusiveAfterTouchInvalidator;

class IWheelViewDelegate : public virtual Object {
 public:
  virtual void PresentSwipeInvalidator(
      const Ref<SwipeRectExclusiveAfterTouchInvalidator>& invalidator) = 0;
  virtual void PresentCollectionViewController(const Ref<SceneObject>& container,
                                               const std::string& tabPrefabName) = 0;
  /// A finger moving along the tabs.
  virtual void HandleSwipeUpdate(const Ref<Core::SwipeData>& data) = 0;
  /// A swipe over the page-step area that has ended.
  virtual void HandleSwipeEndCycle(const Ref<Core::SwipeData>& data) = 0;
  /// A tap on an arrow of the page-step area: a page back (-1) or on (1).
  virtual void HandlePageStep(int pages) = 0;
};

class IWheelTabDelegate : public virtual Object {
 public:
  virtual void HandleTabTapped(int cardIndex) = 0;
};

class IWheelTabViewDataSource : public virtual Object {
 public:
  virtual std::string CardNumberLabel() const = 0;
  virtual bool IsTabSelected() const = 0;
  virtual bool IsCardBingoed() const = 0;
  virtual bool IsAutoDaubOn() const = 0;
  virtual bool IsHinted() const = 0;
};

class IWheelTabViewDelegate : public virtual Object {
 public:
  virtual void OnTabTapped() = 0;
};

struct WheelTabConfig {
  Ref<IWheelTabViewDataSource> wheelTabDataSource;
  Ref<IWheelTabViewDelegate> wheelTabDelegate;
};

class WheelView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<WheelView>& fields);
  void SetDelegate(Ref<IWheelViewDelegate> wheelDelegate) { _delegate = std::move(wheelDelegate); }
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void HandleSwipeUpdate(Ref<Core::SwipeData> data);
  void HandleSwipeEndCycle(Ref<Core::SwipeData> data);
  void TurnPageBack();
  void TurnPageOn();

  Ref<SceneObject> _pageCollectionContainer;
  /// Scrubs along the tabs.
  Ref<Core::SwipeHandler> _swipeHandler;
  /// Steps a page at a time.
  Ref<Core::SwipeHandler> _cycleSwipeHandler;
  /// A wheel drawn as a mesh: turned to its resting angle and fitted to the rail at every show.
  Ref<ScaleMeshToFitUI> _scaler;
  std::string _tabPrefabName = "wheel_tab";
  Vector3 _wheelStartRotation{0};
  Ref<SwipeRectExclusiveAfterTouchInvalidator> _invalidator;
  Ref<IWheelViewDelegate> _delegate;
  Subscription _viewEvents;
  Subscriptions _swipes;
  /// Two fingers on an arrow in one frame turn one page, not a page and back again.
  Time::OncePerFrame _pageSteps;
};

class WheelTabView final : public Behaviour, public Core::IPooledPart {
 public:
  static constexpr char kPrefabDaubXP[] = "valid_daub_xp_ui";
  static constexpr char kPrefabHintEffect[] = "bingohintwheeltab_ui";
  static void Describe(Fields<WheelTabView>& fields);

  /// Loads the hint's glow into its slot, once.
  void OnWake() override;
  void Configure(const WheelTabConfig& config);
  /// As the tab goes back to its pool, which outlives the round and its controllers.
  void Forget() override { _config = {}; }
  void PlayEffect(const std::string& prefabName);

 private:
  void OnTapped();

  Ref<UI::FontController> _cardNumberLabel;
  Ref<SceneObject> _selectedOverlay;
  std::vector<Ref<SceneObject>> _autoDaubObjects;
  Ref<SceneObject> _bingoedNotSelectedOverlay;
  Ref<SceneObject> _bingoedSelectedOverlay;
  Ref<SceneObject> _particleSpawnPoint;
  Ref<SceneObject> _hintSpawnPoint;
  WheelTabConfig _config;
};

class WheelTabViewController final : public UI::IViewControllerCollectionElement,
                                     public IWheelTabViewDataSource,
                                     public IWheelTabViewDelegate,
                                     public Events::IEventListener<BingoCalledEvent>,
                                     public Events::IEventListener<PlayerBingoCalledEvent> {
 public:
  static constexpr int kMaxPoolCount = 12;

  /// Whether a card counts as won for its tab: at first, when it is bingoed. A game type with
  /// another idea of a won card joins its own test with `Or` for its rounds, and calls
  /// `ResetCriteria` when they end.
  static const Ref<Core::Criteria<IBingoCardController>>& ShouldShowBingoTabCriteria();
  static void ResetCriteria();

  WheelTabViewController(Ref<SceneObject> parentObject, std::string prefabName,
                         Weak<IWheelTabDelegate> wheelTabDelegate)
      : _parentObject(std::move(parentObject)),
        _wheelTabDelegate(std::move(wheelTabDelegate)),
        _prefabName(std::move(prefabName)) {}

  /// Follows the card of that index, and listens to it while its view is out.
  void SetCard(Ref<IBingoCardController> card);
  /// Whether its card is on the page shown.
  bool IsCardIndexInActivePage() const { return _isCardIndexInActivePage; }
  void SetIsCardIndexInActivePage(bool isInActivePage) {
    _isCardIndexInActivePage = isInActivePage;
  }
  /// Empty until the tab's template has loaded.
  const Ref<WheelTabView>& View() const { return _view; }

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string CardNumberLabel() const override;
  bool IsTabSelected() const override { return IsCardIndexInActivePage(); }
  bool IsCardBingoed() const override;
  bool IsAutoDaubOn() const override;
  bool IsHinted() const override { return _showingHints; }
  void OnTabTapped() override;
  void AttachToEvents() override;
  void OnEventReceived(const BingoCalledEvent& event) override;
  void OnEventReceived(const PlayerBingoCalledEvent& event) override;

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);
  void AttachCard();
  void DetachCard();
  void HandleTileCorrectlyDaubed(const Ref<IBingoCardController>&, const Ref<IBingoTileData>&);
  void HandleCardBingoed(int cardIndex);
  void HandleBingoCalled(float percentage);

  /// Holds exactly the card-is-bingoed criterion from the class's first use.
  struct TabCriteria;
  static inline Static<TabCriteria> _shouldShowBingoTabCriteria;

  Ref<SceneObject> _parentObject;
  Ref<WheelTabView> _view;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Weak<IWheelTabDelegate> _wheelTabDelegate;
  std::string _prefabName;
  bool _showingHints = false;
  Ref<IBingoCardController> _cardController;
  bool _isCardIndexInActivePage = false;
  Subscriptions _cardEvents;
  Subscription _listening;  // while its view is out
};

class WheelViewController final
    : public IHUDSubviewPresenter,
      public UI::IViewDismissSubscriber,
      public IWheelViewDelegate,
      public IWheelTabDelegate,
      public UI::IViewControllerCollectionDelegate<WheelTabViewController> {
 public:
  static constexpr char kViewManagerName[] = "LeftWheelCanvasGroup";
  static constexpr char kWheelSwipingSoundName[] = "scrub_wheel";
  static constexpr char kCardSwipingSoundName[] = "swipe_card";

  WheelViewController(Ref<ICardCollectionData> cardCollectionData,
                      Ref<ICardCollectionPagingModel> pagingModel);

  void Present() override;
  void Dismiss() override;
  void OnViewDismiss(SceneObject& view) override;

  void PresentSwipeInvalidator(
      const Ref<SwipeRectExclusiveAfterTouchInvalidator>& invalidator) override;
  void PresentCollectionViewController(const Ref<SceneObject>& container,
                                       const std::string& tabPrefabName) override;
  void HandleSwipeUpdate(const Ref<Core::SwipeData>& data) override;
  void HandleSwipeEndCycle(const Ref<Core::SwipeData>& data) override;
  void HandlePageStep(int pages) override;
  void HandleTabTapped(int cardIndex) override;

  int PoolCount() override;
  Ref<WheelTabViewController> MakeViewController(int index) override;
  void ConfigureViewController(WheelTabViewController& controller, int index) override;

 private:
  void OnViewReady(UI::ReusableView& view);
  void HandleActivePageIdChanged();

  Ref<ICardCollectionData> _cardCollectionData;
  Ref<ICardCollectionPagingModel> _pagingModel;
  Ref<UI::ViewControllerCollection<WheelTabViewController>> _wheelTabViewControllerCollection;
  Ref<UI::ReusableView> _view;
  // The view on its way: a dismissal before it comes lets it go unshown.
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<WheelView> _wheelView;
  Ref<SceneObject> _wheelTabContainer;
  std::string _tabPrefabName;
  Ref<ExclusiveAfterViewAction> _swipeAction;
  Subscription _activePageChanged;
  Subscription _touchBegins;
  Vector2 _touchBeganAt{0};  // where the finger went down, on screen
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo

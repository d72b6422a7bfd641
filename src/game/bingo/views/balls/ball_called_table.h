/*
 * Splits the table of called numbers into components that sit on the view and controllers that
 * live outside it. The components hold references and pass events on through
 * IBallCalledTableViewDelegate. BallCalledTableViewController implements that interface, looks
 * after the view's loading and dismissal, and makes a BallCalledCollectionViewController when the
 * table is shown. That one keeps the list of called numbers and supplies the collection with its
 * cells. The order is Configure, Present, then Dismiss, with OnViewDismiss doing the release.
 */
#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "game/bingo/balls/ball.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The table of all 75 numbers on the right of the HUD, each marked once it has been called.
namespace Tarnix::Game::Bingo {

class BallCalledCollectionView;
class IBallCallerViewDataSource;
class IBallCallerViewDelegate;

// Leads from the table's component back to its controller, so the component needs to know only
// these calls.
class IBallCalledTableViewDelegate : public virtual Object {
 public:
  virtual void PresentCollectionViewController(const Ref<BallCalledCollectionView>& view) = 0;
  virtual void OnCloseButtonPressed() = 0;
};

struct BallCalledTableViewConfig {
  // May be null: the controller configures the table with an empty config at dismissal to take
  // itself out, and the table tests for that before each call.
  Ref<IBallCalledTableViewDelegate> ballCalledTableViewDelegate;
};

class BallCalledCollectionView final : public Behaviour {
 public:
  static void Describe(Fields<BallCalledCollectionView>& fields);
  const Ref<UI::CollectionView>& CollectionView() const { return _collectionView; }

 private:
  Ref<UI::CollectionView> _collectionView;
};

class BallCalledTableView final : public Behaviour,
                                  public UI::IConfigurable<BallCalledTableViewConfig>,
                                  public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<BallCalledTableView>& fields);
  void Configure(const BallCalledTableViewConfig& config) override {
    _ballCalledTableViewDelegate = config.ballCalledTableViewDelegate;
  }
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void OnCloseButtonPressed();

  Ref<BallCalledCollectionView> _ballCalledCollectionView;
  /// Not one of the template's: the table's controller lives outside it, and configures the table
  /// with itself as the view comes.
  Ref<IBallCalledTableViewDelegate> _ballCalledTableViewDelegate;
  // Held from OnWake to OnDestroy, so the component hears of a show for as long as it lives.
  Subscription _viewEvents;
};

struct BallCalledCellViewConfig {
  std::string ballNumber;
  bool isCalled = false;
};

class BallCalledCellView final : public Behaviour,
                                 public UI::ICollectionViewElement,
                                 public UI::IConfigurable<BallCalledCellViewConfig> {
 public:
  static void Describe(Fields<BallCalledCellView>& fields);
  void Configure(const BallCalledCellViewConfig& config) override;

 private:
  Ref<UI::FontController> _ballNumberLabel;
  Ref<SceneObject> _calledContainer;
};

/// What one cell of the table shows beside its number.
struct BallCalledData {
  bool isCalled = false;
};

/// Fills the table's cells.
class BallCalledCollectionViewController final
    : public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<BallCalledData>,
      public Core::IDisposable {
 public:
  // Also the number of cells: index 0 stands for number 1 and index 74 for number 75.
  static constexpr int kNumberCount = 75;
  static constexpr char kElementName[] = "bingo_ball_called_out_number_view";
  static constexpr char kPlaceholderName[] = "----------";

  explicit BallCalledCollectionViewController(Ref<BallCalledCollectionView> view)
      : _ballCalledCollectionView(std::move(view)) {}

  void Present();
  void Refresh(std::vector<int> calledNumbers);
  void AddCalledNumber(int number);
  bool IsCalled(int number) const;
  void Dispose() override;

  int GetElementsCount() override { return kNumberCount; }
  std::string GetElementName(int) override { return kElementName; }
  std::string GetStandinName(int) override { return kPlaceholderName; }
  /// A cell's size until the table's grid lays it out: the grid's own cell size places them.
  UI::Size GetElementSize(int) override { return {46, 19}; }
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement&) override {}
  // Worked out from the list on request rather than stored per cell, so a cell that is redrawn
  // takes its state from the list as it stands. Index 11 asks about number 12.
  BallCalledData GetElementData(int index) override { return {.isCalled = IsCalled(index + 1)}; }

 private:
  Ref<BallCalledCollectionView> _ballCalledCollectionView;
  // Kept as they came, with duplicates and numbers outside 1 to 75 left in; IsCalled only looks
  // for a match.
  std::vector<int> _ballCalledNumbers;
  // False until Present has attached the controller; it guards each use of the collection outside
  // Present.
  bool _hasBeenPresented = false;
};

class BallCalledTableViewController final : public IHUDSubviewPresenter,
                                            public UI::IConfigurable<Delegate<void()>>,
                                            public IBallCalledTableViewDelegate,
                                            public UI::IViewDismissSubscriber {
 public:
  static constexpr char kViewManagerName[] = "CalledOutListContainer";
  static constexpr char kViewPrefabName[] = "bingo_ball_called_out_number_dialog";

  BallCalledTableViewController(Ref<IBallCallerViewDataSource> viewDataSource,
                                Ref<IBallCallerViewDelegate> viewDelegate);

  void Configure(const Delegate<void()>& onClose) override;
  void Present() override;
  void Dismiss() override;
  void PresentCollectionViewController(const Ref<BallCalledCollectionView>& view) override;
  void OnCloseButtonPressed() override;
  void OnViewDismiss(SceneObject& view) override;
  // Null until the shown table has asked for its cells, and again after the dismissal.
  const Ref<BallCalledCollectionViewController>& Collection() const {
    return _collectionViewController;
  }

 private:
  void OnViewReady(UI::ReusableView& view);
  void HandleBallsCalled(const BallList& balls, int highestBallCalledIndex);
  void Unsubscribe();

  Ref<IBallCallerViewDataSource> _viewDataSource;
  Ref<IBallCallerViewDelegate> _viewDelegate;
  Ref<BallCalledCollectionViewController> _collectionViewController;
  Ref<BallCalledTableView> _ballCalledTableView;
  // Set once the view is known to carry the table's component and cleared in OnViewDismiss. While
  // it is null, Dismiss has nothing to hide.
  Ref<UI::ReusableView> _view;
  // The view on its way: a dismissal before it comes lets it go unshown.
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  // Kept callable: the constructor, Configure and OnViewDismiss put in a closure that does nothing
  // where there is no listener.
  Delegate<void()> _listenerOnClose;
  // Ended by the close button as well as by the dismissal, whichever comes first.
  Subscription _ballsCalled;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo

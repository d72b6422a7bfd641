/*
 * Declares the dialog that shows a room's collection at one level, with a row of level tabs, a
 * board and a display of win patterns. The dialog's controller holds the state, chiefly the room
 * and the displayed level, and answers the views and sub-controllers through the data source
 * interfaces it implements. Input goes the other way: a tap reaches a view, passes through a
 * delegate interface to the controller, changes the room or level there, and shows once the parts
 * are configured, refreshed or presented again. Tabs add a layer, since their views ask questions
 * without an index and a controller per tab stands between them and the dialog.
 */
#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "features/collections/board/collectible_board_view_controller.h"
#include "game/bingo/views/hud/win_pattern_cycle_view_controller.h"
#include "game_data/collections/collection_level.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {
class WinPatternCycleViewController;
}

// One level tab of the collectibles dialog.
namespace Tarnix::Game::Collectibles {

// The questions carry no index, so the view needn't know which tab it is. Its controller holds
// that position and can pass it on to the dialog's indexed interface.
class ICollectionLevelTabToggleViewDataSource : public virtual Object {
 public:
  virtual bool IsLocked() const = 0;
  virtual bool IsSelected() const = 0;
  virtual bool IsCompleted() const = 0;
  virtual std::string Title() const = 0;
};

class ICollectionLevelTabToggleViewDelegate : public virtual Object {
 public:
  virtual void HandleToggleSelected() = 0;
};

// Both references are owning, and one tab controller can fill both roles because it implements
// both interfaces. As it also holds the view, the two then keep each other alive until one lets
// go.
struct CollectionLevelTabToggleViewConfig {
  Ref<ICollectionLevelTabToggleViewDataSource> viewDataSource;
  Ref<ICollectionLevelTabToggleViewDelegate> viewDelegate;
};

class CollectionLevelTabToggleView final
    : public Behaviour,
      public UI::IConfigurable<CollectionLevelTabToggleViewConfig> {
 public:
  // The three names have to match the parameters in the animator asset letter for letter. They are
  // plain strings, so the compiler doesn't notice when one side is renamed.
  static constexpr char kAnimatorBoolLocked[] = "Locked";
  static constexpr char kAnimatorBoolSelected[] = "Selected";
  static constexpr char kAnimatorBoolCompleted[] = "Completed";

  static void Describe(Fields<CollectionLevelTabToggleView>& fields);

  void OnDestroy() override;
  void Configure(const CollectionLevelTabToggleViewConfig& config) override;
  // The view has no fields for the locked, selected and completed states or the title. It keeps
  // the data source instead, so that they can be asked for again here when the dialog's state
  // changes.
  void Refresh();
  /// Bound to the toggle: only a tap that turns it on picks the level.
  void HandleToggleValueChanged(bool isOn);
  const Ref<Toggle>& GetToggle() const { return _toggle; }

 private:
  Ref<Toggle> _toggle;
  Ref<UI::FontController> _titleLabel;
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  Ref<ICollectionLevelTabToggleViewDataSource> _dataSource;
  Ref<ICollectionLevelTabToggleViewDelegate> _delegate;
};

/// The dialog's side of its tabs, by the tab's index in the sorted levels.
class ICollectionLevelTabToggleViewControllerDataSource : public virtual Object {
 public:
  virtual bool IsLocked(int index) const = 0;
  virtual bool IsSelected(int index) const = 0;
  virtual bool IsCompleted(int index) const = 0;
  virtual std::string GetTitle(int index) const = 0;
};

class ICollectionLevelTabToggleViewControllerDelegate : public virtual Object {
 public:
  // One dialog serves all its tabs, so the call has to say which one was tapped. The view's own
  // HandleToggleSelected takes no argument; the index joins the call in the tab's controller.
  virtual void HandleToggleSelected(int index) = 0;
};

// Translates between the two pairs of interfaces: towards its view it implements the ones without
// an index, and towards the dialog it holds the ones that take one.
class CollectionLevelTabToggleViewController final : public UI::IViewControllerCollectionElement,
                                                     public ICollectionLevelTabToggleViewDataSource,
                                                     public ICollectionLevelTabToggleViewDelegate {
 public:
  static constexpr char kPrefabName[] = "collection_level_tab_toggle";
  static constexpr int kPrefabPoolingLimit = 3;

  CollectionLevelTabToggleViewController(
      Ref<SceneObject> parentObject, Ref<ToggleGroup> toggleGroup,
      Weak<ICollectionLevelTabToggleViewControllerDataSource> dataSource,
      Weak<ICollectionLevelTabToggleViewControllerDelegate> delegate);

  // The view comes from a prefab load and is handed over in HandleViewLoaded. Until that has run
  // there is no view, so callers can't count on View() right after this call.
  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  // The dialog is held weakly and may be gone when the view asks. These four answers therefore
  // depend on the weak reference still leading to a live object at that moment.
  bool IsLocked() const override;
  bool IsSelected() const override;
  bool IsCompleted() const override;
  std::string Title() const override;
  void HandleToggleSelected() override;

  // The constructor takes no index, so this starts at 0 and has to be set from outside before the
  // tab is used. Two tabs left at 0 would both speak for the first level, whatever their place in
  // the row.
  int Index = 0;
  const Ref<CollectionLevelTabToggleView>& View() const { return _view; }

 private:
  void HandleViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parentObject;
  // The tabs share one group, which lets a single tab be on at a time. Going from tab 0 to tab 1
  // changes two toggles, 0 to off and 1 to on, and only the second change should pick a level.
  Ref<ToggleGroup> _toggleGroup;
  // Both are the dialog's controller, which holds this tab through its collection: held back
  // weakly, so that a controller let go without its dismissal doesn't keep itself alive through
  // its tabs.
  Weak<ICollectionLevelTabToggleViewControllerDataSource> _dataSource;
  Weak<ICollectionLevelTabToggleViewControllerDelegate> _delegate;
  // Kept after Present returns, so that a load still under way can be reached if the tab is
  // dismissed before its view arrives.
  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
  Ref<CollectionLevelTabToggleView> _view;
};

}  // namespace Tarnix::Game::Collectibles

// A room's collection at one of its levels: the card with its collectibles, the progress, the
// completion reward, the level tabs and the collection's patterns; arrows step through the rooms
// that have collections, and Play takes the player into the one shown.
namespace Tarnix::Game {

class ICollectiblesViewDelegate : public virtual Object {
 public:
  // The tabs are built by the controller but live inside the view's hierarchy, so the view hands
  // over the parent object and the toggle group they need.
  virtual void PresentCollectionLevels(const Ref<SceneObject>& collectionLevelsContainer,
                                       const Ref<ToggleGroup>& collectionLevelsToggleGroup) = 0;
  virtual void OnCloseButtonPressed() = 0;
  virtual void OnPlayThemeButtonPressed() = 0;
  virtual void OnPreviousCollectionButtonPressed() = 0;
  virtual void OnNextCollectionButtonPressed() = 0;
};

class ICollectiblesViewDatasource : public virtual Object {
 public:
  virtual bool IsSpecialWorld() const = 0;
  virtual std::string CollectionName() const = 0;
  // Decides between the view's two level containers, one for collections with several levels and
  // one for those without.
  virtual bool ShowMultipleCollectionLevelInfo() const = 0;
  virtual std::string CollectiblesProgressLabel() const = 0;
  virtual std::string CompletionRewardTitle() const = 0;
  virtual std::string CompletionRewardDescription() const = 0;
  virtual bool ShowDailyBonusCompletionRewardContainer() const = 0;
};

/// What the opener hears of the dialog.
class ICollectiblesViewControllerDelegate : public virtual Object {
 public:
  // Carries no room. The arrows may have moved the dialog away from the room it was opened with,
  // so an opener that needs the current one can read it from the controller's Room().
  virtual void OnPlayThemePressed() = 0;
};

// An implementation that does nothing, so that Play can call its delegate without first testing
// whether the opener supplied one.
class NullCollectiblesViewControllerDelegate final : public ICollectiblesViewControllerDelegate {
 public:
  void OnPlayThemePressed() override {}
};

struct CollectiblesViewConfig {
  Ref<ICollectiblesViewDelegate> collectiblesViewDelegate;
  Ref<ICollectiblesViewDatasource> collectiblesViewDatasource;
};

class CollectiblesView final : public Behaviour,
                               public UI::IViewShowBeginSubscriber,
                               public UI::IConfigurable<CollectiblesViewConfig> {
 public:
  static void Describe(Fields<CollectiblesView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  // Only the delegate has a field to stay in; the data source has none. Texts and container
  // choices are therefore taken from it during this call, and later changes in the controller need
  // another Configure to show.
  void Configure(const CollectiblesViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void ClearImageHelpers();

  void OnCloseButtonPressed();
  void OnPlayThemeButtonPressed();
  // Both arrows share the one _pageTurns guard. With a guard each, a previous and a next in the
  // same frame would both pass, going from room 4 to room 3 and back to 4.
  void OnPreviousCollectionButtonPressed();
  void OnNextCollectionButtonPressed();

 private:
  Ref<ICollectiblesViewDelegate> _delegate;
  Ref<SceneObject> _background;
  Ref<SceneObject> _backgroundSpecial;
  Ref<UI::FontController> _collectionTitleLabel;
  Ref<SceneObject> _multipleCollectionLevelsDisabledContainer;
  Ref<SceneObject> _multipleCollectionLevelsEnabledContainer;
  Ref<ToggleGroup> _collectionLevelsToggleGroup;
  Ref<UI::FontController> _collectiblesProgressLabel;
  Ref<UI::FontController> _completionRewardTitleLabel;
  Ref<UI::FontController> _completionRewardDescriptionLabel;
  Ref<SceneObject> _completionRewardDailyBonusContainer;
  Ref<SceneObject> _completionRewardNotDailyBonusContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  // Work that can run over several frames, kept so that ClearImageHelpers can reach it after the
  // call that began it has returned. The player may turn the page while it is still running.
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Subscription _viewEvents;
  // Two fingers on the arrows in one frame turn one page, not two, nor there and straight back.
  Time::OncePerFrame _pageTurns;
};

/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class CollectiblesViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public ICollectiblesViewDelegate,
      public ICollectiblesViewDatasource,
      public UI::IViewShowBeginSubscriber,
      public Bingo::IWinPatternCycleViewControllerDataSource,
      public Collectibles::ICollectibleBoardViewControllerDataSource,
      public UI::IViewControllerCollectionDelegate<
          Collectibles::CollectionLevelTabToggleViewController>,
      public Collectibles::ICollectionLevelTabToggleViewControllerDataSource,
      public Collectibles::ICollectionLevelTabToggleViewControllerDelegate {
 public:
  static constexpr char kViewPrefabName[] = "collectibles_dialog";
  // The board and the pattern display get these names through the overrides below. They must match
  // the objects and prefabs in the assets, which the compiler can't check.
  static constexpr char kCollectibleBoardContainerName[] = "CollectibleBoardCanvas";
  static constexpr char kWinPatternCycleViewPrefabName[] = "bingo_win_patterns_horizontal_view";
  static constexpr char kWinPatternCycleViewContainerName[] = "win_patterns_cycle_canvas";
  static constexpr char kWinPatternGridPrefabName[] = "bingo_win_patterns_small_grid_view";
  static constexpr char kWinPatternHighlightedTilePrefabName[] =
      "bingo_win_patterns_small_highlight_view";

  /// Without a room it shows the null room's; without a delegate nobody is told of Play.
  CollectiblesViewController(Ref<IRoom> room,
                             Ref<ICollectiblesViewControllerDelegate> collectiblesViewDelegate);

  /// Refused while another collections dialog waits or shows: a second tap in the frame of the
  /// first would bring up a second one.
  static void Present(const Ref<CollectiblesViewController>& controller,
                      UI::ViewPresentation type) {
    PresentUnique<CollectiblesViewController>(controller, type);
  }
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }
  void Refresh();
  // The board and the pattern display take their data from this controller, so the room and the
  // displayed level have to be set before this runs.
  void PresentSubViewControllers();
  void DismissCollectibleBoardView();
  void DismissWinPatterCycleView();

  // The view's data.
  bool IsSpecialWorld() const override;
  std::string CollectionName() const override;
  bool ShowMultipleCollectionLevelInfo() const override;
  std::string CollectiblesProgressLabel() const override;
  std::string CompletionRewardTitle() const override;
  std::string CompletionRewardDescription() const override;
  bool ShowDailyBonusCompletionRewardContainer() const override;

  // The view's actions.
  void PresentCollectionLevels(const Ref<SceneObject>& collectionLevelsContainer,
                               const Ref<ToggleGroup>& collectionLevelsToggleGroup) override;
  void OnCloseButtonPressed() override { Dismiss(); }
  void OnPlayThemeButtonPressed() override;
  void OnPreviousCollectionButtonPressed() override;
  void OnNextCollectionButtonPressed() override;

  void OnViewShowBegin(SceneObject& view) override;

  // The collection's patterns.
  std::vector<int> TileIndicesForWinPatternId(int winPatternId) const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;
  // Starts a lookup in three steps. With a count of 2 the groups are 0 and 1; WinPatternForGroup
  // gives the pattern ids of a group, and TileIndicesForWinPatternId turns each id into the tiles
  // to highlight.
  int WinPatternGroupCount() const override;
  std::string ViewPrefabName() const override { return kWinPatternCycleViewPrefabName; }
  std::string WinPatternContainerName() const override { return kWinPatternCycleViewContainerName; }
  std::string GridPrefabName() const override { return kWinPatternGridPrefabName; }
  std::string HighlightedTilePrefabName() const override {
    return kWinPatternHighlightedTilePrefabName;
  }

  // The board.
  std::string CollectionCardImageName() const override;
  std::string CollectibleBoardContainerName() const override {
    return kCollectibleBoardContainerName;
  }
  // The result is a pointer, so null can mean that there is no list at all, which differs from an
  // empty one. This dialog only displays a collection and hands out no collectibles.
  std::vector<Ref<Collectibles::ICollectible>>* RewardedCollectibles() const override {
    return nullptr;
  }
  int RoomId() const override;
  bool PlayIntroAnimation() const override { return _playCollectibleBoardIntroAnimation; }
  // Reads the current field on each call. If the level changes while a board is up, the board's
  // next question gets the new level although its picture was made for the old one, so a level
  // change calls for a new board.
  Ref<Collectibles::ICollectionLevel> CollectionLevel() const override {
    return _displayedCollectionLevel;
  }
  bool IsCollectionComplete() const override;

  // The level tabs.
  int PoolCount() override;
  // Receives nothing but an index, while a tab's constructor also wants a parent and a toggle
  // group. Those come from the fields filled through PresentCollectionLevels, which has to happen
  // first.
  Ref<Collectibles::CollectionLevelTabToggleViewController> MakeViewController(int index) override;
  void ConfigureViewController(Collectibles::CollectionLevelTabToggleViewController& viewController,
                               int index) override;
  bool IsLocked(int index) const override;
  // There is no separate field for the selected index. Selection follows from the displayed level,
  // so the tabs and the board can't disagree about which one is chosen.
  bool IsSelected(int index) const override;
  bool IsCompleted(int index) const override;
  std::string GetTitle(int index) const override;
  // The index may name the level already on display or a locked one; the interface rules out
  // neither.
  void HandleToggleSelected(int index) override;

  const Ref<IRoom>& Room() const { return _room; }
  const Ref<CollectibleBoardViewController>& Board() const { return _collectibleBoardVC; }
  // Dereferences the collection without a test, so it may be called only while that exists. Room()
  // and Board() differ in handing out the reference itself, which can be empty.
  const UI::ViewControllerCollection<Collectibles::CollectionLevelTabToggleViewController>& Tabs()
      const {
    return *_collectionLevelViewControllerCollection;
  }

 private:
  class BoardSource;

  // The first point at which there is a dialog to find the view in. Before it the controller can
  // have a room and levels, but nothing on screen.
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void PresentNewBoard();
  // The room, its sorted levels and the displayed level belong together and have to change as a
  // set. A new room with the old levels would put one collection's tabs above another's card.
  void ShowRoom(Ref<IRoom> room);
  int DisplayedLevel() const;
  // The index is a position in the sorted levels, not a level's own number: if they were numbered
  // 1, 2 and 3, index 0 would mean level 1.
  Ref<Collectibles::ICollectionLevel> LevelAt(int index) const;

  Ref<ICollectiblesViewControllerDelegate> _collectiblesViewDelegate;
  Rooms _roomList;
  Collectibles::CollectionLevels _collectionLevels;
  Ref<UI::ViewControllerCollection<Collectibles::CollectionLevelTabToggleViewController>>
      _collectionLevelViewControllerCollection;
  Ref<IRoom> _room;
  Ref<Collectibles::ICollectionLevel> _displayedCollectionLevel;
  // The controller holds its view, and the view holds the controller as its delegate, both with
  // owning references. Unlike the tabs' weak links, this pair needs one side to let go when the
  // dialog ends.
  Ref<CollectiblesView> _view;
  Ref<CollectibleBoardViewController> _collectibleBoardVC;
  // The board reads this through PlayIntroAnimation, so a new value counts only if it is set
  // before the board asks.
  bool _playCollectibleBoardIntroAnimation = false;
  Ref<Bingo::WinPatternCycleViewController> _winPatternCycleVC;
  Ref<SceneObject> _collectionLevelsContainer;
  Ref<ToggleGroup> _collectionLevelsToggleGroup;
};

}  // namespace Tarnix::Game

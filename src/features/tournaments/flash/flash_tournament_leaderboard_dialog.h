/*
 * Shows a bracket's two teams through three layers: a dialog controller, a controller for a team's
 * list and a controller for a row, each working with a view that holds the drawn parts. Data is
 * pulled: a view asks its data source, which is its controller, and a row's controller in turn
 * asks the team's controller by index. Presses go the other way, through the delegate interfaces.
 * Row views are pooled, so what they keep of one player has to be dropped before they serve
 * another.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/events/event_manager.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "features/tournaments/bracket_expiry_listener.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/events/schedule_events.h"
#include "ui/collections/scrollable_view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/layout/layout_element_config.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

// The two-team board of a flash or super bracket: the player's team on the left, the other on
// the right, each with its total, and the bracket's time left and team prize above them.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData;
class FlashTournamentLeaderboardTeamView;

// Object is a virtual base here and in the interfaces below, so a controller that implements
// several of them, as the dialog's does with this one and its delegate, still has a single Object.
// With plain inheritance a conversion to Object would be ambiguous.
class IFlashTournamentLeaderboardViewDataSource : public virtual Object {
 public:
  virtual int64_t RemainingTime() const = 0;
  // A two-way answer: equal totals have to fall on one side, as there is no third state for a tie.
  virtual bool LeftIsWinning() const = 0;
  virtual bool IsLoading() const = 0;
  virtual bool IsFlashTournament() const = 0;
};

class IFlashTournamentLeaderboardViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
  // The dialog's view lends its two team views to the delegate, which keeps a list controller for
  // each. Those controllers have to go before the same views are presented for another board.
  virtual void DismissTeamViews() = 0;
  virtual void PresentTeamViews(const Ref<FlashTournamentLeaderboardTeamView>& leftTeam,
                                const Ref<FlashTournamentLeaderboardTeamView>& rightTeam) = 0;
  virtual void ConfigureTeamRewardItemViewList(Game::RewardItemViewList& list) = 0;
};

// Just the total. The rows reach the screen through the row controllers, not through the team's
// view.
class IFlashTournamentLeaderboardTeamViewDataSource : public virtual Object {
 public:
  virtual std::string TeamScore() const = 0;
};

// Declared after the row's controller, whose row type it answers.
class IFlashTournamentLeaderboardItemViewControllerDataSource;

class IFlashTournamentLeaderboardItemViewDataSource : public virtual Object {
 public:
  /// Empty for a round the row hasn't played.
  virtual std::string GetRoundScore(int roundIndex) const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string UserRankText() const = 0;
  virtual std::string FbUserId() const = 0;
  virtual std::string UserScore() const = 0;
  virtual std::string UserLevel() const = 0;
  virtual int CompletedRounds() const = 0;
  virtual int UserRank() const = 0;
  virtual bool HasRoundLimit() const = 0;
};

class IFlashTournamentLeaderboardItemViewDelegate : public virtual Object {
 public:
  // The HUD view is part of the row's template while its controller is a member of the row's
  // controller; this call brings the two together.
  virtual void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& hudView) = 0;
  virtual void HandlePrizeButtonPressed() = 0;
};

// Both references are strong and the dialog's controller holds a strong one to its view, so a
// configured view and its controller keep each other alive until the view's Dispose lets go.
struct FlashTournamentLeaderboardViewConfig {
  Ref<IFlashTournamentLeaderboardViewDataSource> DataSource;
  Ref<IFlashTournamentLeaderboardViewDelegate> Delegate;
};

// The same ring as in the dialog's config, here between a row's view and its controller. It has to
// be broken when the view returns to its pool, because the view lives on there.
struct FlashTournamentLeaderboardItemViewConfig {
  Ref<IFlashTournamentLeaderboardItemViewDataSource> dataSource;
  Ref<IFlashTournamentLeaderboardItemViewDelegate> viewDelegate;
};

/// One row: drawn from the template of its kind under its placeholder, pooled when it scrolls
/// away.
class FlashTournamentLeaderboardItemViewController final
    : public UI::IScrollableViewControllerCollectionElement,
      public IFlashTournamentLeaderboardItemViewDataSource,
      public IFlashTournamentLeaderboardItemViewDelegate {
 public:
  /// Which template a row is drawn with.
  enum class RowType { UserRow = 0, TeamA = 1, TeamB = 2 };

  /// Every row's.
  static constexpr UI::LayoutElementConfig kLayoutElementConfig{.minWidth = 440, .minHeight = 90};

  // The data source is the team's controller, which owns the collection the rows belong to, so a
  // strong reference back would keep the whole list alive. Being weak, it can be gone by the time
  // a row asks, and has to be checked at each use.
  FlashTournamentLeaderboardItemViewController(
      Weak<IFlashTournamentLeaderboardItemViewControllerDataSource> dataSource,
      Ref<ITournamentRoomData> tournamentData);

  // The index is what GetRowType and GetLeaderboardData are asked with. A new index can therefore
  // change the kind of row as well as the player, and a template loaded for the old index may no
  // longer fit.
  void SetIndex(int index) override;

  std::string GetRoundScore(int roundIndex) const override;
  std::string UserName() const override;
  std::string UserRankText() const override;
  std::string FbUserId() const override;
  std::string UserScore() const override;
  std::string UserLevel() const override;
  int CompletedRounds() const override;
  int UserRank() const override;
  bool HasRoundLimit() const override;

  void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& hudView) override;
  void HandlePrizeButtonPressed() override;

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

 private:
  // The row's data is not kept as a member, so a reloaded board is picked up at the next read
  // without the row being told.
  Ref<IUserFlashTournamentLeaderboardData> Row() const;
  std::string PrefabName();
  void HandleLoaded(const Ref<SceneObject>& instance);

  Weak<IFlashTournamentLeaderboardItemViewControllerDataSource> _dataSource;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<GameCustomization::GameCustomizationHUDViewController> _gameCustomizationHUDViewController;
  // The word class introduces the view's name into the enclosing namespace, as its definition
  // comes only further down.
  Ref<class FlashTournamentLeaderboardItemView> _view;
  Ref<SceneObject> _instance;
  // Kept so that a load still under way can be given up; otherwise its instance could reach
  // HandleLoaded for a row that has been dismissed or has changed its template.
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  std::string _prefabName;
};

class IFlashTournamentLeaderboardItemViewControllerDataSource : public virtual Object {
 public:
  // RowType is nested in the row's controller and can't be named before that class is defined,
  // which fixes the order of the two declarations.
  virtual FlashTournamentLeaderboardItemViewController::RowType GetRowType(int index) const = 0;
  virtual Ref<IUserFlashTournamentLeaderboardData> GetLeaderboardData(int index) const = 0;
};

/// One team's scrolling list.
class FlashTournamentLeaderboardTeamViewController final
    : public UI::IScrollableViewControllerCollectionDelegate<
          FlashTournamentLeaderboardItemViewController>,
      public UI::IScrollableViewControllerCollectionCallbackSubscriber<
          FlashTournamentLeaderboardItemViewController>,
      public IFlashTournamentLeaderboardItemViewControllerDataSource,
      public IFlashTournamentLeaderboardTeamViewDataSource {
 public:
  // The view is handed in ready-made, as it belongs to the dialog's view. Bracket and team have no
  // setter, so showing another bracket takes a new controller.
  FlashTournamentLeaderboardTeamViewController(
      Ref<FlashTournamentLeaderboardTeamView> view,
      Ref<IFlashTournamentLeaderboardManager> leaderboardManager,
      Ref<ITournamentRoomData> tournamentData, int bracketId, int teamId);

  int TeamId() const { return _teamId; }
  std::string TeamScore() const override;
  FlashTournamentLeaderboardItemViewController::RowType GetRowType(int index) const override;
  Ref<IUserFlashTournamentLeaderboardData> GetLeaderboardData(int index) const override;

  int PoolCount() override;
  Ref<FlashTournamentLeaderboardItemViewController> MakeViewController(int index) override;
  // Nothing to push into a row: it pulls what it shows from this controller by its index.
  void ConfigureViewController(FlashTournamentLeaderboardItemViewController&, int) override {}
  std::type_index GetViewControllerType(int index) override;
  UI::LayoutElementConfig GetViewLayoutConfig(int index) override;
  void OnLayoutComplete() override;

  void Refresh();
  void Dismiss();

 private:
  /// The team's rows as the board holds them, read in place.
  const BracketLeaderboardRows& Rows() const;

  Ref<UI::ScrollableViewControllerCollection<FlashTournamentLeaderboardItemViewController>>
      _viewControllerCollection;
  Ref<IFlashTournamentLeaderboardManager> _leaderboardManager;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<FlashTournamentLeaderboardTeamView> _view;
  // Bracket and team together pick the rows out of the manager. The bracket alone would not do,
  // since it has two teams.
  int _bracketId;
  int _teamId;
};

/// The board's dialog. Its own request for a fresh board answers even after it has closed, and
/// then only clears its loading state.
class FlashTournamentLeaderboardViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IFlashTournamentLeaderboardViewDataSource,
      public IFlashTournamentLeaderboardViewDelegate,
      public BracketExpiryListener {
 public:
  // The callback may be left out, so a null one has to be allowed for wherever it is run, the
  // refusal in Present included.
  FlashTournamentLeaderboardViewController(
      Ref<ITournamentRoomData> tournamentRoomData,
      Ref<IFlashTournamentLeaderboardManager> leaderboardManager,
      Delegate<void()> onDismissCallback = nullptr);

  /// Refused while another board waits or shows; its callback then runs at once.
  static void Present(const Ref<FlashTournamentLeaderboardViewController>& controller,
                      UI::ViewPresentation mode);

  int64_t RemainingTime() const override;
  bool LeftIsWinning() const override;
  bool IsLoading() const override { return _isLoading; }
  bool IsFlashTournament() const override;

  // The button takes the same way out as other callers of Dismiss. Work that has to follow a close
  // belongs in OnDismissed, not here.
  void HandleCloseButtonPressed() override { Dismiss(); }
  void DismissTeamViews() override;
  void PresentTeamViews(const Ref<FlashTournamentLeaderboardTeamView>& leftTeam,
                        const Ref<FlashTournamentLeaderboardTeamView>& rightTeam) override;
  void ConfigureTeamRewardItemViewList(Game::RewardItemViewList& list) override;

  void Refresh();
  void Dismiss();

 private:
  // Private but still reachable, since the call comes through the BracketExpiryListener base. It
  // can come while no view is out.
  void OnBracketExpired() override;
  // The constructor is given no view, so _view is null until the dialog has been created, and a
  // Refresh before that has nothing to draw on.
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void LoadLeaderboard();
  void OnLeaderboardLoaded();
  int BracketId() const;

  Ref<class FlashTournamentLeaderboardView> _view;
  Delegate<void()> _onDismissCallback;
  Ref<ITournamentRoomData> _tournamentRoomData;
  Ref<IFlashTournamentLeaderboardManager> _leaderboardManager;
  Ref<FlashTournamentLeaderboardTeamViewController> _leftTeamViewController;
  Ref<FlashTournamentLeaderboardTeamViewController> _rightTeamViewController;
  // A late answer has to clear this even after a close: left set, the same controller would report
  // loading with no request running.
  bool _isLoading = false;
  Subscription _listening;  // while its view is out
};

class FlashTournamentLeaderboardView final
    : public Behaviour,
      public UI::IConfigurable<FlashTournamentLeaderboardViewConfig>,
      public UI::IViewShowBeginSubscriber,
      public Core::IDisposable,
      public BracketLookParts {
 public:
  // Animator parameters are looked up by name at run time, so this has to match the template's
  // animator exactly; the compiler can't catch a mismatch.
  static constexpr char kAnimatorBoolLeftIsWinning[] = "LeftIsWinning";
  // The data source tells the two kinds of bracket apart by IsFlashTournament: true for a flash
  // bracket, false for a super one.
  static constexpr char kSuperTournamentHatImage[] = "super_tournament_topteam_icon_leaderboard";
  static constexpr char kFlashTournamentHatImage[] = "flash_tournament_topteam_icon_leaderboard";

  static void Describe(Fields<FlashTournamentLeaderboardView>& fields);
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const FlashTournamentLeaderboardViewConfig& config) override;
  void Refresh();
  void OnViewShowBegin(SceneObject& view) override;
  /// Lets go of its data source and delegate.
  void Dispose() override;

 private:
  void OnClosePressed();

  // Right stands before left here, while PresentTeamViews takes the left first. Both have the same
  // type, so swapped arguments would compile and put the player's team on the wrong side.
  Ref<FlashTournamentLeaderboardTeamView> _rightTeam;
  Ref<FlashTournamentLeaderboardTeamView> _leftTeam;
  Ref<UI::CountdownLabel> _timerLabel;
  /// Its own, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  Ref<SceneObject> _loadingContainer;
  Ref<Game::RewardItemViewList> _teamRewardItemViewList;
  Ref<Image> _leftTeamHatImage;
  Ref<Image> _rightTeamHatImage;
  Ref<IFlashTournamentLeaderboardViewDataSource> _dataSource;
  Ref<IFlashTournamentLeaderboardViewDelegate> _delegate;
  Subscription _viewEvents;
};

class FlashTournamentLeaderboardTeamView final : public Behaviour {
 public:
  static void Describe(Fields<FlashTournamentLeaderboardTeamView>& fields);
  // The data source is read during the call and not stored, so the view has nothing to let go of,
  // but it can't refresh itself either: a changed score needs another Configure.
  void Configure(const IFlashTournamentLeaderboardTeamViewDataSource& dataSource);
  // Without it, a list used again could open where the last one was left.
  void ResetScrollPosition();

  const Ref<RectTransform>& ItemViewContainer() const { return _itemViewContainer; }
  const Ref<RectTransform>& BoundaryRect() const { return _boundaryRect; }

 private:
  Ref<RectTransform> _itemViewContainer;
  Ref<RectTransform> _boundaryRect;
  Ref<UI::FontController> _teamScoreLabel;
  Ref<UI::ScrollSpatialHandler> _scrollSpatialHandler;
};

class FlashTournamentLeaderboardItemView final
    : public Behaviour,
      public UI::IConfigurable<FlashTournamentLeaderboardItemViewConfig>,
      public Core::IPooledPart {
 public:
  static constexpr char kAnimatorBoolFlipped[] = "Flipped";
  static constexpr char kAnimatorTriggerReset[] = "Reset";

  static void Describe(Fields<FlashTournamentLeaderboardItemView>& fields);
  void Configure(const FlashTournamentLeaderboardItemViewConfig& config) override;
  void Refresh();
  void Clear();
  // The pool's hook and the direct call share one path, so whatever Clear leaves in place would
  // turn up on the next player's row.
  void Forget() override { Clear(); }
  int ObjectPoolLimit() const { return _objectPoolLimit; }
  bool Flipped() const { return _flipped; }

 private:
  void OnRowPressed();
  void OnPrizePressed();
  void StopLoads();

  Ref<Animator> _animatorAdapter;
  std::string _defaultProfileImageName;
  Ref<UI::FontController> _userNameLabel;
  Ref<UI::FontController> _levelLabel;
  Ref<UI::FontController> _rankLabel;
  Ref<UI::FontController> _totalScoreLabel;
  Ref<Image> _avatarImage;
  Ref<Image> _rankImage;
  Ref<Image> _rewardImage;
  Ref<SceneObject> _rankLabelContainer;
  Ref<SceneObject> _rankImageContainer;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<SceneObject> _flipButton;
  Ref<SceneObject> _teamContainer;
  Ref<SceneObject> _superTeamContainer;
  std::vector<Ref<UI::FontController>> _backScoreLabels;
  std::vector<std::string> _rankSpriteNames;
  std::vector<std::string> _rewardSpriteNames;
  int _objectPoolLimit = 20;
  // Handles to loads that may still be running. A load that ended after the view had passed to
  // another player would put the wrong picture on that row, so they have to be stopped first.
  std::vector<Ref<Core::ICoroutineHelper>> _imageLoadHelpers;
  Ref<Core::ICoroutineHelper> _profileImageLoad;
  Ref<IFlashTournamentLeaderboardItemViewDataSource> _dataSource;
  Ref<IFlashTournamentLeaderboardItemViewDelegate> _delegate;
  // The animator has the same state under kAnimatorBoolFlipped, so the two have to change
  // together, and a view that goes back flipped must be reset before its next row.
  bool _flipped = false;
  Time::OncePerFrame _presses;
};

}  // namespace Tarnix::Game::Tournament

#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/events/event_manager.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "game_data/events/schedule_events.h"
#include "ui/collections/scrollable_view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/layout/layout_element_config.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

// The leaderboard of a regular tournament group: the current or the previous tournament, the
// global or the friends board, a scrolling list with the player's own row pinned apart.
namespace Tarnix::Game::Tournament {

class UserTournamentLeaderboardData;

// The view's container state and the row controller's row type stand here, named after their
// classes, rather than inside them: the contracts below name both before those classes are
// declared, and a type nested in a class can't be declared ahead of it.
enum class TournamentLeaderboardContainerState {
  Available = 0,
  Unavailable = 1,
  ConnectToFacebook = 2,
  Loading = 3,
};

enum class TournamentLeaderboardRowType { UserRow = 0, LargeRow = 1, MiniRow = 2 };

class ITournamentLeaderboardViewDataSource : public virtual Object {
 public:
  virtual TournamentLeaderboardContainerState ContainerState() const = 0;
  virtual bool ShowLeaderboardFilters() const = 0;
};

class ITournamentLeaderboardViewDelegate : public virtual Object {
 public:
  virtual void HandleLeaderboardSelected(bool isCurrent) = 0;
  virtual void HandleLeaderboardFilterSelected(bool isFriendsOnly) = 0;
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandleConnectToFacebookButtonPressed() = 0;
  virtual void DismissItemViews() = 0;
  virtual void PresentOrRefreshItemViews(const Ref<SceneObject>& userItemViewContainer,
                                         const Ref<RectTransform>& itemViewCollectionContainer,
                                         const Ref<RectTransform>& boundaryRect) = 0;
};

class ITournamentLeaderboardItemViewControllerDataSource : public virtual Object {
 public:
  virtual bool GetIsCurrentTournamentDisplayed() const = 0;
  virtual TournamentLeaderboardRowType GetRowType(int index) const = 0;
  virtual bool GetIsUser(int index) const = 0;
  virtual bool GetIsInTournament(int index) const = 0;
  virtual Ref<UserTournamentLeaderboardData> GetUserLeaderboardData(int index) const = 0;
};

class ITournamentLeaderboardItemViewDataSource : public virtual Object {
 public:
  virtual std::string GetRoundScore(int roundIndex) const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string UserRankText() const = 0;
  virtual std::string FbUserId() const = 0;
  virtual std::string UserScore() const = 0;
  virtual std::string UserLevel() const = 0;
  virtual std::string CardsPlayed() const = 0;
  virtual std::string NotInTournamentText() const = 0;
  virtual bool IsInTournament() const = 0;
  virtual bool IsUser() const = 0;
  virtual int CompletedRounds() const = 0;
  virtual int UserRank() const = 0;
};

/// The row's cosmetic HUD, which its controller owns.
class ITournamentLeaderboardItemViewDelegate : public virtual Object {
 public:
  virtual void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) = 0;
  virtual void RefreshGameCustomizationHUDView() = 0;
};

struct TournamentLeaderboardItemViewConfig {
  Ref<ITournamentLeaderboardItemViewDataSource> DataSource;
  Ref<ITournamentLeaderboardItemViewDelegate> Delegate;
};

/// One row, in one of three templates. A tap flips it between its two faces.
class TournamentLeaderboardItemView final
    : public Behaviour,
      public UI::IConfigurable<TournamentLeaderboardItemViewConfig>,
      public Core::IPooledPart {
 public:
  static constexpr char kAnimatorBoolFlipped[] = "Flipped";
  static constexpr char kAnimatorTriggerReset[] = "Reset";

  static void Describe(Fields<TournamentLeaderboardItemView>& fields);

  void Configure(const TournamentLeaderboardItemViewConfig& config) override;
  void Refresh();
  void OnItemViewClick();
  void ToggleFlip();
  void ResetFlip();
  /// Stops the avatar and badge loads and lets go of the row's controller: the row is going back
  /// to the pool.
  void Release();
  void Forget() override { Release(); }
  int ObjectPoolLimit() const { return _objectPoolLimit; }
  const Ref<GameCustomization::GameCustomizationHUDView>& GameCustomizationHUDView() const {
    return _gameCustomizationHUDView;
  }
  bool Flipped() const { return _flipped; }

 private:
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  Ref<Image> _avatarImage;
  std::string _defaultProfileImageName;
  int _objectPoolLimit = 10;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<UI::FontController> _frontUserNameLabel;
  Ref<UI::FontController> _frontUserScoreLabel;
  /// One mark for each round, shown once the round is played: the templates draw a round's mark
  /// as an object of its own, which nothing taps, rather than as a control.
  std::vector<Ref<SceneObject>> _frontRoundToggles;
  Ref<SceneObject> _rankBadgeContainer;
  Ref<Image> _rankBadgeImage;
  Ref<UI::FontController> _frontUserLevelLabel;
  Ref<UI::FontController> _frontUserRankLabel;
  Ref<SceneObject> _meTagContainer;
  Ref<SceneObject> _inTournamentContainer;
  Ref<SceneObject> _notInTournamentContainer;
  Ref<UI::FontController> _notInTournamentLabel;
  std::vector<Ref<UI::FontController>> _roundScoreLabels;
  Ref<UI::FontController> _cardsPlayedLabel;
  std::vector<std::string> _rankSpriteNames;
  Ref<ITournamentLeaderboardItemViewDataSource> _dataSource;
  Ref<ITournamentLeaderboardItemViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _loadRankImageCoroutineHelper;
  Ref<Core::ICoroutineHelper> _loadProfileImageCoroutine;
  bool _flipped = false;
  Time::OncePerFrame _clicks;
};

class TournamentLeaderboardItemViewController final
    : public UI::IScrollableViewControllerCollectionElement,
      public ITournamentLeaderboardItemViewDataSource,
      public ITournamentLeaderboardItemViewDelegate {
 public:
  static constexpr char kUserPrefabName[] = "leaderboard_user_row";
  static constexpr char kLargePrefabName[] = "leaderboard_others_row";
  static constexpr char kMiniPrefabName[] = "leaderboard_mini_row";
  /// The layouts of the two sizes of row: the player's and the large ones, and the mini ones.
  static constexpr UI::LayoutElementConfig kLargeViewSize{.minWidth = 870, .minHeight = 90};
  static constexpr UI::LayoutElementConfig kSmallViewSize{.minWidth = 870, .minHeight = 60};
  explicit TournamentLeaderboardItemViewController(
      Weak<ITournamentLeaderboardItemViewControllerDataSource> dataSource);

  /// Empty for a value that is no row type.
  static std::optional<UI::LayoutElementConfig> GetViewLayoutConfig(
      TournamentLeaderboardRowType rowType);
  std::string PrefabName();

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string GetRoundScore(int roundIndex) const override;
  std::string UserName() const override;
  std::string UserRankText() const override;
  std::string FbUserId() const override;
  std::string UserScore() const override;
  std::string UserLevel() const override;
  std::string CardsPlayed() const override;
  std::string NotInTournamentText() const override;
  bool IsInTournament() const override;
  bool IsUser() const override;
  int CompletedRounds() const override;
  int UserRank() const override;

  void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) override;
  void RefreshGameCustomizationHUDView() override;

  Ref<TournamentLeaderboardItemView> View() const { return _view; }

 private:
  Ref<UserTournamentLeaderboardData> Row() const;
  /// The template of the row's kind as the board now has it.
  std::string TemplateForItsRow() const;
  void HandleLoaded(const Ref<SceneObject>& instance);

  Weak<ITournamentLeaderboardItemViewControllerDataSource> _dataSource;
  Ref<GameCustomization::GameCustomizationHUDViewController> _gameCustomizationHUDViewController;
  Ref<TournamentLeaderboardItemView> _view;
  Ref<SceneObject> _instance;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  std::string _prefabName;
};

struct TournamentLeaderboardViewConfig {
  Ref<ITournamentLeaderboardViewDataSource> DataSource;
  Ref<ITournamentLeaderboardViewDelegate> Delegate;
};

class TournamentLeaderboardView final : public Behaviour,
                                        public UI::IConfigurable<TournamentLeaderboardViewConfig>,
                                        public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<TournamentLeaderboardView>& fields);

  void Configure(const TournamentLeaderboardViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  /// A refresh asked for while the dialog was still off is made when it comes on.
  void OnEnable() override;
  void Refresh();
  void ResetToggles();
  void ResetScrollPosition();

  /// Hears its own dialog's show and hide, whichever controller shows it.
  void OnWake() override;
  void OnDestroy() override;

  void OnClosePressed() { _delegate->HandleCloseButtonPressed(); }
  void OnConnectToFacebookPressed() { _delegate->HandleConnectToFacebookButtonPressed(); }
  void OnGlobalToggleChanged(bool isOn);
  void OnFriendsToggleChanged(bool isOn);
  void OnCurrentToggleChanged(bool isOn);
  void OnPreviousToggleChanged(bool isOn);

 private:
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<RectTransform> _boundaryRect;
  Ref<RectTransform> _itemViewCollectionContainer;
  Ref<SceneObject> _userItemViewContainer;
  Ref<SceneObject> _availableContainer;
  Ref<SceneObject> _unavailableContainer;
  Ref<SceneObject> _facebookNotConnectedContainer;
  Ref<SceneObject> _loadingContainer;
  Ref<SceneObject> _filtersContainer;
  /// Brings the list back to its first row.
  Ref<ScrollView> _spatialHandler;
  Ref<Toggle> _globalLeaderboardToggle;
  Ref<Toggle> _friendsLeaderboardToggle;
  Ref<Toggle> _currentLeaderboardToggle;
  Ref<Toggle> _previousLeaderboardToggle;
  Ref<ITournamentLeaderboardViewDataSource> _dataSource;
  Ref<ITournamentLeaderboardViewDelegate> _delegate;
  bool _currentToggleValue = true;
  bool _globalToggleValue = true;
  bool _friendsToggleValue = false;
  bool _refreshPending = false;
  Subscription _viewEvents;
};

class TournamentLeaderboardViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public Events::IEventListener<Events::TournamentExpiredEvent>,
      public ITournamentLeaderboardViewDataSource,
      public ITournamentLeaderboardViewDelegate,
      public ITournamentLeaderboardItemViewControllerDataSource,
      public UI::IScrollableViewControllerCollectionDelegate<
          TournamentLeaderboardItemViewController>,
      public UI::IScrollableViewControllerCollectionCallbackSubscriber<
          TournamentLeaderboardItemViewController> {
 public:
  static constexpr char kPrefabName[] = "leaderboard_dialog";
  static constexpr int kUserRowIndex = -1;
  static constexpr int kMaxRankForLargeViews = 3;

  TournamentLeaderboardViewController(int tournamentGroupId, std::string voicePrefix,
                                      Delegate<void()> onDismissCallback);
  ~TournamentLeaderboardViewController() override;

  /// Refused while another board waits or shows; its callback then runs at once.
  static void Present(const Ref<TournamentLeaderboardViewController>& controller,
                      UI::ViewPresentation mode);
  void Dismiss() { ViewPresenter::Dismiss(); }

  TournamentLeaderboardContainerState ContainerState() const override;
  bool ShowLeaderboardFilters() const override;

  void HandleLeaderboardSelected(bool isCurrent) override;
  void HandleLeaderboardFilterSelected(bool isFriendsOnly) override;
  void HandleCloseButtonPressed() override { Dismiss(); }
  void HandleConnectToFacebookButtonPressed() override;
  void DismissItemViews() override;
  void PresentOrRefreshItemViews(const Ref<SceneObject>& userItemViewContainer,
                                 const Ref<RectTransform>& itemViewCollectionContainer,
                                 const Ref<RectTransform>& boundaryRect) override;

  bool GetIsCurrentTournamentDisplayed() const override { return _currentLeaderboardSelected; }
  TournamentLeaderboardRowType GetRowType(int index) const override;
  bool GetIsUser(int index) const override;
  bool GetIsInTournament(int index) const override;
  Ref<UserTournamentLeaderboardData> GetUserLeaderboardData(int index) const override;

  int PoolCount() override;
  Ref<TournamentLeaderboardItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(TournamentLeaderboardItemViewController&, int) override {}
  std::type_index GetViewControllerType(int index) override;
  UI::LayoutElementConfig GetViewLayoutConfig(int index) override;
  void OnLayoutComplete() override;

  void AttachToEvents() override;
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override;

  int ProcessingViewCount() const { return _processingViewCount; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void StartLoading();
  void EndOneLoad();
  void EndLogIn();
  void RefreshDialog();
  std::vector<Ref<UserTournamentLeaderboardData>> Board() const;
  Ref<UserTournamentLeaderboardData> PlayerRow() const;
  static TournamentLeaderboardRowType RowTypeOf(const UserTournamentLeaderboardData& row);

  Ref<TournamentLeaderboardView> _view;
  // The dialog while it exists, and its entry in the presentation queue, are the presenter's.
  Ref<TournamentLeaderboardItemViewController> _userRowViewController;
  Ref<UI::ScrollableViewControllerCollection<TournamentLeaderboardItemViewController>>
      _viewControllerCollection;
  bool _currentLeaderboardSelected = true;
  bool _friendLeaderboardSelected = false;
  int _tournamentGroupId = 0;
  int _processingViewCount = 0;
  std::string _voicePrefix;
  bool _globalTabSelectedOnce = false;
  bool _friendsTabSelectedOnce = false;
  bool _awaitingLogIn = false;  // from Connect to the network's answer
  Delegate<void()> _onDismissCallback;
  Subscriptions _facebookEvents;
  Subscription _listening;  // while its view is out
  // The board as the list counted its rows: their layout, asked for right after, reads it rather
  // than the whole board again for each row.
  std::vector<Ref<UserTournamentLeaderboardData>> _laidOutBoard;
};

}  // namespace Tarnix::Game::Tournament

/*
 * Splits the dialog into a view that holds the designed parts and a controller that holds the
 * data. They meet through two interfaces, passed together in one config: the view reads texts and
 * ranks from the data source and sends presses to the delegate. The controller plays both roles,
 * and also feeds the profile strip and listens for expired tournaments. View and controller refer
 * to each other while the dialog is out, so their dismissal hooks have to let go.
 */
#pragma once

#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/forward.h"
#include "features/tournaments/hub/player_profiles_view.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/events/schedule_events.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

// The end of a match: the tournament's header, the leading players, the player's own rank when
// not among the first three, and the cost of the next match with Replay, video and Close.
namespace Tarnix::Game::Tournament {

class ITournamentHubHeaderViewControllerDataSource;
class ITournamentHubHeaderViewControllerDelegate;
class IUserTournamentRoomData;
class UserTournamentLeaderboardData;

class ITournamentSummaryViewDataSource : public virtual Object {
 public:
  virtual std::string TournamentCost() const = 0;
  virtual bool ShowRewardedVideo() const = 0;
  // The index is a row from 0, while the rank counts from 1, so row 0 normally shows rank 1.
  virtual int GetRank(int index) const = 0;
  virtual bool ShouldShowPlayerProfile() const = 0;
  virtual std::string PlayerLevelLabel() const = 0;
  virtual std::string PlayerRankLabel() const = 0;
  virtual std::string PlayerFBUserId() const = 0;
};

class ITournamentSummaryViewDelegate : public virtual Object {
 public:
  virtual void HandleReplayButtonPressed() = 0;
  virtual void HandleRewardedVideoButtonPressed() = 0;
  virtual void HandleCloseButtonPressed() = 0;
  // The view supplies the place for the header, and the delegate builds it there and keeps it.
  virtual void PresentHeader(const Ref<UI::ViewManager>& viewManager) = 0;
};

// Only the delegate outlives Configure in the view; the data source is read during the call and
// not stored, so changed data needs another Configure.
struct TournamentSummaryViewConfig {
  Ref<ITournamentSummaryViewDelegate> Delegate;
  Ref<ITournamentSummaryViewDataSource> DataSource;
};

class TournamentSummaryView final : public Behaviour,
                                    public UI::IConfigurable<TournamentSummaryViewConfig>,
                                    public UI::IViewShowBeginSubscriber,
                                    public UI::IViewDismissSubscriber,
                                    public TournamentAvatarParts {
 public:
  static void Describe(Fields<TournamentSummaryView>& fields);
  /// Hears its own dialog's show and hide.
  void OnWake() override;
  void OnDestroy() override;

  void Configure(const TournamentSummaryViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  // Called for a dialog that may be used again, so it undoes what Configure tied to this summary.
  void OnViewDismiss(SceneObject& view) override;
  void OnReplayPressed();
  void OnRewardedVideoPressed();
  void OnClosePressed();

  /// The frame sprite that each rank frame was given.
  const std::vector<std::string>& FrameSpritesShown() const { return _frameSpritesShown; }

 private:
  Ref<UI::FontController> _costLabel;
  Ref<SceneObject> _rewardedVideoButtonContainer;
  std::vector<Ref<Image>> _rankFrameImages;
  // Ordered by rank, best first. The last name also serves ranks beyond the list, so a design with
  // three names covers any number of frames.
  std::vector<std::string> _rankFrameSpriteNames;
  Ref<SceneObject> _playerProfileContainer;
  Ref<UI::FontController> _playerRankLabel;
  Ref<UI::FontController> _playerLevelLabel;
  Ref<Image> _playerAvatarImage;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  // The default tournament picture comes between these two, from the avatar parts.
  Ref<UI::ViewManager> _headerViewManager;
  // Holds the running loads of the frame sprites, one for each rank frame, until the next
  // Configure clears them.
  std::vector<Ref<Core::ICoroutineHelper>> _frameSpriteLoads;
  Ref<ITournamentSummaryViewDelegate> _viewDelegate;
  // The player's picture download comes here, from the avatar parts; then its own.
  std::vector<std::string> _frameSpritesShown;
  Subscription _viewEvents;
};

// One controller serves one summary. Its data is read at construction and isn't refreshed, and
// after dismissal its header sources and actions are gone, so another summary needs a new
// controller.
class TournamentSummaryViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public ITournamentSummaryViewDataSource,
      public ITournamentSummaryViewDelegate,
      public IPlayerProfilesViewDataSource,
      public IPlayerProfilesViewDelegate,
      public Events::IEventListener<Events::TournamentExpiredEvent> {
 public:
  static constexpr char kPrefabName[] = "tournament_final_rank_dialog";

  TournamentSummaryViewController(
      Ref<ITournamentHubHeaderViewControllerDataSource> headerDataSource,
      Ref<ITournamentHubHeaderViewControllerDelegate> headerDelegate, TournamentId tournamentId,
      bool showRewardedVideo, Delegate<void()> replayAction, Delegate<void()> watchVideoAction);
  ~TournamentSummaryViewController() override;

  static void Present(const Ref<TournamentSummaryViewController>& controller,
                      UI::ViewPresentation type);
  // Every way out comes through here: Close, Replay, the video button, the back button and an
  // expired tournament.
  void Dismiss() { ViewPresenter::Dismiss(); }

  std::string TournamentCost() const override;
  bool ShowRewardedVideo() const override { return _showRewardedVideo; }
  int GetRank(int index) const override;
  bool ShouldShowPlayerProfile() const override;
  std::string PlayerLevelLabel() const override;
  std::string PlayerRankLabel() const override;
  std::string PlayerFBUserId() const override;

  void HandleReplayButtonPressed() override;
  void HandleRewardedVideoButtonPressed() override;
  void HandleCloseButtonPressed() override { Dismiss(); }
  void PresentHeader(const Ref<UI::ViewManager>& viewManager) override;

  // The answer doesn't depend on the row, so the badge's text alone tells whether there is an
  // entry behind it.
  bool ShouldShowBadge(int index) const override { return true; }
  std::string GetBadgeText(int index) const override;
  std::string GetName(int index) const override;
  void ConfigureAvatarImage(const Ref<Image>& image, int index) override;

  void AttachToEvents() override;
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void BindBackButton(UI::ViewOwner& view) override;

  // Set when the dialog is created and null again after dismissal, so code that may run outside
  // that time has to test it.
  Ref<TournamentSummaryView> _view;
  Ref<ITournamentHubHeaderViewControllerDataSource> _headerDataSource;
  Ref<ITournamentHubHeaderViewControllerDelegate> _headerDelegate;
  std::vector<Ref<Core::ICoroutineHelper>> _avatarDownloads;
  Ref<Core::IDisposable> _header;
  // Neither action is ever null: the constructor and OnDismissed put an empty closure where there
  // is none, and the handlers call them directly.
  Delegate<void()> _replayAction;
  Delegate<void()> _watchVideoAction;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IUserTournamentRoomData> _userTournamentData;
  // Not null once the constructor is done, even for a player without a leaderboard entry.
  Ref<UserTournamentLeaderboardData> _userLeaderboardData;
  // May be empty or shorter than the rows shown, so each getter checks its index against the size.
  std::vector<Ref<UserTournamentLeaderboardData>> _leaderboardData;
  bool _showRewardedVideo = false;
  Subscription _listening;  // while its view is out
};

}  // namespace Tarnix::Game::Tournament

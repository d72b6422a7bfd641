#pragma once

#include <string>

#include "core/events/event_manager.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/tournaments/bracket_expiry_listener.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/events/schedule_events.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// The end of a flash match: the player's place in the bracket, the team's total counted up, then
// whether the team is winning, what the player's rank would earn, and the way to play again.
namespace Tarnix::Game::Tournament {

class IUserTournamentRoomData;
class ITournamentHubHeaderViewControllerDataSource;
class ITournamentHubHeaderViewControllerDelegate;

class IFlashTournamentSummaryViewDataSource : public virtual Object {
 public:
  virtual std::string ReplayCostAmount() const = 0;
  virtual bool ShowRewardedVideo() const = 0;
  virtual int UserTeamScore() const = 0;
  virtual bool IsUserTeamWinning() const = 0;
  virtual std::string UserPlacementLabel() const = 0;
  virtual std::string UserLevelLabel() const = 0;
};

class IFlashTournamentSummaryViewDelegate : public virtual Object {
 public:
  virtual void HandlePurchaseReplayButtonPressed() = 0;
  virtual void HandleRewardedVideoButtonPressed() = 0;
  virtual void PresentHeader(const Ref<UI::ViewManager>& viewManager) = 0;
  virtual void ConfigureRewardItemViewList(Game::RewardItemViewList& list) = 0;
};

struct FlashTournamentSummaryViewConfig {
  Ref<IFlashTournamentSummaryViewDataSource> dataSource;
  Ref<IFlashTournamentSummaryViewDelegate> viewDelegate;
};

/// Opened by the flash hub when a match's rounds are played. Its buttons run the hub's replay and
/// video actions, then close it.
class FlashTournamentSummaryViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                                   public IFlashTournamentSummaryViewDataSource,
                                                   public IFlashTournamentSummaryViewDelegate,
                                                   public BracketExpiryListener {
 public:
  FlashTournamentSummaryViewController(
      Ref<ITournamentHubHeaderViewControllerDataSource> headerViewDataSource,
      Ref<ITournamentHubHeaderViewControllerDelegate> headerViewDelegate, TournamentId tournamentId,
      bool showRewardedVideo, Delegate<void()> replayTournamentCallback,
      Delegate<void()> watchRewardedVideoCallback);

  static void Present(const Ref<FlashTournamentSummaryViewController>& controller,
                      UI::ViewPresentation mode);
  void Dismiss();

  std::string ReplayCostAmount() const override;
  bool ShowRewardedVideo() const override { return _showRewardedVideo; }
  int UserTeamScore() const override;
  bool IsUserTeamWinning() const override;
  std::string UserPlacementLabel() const override;
  std::string UserLevelLabel() const override;

  void HandlePurchaseReplayButtonPressed() override;
  void HandleRewardedVideoButtonPressed() override;
  void PresentHeader(const Ref<UI::ViewManager>& viewManager) override;
  void ConfigureRewardItemViewList(Game::RewardItemViewList& list) override;

 private:
  void OnBracketExpired() override;
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  /// The back key closes it as its buttons do, though not right after a tap.
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;
  int BracketId() const;

  Ref<ITournamentHubHeaderViewControllerDataSource> _headerViewDataSource;
  Ref<ITournamentHubHeaderViewControllerDelegate> _headerViewDelegate;
  // The queued request (`_presentViewRequest`) and the dialog while it exists (`_reusableDialog`)
  // are the presenter's, which every dialog of the game goes through.
  Ref<class FlashTournamentSummaryView> _view;
  Ref<Core::IDisposable> _hubHeaderDisposable;
  Delegate<void()> _replayTournamentCallback;
  Delegate<void()> _watchRewardedVideoCallback;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IUserTournamentRoomData> _userTournamentData;
  Ref<IUserFlashTournamentLeaderboardData> _userLeaderboardData;
  bool _showRewardedVideo;
  Subscription _listening;  // while its view is out
};

class FlashTournamentSummaryView final : public Behaviour,
                                         public UI::IConfigurable<FlashTournamentSummaryViewConfig>,
                                         public UI::IViewShowBeginSubscriber,
                                         public UI::IViewDismissSubscriber,
                                         public TournamentAvatarParts,
                                         public SummaryScoreParts {
 public:
  static constexpr char kAnimatorTriggerYourTeamWon[] = "YourTeamWon";
  static constexpr char kAnimatorTriggerYourTeamLost[] = "YourTeamLost";

  static void Describe(Fields<FlashTournamentSummaryView>& fields);
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const FlashTournamentSummaryViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnScoreTweenComplete();
  void OnReplayPressed();
  void OnRewardedVideoPressed();

  Ref<UI::FontController> _replayCostLabel;
  Ref<UI::FontController> _userPlacementLabel;
  Ref<UI::FontController> _userLevelLabel;
  Ref<SceneObject> _rewardedVideoButtonContainer;
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  /// Its own, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<UI::ViewManager> _headerViewManager;
  Ref<Image> _facebookProfileImage;
  Ref<IFlashTournamentSummaryViewDelegate> _delegate;
  Ref<IFlashTournamentSummaryViewDataSource> _dataSource;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Tournament

#pragma once

#include <cstdint>
#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "features/tournaments/bracket_expiry_listener.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/hub/tournament_hub_header.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/events/schedule_events.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// The super tournament's hub: its score grows from the player's ordinary rounds, so it is a
// dialog of its own with the bracket's header, the two-team score bar, and the player's score,
// games and prizes.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData;
class ITournamentHubScoreBar;

/// What the super manager knows when it opens the hub. Whether the first-visit dialogs follow is
/// settled here, once.
class SuperTournamentHubViewControllerData final
    : public ITournamentHubHeaderViewControllerDataSource,
      public ITournamentHubHeaderViewControllerDelegate {
 public:
  SuperTournamentHubViewControllerData(std::string tournamentName, std::string tournamentNameColor,
                                       Ref<ITournamentRoomData> tournamentRoomData,
                                       bool hasSeenIntro, int scoreDelta);

  Ref<ITournamentRoomData> TournamentRoomData() const override { return _tournamentData; }
  bool ShowTournamentIntro() const { return _showTournamentIntro; }
  int ScoreDelta() const { return _scoreDelta; }

  // What the hub's header shows and does.
  std::string TournamentName() const override;
  std::string TournamentTitle() const override;
  void PresentPrizeInfo() override;

 private:
  std::string _tournamentName;
  std::string _tournamentNameColor;
  Ref<ITournamentRoomData> _tournamentData;
  bool _showTournamentIntro;
  int _scoreDelta;
};

class ISuperTournamentHubViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowPlayButton() const = 0;
  virtual int64_t RemainingTournamentTime() const = 0;
};

/// `PresentSubViews` comes first, from the contract that the hub's frame shares with the regular
/// hub: the frame's parts fill the score bar and the header through that contract alone, whichever
/// hub holds them.
class ISuperTournamentHubViewDelegate : public ITournamentHubSubViewsDelegate {
 public:
  virtual void OnPlayButtonPressed() = 0;
  virtual void OnContinueButtonPressed() = 0;
  virtual void OnCloseButtonPressed() = 0;
  virtual void OnLeaderboardButtonPressed() = 0;
  virtual void PresentSummaryView(const Ref<SceneObject>& container) = 0;
};

class ISuperTournamentSummaryHubViewDataSource : public virtual Object {
 public:
  virtual int UserScore() const = 0;
  virtual int UserGamesPlayed() const = 0;
  virtual int ScoreDelta() const = 0;
  virtual bool ShowTweenEffect() const = 0;
  virtual std::string DescriptionText() const = 0;
  /// What the prizes below it are: what the bracket would pay now, or what it pays only if the
  /// team wins.
  virtual std::string PrizeCaption() const = 0;
};

class ISuperTournamentSummaryHubViewDelegate : public virtual Object {
 public:
  virtual void ConfigureRewardItemViewList(Game::RewardItemViewList& list) = 0;
};

struct SuperTournamentSummaryHubViewConfig {
  Ref<ISuperTournamentSummaryHubViewDataSource> dataSource;
  Ref<ISuperTournamentSummaryHubViewDelegate> viewDelegate;
};

/// The panel of the player's score, games and prizes inside the hub.
class SuperTournamentSummaryHubViewController final
    : public ISuperTournamentSummaryHubViewDataSource,
      public ISuperTournamentSummaryHubViewDelegate,
      public Core::IDisposable {
 public:
  static constexpr char kPrefabName[] = "super_tournament_hub_view";

  SuperTournamentSummaryHubViewController(Ref<SceneObject> parentContainer,
                                          Ref<ITournamentRoomData> tournamentData, int scoreDelta);

  static void Present(const Ref<SuperTournamentSummaryHubViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void Refresh();
  /// After a fresh board: the player's row as it now stands (a new copy replaces the row) and
  /// the prize that its rank pays. The counters keep their values.
  void RefreshStanding();
  void Dismiss();
  void Dispose() override { Dismiss(); }

  int UserScore() const override;
  int UserGamesPlayed() const override;
  int ScoreDelta() const override { return _scoreDelta; }
  bool ShowTweenEffect() const override { return _afterGamePlay; }
  std::string DescriptionText() const override;
  std::string PrizeCaption() const override;
  void ConfigureRewardItemViewList(Game::RewardItemViewList& list) override;

 private:
  void HandleLoaded(const Ref<SceneObject>& instance);

  Ref<SceneObject> _parentContainer;
  Ref<class SuperTournamentSummaryHubView> _view;
  Ref<SceneObject> _instance;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IUserFlashTournamentLeaderboardData> _userLeaderboardData;
  bool _afterGamePlay;
  int _scoreDelta;
};

/// The hub. Opened by the super manager: after a round with the callback that lets the room go
/// on, which `Dismiss` calls.
class SuperTournamentHubViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                               public UI::IViewShowEndSubscriber,
                                               public ISuperTournamentHubViewDelegate,
                                               public ISuperTournamentHubViewDataSource,
                                               public BracketExpiryListener,
                                               public Core::IDisposable {
 public:
  static constexpr char kPrefabName[] = "super_tournament_hub_dialog";

  SuperTournamentHubViewController(Ref<SuperTournamentHubViewControllerData> controllerData,
                                   Delegate<void()> onDismissCallback, int eventId);

  /// Not queued while another hub waits; dropped unstarted when a round begins.
  static void Present(const Ref<SuperTournamentHubViewController>& controller,
                      UI::ViewPresentation type);
  int EventId() const { return _eventId; }

  bool ShouldShowPlayButton() const override;
  int64_t RemainingTournamentTime() const override;

  void OnPlayButtonPressed() override;
  void OnContinueButtonPressed() override { Dismiss(); }
  void OnCloseButtonPressed() override { Dismiss(); }
  void OnLeaderboardButtonPressed() override;
  void PresentSummaryView(const Ref<SceneObject>& container) override;
  void PresentSubViews(const Ref<UI::ViewManager>& scoreBarViewManager,
                       const Ref<UI::ViewManager>& headerViewManager) override;

  void PresentScoreBar(const Ref<UI::ViewManager>& viewManager);
  void PresentHeader(const Ref<UI::ViewManager>& viewManager);
  void PresentTournamentInfo();
  void Dismiss();
  void Dispose() override { Dismiss(); }

  void OnViewShowEnd(SceneObject& view) override;

 private:
  void OnBracketExpired() override;
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void BindBackButton(UI::ViewOwner& view) override;
  void RefreshScoreBar();
  void RefreshStanding();
  void HandleLeaderboardDismissed();
  Ref<ITournamentRoomData> RoomData() const;

  Ref<class SuperTournamentHubView> _view;
  Ref<SuperTournamentSummaryHubViewController> _summaryHubViewController;
  Ref<SceneObject> _summaryHubViewContainer;
  Ref<SuperTournamentHubViewControllerData> _controllerData;
  Delegate<void()> _onDismissCallback;
  Ref<ITournamentHubScoreBar> _scoreBar;
  Ref<Core::IDisposable> _headerDisposable;
  int _eventId;
  Subscription _listening;  // while its view is out
};

struct SuperTournamentHubViewConfig {
  Ref<ISuperTournamentHubViewDelegate> viewDelegate;
  Ref<ISuperTournamentHubViewDataSource> dataSource;
};

class SuperTournamentHubView final : public Behaviour,
                                     public UI::IConfigurable<SuperTournamentHubViewConfig>,
                                     public UI::IViewShowBeginSubscriber,
                                     public HubFrameParts {
 public:
  static void Describe(Fields<SuperTournamentHubView>& fields);
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const SuperTournamentHubViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnPlayPressed();
  void OnContinuePressed();
  void OnClosePressed();
  void OnLeaderboardPressed();

  Ref<SceneObject> _summaryViewContainer;
  Ref<SceneObject> _continueButtonContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<ISuperTournamentHubViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

class SuperTournamentSummaryHubView final
    : public Behaviour,
      public UI::IConfigurable<SuperTournamentSummaryHubViewConfig>,
      public SummaryScoreParts,
      public Core::IPooledPart {
 public:
  /// Before the counters run.
  static constexpr float kTweenDelay = 0.5f;

  static void Describe(Fields<SuperTournamentSummaryHubView>& fields);
  void Configure(const SuperTournamentSummaryHubViewConfig& config) override;
  void CleanUp();
  void Forget() override {
    CleanUp();
    _dataSource = nullptr;
    _delegate = nullptr;
  }
  /// Fills the prize list again from the delegate.
  void RefreshRewards();
  void OnEnable() override;

 private:
  Routine StartTweensAfterDelay();

  Ref<UI::FontController> _userGamePlayedLabel;
  Ref<UI::FontController> _userScoreLabel;
  Ref<UI::FontController> _descriptionText;
  Ref<UI::FontController> _prizeCaption;
  Ref<UI::TweenController> _userGamePlayedTweenController;
  Ref<UI::TweenTextNumber> _userGamePlayedTweenTarget;
  Ref<ISuperTournamentSummaryHubViewDataSource> _dataSource;
  Ref<ISuperTournamentSummaryHubViewDelegate> _delegate;
  bool _tweenPending = false;
};

}  // namespace Tarnix::Game::Tournament

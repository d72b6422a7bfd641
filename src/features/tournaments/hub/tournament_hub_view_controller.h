#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "features/tournaments/hub/tournament_hub_interfaces.h"
#include "features/tournaments/hub/tournament_round_item.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/events/schedule_events.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game::RewardedVideoAds {
class RewardedVideoAdsModel;
}

// The dialog between the rounds of a tournament's match: the three round tiles, the header, the
// player's score bar, and the buttons that start, replay or leave the match.
namespace Tarnix::Game::Tournament {

class TournamentNeedMoreCoinsViewController;

/// What the hub's view reads.
class ITournamentHubViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowReplayTournamentButton() const = 0;
  virtual bool IsNewTournament() const = 0;
  /// The entry cost's single amount, or empty unless the cost has exactly one currency.
  virtual std::string TournamentCost() const = 0;
  virtual std::string FacebookUserId() const = 0;
  virtual int64_t RemainingTournamentTime() const = 0;
  virtual std::string HeaderLabel() const = 0;
  virtual std::string CurrencyIconImageName() const = 0;
  virtual bool ShowRewardedVideo() const = 0;
};

/// What the hub's buttons do.
class ITournamentHubViewDelegate : public ITournamentHubSubViewsDelegate {
 public:
  virtual void OnPlayButtonPressed() = 0;
  virtual void OnReplayButtonPressed() = 0;
  virtual void OnRewardedVideoReplayButtonPressed() = 0;
  virtual void OnCloseButtonPressed() = 0;
  virtual void OnTournamentLeaderboardButtonPressed() = 0;
  virtual void PresentTournamentRounds(const Ref<SceneObject>& container) = 0;
};

/// The hub's dialog. It shows the buttons; the controller decides.
class TournamentHubView final : public Behaviour,
                                public UI::IViewShowBeginSubscriber,
                                public TournamentAvatarParts,
                                public HubFrameParts {
 public:
  static void Describe(Fields<TournamentHubView>& fields);
  /// Hears its own dialog's show and hide.
  void OnWake() override;
  void OnDestroy() override;

  void Configure(Ref<ITournamentHubViewDelegate> viewDelegate,
                 Ref<ITournamentHubViewDataSource> dataSource);
  void Refresh();
  void SetInteractability(bool interactable);
  void OnViewShowBegin(SceneObject& view) override;

  void OnPlayPressed();
  void OnReplayPressed();
  void OnRewardedVideoPressed();
  void OnClosePressed();
  void OnLeaderboardPressed();

  bool IsInteractable() const;
  bool PlayShown() const;
  bool ReplayShown() const;
  bool RewardedVideoShown() const;

 private:
  Ref<SceneObject> _roundsContainer;
  Ref<SceneObject> _replayButtonContainer;
  Ref<SceneObject> _replayTextContainer;
  Ref<SceneObject> _newTournamentTextContainer;
  Ref<SceneObject> _rewardedVideoButtonContainer;
  Ref<SceneObject> _rewardedVideoReplayTextContainer;
  Ref<SceneObject> _rewardedVideoNewTournamentTextContainer;
  Ref<UI::FontController> _costLabel;
  Ref<Image> _currencyIconImage;
  std::string _defaultAvatarImageName;
  // No animator of its own: nothing of the hub plays one, the round tiles play theirs.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<SceneObject> _canvasGroup;
  bool _interactable = true;
  Ref<ITournamentHubViewDataSource> _dataSource;
  Ref<ITournamentHubViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

/// The hub, for regular and flash tournaments alike: the data object tells them apart. The
/// managers make it and present it at once; disposing of it closes it.
class TournamentHubViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public UI::IViewShowBeginSubscriber,
      public UI::IViewShowEndSubscriber,
      public UI::IViewHideBeginSubscriber,
      public ITournamentHubViewDelegate,
      public UI::IViewControllerCollectionDelegate<TournamentRoundItemViewController>,
      public ITournamentRoundItemViewControllerDataSource,
      public ITournamentHubViewDataSource,
      public Events::IEventListener<Events::TournamentExpiredEvent>,
      public Core::IDisposable {
 public:
  static constexpr int kTotalTournamentRounds = 3;
  static constexpr char kPrefabName[] = "tournament_hub_dialog";
  static constexpr char kViewNameForTracking[] = "TournamentEnterTournamentDialog";
  /// From the end of the last round's animation to the summary.
  static constexpr float kSummaryDelay = 1.5f;

  /// The two are normally one object.
  TournamentHubViewController(Ref<ITournamentHubViewControllerDataSource> dataSource,
                              Ref<ITournamentHubViewControllerDelegate> viewControllerDelegate);
  ~TournamentHubViewController() override;

  static void Present(const Ref<TournamentHubViewController>& controller,
                      UI::ViewPresentation type);
  /// Leaves the queue and closes the dialog if it shows. From here on the hub starts no match and
  /// no video: what it handed out, the summary's buttons say, may outlive it.
  void Dismiss();
  void Dispose() override { Dismiss(); }

  // The view's buttons.
  void OnPlayButtonPressed() override;
  void OnReplayButtonPressed() override;
  void OnRewardedVideoReplayButtonPressed() override;
  void OnCloseButtonPressed() override;
  void OnTournamentLeaderboardButtonPressed() override;
  void PresentTournamentRounds(const Ref<SceneObject>& container) override;
  void PresentSubViews(const Ref<UI::ViewManager>& scoreBarViewManager,
                       const Ref<UI::ViewManager>& headerViewManager) override;

  // What the view shows.
  bool ShouldShowReplayTournamentButton() const override;
  bool IsNewTournament() const override;
  std::string TournamentCost() const override;
  std::string FacebookUserId() const override;
  int64_t RemainingTournamentTime() const override;
  std::string HeaderLabel() const override { return _roomName; }
  std::string CurrencyIconImageName() const override;
  bool ShowRewardedVideo() const override;

  // The round tiles.
  int PoolCount() override { return kTotalTournamentRounds; }
  Ref<TournamentRoundItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(TournamentRoundItemViewController& controller, int index) override;
  std::string GetRoundHeaderLabel(int index) const override;
  std::string GetRoundUnlockedLabel(int index) const override;
  std::string GetRoundLockedLabel(int index) const override;
  int GetObjectPoolCount() const override { return kTotalTournamentRounds; }
  TournamentRoundAnimationState GetAnimationState(int index) const override;
  std::string GetScore(int index) const override;
  std::string GetCardsPlayed(int index) const override;

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;
  void AttachToEvents() override;
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override;

  // For tests and journeys.
  int CurrentRoundNumber() const { return _currentRoundNumber; }
  bool IsViewPresentationPaused() const { return _viewPresentationPaused; }
  const Ref<Currency::ICurrencyCost>& EnterTournamentCost() const { return _enterTournamentCost; }
  Ref<TournamentHubView> View() const { return _view; }
  const std::vector<Ref<TournamentRoundItemViewController>>& RoundTiles() const {
    return _itemViewControllers;
  }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void BindBackButton(UI::ViewOwner& view) override;

  std::vector<Ref<TournamentRoundUserData>> RoundList() const;
  Ref<Currency::ICurrencyCost> CostOfMatch(int matchNumber) const;
  Ref<Currency::ICurrencyCost> EnterTournamentCurrencyCost() const;
  bool CanStartTournament();
  /// Hands the play on to the room, once.
  void HandOnPlay();
  bool StartTournament(int matchNumber);
  bool SetCustomizedNameIfNecessary();
  void ReplayTournament();
  void WatchRewardedVideo();
  void OnDidPlayVideo(bool success);
  void OnRoundCompleteAnimationDone();
  void OnDelayedStepFinished(bool stopped);
  void OnSummaryDelayElapsed();
  void OnRoundUnlockedAnimationDone();
  void PauseViewPresentation();
  void ResumeViewPresentation();
  void SetInteractability(bool interactable);
  void RefreshView();

  // The dialog while it exists, and its entry in the presentation queue, are the presenter's.
  Ref<TournamentHubView> _view;
  bool _isHubViewAnimated = false;
  Ref<Core::CoroutineHelper> _delayedStep;
  // No picture download: the hub downloads none itself. Its score bar and its summary download
  // theirs, and stop them as they go.
  std::string _roomName;
  Ref<UI::ViewControllerCollection<TournamentRoundItemViewController>>
      _tournamentRoundViewControllerCollection;
  Ref<SceneObject> _tournamentRoundContainer;
  std::vector<Ref<TournamentRoundItemViewController>> _itemViewControllers;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IUserTournamentRoomData> _userData;
  TournamentId _tournamentId;
  PlayTournamentCallback _playTournament;
  int _currentRoundNumber = 0;
  Ref<Currency::ICurrencyCost> _enterTournamentCost;
  Ref<ITournamentHubViewControllerDataSource> _viewControllerDataSource;
  Ref<ITournamentHubViewControllerDelegate> _viewControllerDelegate;
  Ref<TournamentNeedMoreCoinsViewController> _needMoreCoinsViewController;
  Ref<ITournamentHubScoreBar> _scoreBar;
  Ref<Core::IDisposable> _headerDisposable;
  Ref<RewardedVideoAds::RewardedVideoAdsModel> _rewardedVideoAdsModel;
  int _rewardedVideoPlacement = 0;
  bool _viewPresentationPaused = false;
  bool _closing = false;  // dismissed, or on its way out
  // Its play has been handed on, paid for: the room leaves the hub only at its graph's next step,
  // and a second Replay in the frame of the first would pay for another match, which the server
  // refuses.
  bool _played = false;
  bool _grandPrizePresented = false;
  bool _rewardsPresented = false;
  bool _roundCompletionShown = false;
  Subscriptions _subscriptions;
  Subscription _listening;  // while its view is out
};

}  // namespace Tarnix::Game::Tournament

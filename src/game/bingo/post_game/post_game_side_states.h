#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "core/forward.h"
#include "features/ads/interstitial_ads.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/forward.h"

// The small states around the post-game: each does one thing and lets the room's graph go on.
namespace Tarnix::Game::Bingo {

/// Waits the server's post-game delay, then fires "PostGameViewDelayFinished".
class PostGameViewDelayStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                     public IBingoRoomState {
 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;

  Ref<Core::ICoroutineHelper> _delay;
  int _visit = 0;
};

/// Asks the ad manager to have an interstitial ready. It fires nothing.
class RequestInterstitialAdsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                          public IBingoRoomState {
 private:
  void HandleStateEntered() override;
};

/// Shows an interstitial when the room and the player allow one, then fires
/// "ShowInterstitialAdsComplete" whatever came of it.
class ShowInterstitialAdsStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public Tarnix::RewardedVideoAds::IInterstitialAdsManagerDelegate {
 public:
  static void Describe(Fields<ShowInterstitialAdsStateMachineBehaviour>& fields);

  void DidShowInterstitial(bool shown) override;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override { _waiting = false; }

  Tarnix::RewardedVideoAds::InterstitialAdsPlacement _placement =
      Tarnix::RewardedVideoAds::InterstitialAdsPlacement::Generic;
  bool _waiting = false;  // for the ad's end, in this state
};

/// Shows, one after another, the dialogs of the limited-time events that paid out in the round,
/// then fires "LimitedTimeEventContinue".
class ShowPostGameLimitedTimeEventDialogs final
    : public AppStateMachineBehaviour,
      public Events::IEventListener<Events::AppLimitedTimeDialogClosedEvent> {
 public:
  static constexpr char kContinueTrigger[] = "LimitedTimeEventContinue";

  void OnEventReceived(const Events::AppLimitedTimeDialogClosedEvent& event) override;
  void AttachToEvents() override;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  void ShowNextDialog();

  OrderedSet<int> _eventIds;
  Subscription _listening;  // while one of the events' dialogs shows
};

/// After a round that counted for a super-tournament bracket, shows its hub; then fires
/// "ShowSuperTournamentSummaryComplete".
class ShowSuperTournamentSummaryStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                              public IBingoRoomState {
 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override { ++_entry; }
  void HandleDismissed();

  int _entry = 0;  // of the state, and one more once it is left
};

/// Holds back background dialogs, such as the quest-complete notice, while it is active.
class BlockQuestCompleteViewStateMachineBehaviour final : public AppStateMachineBehaviour {
 public:
  BlockQuestCompleteViewStateMachineBehaviour();

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;

  Ref<UI::EmptyPresentationAction> _emptyAction;
  bool _holding = false;
};

}  // namespace Tarnix::Game::Bingo

/*
 * Runs the side steps around a round's results as states of the room's animator graph: a pause, an
 * interstitial ad, dialogs for events that paid out, a super tournament summary and a hold on the
 * presentation queue. The states that wait for something end by setting a trigger, and they set it
 * on their skip paths too, or the graph would stay where it is. Timers, ads and dialogs answer
 * through callbacks that can arrive late, so these states keep a counter, a flag or a subscription
 * to recognise an answer that still counts. Requesting an ad and holding the queue set no trigger.
 */
#include "game/bingo/post_game/post_game_side_states.h"

#include "core/routines/coroutine_helper.h"
#include "core/time/served_pacing.h"
#include "core/time/time_utils.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/events/bingo_event_rewards.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/bingo/clock/simulated_time.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/room.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using Tarnix::Events::EventManager;
using Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory;

/// The game type or the room's overrides can switch interstitials off.
bool InterstitialsDisabled(const Ref<IRoom>& room) {
  // The room's override wins without a look at the game type. A room with no game type counts as
  // not disabled.
  if (room->GameTypeOverrides().InterstitialsDisabled()) return true;
  const auto gameType = IRoomExtensions::GetGameType(room);
  return gameType && gameType->InterstitialsDisabled();
}

}  // namespace

void PostGameViewDelayStateMachineBehaviour::HandleStateEntered() {
  // A catch-up pays the delay inside this call, before its handle is kept: the visit, not the
  // handle, tells a wait of this visit from one that outlasted an earlier one.
  const int visit = ++_visit;
  const float delay = Core::ServedPacingSeconds(AppConstants::Instance()->PostGameViewDelay(),
                                                "before the results");
  _delay = SimulatedTimeUtil::DoAfterDelay(
      delay, Bind(this, [this, visit](bool stopped) {
        // With visit 1 waiting, leaving the state raises `_visit` to 2, so a late call still
        // carrying 1 sets no trigger.
        if (stopped || visit != _visit) return;
        _delay = nullptr;
        GetAnimatorWrapper().SetTrigger(BingoRoomGraph::kPostGameViewDelayFinished);
      }));
}

void PostGameViewDelayStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  ++_visit;
  // The member is emptied before `Stop()`, so anything that runs during the stop finds no handle
  // left to stop again.
  if (const auto delay = std::exchange(_delay, nullptr)) delay->Stop();
}
REGISTER_STATE_BEHAVIOUR(PostGameViewDelayStateMachineBehaviour, "bingo_room");

void RequestInterstitialAdsStateMachineBehaviour::HandleStateEntered() {
  if (InterstitialsDisabled(DataSource()->Room())) return;
  const auto ads = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  if (ads->IsUserEligibleForInterstitialAds()) ads->RequestInterstitialAd();
}
REGISTER_STATE_BEHAVIOUR(RequestInterstitialAdsStateMachineBehaviour, "bingo_room");

void ShowInterstitialAdsStateMachineBehaviour::Describe(
    Fields<ShowInterstitialAdsStateMachineBehaviour>& fields) {
  fields.Optional("placement", &ShowInterstitialAdsStateMachineBehaviour::_placement);
}

void ShowInterstitialAdsStateMachineBehaviour::HandleStateEntered() {
  // Must come before both paths below: `DidShowInterstitial` does nothing unless this is set, and
  // the skip path calls it directly.
  _waiting = true;
  const auto ads = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  if (InterstitialsDisabled(DataSource()->Room()) || !ads->IsUserEligibleForInterstitialAds()) {
    DidShowInterstitial(false);
    return;
  }
  ads->ShowInterstitialAdWithDelegate(this, _placement);
}

// The result is ignored, so the graph goes on whether or not an ad was shown. Clearing the flag
// makes a second report harmless.
void ShowInterstitialAdsStateMachineBehaviour::DidShowInterstitial(bool) {
  // An ad that ends after its room was left lets no later visit's graph on.
  if (!std::exchange(_waiting, false)) return;
  GetAnimatorWrapper().SetTrigger(BingoRoomGraph::kShowInterstitialAdsComplete);
}
REGISTER_STATE_BEHAVIOUR(ShowInterstitialAdsStateMachineBehaviour, "bingo_room");

void ShowPostGameLimitedTimeEventDialogs::HandleStateEntered() {
  for (const auto& payout :
       BingoEvents::BingoEventRecentRewardsRegistry::GetRecentlyRewardedPayouts(0))
    _eventIds.Add(payout.eventId);
  ShowNextDialog();
}

// Presents one dialog and returns; its closing calls this again. With events 4, 7 and 9 taken in
// that order and 7 ended, it shows 4, then passes over 7 to show 9, then sets the trigger. With no
// events the trigger is set at once.
void ShowPostGameLimitedTimeEventDialogs::ShowNextDialog() {
  const auto manager = LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager();
  while (!_eventIds.empty()) {
    const int eventId = *_eventIds.begin();
    // Removed before the validity check, so a skipped event can't keep the loop going. The id was
    // copied first because removal ends the iterator's use.
    _eventIds.Remove(eventId);
    const auto event = manager->ActiveEventUserCanParticipateIn(eventId);
    if (!LimitedTimeEvents::IsValid(event)) continue;  // ended, or no longer open to the player

    // Listening starts before the dialog is presented, so that even a close during that call is
    // heard.
    _listening = ListenWhileHeld();
    using enum BingoEvents::EventNoticeType;
    BingoEvents::BingoLimitedTimeEventManager::PresentDialogForEvent(
        event,
        manager->CanCompleteEvent(event) ? EventNoticeTypeCompleted : EventNoticeTypeMainDialog,
        UI::ViewPresentation::Immediate);
    return;
  }
  GetAnimatorWrapper().SetTrigger(kContinueTrigger);
}

void ShowPostGameLimitedTimeEventDialogs::OnEventReceived(
    const Events::AppLimitedTimeDialogClosedEvent&) {
  // Reset first: `ShowNextDialog` may take a new subscription, which a later reset would drop.
  _listening.Reset();
  ShowNextDialog();
}

void ShowPostGameLimitedTimeEventDialogs::AttachToEvents() {
  Listen<Events::AppLimitedTimeDialogClosedEvent>(this);
}

void ShowPostGameLimitedTimeEventDialogs::HandleStateExitedOrDestroyed() {
  // Cleared on leaving, however far the dialogs got, so the next visit doesn't announce the same
  // payouts again.
  BingoEvents::BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts();
  _listening.Reset();
  _eventIds.Clear();
}
REGISTER_STATE_BEHAVIOUR(ShowPostGameLimitedTimeEventDialogs, "bingo_room");

void ShowSuperTournamentSummaryStateMachineBehaviour::HandleStateEntered() {
  const int bracketId = DataSource()->SuperTournamentBracketId();
  const auto manager = Tournament::SuperTournamentManager::Instance();
  // A bracket that closed during the round took no score from it: there is nothing to sum up.
  if (bracketId == -1 ||
      manager->LoadTournamentRoomData(bracketId)->IsExpired(Core::TimeUtils::Now())) {
    HandleDismissed();
    return;
  }
  // A hub closed after its room was left lets no later visit's graph on.
  manager->PresentHubDialog(bracketId, Bind(this, [this, entry = _entry] {
                              if (entry == _entry) HandleDismissed();
                            }));
}

void ShowSuperTournamentSummaryStateMachineBehaviour::HandleDismissed() {
  GetAnimatorWrapper().SetTrigger(BingoRoomGraph::kShowSuperTournamentSummaryComplete);
}
REGISTER_STATE_BEHAVIOUR(ShowSuperTournamentSummaryStateMachineBehaviour, "bingo_room");

BlockQuestCompleteViewStateMachineBehaviour::BlockQuestCompleteViewStateMachineBehaviour()
    : _emptyAction(New<UI::EmptyPresentationAction>()) {}

void BlockQuestCompleteViewStateMachineBehaviour::HandleStateEntered() {
  UI::ViewPresentationManager::Instance()->Push(_emptyAction, UI::ViewPresentation::Immediate);
  _holding = true;
}

// Every placeholder equals every other: a removal without a push of ours would take another's.
void BlockQuestCompleteViewStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  // The flag is cleared even if the manager is already gone, and an exit followed by destruction
  // removes the placeholder only once. Testing `IsInstantiated()` first avoids calling
  // `Instance()` during teardown.
  if (!std::exchange(_holding, false) || !UI::ViewPresentationManager::IsInstantiated()) return;
  UI::ViewPresentationManager::Instance()->Remove(_emptyAction);
}
REGISTER_STATE_BEHAVIOUR(BlockQuestCompleteViewStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

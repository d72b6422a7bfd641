/*
 * Runs the tournament hub: the view passes on button presses while it accepts input, and the
 * controller decides whether a round may start, who pays and what follows. The ways to a round,
 * from Play, the name dialog, Replay or a video, end in one hand-over that works once per hub.
 * After a finished round the hub opens one round behind, marks that tile complete, counts up the
 * score bar, waits, and then unlocks the next tile or shows the summary. Dismissal ends listeners,
 * delayed step and sub-views and unbinds the pooled view, so later callbacks find a closed hub.
 */
#include "features/tournaments/hub/tournament_hub_view_controller.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/stack_trace.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/dialogs/tournament_name_dialogs.h"
#include "features/tournaments/dialogs/tournament_small_dialogs.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/navigation/store_locator.h"
#include "game_data/tournaments/tournament_match_user_data.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

using Core::AppStrings;
using Currency::ICurrencyCost;
using Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement;

namespace {

// Accepts null, because some of the view's containers are optional.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

std::string Text(std::string_view key) {
  return AppStrings::Instance()->StringForKey(key);
}

// True when at least one amount is above zero. A missing cost, an empty one and one made of zeros
// all count as free.
bool HasCostAmount(const Ref<ICurrencyCost>& cost) {
  if (!cost) return false;
  for (const auto& amount : cost->CurrencyAmounts())
    if (amount && amount->Amount() > 0) return true;
  return false;
}

int64_t Now() {
  return Core::TimeUtils::Now();
}

// Only waits; what follows is the completion callback given to `StartCoroutine`.
Routine Pause(float seconds) {
  co_await WaitSeconds(seconds);
}

}  // namespace

// The view

void TournamentHubView::Describe(Fields<TournamentHubView>& fields) {
  fields.Required("roundsContainer", &TournamentHubView::_roundsContainer);
  fields.Inherit<HubFrameParts>();
  fields.Required("replayButtonContainer", &TournamentHubView::_replayButtonContainer);
  fields.Required("replayTextContainer", &TournamentHubView::_replayTextContainer);
  fields.Required("newTournamentTextContainer", &TournamentHubView::_newTournamentTextContainer);
  fields.Required("rewardedVideoButtonContainer",
                  &TournamentHubView::_rewardedVideoButtonContainer);
  // A layout may lack this text and the next one: `Refresh` switches both through the
  // null-tolerant `SetActive`.
  fields.Optional("rewardedVideoReplayTextContainer",
                  &TournamentHubView::_rewardedVideoReplayTextContainer);
  fields.Optional("rewardedVideoNewTournamentTextContainer",
                  &TournamentHubView::_rewardedVideoNewTournamentTextContainer);
  fields.Required("costLabel", &TournamentHubView::_costLabel);
  fields.Required("currencyIconImage", &TournamentHubView::_currencyIconImage);
  fields.Optional("defaultAvatarImageName", &TournamentHubView::_defaultAvatarImageName);
  fields.Inherit<TournamentAvatarParts>();
  fields.Required("canvasGroup", &TournamentHubView::_canvasGroup);
  fields.Optional("viewShowHideHelper", &TournamentHubView::_viewShowHideHelper);
  fields.Method("OnPlayPressed", &TournamentHubView::OnPlayPressed);
  fields.Method("OnReplayPressed", &TournamentHubView::OnReplayPressed);
  fields.Method("OnRewardedVideoPressed", &TournamentHubView::OnRewardedVideoPressed);
  fields.Method("OnClosePressed", &TournamentHubView::OnClosePressed);
  fields.Method("OnLeaderboardPressed", &TournamentHubView::OnLeaderboardPressed);
}
REGISTER_TYPE(TournamentHubView);

// Called with two nulls when the hub is dismissed. `Refresh` then returns at once, so the pooled
// view keeps its last look but has no one to pass presses to.
void TournamentHubView::Configure(Ref<ITournamentHubViewDelegate> viewDelegate,
                                  Ref<ITournamentHubViewDataSource> dataSource) {
  _viewDelegate = std::move(viewDelegate);
  _dataSource = std::move(dataSource);
  Refresh();
}

// Shows either Play or the replay group, not both. The replay group also serves a first entry that
// costs something; `isNew` then picks the wording.
void TournamentHubView::Refresh() {
  if (!_dataSource) return;
  const bool replay = _dataSource->ShouldShowReplayTournamentButton();
  SetActive(_replayButtonContainer, replay);
  SetActive(_playButtonContainer, !replay);
  if (replay) {
    const bool isNew = _dataSource->IsNewTournament();
    // The dialog is kept for the next hub: a cost of no single currency shows none, not the
    // currency of the hub before.
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _currencyIconImage, _dataSource->CurrencyIconImageName());
    _costLabel->SetText(_dataSource->TournamentCost());
    SetActive(_replayTextContainer, !isNew);
    SetActive(_newTournamentTextContainer, isNew);
    SetActive(_rewardedVideoButtonContainer, _dataSource->ShowRewardedVideo());
    SetActive(_rewardedVideoReplayTextContainer, !isNew);
    SetActive(_rewardedVideoNewTournamentTextContainer, isNew);
  } else {
    // The video offer belongs to the replay group, so it is switched off here: the pooled view may
    // still show it from the hub before.
    SetActive(_rewardedVideoButtonContainer, false);
  }
  // Each refresh turns input back on. A caller that wants the hub locked must lock it after the
  // refresh.
  SetInteractability(true);
}

// Keeps its own flag beside the canvas group's: the press handlers test the flag, so they stay
// shut even where the layout has no group component.
void TournamentHubView::SetInteractability(bool interactable) {
  _interactable = interactable;
  if (const auto group = _canvasGroup ? _canvasGroup->GetComponent<CanvasGroup>() : nullptr)
    group->SetInteractable(interactable);
}

bool TournamentHubView::IsInteractable() const {
  return _interactable;
}
bool TournamentHubView::PlayShown() const {
  return _playButtonContainer && _playButtonContainer->IsActiveSelf();
}
bool TournamentHubView::ReplayShown() const {
  return _replayButtonContainer && _replayButtonContainer->IsActiveSelf();
}
bool TournamentHubView::RewardedVideoShown() const {
  return _rewardedVideoButtonContainer && _rewardedVideoButtonContainer->IsActiveSelf();
}

void TournamentHubView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentHubView::OnDestroy() {
  _viewEvents.Reset();
}

void TournamentHubView::OnViewShowBegin(SceneObject&) {
  if (!_viewDelegate) return;
  _viewDelegate->PresentTournamentRounds(_roundsContainer);
  // Tested again because presenting the rounds may have dismissed the hub, which clears the
  // delegate through `Configure`.
  if (_viewDelegate) PresentSubViews(*_viewDelegate);
}

void TournamentHubView::OnPlayPressed() {
  if (_viewDelegate && _interactable) _viewDelegate->OnPlayButtonPressed();
}
void TournamentHubView::OnReplayPressed() {
  if (_viewDelegate && _interactable) _viewDelegate->OnReplayButtonPressed();
}
void TournamentHubView::OnRewardedVideoPressed() {
  if (_viewDelegate && _interactable) _viewDelegate->OnRewardedVideoReplayButtonPressed();
}
// Not held back by `_interactable`, unlike the other buttons: the controller itself refuses to
// close while the end-of-match sequence runs.
void TournamentHubView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->OnCloseButtonPressed();
}
void TournamentHubView::OnLeaderboardPressed() {
  if (_viewDelegate && _interactable) _viewDelegate->OnTournamentLeaderboardButtonPressed();
}

// The controller

TournamentHubViewController::TournamentHubViewController(
    Ref<ITournamentHubViewControllerDataSource> dataSource,
    Ref<ITournamentHubViewControllerDelegate> viewControllerDelegate)
    : DialogPresenter(kPrefabName),
      _enterTournamentCost(Currency::NullCurrencyCost::Instance()),
      _viewControllerDataSource(std::move(dataSource)),
      _viewControllerDelegate(std::move(viewControllerDelegate)) {
  const auto& data = _viewControllerDataSource;
  _tournamentId = data->GetTournamentId();
  _playTournament = data->PlayTournament();
  _roomName = data->RoomName();
  _tournamentData = data->TournamentRoomData();
  _userData = data->UserTournamentRoomData();
  _isHubViewAnimated = data->IsHubViewAnimated();

  // In an animated hub the number goes one back, so that the round just played still looks open.
  // With 2 rounds played it starts at 1: tile 0 is complete, tile 1 available and tile 2 locked,
  // until the sequence moves it to 2. With no round there is nothing to animate, and going back
  // would give -1.
  _currentRoundNumber = static_cast<int>(RoundList().size());
  if (_isHubViewAnimated) {
    if (_currentRoundNumber == 0) {
      _isHubViewAnimated = false;
    } else {
      --_currentRoundNumber;
    }
  }

  // The controller owns the collection, so the collection's way back is weak; a strong one would
  // keep both alive.
  _tournamentRoundViewControllerCollection =
      New<UI::ViewControllerCollection<TournamentRoundItemViewController>>(
          Weak<UI::IViewControllerCollectionDelegate<TournamentRoundItemViewController>>(
              Ref<UI::IViewControllerCollectionDelegate<TournamentRoundItemViewController>>(this)));

  // Settled once, when the hub is made. `OnDidPlayVideo` reads the stored placement to know which
  // ticket the video was watched for.
  const bool isNew = IsNewTournament();
  const auto placement = isNew
                             ? RewardedVideoAdsPlacement::RewardedVideoAdsPlacementEnterTournament
                             : RewardedVideoAdsPlacement::RewardedVideoAdsPlacementReplayTournament;
  _rewardedVideoPlacement = static_cast<int>(placement);
  _rewardedVideoAdsModel =
      New<RewardedVideoAds::RewardedVideoAdsModel>(RewardedVideoAds::RewardedVideoAdsModelConfig{
          .placement = placement,
          .viewName = data->RewardedVideoViewName(),
          .channelName = isNew ? data->RewardedVideoPlayChannelName()
                               : data->RewardedVideoReplayChannelName()});
}

TournamentHubViewController::~TournamentHubViewController() = default;

void TournamentHubViewController::Present(const Ref<TournamentHubViewController>& controller,
                                          UI::ViewPresentation type) {
  ViewPresenter::Present(controller, type);
}

void TournamentHubViewController::Dismiss() {
  // Set before the dismissal starts, so that a button, dialog or video callback that arrives while
  // the hub closes can no longer start or hand on a round.
  _closing = true;
  ViewPresenter::Dismiss();
}

// Empty once the hub has been dismissed and has dropped its data source, so late questions from
// tiles get no rounds rather than a null.
std::vector<Ref<TournamentRoundUserData>> TournamentHubViewController::RoundList() const {
  return _viewControllerDataSource ? _viewControllerDataSource->RoundUserDataList()
                                   : std::vector<Ref<TournamentRoundUserData>>{};
}

// The dialog's life

void TournamentHubViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<TournamentHubView>();
  if (!CameWith(_view)) return;
  _listening = ListenWhileHeld();
  // A hub that gave back its turn comes again on a new view with no dismissal between: the video
  // it heard for the old one must not be heard twice.
  _subscriptions.Clear();
  _subscriptions += _rewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &TournamentHubViewController::OnDidPlayVideo));
  // The controller is both delegate and data source. This also refreshes the view, so the
  // constructor's figures must be complete by now.
  _view->Configure(this, this);
}

// The back button takes the same way as Close, including its refusal while the sequence after the
// last round runs.
void TournamentHubViewController::BindBackButton(UI::ViewOwner& view) {
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &TournamentHubViewController::OnCloseButtonPressed));
}

void TournamentHubViewController::OnViewShowBegin(SceneObject&) {
  // An id of 0 or below means the room has no tutorial.
  if (_tournamentData && _tournamentData->TutorialId() > 0)
    Tutorials::TutorialManager::Instance()->PlayTutorial(_tournamentData->TutorialId());
}

void TournamentHubViewController::OnViewShowEnd(SceneObject&) {
  // Queued dialogs may follow from here on.
  ReleaseQueue();
  if (_viewControllerDelegate) {
    // The prizes were read when the hub was made: a show that ends again would offer once more
    // what the player may have collected since.
    if (!std::exchange(_rewardsPresented, true)) _viewControllerDelegate->PresentRewards();
    // Once for this hub, whatever the record says: a player without one keeps no seen mark yet.
    if (_userData && !_userData->HasGrandPrizeShown() && !std::exchange(_grandPrizePresented, true))
      _viewControllerDelegate->PresentGrandPrizeInfo();
  }
  // A refresh during the show would have turned input back on; while the last round's sequence
  // holds the queue, the hub must stay locked.
  if (_viewPresentationPaused) SetInteractability(false);
}

void TournamentHubViewController::OnViewHideBegin(SceneObject&) {
  // The coins dialog belongs to this hub and would otherwise stay up after it.
  if (const auto coins = std::exchange(_needMoreCoinsViewController, nullptr)) coins->Dismiss();
}

void TournamentHubViewController::OnDismissed() {
  // Repeated here for dismissals that don't come through `Dismiss`.
  _closing = true;
  _listening.Reset();
  _subscriptions.Clear();
  // Done while `_view` is still held: resuming also turns the view's input back on, so it doesn't
  // go to the pool locked. Without it the background queue would stay paused after the hub has
  // gone.
  if (_viewPresentationPaused) ResumeViewPresentation();
  // The member is cleared before the stop; `OnDelayedStepFinished` ignores a stopped step, so no
  // summary or unlocking follows.
  if (const auto step = std::exchange(_delayedStep, nullptr)) step->Stop();
  // The dialog waits in its pool for the next hub: its view, configured with nothing, keeps nothing
  // of this one.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure(nullptr, nullptr);
  _tournamentRoundViewControllerCollection->Clear();
  _itemViewControllers.clear();
  if (const auto bar = std::exchange(_scoreBar, nullptr)) bar->Dispose();
  if (const auto header = std::exchange(_headerDisposable, nullptr)) header->Dispose();
  _viewControllerDataSource = nullptr;
  _viewControllerDelegate = nullptr;
  // Nor does its pooled view keep the room's state alive through what its play would call.
  _playTournament = nullptr;
}

void TournamentHubViewController::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent>(this);
}

void TournamentHubViewController::OnEventReceived(const Events::TournamentExpiredEvent& event) {
  const auto& ids = event.ExpiredTournamentIds();
  const TournamentId expired = ids.empty() ? TournamentId() : ids.front();
  // The end of a flash tournament doesn't concern a regular hub. In the other cases the hub
  // closes.
  if (expired.IsFlashTournament() && !_tournamentId.IsFlashTournament()) return;
  Dismiss();
}

// What the view shows

bool TournamentHubViewController::IsNewTournament() const {
  // No record and a record without matches both mean the player hasn't entered yet.
  return !_userData || _userData->MatchData().empty();
}

// Gives the null cost object rather than null, so the callers can dereference the answer without a
// test.
Ref<ICurrencyCost> TournamentHubViewController::CostOfMatch(int matchNumber) const {
  if (!_tournamentData) return Currency::NullCurrencyCost::Instance();
  const auto cost = _tournamentData->CostSchedule().GetCurrentValue(matchNumber);
  return cost ? cost : Currency::NullCurrencyCost::Instance();
}

// Without a record the match number is 0.
Ref<ICurrencyCost> TournamentHubViewController::EnterTournamentCurrencyCost() const {
  return CostOfMatch(_userData ? _userData->CurrentMatchNumber() : 0);
}

// Two cases lead here: a first entry that costs something, and a match whose rounds have all been
// played. A free first entry and a match under way show Play instead.
bool TournamentHubViewController::ShouldShowReplayTournamentButton() const {
  return (IsNewTournament() && HasCostAmount(EnterTournamentCurrencyCost())) ||
         RoundList().size() == kTotalTournamentRounds;
}

std::string TournamentHubViewController::TournamentCost() const {
  return Currency::GetSingularFormattedAmountString(*EnterTournamentCurrencyCost(), "n0");
}

std::string TournamentHubViewController::FacebookUserId() const {
  return Social::FacebookManager::Instance()->GetMyUserId();
}

// Asks the manager for the room afresh instead of using the one kept since the hub was made. A
// room it no longer knows has no time left.
int64_t TournamentHubViewController::RemainingTournamentTime() const {
  const auto room = TournamentManagerFactory::GetManager()->LoadTournamentDataById(_tournamentId);
  return room ? room->GetTimeRemaining(Now()) : 0;
}

std::string TournamentHubViewController::CurrencyIconImageName() const {
  return Currency::GetSingularCurrencyThumbnail(*EnterTournamentCurrencyCost());
}

bool TournamentHubViewController::ShowRewardedVideo() const {
  if (!_viewControllerDataSource) return false;
  return IsNewTournament() ? _viewControllerDataSource->ShowPlayRewardedVideo()
                           : _viewControllerDataSource->ShowReplayRewardedVideo();
}

// The buttons

void TournamentHubViewController::OnPlayButtonPressed() {
  if (CanStartTournament()) HandOnPlay();
}

// The one place where a round is handed on. `_played` is set last, after the other tests, so a
// call that is refused doesn't use up the hub's single play.
void TournamentHubViewController::HandOnPlay() {
  if (_closing || !_playTournament || std::exchange(_played, true)) return;
  _playTournament(_enterTournamentCost);
}

// Answers whether Play may go ahead now, and does what must come first: it pays for the first
// match or asks for the player's name. It changes state, so it isn't a plain query to be called
// twice.
bool TournamentHubViewController::CanStartTournament() {
  if (_closing || _played || !_tournamentData || _tournamentData->IsExpired(Now())) return false;
  const auto matches =
      _userData ? _userData->MatchData() : std::vector<Ref<TournamentMatchUserData>>{};
  // A player with no match, or with a single one not paid for, pays as for match 1. A second match
  // in the list means the first entry is behind them, so Play simply continues. Flash tournaments
  // skip this payment.
  const bool unpaid = matches.empty() || (matches.size() == 1 && !matches.front()->IsPaid());
  if (unpaid && !_tournamentId.IsFlashTournament()) {
    _enterTournamentCost = CostOfMatch(1);
    return StartTournament(1);
  }
  // The name is asked for only after a first round has been played, so a newcomer gets straight
  // into the game.
  if (matches.empty() || matches.front()->RoundData().empty()) return true;
  // A name dialog on its way means no start now; its closing action calls `HandOnPlay`.
  return !SetCustomizedNameIfNecessary();
}

void TournamentHubViewController::OnReplayButtonPressed() {
  ReplayTournament();
}

void TournamentHubViewController::ReplayTournament() {
  const int matchNumber = _userData ? _userData->CurrentMatchNumber() : 0;
  // Stored before `StartTournament`, which reads the cost from the member, as `HandOnPlay` does
  // when it passes it to the round.
  _enterTournamentCost = CostOfMatch(matchNumber);
  if (StartTournament(matchNumber)) HandOnPlay();
}

// True only when the manager has started the match. A cost the player can't afford gives false and
// opens a way to get the currency: the coins dialog for the cash currency, the store for others.
// The caller must set `_enterTournamentCost` first.
bool TournamentHubViewController::StartTournament(int matchNumber) {
  // The summary's Replay and a video's end can come after the hub was let go, when no round would
  // follow the match paid for.
  if (_closing || _played) return false;
  const auto& cost = _enterTournamentCost;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  if (currencies->CheckIfUserCanAffordAll(*cost))
    return TournamentManagerFactory::GetManager()->StartTournament(_tournamentId, matchNumber,
                                                                   cost);

  if (Currency::ContainsCurrency(*cost, Core::SharedConstants::Instance()->CashCurrencyId())) {
    // A twin of the press that asked for it, two fingers in one frame, keeps the one on its way
    // and is no second try.
    if (const auto& held = _needMoreCoinsViewController; held && held->UnderWay()) return false;
    // One that a press before it came left would outlast the hub, which dismisses only the last.
    if (const auto held = std::exchange(_needMoreCoinsViewController, nullptr)) held->Dismiss();
    _needMoreCoinsViewController = New<TournamentNeedMoreCoinsViewController>();
    TournamentNeedMoreCoinsViewController::Present(_needMoreCoinsViewController,
                                                   UI::ViewPresentation::Immediate);
  } else if (!StoreLocator::Get()->OpenCurrencyStoreForCostNotAfforded(*cost)) {
    // The store was already up or on its way: the twin of the press that opened it.
    return false;
  }
  // Reached once for a refused purchase: the twin presses above have returned already, so one try
  // isn't tracked twice.
  QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, *cost, false);
  return false;
}

void TournamentHubViewController::OnRewardedVideoReplayButtonPressed() {
  WatchRewardedVideo();
}

void TournamentHubViewController::WatchRewardedVideo() {
  // Nobody would hear its end once the hub has been let go, or has handed on its play.
  if (_closing || _played) return;
  _rewardedVideoAdsModel->PlayVideo(false);
}

// Goes on only if the video succeeded and the player now holds the ticket it pays. Otherwise the
// player gets a message, the diagnostics get a row, and the view is refreshed. No ticket is spent
// on that way.
void TournamentHubViewController::OnDidPlayVideo(bool success) {
  const bool entering =
      _rewardedVideoPlacement ==
      static_cast<int>(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementEnterTournament);
  const auto constants = AppConstants::Instance();
  // The ticket follows the placement the video was offered at, not the state of the matches now.
  const int ticketId =
      entering ? constants->EnterTournamentCurrencyId() : constants->ReplayTournamentCurrencyId();
  const auto held =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(ticketId);
  const bool hasTicket = held && held->Amount() > 0;
  // A missing ticket takes precedence in the texts: without one the message is the general video
  // error, even if the video also failed. With a ticket and a failed video, the ad model's own
  // text is shown.
  if (!hasTicket || !success) {
    UI::MessageViewController::Present(
        {.header = AppSharedStrings::GeneralErrorMessageHeader(),
         .message = hasTicket ? _rewardedVideoAdsModel->BodyText()
                              : Text("TOURNAMENT_DIALOG:REWARDED_VIDEO_ERROR"),
         .positiveButtonText = AppSharedStrings::GeneralTextOk(),
         .showCloseButton = false,
         .autoAssignAndroidBackButton = true,
         .shouldSnapshot = true},
        UI::ViewPresentation::Immediate);
    // A video's failure row carries the calls that led to it, as every video's row of the
    // diagnostics does: the engineers read where the play was asked for.
    QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
        entering ? "WatchToEnterTournament" : "WatchToReplayTournament", StackTrace(), "Error",
        hasTicket ? "RewardedVideo failed"
                  : (entering ? "No enter tournament currency" : "No replay tournament currency"),
        _rewardedVideoAdsModel->ViewStateName(), "");
    RefreshView();
    return;
  }
  // One ticket replaces the usual price of the match. It is stored in the member because both the
  // start and the hand-over read it from there.
  _enterTournamentCost = New<Currency::GameCurrencyCost>(ticketId, 1, true);
  if (StartTournament(_userData ? _userData->CurrentMatchNumber() : 0)) {
    HandOnPlay();
  } else {
    // The match didn't start, so the hub stays open and its buttons are brought up to date and
    // unlocked.
    RefreshView();
  }
}

void TournamentHubViewController::OnCloseButtonPressed() {
  // While the last round's sequence runs, leaving is refused, so the player gets to the summary.
  if (_viewPresentationPaused) return;
  ApplicationControllerLocator::Get()->GoToLobby();
}

void TournamentHubViewController::OnTournamentLeaderboardButtonPressed() {
  if (!_tournamentData) return;
  TournamentManagerFactory::GetManager()->PresentTournamentLeaderboardDialog(
      _tournamentData->TournamentGroupId(),
      Closure([weak = Weak<TournamentHubViewController>(Ref<TournamentHubViewController>(this))] {
        // The hub may be gone by the time this runs, so it is held weakly; a hub still there may
        // have dropped its score bar.
        if (const auto self = weak.Lock())
          if (self->_scoreBar) self->_scoreBar->Refresh();
      }));
}

// True when the name dialog has been put up. The caller must then not go on by itself, as the
// dialog's first action hands on the play.
bool TournamentHubViewController::SetCustomizedNameIfNecessary() {
  // A player connected to the social network keeps its profile's name.
  if (Social::FacebookManager::Instance()->IsConnected()) return false;
  // A name given earlier is kept, so the question isn't put again.
  if (!TournamentManagerFactory::GetManager()->CustomUserName().empty()) return false;
  const Weak<TournamentHubViewController> weak(Ref<TournamentHubViewController>(this));
  TournamentEnterNameViewController::Present(
      New<TournamentEnterNameViewController>(Closure([weak] {
                                               // Goes through `HandOnPlay`, so a dialog that ends
                                               // after the hub has closed or already played starts
                                               // nothing.
                                               if (const auto self = weak.Lock())
                                                 self->HandOnPlay();
                                             }),
                                             Closure([weak] {
                                               if (const auto self = weak.Lock())
                                                 self->OnTournamentLeaderboardButtonPressed();
                                             })),
      UI::ViewPresentation::Immediate);
  return true;
}

// The rounds and the sequence after a round

void TournamentHubViewController::PresentTournamentRounds(const Ref<SceneObject>& container) {
  // Stored before the refresh, because `MakeViewController` builds the tiles into this container.
  _tournamentRoundContainer = container;
  _tournamentRoundViewControllerCollection->Refresh();
  // Once the round just played has been marked, a show that begins again, as it does when the hub
  // comes back over the room, leaves the tiles as the sequence left them.
  if (!_isHubViewAnimated || _roundCompletionShown) return;
  // The number still stands one back, so total minus one means that the final round was just
  // played. Other queued dialogs and the buttons are held off until the summary has been
  // presented.
  if (_currentRoundNumber == kTotalTournamentRounds - 1) {
    PauseViewPresentation();
    SetInteractability(false);
  }
  // The list may hold no tile for this round; the bounds test leaves the animation out then.
  if (IsIndexOf(_itemViewControllers, _currentRoundNumber))
    _itemViewControllers[_currentRoundNumber]->PlayCompleteAnimation(
        BindWeak(this, &TournamentHubViewController::OnRoundCompleteAnimationDone));
}

void TournamentHubViewController::OnRoundCompleteAnimationDone() {
  // A second request, from a show that began again before the first ended, moves on no further.
  if (std::exchange(_roundCompletionShown, true)) return;
  if (_scoreBar) _scoreBar->PlayAnimation();
  // From here `GetAnimationState` sees the round as complete and the next tile as available. Going
  // from 1 to 2 makes tile 1 complete and tile 2 available.
  ++_currentRoundNumber;
  // Only one delayed step may be pending, since `OnDismissed` can stop just the one it holds.
  if (_delayedStep) _delayedStep->Stop();
  _delayedStep = Core::CoroutineHelper::StartCoroutine(
      Pause(kSummaryDelay), BindWeak(this, &TournamentHubViewController::OnDelayedStepFinished));
}

void TournamentHubViewController::OnDelayedStepFinished(bool stopped) {
  // The step is over, so its handle is dropped before the next stage runs.
  _delayedStep = nullptr;
  if (stopped) return;
  OnSummaryDelayElapsed();
}

// Chooses how the sequence ends. With all rounds played the summary comes up; otherwise the tile
// at the new number is the next round and plays its unlocking.
void TournamentHubViewController::OnSummaryDelayElapsed() {
  if (_currentRoundNumber == kTotalTournamentRounds) {
    if (_viewControllerDelegate)
      _viewControllerDelegate->PresentSummaryDialog(
          Bind(this, &TournamentHubViewController::ReplayTournament),
          Bind(this, &TournamentHubViewController::WatchRewardedVideo));
    // The summary is asked for first and the queue let go after it, so waiting dialogs don't get
    // in ahead.
    if (_viewPresentationPaused) {
      ResumeViewPresentation();
      SetInteractability(true);
    }
    return;
  }
  if (IsIndexOf(_itemViewControllers, _currentRoundNumber))
    _itemViewControllers[_currentRoundNumber]->PlayUnlockedAnimation(
        BindWeak(this, &TournamentHubViewController::OnRoundUnlockedAnimationDone));
}

void TournamentHubViewController::OnRoundUnlockedAnimationDone() {
  // No play is waiting here, so the answer is dropped: this is just a good moment to ask for a
  // name still missing.
  SetCustomizedNameIfNecessary();
}

void TournamentHubViewController::PresentSubViews(const Ref<UI::ViewManager>& scoreBarViewManager,
                                                  const Ref<UI::ViewManager>& headerViewManager) {
  if (!_viewControllerDelegate) return;
  // The hub's show can begin twice for one opening, as it does when the hub comes back over the
  // room. Taking the header and the score bar down and putting them up again loses both, so a
  // second beginning keeps them.
  if (_scoreBar && _headerDisposable) {
    _scoreBar->Refresh();
    return;
  }
  // Only one of the two may be there. It is taken down as well, so that header and bar are made
  // together.
  if (const auto bar = std::exchange(_scoreBar, nullptr)) bar->Dispose();
  if (const auto header = std::exchange(_headerDisposable, nullptr)) header->Dispose();
  _scoreBar = _viewControllerDelegate->PresentScoreBar(scoreBarViewManager);
  _headerDisposable = _viewControllerDelegate->PresentHeader(headerViewManager);
  // The round's tile may have ended before the bar was made, as one that can't show does at once.
  if (_roundCompletionShown && _scoreBar) _scoreBar->PlayAnimation();
}

// The flag makes the pause count once, however often a show begins, and pairs it with a single
// resume.
void TournamentHubViewController::PauseViewPresentation() {
  if (_viewPresentationPaused) return;
  UI::ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
  _viewPresentationPaused = true;
}

void TournamentHubViewController::ResumeViewPresentation() {
  if (!_viewPresentationPaused) return;
  // Dismissed in a tear-down, the hub may find the queue already gone, with nothing to resume.
  if (UI::ViewPresentationManager::IsInstantiated()) {
    UI::ViewPresentationManager::Instance()->ResumeBackgroundViewPresentation();
  }
  // Cleared even if the manager has gone, so that `OnCloseButtonPressed` and a later show no
  // longer take the hub for locked.
  _viewPresentationPaused = false;
  SetInteractability(true);
}

void TournamentHubViewController::SetInteractability(bool interactable) {
  // There is no view before it is created or after the dismissal; the wish is dropped then.
  if (_view) _view->SetInteractability(interactable);
}

void TournamentHubViewController::RefreshView() {
  if (_view) _view->Refresh();
}

// The tiles

Ref<TournamentRoundItemViewController> TournamentHubViewController::MakeViewController(int index) {
  // The tile gets the hub as a weak data source, because the hub holds the tiles.
  auto tile = New<TournamentRoundItemViewController>(
      _tournamentRoundContainer, Weak<ITournamentRoundItemViewControllerDataSource>(
                                     Ref<ITournamentRoundItemViewControllerDataSource>(this)));
  tile->Index = index;
  // The sequence looks tiles up by round number in this list, so they must be made in order from
  // index 0.
  _itemViewControllers.push_back(tile);
  return tile;
}

void TournamentHubViewController::ConfigureViewController(
    TournamentRoundItemViewController& controller, int index) {
  controller.Index = index;
}

// Indexes count from 0 and labels from 1: tile 0 is headed as round 1.
std::string TournamentHubViewController::GetRoundHeaderLabel(int index) const {
  return FormatRuntime(Text("TOURNAMENT_PREGAME:ROUND_HEADER:LABEL"), index + 1);
}

std::string TournamentHubViewController::GetRoundUnlockedLabel(int index) const {
  return FormatRuntime(Text("TOURNAMENT_PREGAME:ROUND_UNLOCKED:LABEL"), index + 1);
}

// Takes the plain index, which is the label number of the round before: the locked tile headed as
// round 3 has index 2 and names round 2.
std::string TournamentHubViewController::GetRoundLockedLabel(int index) const {
  return FormatRuntime(Text("TOURNAMENT_PREGAME:ROUND_LOCKED:LABEL"), index);
}

// With the current number at 2, tiles 0 and 1 are complete, tile 2 is available and tile 3 is
// locked. Once the number equals the total, no tile is available and all are complete.
TournamentRoundAnimationState TournamentHubViewController::GetAnimationState(int index) const {
  if (index == _currentRoundNumber) return TournamentRoundAnimationState::RoundAvailableIdle;
  return index < _currentRoundNumber ? TournamentRoundAnimationState::RoundCompletedIdle
                                     : TournamentRoundAnimationState::RoundLockedIdle;
}

// Empty for a round not played yet. It goes by the list of rounds and not by
// `_currentRoundNumber`, so the round just finished has its score even while its tile still looks
// open.
std::string TournamentHubViewController::GetScore(int index) const {
  const auto rounds = RoundList();
  return IsIndexOf(rounds, index) ? ToText(rounds[index]->Score()) : std::string();
}

std::string TournamentHubViewController::GetCardsPlayed(int index) const {
  // Fetched once, so that the bounds test and the read work on the same list.
  const auto rounds = RoundList();
  return IsIndexOf(rounds, index) ? ToText(rounds[index]->CardsPlayed()) : std::string();
}

}  // namespace Tarnix::Game::Tournament

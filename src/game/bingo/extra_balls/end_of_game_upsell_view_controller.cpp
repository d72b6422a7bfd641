/*
 * Runs one out-of-balls offer, from showing the dialog to telling its owner whether the player
 * bought or declined. The view reports presses through weakly bound callbacks, and a press on buy
 * and a successfully played video both end in HandlePurchaseExtraBalls. _answered is the shared
 * latch: the first purchase or refusal sets it, and later events return early, so at most one of
 * the two owner callbacks runs, once. A failed purchase or video leaves it unset and the offer
 * open. A dialog that failed or was refused counts as declined when it is dismissed.
 */
#include "game/bingo/extra_balls/end_of_game_upsell_view_controller.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/stack_trace.h"
#include "client/i_change_event_controller.h"
#include "core/routines/coroutine_helper.h"
#include "engine/runtime/time.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/extra_balls/end_of_game_upsell_view.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_game_stats.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/iap_tracker.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

constexpr char kRewardedVideoViewName[] = "EndOfGameUpsellView";
constexpr char kRewardedVideoChannelName[] = "ExtraBallsDialogWatchButton";

std::string CurrencyNameOf(const Currency::ICurrencyCost& cost) {
  return Currency::GetSingularCurrencyName(cost);
}

// Only the first amount counts, as in FirstCurrencyOf, so a price in several currencies is
// reported by its first one. The amount is clamped to the range of int rather than wrapped, and a
// price without amounts gives 0.
int FirstAmountOf(const Currency::ICurrencyCost& cost) {
  const auto amounts = cost.CurrencyAmounts();
  return amounts.empty() ? 0 : SaturateToInt(amounts.front()->Amount());
}

/// The currency of the price's first amount; 0 without a price or an amount.
int FirstCurrencyOf(const Ref<Currency::ICurrencyCost>& cost) {
  if (!cost) return 0;
  const auto amounts = cost->CurrencyAmounts();
  return amounts.empty() ? 0 : amounts.front()->CurrencyId();
}

}  // namespace

EndOfGameUpsellViewController::EndOfGameUpsellViewController(
    int countdownStartNumber, int extraBallsCount, int extraBallsCountForExtraBallsCurrency,
    Delegate<void()> upsellButtonCallback, Delegate<void()> declinedUpsellButtonCallback)
    : DialogPresenter(kViewName, false),
      _upsellButtonCallback(std::move(upsellButtonCallback)),
      _declinedUpsellButtonCallback(std::move(declinedUpsellButtonCallback)),
      _countdownStartNumber(countdownStartNumber),
      _extraBallsCount(extraBallsCount),
      _extraBallsCountForExtraBallsCurrency(extraBallsCountForExtraBallsCurrency),
      _rewardedVideoAdsModel(New<RewardedVideoAds::RewardedVideoAdsModel>(
          RewardedVideoAds::RewardedVideoAdsModelConfig{
              .placement = Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::
                  RewardedVideoAdsPlacementOutOfMoves,
              .viewName = kRewardedVideoViewName,
              .channelName = kRewardedVideoChannelName})) {}

void EndOfGameUpsellViewController::OnViewCreated(UI::ReusableView& view) {
  _view = view.GetComponent<EndOfGameUpsellView>();
  // Without the offer the dialog has no button to end it: it goes at once, and the round ends
  // as it would had the player skipped, rather than wait on a choice that can't be made.
  if (!CameWith(_view)) return;
  // The subscription lasts as long as the dialog: OnDismissed resets it, so a video that finishes
  // later no longer reaches this offer.
  _didPlayVideo = _rewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &EndOfGameUpsellViewController::HandleDidPlayVideoEvent));
  // Decided once, before the prompt is counted below, so an offer is not held against its own
  // limit. With a prompt limit of 1, the first offer sees a count of 0 and shows the video, then
  // raises the count to 1; the next offer sees 1 and leaves it out.
  const bool showRewardedVideo = ShowRewardedVideo();
  const Ref<Currency::ICurrencyCost> cost = GetEndOfGameUpsellCurrencyCost();
  _view->Configure({
      .totalSeconds = _countdownStartNumber,
      .extraBallsCount = _extraBallsCount,
      .formatter = [](int seconds) { return Format("{0}", seconds); },
      .onCountingDownCallback =
          BindWeak(this, &EndOfGameUpsellViewController::HandleCountdownUpdated),
      .upsellButtonCallback =
          BindWeak(this, &EndOfGameUpsellViewController::HandleUpsellButtonPressed),
      .declinedUpsellButtonCallback =
          BindWeak(this, &EndOfGameUpsellViewController::HandleDeclinedUpsellButtonPressed),
      .currencyAmount = Currency::GetSingularCurrencyAmount(*cost),
      .showRewardedVideo = showRewardedVideo,
      .rewardedVideoExtraBallsCountText = GetRewardedVideoExtraBallsCountText(),
      .rewardedVideoButtonCallback =
          BindWeak(this, &EndOfGameUpsellViewController::HandleRewardedVideoButtonPressed),
  });
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking, kChannelNameForTracking);
  if (showRewardedVideo) ++BingoGameStats::CurrentInstance().VideosPromptedForExtraBallsCount;
}

// The ring stops before the view is let go, and a null _view then tells a late countdown tick to
// do nothing.
void EndOfGameUpsellViewController::OnDismissed() {
  StopRadialAnimation();
  _view = nullptr;
  _didPlayVideo.Reset();
  // An offer that could not be made is one the player didn't take, and the round ends as it would
  // then. One given up before it showed was given up by its state, which has already moved on.
  if (HowItEnded() != Ending::Failed && HowItEnded() != Ending::Refused) return;
  // The exchange makes this harmless after a choice: an offer already bought or declined is not
  // declined a second time.
  if (!std::exchange(_answered, true)) _declinedUpsellButtonCallback();
}

// The video is offered only if it would give at least one ball, neither limit for the game is used
// up, and one is ready to play. A limit below 1 means no limit: with 0 the count is not looked at,
// while with 2 the video disappears once the count reaches 2.
bool EndOfGameUpsellViewController::ShowRewardedVideo() const {
  if (_extraBallsCountForExtraBallsCurrency < 1) return false;
  const auto& stats = BingoGameStats::CurrentInstance();
  const auto constants = AppConstants::Instance();
  const int promptedLimit = constants->MaxExtraBallsRewardedVideoPromptedPerGame();
  if (promptedLimit >= 1 && stats.VideosPromptedForExtraBallsCount >= promptedLimit) return false;
  const int watchedLimit = constants->MaxExtraBallsRewardedVideoWatchedPerGame();
  if (watchedLimit >= 1 && stats.VideosWatchedForExtraBallsCount >= watchedLimit) return false;
  // Has to name the same placement as the model made in the constructor, or the check would speak
  // for a different video than the one played.
  return RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementOutOfMoves);
}

std::string EndOfGameUpsellViewController::GetRewardedVideoExtraBallsCountText() const {
  return Format("{0}", _extraBallsCountForExtraBallsCurrency);
}

// Looks up the room of the current game at each call, so the price shown and the price charged on
// a press are read separately.
Ref<Currency::ICurrencyCost> EndOfGameUpsellViewController::GetEndOfGameUpsellCurrencyCost() {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(BingoGameStats::CurrentInstance().RoomId);
  return room->BuyMoreBallsCurrencyCost();
}

// Does not set _answered itself: the purchase may end at the store for want of funds, and the
// player must then be able to press again.
void EndOfGameUpsellViewController::HandleUpsellButtonPressed() {
  if (_answered) return;
  HandlePurchaseExtraBalls(GetEndOfGameUpsellCurrencyCost());
}

void EndOfGameUpsellViewController::HandleDeclinedUpsellButtonPressed() {
  if (std::exchange(_answered, true)) return;
  _declinedUpsellButtonCallback();
}

// Starting a video is no answer yet. The outcome arrives in HandleDidPlayVideoEvent, and until
// then the offer can still be bought or declined.
void EndOfGameUpsellViewController::HandleRewardedVideoButtonPressed() {
  if (!_answered) _rewardedVideoAdsModel->PlayVideo(false);
}

void EndOfGameUpsellViewController::HandlePurchaseExtraBalls(
    const Ref<Currency::ICurrencyCost>& currencyCost) {
  if (_answered) return;
  // The callbacks below end the offer's state, which lets go of this controller.
  const Ref<EndOfGameUpsellViewController> keepAlive = this;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  // Validity is tested first, so the cost is dereferenced only when it is valid. Both failures
  // take the way to the store.
  if (!Currency::IsValid(currencyCost) || !currencies->CheckIfUserCanAffordAll(*currencyCost)) {
    // The store opens on the price's first currency. A twin of the press that opened it, two
    // fingers in one frame, is no second try.
    if (!Shop::CurrencyShopUtils::OpenCurrencyStore(FirstCurrencyOf(currencyCost))) return;
    // Recorded as an unsuccessful purchase. A null cost is reported as 0 with an empty currency
    // name, and _answered stays false so the offer can be taken after a visit to the store.
    QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking,
                                          currencyCost ? FirstAmountOf(*currencyCost) : 0,
                                          currencyCost ? CurrencyNameOf(*currencyCost) : "", false);
    return;
  }
  // Set before the spending and the callbacks, so that anything they set off that comes back to
  // this controller finds the offer closed and cannot charge twice.
  _answered = true;
  // What the price was before spending: the tracking row reports it.
  const int price = FirstAmountOf(*currencyCost);
  const std::string currencyName = CurrencyNameOf(*currencyCost);
  currencies->SpendAllCurrency(*currencyCost);
  // True for a purchase through the video, whose price is made in this very currency; for the
  // button it depends on the room's price.
  const bool chargedExtraBallsCurrency =
      Currency::ContainsCurrency(*currencyCost, AppConstants::Instance()->ExtraBallsCurrencyId());
  const auto& stats = BingoGameStats::CurrentInstance();
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(New<BuyExtraBallsChangeEventMessage>(
      stats.RoomId, stats.ExtraBallsUpsellShowCount, chargedExtraBallsCurrency));
  BoughtExtraBalls(chargedExtraBallsCurrency);
  _upsellButtonCallback();
  QzLog::QzLogIAPTracker::TrackPurchase(kViewNameForTracking, price, currencyName, true);
}

// A played video is turned into balls by spending one unit of the extra balls currency, so it
// needs both a good result and a balance above zero. Holding 1 with a good result buys; holding 0
// with a good result, or 3 with a bad one, shows an error and leaves the offer open.
void EndOfGameUpsellViewController::HandleDidPlayVideoEvent(bool result) {
  if (_answered) return;
  const int currencyId = AppConstants::Instance()->ExtraBallsCurrencyId();
  const int64_t held =
      Currency::CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(currencyId)->Amount();
  if (held > 0 && result) {
    HandlePurchaseExtraBalls(New<Currency::GameCurrencyCost>(currencyId, 1, true));
    return;
  }
  // An empty balance takes precedence over a failed video, in the message as well as in the
  // diagnostic row.
  const bool noCurrency = held <= 0;
  UI::MessageViewController::Present(
      {.header = AppSharedStrings::GeneralErrorMessageHeader(),
       .message = noCurrency ? AppSharedStrings::Text("END_OF_GAME:REWARDED_VIDEO_ERROR")
                             : _rewardedVideoAdsModel->BodyText(),
       .positiveButtonText = AppSharedStrings::GeneralTextOk()});
  // The same columns as every other video that failed to pay: the event, the calls that led to it
  // (the engineers read where the play was asked for), the level, the reason and the video's state.
  QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
      "WatchForExtraBalls", StackTrace(), "Error",
      noCurrency ? "No extra balls currency" : "RewardedVideo failed",
      _rewardedVideoAdsModel->ViewStateName(), "");
}

// Each tick drops the sweep still under way and starts a new one from empty, so two routines never
// move the ring at once. At zero the ring is left full and no sweep begins; the offer is not
// answered here.
void EndOfGameUpsellViewController::HandleCountdownUpdated(int64_t remaining) {
  StopRadialAnimation();
  if (!_view) return;
  if (remaining <= 0) return _view->UpdateCountdownRadialPercentage(1);
  _radialAnimation = Core::CoroutineHelper::StartCoroutineWithBehaviour(AnimateRadial(), _view);
}

// Fills the ring from 0 to 1 as frame time adds up, and the view rounds down to its steps: with 8
// steps, 0.3 gives floor(2.4) / 8 = 0.25. The view is checked again after every frame because the
// dialog may have gone meanwhile, and the last write is exactly 1 however far a long frame
// overshoots.
Routine EndOfGameUpsellViewController::AnimateRadial() {
  for (float elapsed = 0;; elapsed += Time::Delta()) {
    if (!_view) co_return;
    if (elapsed >= 1) {
      _view->UpdateCountdownRadialPercentage(1);
      co_return;
    }
    _view->UpdateCountdownRadialPercentage(elapsed);
    co_await NextFrame();
  }
}

void EndOfGameUpsellViewController::StopRadialAnimation() {
  // The handle is cleared before the routine is stopped, so calling this again, or with no sweep
  // running, does nothing.
  if (const auto animation = std::exchange(_radialAnimation, nullptr)) animation->Stop();
}

}  // namespace Tarnix::Game::Bingo

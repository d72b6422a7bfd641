/*
 * Offers the player, before a round, to have some of its cards daubed automatically. The graph
 * state opens the dialog if a purchase is possible, and serves the controller as both delegate and
 * data source. The view passes presses, stepper changes and the end of its countdown to the
 * controller, which checks the price and hands the answer to the state. The state then adds the
 * price to the round's start cost and writes the count and kind of payment into the graph. The
 * controller holds the state weakly and locks it for each use, as the state may be gone.
 */
#include "game/bingo/auto_daub/auto_daub_purchase.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/stack_trace.h"
#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/graph_placement.h"
#include "engine/ui/image.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/room.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/buttons/value_stepper.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;

namespace {

constexpr auto kPlacement =
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementAutoDaub;

/// The cards that stay for the player's hand are the server's to say; fewer than none keeps none.
int MinimumManualCards() {
  return std::max(0, AppConstants::Instance()->MinimumNonAutoDaubedCards());
}

/// The most of the round's cards that may be auto-daubed: none when all must stay.
int MostAutoDaubed(int cardCount) {
  // Subtracts in 64 bits and saturates, so that an extreme minimum from the server can't overflow.
  // With 4 cards and 1 to keep the answer is 3; with 1 card and 2 to keep it is 0.
  return std::max(0, SaturateToInt(int64_t{cardCount} - MinimumManualCards()));
}

// A missing cost counts as one that can't be afforded, so callers may pass a lookup's result
// without testing it.
bool CanAffordAll(const Ref<ICurrencyCost>& cost) {
  return cost &&
         Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost);
}

void TrackPurchase(const ICurrencyCost& cost, bool success) {
  QzLog::QzLogIAPTracker::TrackPurchase(AutoDaubViewController::kViewNameForTracking, cost,
                                        success);
}

}  // namespace

// The controller

AutoDaubViewController::AutoDaubViewController(int cardCount,
                                               Ref<IAutoDaubControllerDelegate> delegate,
                                               Ref<IAutoDaubControllerDataSource> dataSource)
    : DialogPresenter(kViewName, false),
      _cardCount(cardCount),
      _delegate(delegate),
      _dataSource(dataSource),
      _requestedAutoDaubCount(MostAutoDaubed(cardCount)) {
  _rewardedVideoAdsModel =
      New<RewardedVideoAds::RewardedVideoAdsModel>(RewardedVideoAds::RewardedVideoAdsModelConfig{
          .placement = kPlacement, .viewName = "AutoDaubView", .channelName = "AutoDaubButton"});
}

void AutoDaubViewController::OnViewCreated(UI::ReusableView& view) {
  _autoDaubView = view.GetComponent<AutoDaubView>();
  // Without the offer nothing would end it, neither a button nor its countdown.
  if (!CameWith(_autoDaubView)) return;
  // Reset again in OnDismissed, so a video that finishes after the offer is over buys nothing.
  _didPlayVideo = _rewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &AutoDaubViewController::HandleDidPlayVideoEvent));
  // Configuring refreshes the view at once, which calls straight back into this controller for
  // counts, images and prices.
  _autoDaubView->Configure({.autoDaubDataSource = this, .autoDaubDelegate = this});
  // Counted once it shows: one that failed or was refused leaves the round still owed its offer.
  if (const auto delegate = _delegate.Lock()) delegate->OfferShown();
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking);
}

void AutoDaubViewController::BindBackButton(UI::ViewOwner& view) {
  Core::ComponentExtensions::GetOrAddComponent<UI::AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &AutoDaubViewController::OnBackButtonSelected));
}

void AutoDaubViewController::OnDismissed() {
  _didPlayVideo.Reset();
  // The dialog is kept for the next offer: configured with nothing, its view keeps nothing of this
  // one, whose state it would hold until then.
  if (const auto view = std::exchange(_autoDaubView, nullptr)) view->Configure({});
  // An offer that could not be made is passed by, as Skip would: the round doesn't wait for it.
  // One given up before it showed was given up by its state, which has moved on.
  if (HowItEnded() == Ending::Failed || HowItEnded() == Ending::Refused) {
    if (const auto delegate = _delegate.Lock()) delegate->SetAutoDaubCount(0, false);
  }
}

void AutoDaubViewController::Refresh() {
  if (_autoDaubView) _autoDaubView->Refresh();
}

int AutoDaubViewController::MaxCardsAutoDaub() const {
  return MostAutoDaubed(_cardCount);
}

// An empty name means there is no price to picture; the view hides its currency image on it.
std::string AutoDaubViewController::CostImage() const {
  const auto dataSource = _dataSource.Lock();
  if (!dataSource) return "";
  const auto cost = dataSource->GetAutoDaubCost(_requestedAutoDaubCount);
  return cost ? Currency::GetSingularCurrencyThumbnail(*cost) : "";
}

std::string AutoDaubViewController::CostAmountLabel() const {
  const auto dataSource = _dataSource.Lock();
  if (!dataSource) return "";
  const auto cost = dataSource->GetAutoDaubCost(_requestedAutoDaubCount);
  const auto amount = cost ? Currency::GetSingularCurrencyAmount(*cost) : nullptr;
  return amount ? std::to_string(amount->Amount()) : "";
}

std::string AutoDaubViewController::AutoDaubCountString() const {
  // With 3 cards requested in a round of 4 this reads "3 / 4": the second number is the round's
  // cards, not the most that may be daubed.
  return Format("{0} / {1}", _requestedAutoDaubCount, _cardCount);
}

std::string AutoDaubViewController::CardNumberImageName() const {
  // The number is padded to two digits, so 4 cards give btn_cardpicker04.
  return Format("btn_cardpicker{0:00}", _cardCount);
}

bool AutoDaubViewController::ShowRewardedVideo() const {
  const auto dataSource = _dataSource.Lock();
  return dataSource && dataSource->RewardedVideoEnabled() &&
         RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(kPlacement);
}

void AutoDaubViewController::OnUpdateAutoDaubCount(int requestedAutoDaubCount) {
  // The upper bound is kept at 1 or more because std::clamp is undefined when it lies below the
  // lower one. If at most 3 cards may be daubed, a request for 5 becomes 3 and one for 0 becomes
  // 1.
  _requestedAutoDaubCount = std::clamp(requestedAutoDaubCount, 1, std::max(MaxCardsAutoDaub(), 1));
}

void AutoDaubViewController::OnSelectAutoDaub() {
  if (const auto dataSource = _dataSource.Lock()) {
    HandleAutoDaubSelected(dataSource->GetAutoDaubCost(_requestedAutoDaubCount));
  }
}

void AutoDaubViewController::OnSelectRewardedVideoAutoDaub() {
  // The dialog stays open meanwhile; the outcome arrives in HandleDidPlayVideoEvent.
  _rewardedVideoAdsModel->PlayVideo(false);
}

void AutoDaubViewController::OnSkipAutoDaub() {
  if (const auto delegate = _delegate.Lock()) delegate->SetAutoDaubCount(0, false);
  Dismiss();
}

// Ends with a count of zero as a skip does, but goes through PassUnanswered, which also reports
// the lapse to the offer pacing.
void AutoDaubViewController::OnOfferLapsed() {
  if (const auto delegate = _delegate.Lock()) delegate->PassUnanswered();
  Dismiss();
}

// Going back is no answer to the offer: no count is written and nothing is added to the start
// cost.
void AutoDaubViewController::OnBackButtonSelected() {
  if (const auto delegate = _delegate.Lock()) delegate->GoBack();
  Dismiss();
}

// Shared by the buy button, which passes the price for the chosen count, and by the rewarded
// video, which passes the price of one token. Only an affordable total closes the dialog;
// otherwise the offer stays open with its count unchanged.
void AutoDaubViewController::HandleAutoDaubSelected(const Ref<ICurrencyCost>& autoDaubCost) {
  const auto delegate = _delegate.Lock();
  const auto dataSource = _dataSource.Lock();
  if (!delegate || !dataSource || !autoDaubCost) return;
  // Tells a token purchase from an ordinary one by the currency in the price. The flag has to
  // travel with the count, because the state works the price out again from these two.
  const bool charged =
      Currency::ContainsCurrency(*autoDaubCost, AppConstants::Instance()->AutoDaubCurrencyId());
  // What must be affordable is the whole start of the round, not just the daubing, or a player
  // could buy the daubing and then lack the means to play.
  const auto total =
      dataSource->GetTotalGameStartCostWithAutoDaub(_requestedAutoDaubCount, charged);
  if (CanAffordAll(total)) {
    delegate->SetAutoDaubCount(_requestedAutoDaubCount, charged);
    TrackPurchase(*autoDaubCost, true);
    Dismiss();
    return;
  }
  // A twin of the press that opened the store, two fingers in one frame, is no second try.
  if (delegate->HandleUserCantAffordAutoDaubCount(_requestedAutoDaubCount, charged))
    TrackPurchase(*autoDaubCost, false);
}

// A played video doesn't daub anything by itself: the player must also hold the token, which is
// then spent through the same path as a normal purchase. If either is lacking, a message is shown
// and the failure is reported.
void AutoDaubViewController::HandleDidPlayVideoEvent(bool played) {
  const auto dataSource = _dataSource.Lock();
  if (!dataSource) return;
  const auto token = dataSource->GetAutoDaubCurrencyAutoDaubCost();
  // Checked apart from the play, since the two failures read differently: with the token in hand
  // the message is the video model's own text, without it the auto-daub error string, even if the
  // video did play.
  const bool holdsToken = CanAffordAll(token);
  if (holdsToken && played) {
    HandleAutoDaubSelected(token);
    return;
  }
  UI::MessageViewController::Present(
      {.header = AppSharedStrings::GeneralErrorMessageHeader(),
       .message = holdsToken ? _rewardedVideoAdsModel->BodyText()
                             : Core::AppStrings::Instance()->StringForKey(
                                   "AUTO_DAUB_DIALOG:REWARDED_VIDEO_ERROR"),
       .positiveButtonText = AppSharedStrings::GeneralTextOk(),
       .showCloseButton = false,
       .autoAssignAndroidBackButton = true,
       .shouldSnapshot = true},
      UI::ViewPresentation::Immediate);
  // A video's failure row carries the calls that led to it, as every video's row of the
  // diagnostics does: the engineers read where the play was asked for.
  QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
      "WatchForAutoDaub", StackTrace(), "Error",
      holdsToken ? "RewardedVideo failed" : "No auto daub currency",
      _rewardedVideoAdsModel->ViewStateName(), "");
  // Asks again whether a video is available, so the button gives way to the other container if
  // there is none now.
  Refresh();
}

// The view

void AutoDaubView::Describe(Fields<AutoDaubView>& fields) {
  fields.Required("autoDaubCountDisplay", &AutoDaubView::_autoDaubCountDisplay);
  fields.Required("maxAutoDaubCountDisplay", &AutoDaubView::_maxAutoDaubCountDisplay);
  fields.Required("currencyCostLabel", &AutoDaubView::_currencyCostLabel);
  fields.Required("image", &AutoDaubView::_image);
  fields.Required("costCurrencyImage", &AutoDaubView::_costCurrencyImage);
  // This container may be left out, so Refresh tests it before use. The required fields are used
  // without such a test.
  fields.Optional("noRewardedVideoContainer", &AutoDaubView::_noRewardedVideoContainer);
  fields.Required("rewardedVideoContainer", &AutoDaubView::_rewardedVideoContainer);
  fields.Required("autoDaubValueStepper", &AutoDaubView::_autoDaubValueStepper);
  fields.Optional("skipButtonText", &AutoDaubView::_skipButtonText);
  fields.Method("OnValueChanged", &AutoDaubView::OnValueChanged);
  fields.Method("OnSelectAutoDaub", &AutoDaubView::OnSelectAutoDaub);
  fields.Method("OnSelectRewardedVideoAutoDaub", &AutoDaubView::OnSelectRewardedVideoAutoDaub);
  fields.Method("OnSkipAutoDaub", &AutoDaubView::OnSkipAutoDaub);
  fields.Method("OnBackButtonSelected", &AutoDaubView::OnBackButtonSelected);
}
REGISTER_TYPE(AutoDaubView);

void AutoDaubView::OnWake() {
  // The show event from this helper is what starts the countdown of a view that was configured
  // before it appeared.
  _viewEvents =
      Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
}

void AutoDaubView::Configure(const AutoDaubConfig& config) {
  // An empty configuration clears both of these, after which a press still stops the countdown but
  // reaches no controller.
  _dataSource = config.autoDaubDataSource;
  _delegate = config.autoDaubDelegate;
  // Configured with nothing, the view offers nothing, nor counts down to its passing.
  if (!_dataSource) {
    _timeout->Stop();
    return;
  }
  Refresh();
  // Configured again as it shows, it counts again; otherwise its count begins as it shows.
  const auto helper = Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner());
  if (const auto state = helper->CurrentState();
      state == UI::ViewState::ViewStateShowing || state == UI::ViewState::ViewStateIdle)
    OnViewShowBegin(Owner());
}

void AutoDaubView::OnViewShowBegin(SceneObject&) {
  // Unanswered, the offer passes by itself.
  if (_dataSource) _timeout->Start(_skipButtonText, Bind(this, &AutoDaubView::OnOfferLapsed));
}

void AutoDaubView::Refresh() {
  if (!_dataSource) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image,
                                                             _dataSource->CardNumberImageName());
  // Read before the limits are set: should a new limit move the stepper, OnValueChanged would
  // overwrite the requested count, while this copy still holds the one to show.
  const int value = _dataSource->RequestedAutoDaubCount();
  _autoDaubValueStepper->SetMaximumValue(static_cast<float>(_dataSource->MaxCardsAutoDaub()));
  _autoDaubValueStepper->SetMinimumValue(static_cast<float>(_dataSource->MinCardsAutoDaub()));
  _autoDaubValueStepper->SetValue(static_cast<float>(value));
  _maxAutoDaubCountDisplay->SetText(_dataSource->AutoDaubCountString());
  // Asked once and kept, so that the two containers can't both show if availability changes
  // between the calls.
  const bool video = _dataSource->ShowRewardedVideo();
  if (_noRewardedVideoContainer) _noRewardedVideoContainer->SetActive(!video);
  _rewardedVideoContainer->SetActive(video);
  RefreshCounts();
}

void AutoDaubView::RefreshCounts() {
  if (!_dataSource) return;
  _autoDaubCountDisplay->SetText(_dataSource->AutoDaubCountString());
  UpdateCurrencyImage();
  _currencyCostLabel->SetText(_dataSource->CostAmountLabel());
}

// Needs a data source; RefreshCounts has tested for one before it calls this.
void AutoDaubView::UpdateCurrencyImage() {
  const std::string name = _dataSource->CostImage();
  if (name.empty()) {
    // Forgetting the name matters as much as hiding the image. If the same currency came back with
    // the name still remembered, the comparison below would return early and the image would stay
    // hidden.
    _displayedCostCurrencyImageName.clear();
    _costCurrencyImage->Owner().SetActive(false);
    return;
  }
  // The currency is often the same from one count to the next, so stepping through counts doesn't
  // load its sprite again.
  if (name == _displayedCostCurrencyImageName) return;
  _costCurrencyImage->Owner().SetActive(true);
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_costCurrencyImage, name);
  _displayedCostCurrencyImageName = name;
}

void AutoDaubView::OnValueChanged(float value) {
  if (!_delegate) return;
  // Rounding comes before the cut to an integer, so a stepper value of 2.9999 counts as 3 and not
  // as 2.
  _delegate->OnUpdateAutoDaubCount(TruncateToInt(RoundHalfAwayFromZero(value)));
  // The labels read the count back from the controller, so they show it as clamped. A full Refresh
  // would also set the stepper, whose change is being handled here.
  RefreshCounts();
  // A player choosing a count is answering: the count starts again.
  if (_timeout->Running())
    _timeout->Start(_skipButtonText, Bind(this, &AutoDaubView::OnOfferLapsed));
}

void AutoDaubView::OnSelectAutoDaub() {
  // A press is an answer, so the countdown ends before the delegate hears of it; left running, it
  // could pass the offer by while a store or video is open.
  _timeout->Stop();
  if (_delegate) _delegate->OnSelectAutoDaub();
}
void AutoDaubView::OnSelectRewardedVideoAutoDaub() {
  _timeout->Stop();
  if (_delegate) _delegate->OnSelectRewardedVideoAutoDaub();
}
void AutoDaubView::OnSkipAutoDaub() {
  _timeout->Stop();
  if (_delegate) _delegate->OnSkipAutoDaub();
}
void AutoDaubView::OnOfferLapsed() {
  _timeout->Stop();
  if (_delegate) _delegate->OnOfferLapsed();
}
void AutoDaubView::OnBackButtonSelected() {
  _timeout->Stop();
  if (_delegate) _delegate->OnBackButtonSelected();
}

// The state

void AutoDaubPurchaseStateMachineBehaviour::HandleStateEntered() {
  if (!DataSource() || !DataSource()->CanPurchaseAutoDaub()) {
    // The graph gets its answer even when no offer is made, replacing any count and token flag it
    // held before.
    SetAutoDaubCount(0, false);
    return;
  }
  _viewController =
      New<AutoDaubViewController>(GetAnimatorWrapper().GetInteger(Graph::kCardCount), this, this);
  AutoDaubViewController::Present(_viewController, UI::ViewPresentation::Immediate);
}

void AutoDaubPurchaseStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  // The field is emptied before the dismissal, so a second call, as when an exited state is
  // destroyed, finds nothing left to dismiss.
  if (const auto controller = std::exchange(_viewController, nullptr)) controller->Dismiss();
}

Ref<ICurrencyCost> AutoDaubPurchaseStateMachineBehaviour::CostFor(int count, bool charged) const {
  // A token purchase costs one token however many cards it covers: 3 cards cost one token when
  // charged that way, and the room's price for 3 cards otherwise.
  return charged ? GetAutoDaubCurrencyAutoDaubCost() : GetAutoDaubCost(count);
}

// Each call adds to the start cost, so an answer to the offer should come through here once. A
// count of zero takes the same path, with the room's price for no cards. The cost is added before
// the graph's parameters change, so whatever reacts to the count finds the total already complete.
void AutoDaubPurchaseStateMachineBehaviour::SetAutoDaubCount(int count, bool charged) {
  if (const auto delegate = GetDelegate())
    delegate->AddToTotalGameStartCost(CostFor(count, charged));
  auto& graph = GetAnimatorWrapper();
  graph.SetInteger(Graph::kAutoDaubCount, count);
  graph.SetBool(Graph::kAutoDaubCurrencyCharged, charged);
}

bool AutoDaubPurchaseStateMachineBehaviour::HandleUserCantAffordAutoDaubCount(int count,
                                                                              bool charged) {
  const auto cost = CostFor(count, charged);
  // Without a price there is nothing to open the store for, but true still has the controller
  // track the failed try. A null cost must also be turned away here because the total below
  // dereferences it.
  if (!cost || cost->CurrencyAmounts().empty()) return true;
  const auto total = GetTotalGameStartCostWithAutoDaub(count, charged);
  // The store's answer is passed on, and the controller tracks a failed purchase only when it is
  // true.
  return Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*total);
}

void AutoDaubPurchaseStateMachineBehaviour::GoBack() {
  GetAnimatorWrapper().SetTrigger("Back");
}

void AutoDaubPurchaseStateMachineBehaviour::OfferShown() {
  PreGameOfferPacing::NoteOfferShown(GetAnimatorWrapper());
}

void AutoDaubPurchaseStateMachineBehaviour::PassUnanswered() {
  PreGameOfferPacing::NoteOfferLapsed(GetAnimatorWrapper(), LapsingOffer::AutoDaub);
  SetAutoDaubCount(0, false);
}

bool AutoDaubPurchaseStateMachineBehaviour::RewardedVideoEnabled() const {
  const auto room = DataSource() ? DataSource()->Room() : nullptr;
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType) return false;
  // Either the room's override or the game type can switch the video off, and neither can switch
  // it back on against the other.
  if (room->GameTypeOverrides().RewardedVideoForAutoDaubDisabled() ||
      gameType->RewardedVideoForAutoDaubDisabled()) {
    return false;
  }
  // A game type that starts by itself gets no video offer, even where nothing disables it.
  return !gameType->AutoStartEnabled();
}

Ref<ICurrencyCost> AutoDaubPurchaseStateMachineBehaviour::GetAutoDaubCost(int count) const {
  const auto room = DataSource() ? DataSource()->Room() : nullptr;
  // Without a room the answer is the null-object cost and not a null pointer, so it can still be
  // dereferenced when totals are worked out.
  return room ? room->GetAutoDaubCostForCardCount(count) : Currency::NullCurrencyCost::Instance();
}

Ref<ICurrencyCost> AutoDaubPurchaseStateMachineBehaviour::GetAutoDaubCurrencyAutoDaubCost() const {
  return New<Currency::GameCurrencyCost>(AppConstants::Instance()->AutoDaubCurrencyId(), 1, true);
}

Ref<ICurrencyCost> AutoDaubPurchaseStateMachineBehaviour::GetTotalGameStartCostWithAutoDaub(
    int count, bool charged) const {
  const auto cost = CostFor(count, charged);
  const auto total = DataSource() ? DataSource()->TotalGameStartCost() : nullptr;
  // A start cost of 40 and a daubing price of 10 in the same currency make 50. While there is no
  // valid start cost, the daubing's price stands alone.
  return Currency::IsValid(total) ? total->AddCost(*cost) : cost;
}

REGISTER_STATE_BEHAVIOUR(AutoDaubPurchaseStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

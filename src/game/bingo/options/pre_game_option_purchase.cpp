#include "game/bingo/options/pre_game_option_purchase.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/log.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/energy_bets/energy_bet_data_sources.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game/bingo/setup/bet_modes.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/game_types/game_type.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;
using Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement;

namespace {

const PreGameOptionKind kExtraBalls{
    .group = GameOptionTypeGroup::PreGameExtraBalls,
    .purchaseType = GameOptionType::PreGameExtraBalls,
    .rewardedVideoType = GameOptionType::FreePreGameExtraBalls,
    .placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementLevelSelectMoreMoves,
    .headerKey = "PRE_GAME_EXTRA_BALLS:PURCHASE_DIALOG:HEADER",
    .purchaseInfoKey = "PRE_GAME_EXTRA_BALLS:PURCHASE_DIALOG:PURCHASE_INFO_TEXT",
    .watchInfoKey = "PRE_GAME_EXTRA_BALLS:PURCHASE_DIALOG:WATCH_INFO_TEXT",
    .purchaseButtonKey = "PRE_GAME_EXTRA_BALLS:PURCHASE_DIALOG:PURCHASE_BUTTON",
    .watchButtonKey = "PRE_GAME_EXTRA_BALLS:PURCHASE_DIALOG:WATCH_BUTTON",
    .continueTrigger = Graph::kPreGameExtraBallsPurchaseContinue,
    .lapsingOffer = LapsingOffer::ExtraBalls,
};

const PreGameOptionKind kExtraChests{
    .group = GameOptionTypeGroup::PreGameExtraChests,
    .purchaseType = GameOptionType::PreGameExtraChests,
    .rewardedVideoType = GameOptionType::FreePreGameExtraChests,
    .placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementLevelSelectMoreChests,
    .headerKey = "PRE_GAME_EXTRA_CHESTS:PURCHASE_DIALOG:HEADER",
    .purchaseInfoKey = "PRE_GAME_EXTRA_CHESTS:PURCHASE_DIALOG:PURCHASE_INFO_TEXT",
    .watchInfoKey = "PRE_GAME_EXTRA_CHESTS:PURCHASE_DIALOG:WATCH_INFO_TEXT",
    .purchaseButtonKey = "PRE_GAME_EXTRA_CHESTS:PURCHASE_DIALOG:PURCHASE_BUTTON",
    .watchButtonKey = "PRE_GAME_EXTRA_CHESTS:PURCHASE_DIALOG:WATCH_BUTTON",
    .continueTrigger = Graph::kPreGameExtraChestsPurchaseContinue,
    .lapsingOffer = LapsingOffer::ExtraChests,
};

const PreGameOptionKind kPowerUp{
    .group = GameOptionTypeGroup::PreGamePowerUp,
    .purchaseType = GameOptionType::PreGamePowerUp,
    .rewardedVideoType = GameOptionType::FreePreGamePowerUp,
    .placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementLevelSelectPowerUp,
    .headerKey = "PRE_GAME_POWER_UP:PURCHASE_DIALOG:HEADER",
    .purchaseInfoKey = "PRE_GAME_POWER_UP:PURCHASE_DIALOG:PURCHASE_INFO_TEXT",
    .watchInfoKey = "PRE_GAME_POWER_UP:PURCHASE_DIALOG:WATCH_INFO_TEXT",
    .purchaseButtonKey = "PRE_GAME_POWER_UP:PURCHASE_DIALOG:PURCHASE_BUTTON",
    .watchButtonKey = "PRE_GAME_POWER_UP:PURCHASE_DIALOG:WATCH_BUTTON",
    .continueTrigger = Graph::kPreGamePowerUpPurchaseContinue,
    .lapsingOffer = LapsingOffer::PowerUp,
};

bool CanAffordAll(const Ref<ICurrencyCost>& cost) {
  return cost &&
         Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost);
}

}  // namespace

// The view

void PreGameGameOptionView::Describe(Fields<PreGameGameOptionView>& fields) {
  fields.Required("headerText", &PreGameGameOptionView::_headerText);
  fields.Required("infoText", &PreGameGameOptionView::_infoText);
  fields.Required("rewardedVideoContainer", &PreGameGameOptionView::_rewardedVideoContainer);
  fields.Required("rewardedVideoButtonText", &PreGameGameOptionView::_rewardedVideoButtonText);
  fields.Required("purchaseContainer", &PreGameGameOptionView::_purchaseContainer);
  fields.Required("purchaseCostImage", &PreGameGameOptionView::_purchaseCostImage);
  fields.Required("purchaseCostLabel", &PreGameGameOptionView::_purchaseCostLabel);
  fields.Required("purchaseButtonText", &PreGameGameOptionView::_purchaseButtonText);
  fields.Required("image", &PreGameGameOptionView::_image);
  fields.Optional("viewShowHideHelper", &PreGameGameOptionView::_viewShowHideHelper);
  fields.Optional("skipButtonText", &PreGameGameOptionView::_skipButtonText);
  fields.Method("OnRewardedVideoButtonPressed",
                &PreGameGameOptionView::OnRewardedVideoButtonPressed);
  fields.Method("OnPurchaseButtonPressed", &PreGameGameOptionView::OnPurchaseButtonPressed);
  fields.Method("OnSkipButtonPressed", &PreGameGameOptionView::OnSkipButtonPressed);
}
REGISTER_TYPE(PreGameGameOptionView);

void PreGameGameOptionView::Configure(const PreGameGameOptionViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
  const auto& data = config.viewDataSource;
  // Configured with nothing, the view offers nothing, nor counts down to its passing.
  if (!data) {
    _timeout->Stop();
    return;
  }
  ShowOffer(*data);
  if (!_viewShowHideHelper) {
    _viewShowHideHelper =
        Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner());
  }
  _viewEvents = _viewShowHideHelper->Subscribe(this);
  // Configured again as it shows, it counts again; otherwise its count begins as it shows.
  if (const auto state = _viewShowHideHelper->CurrentState();
      state == UI::ViewState::ViewStateShowing || state == UI::ViewState::ViewStateIdle)
    OnViewShowBegin(Owner());
}

void PreGameGameOptionView::OnViewShowBegin(SceneObject&) {
  // Unanswered, the offer passes by itself.
  if (_dataSource)
    _timeout->Start(_skipButtonText, Bind(this, &PreGameGameOptionView::OnOfferLapsed));
}

void PreGameGameOptionView::ShowVideoFailed(const std::string& text) {
  const auto data = _dataSource.Lock();
  if (!data) return;
  // What can still be had: the video again while one is ready, else the price, else only the way
  // past. The player reads why, and the offer counts down again as it did before the tap.
  ShowOffer(*data);
  _infoText->SetText(text);
  _timeout->Start(_skipButtonText, Bind(this, &PreGameGameOptionView::OnOfferLapsed));
}

void PreGameGameOptionView::ShowOffer(const IPreGameGameOptionDataSource& data) {
  _headerText->SetText(data.HeaderText());
  const bool video = data.RewardedVideoAvailable();
  _rewardedVideoContainer->SetActive(video);
  // The offer is made only with one form or the other; after a failed video it may have neither.
  _purchaseContainer->SetActive(!video && data.PurchaseAvailable());
  StopImageLoads();
  if (video) {
    _infoText->SetText(data.RewardedVideoInfoText());
    _rewardedVideoButtonText->SetText(data.RewardedVideoButtonText());
    LoadSprite(_image, data.RewardedVideoImageName());
  } else {
    _infoText->SetText(data.PurchaseInfoText());
    _purchaseButtonText->SetText(data.PurchaseButtonText());
    LoadSprite(_purchaseCostImage, data.PurchaseCostImage());
    // Plain digits: a price here is never large enough to need separators.
    _purchaseCostLabel->SetText(std::to_string(data.PurchaseCostAmount()));
    LoadSprite(_image, data.PurchaseImageName());
  }
}

void PreGameGameOptionView::LoadSprite(const Ref<Image>& image, const std::string& name) {
  // The view is kept: an option that names no picture shows the template's.
  _imageHelpers.push_back(
      Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, name, nullptr, true, true));
}

void PreGameGameOptionView::OnViewDismiss(SceneObject&) {
  _timeout->Stop();
  StopImageLoads();
  _viewEvents.Reset();
  _dataSource = nullptr;
}

void PreGameGameOptionView::OnDestroy() {
  _timeout->Stop();
  StopImageLoads();
}

void PreGameGameOptionView::StopImageLoads() {
  for (const auto& helper : std::exchange(_imageHelpers, {})) {
    if (helper) helper->Stop();
  }
}

void PreGameGameOptionView::OnRewardedVideoButtonPressed() {
  _timeout->Stop();
  if (_delegate) _delegate->HandleRewardedVideoButtonPressed();
}

void PreGameGameOptionView::OnPurchaseButtonPressed() {
  _timeout->Stop();
  if (_delegate) _delegate->HandlePurchaseButtonPressed();
}

void PreGameGameOptionView::OnSkipButtonPressed() {
  _timeout->Stop();
  if (_delegate) _delegate->HandleSkipButtonPressed();
}

void PreGameGameOptionView::OnOfferLapsed() {
  _timeout->Stop();
  if (_delegate) _delegate->HandleOfferLapsed();
}

// The controller

PreGameGameOptionViewController::PreGameGameOptionViewController(
    Ref<IPreGameGameOptionViewControllerDataSource> dataSource,
    Ref<IPreGameGameOptionViewControllerDelegate> delegate)
    : DialogPresenter(dataSource->PrefabName(), false),
      _dataSource(std::move(dataSource)),
      _delegate(std::move(delegate)) {
  const auto options = GameOptionsFactory::MakeGameOptions(
      _dataSource->Room(), _dataSource->CardCostModifier(), _dataSource->GameOptionTypeGroup());
  for (const auto& option : options) {
    if (!_purchaseGameOption && option->Type() == _dataSource->PurchaseGameOptionType()) {
      _purchaseGameOption = option;
    }
    if (!_rewardedVideoGameOption && option->Type() == _dataSource->RewardedVideoGameOptionType()) {
      _rewardedVideoGameOption = option;
    }
  }
  const std::string prefab = _dataSource->PrefabName();
  _rewardedVideoAdsModel =
      New<RewardedVideoAds::RewardedVideoAdsModel>(RewardedVideoAds::RewardedVideoAdsModelConfig{
          .placement = _dataSource->RewardedVideoAdsPlacement(),
          .viewName = prefab,
          .channelName = Format("{0}WatchButton", prefab)});
}

void PreGameGameOptionViewController::Present(
    const Ref<PreGameGameOptionViewController>& controller, UI::ViewPresentation presentation) {
  if (!controller->RewardedVideoAvailable() && !controller->PurchaseAvailable()) {
    controller->Continue(nullptr);
    return;
  }
  ViewPresenter::Present(controller, presentation);
}

void PreGameGameOptionViewController::OnViewCreated(UI::ReusableView& view) {
  const auto component = view.GetComponent<PreGameGameOptionView>();
  // Without the offer nothing would end it, neither a button nor its countdown.
  if (!CameWith(component)) return;
  component->Configure({.viewDelegate = this, .viewDataSource = this});
  _view = component;
  // Counted once it shows: one that failed or was refused leaves the round still owed its offer.
  if (_delegate) _delegate->OfferShown();
  _didPlayVideo = _rewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &PreGameGameOptionViewController::HandleDidPlayVideo));
}

void PreGameGameOptionViewController::OnDismissed() {
  _didPlayVideo.Reset();
  // The dialog is kept for the next offer, of this state or another: configured with nothing, its
  // view keeps nothing of this one.
  if (const auto view = std::exchange(_view, nullptr).Lock()) view->Configure({});
  // An offer that could not be made is passed by, as Skip would: the round doesn't wait for it.
  // One given up before it showed was given up by its state, which has moved on.
  if (HowItEnded() == Ending::Failed || HowItEnded() == Ending::Refused) Continue(nullptr);
  // Gone, the offer answers nothing more for its state, nor asks it anything: the state keeps the
  // offer until it is left, and the offer would keep the state in turn.
  _delegate = nullptr;
  _dataSource = nullptr;
}

std::string PreGameGameOptionViewController::HeaderText() const {
  return _dataSource ? _dataSource->HeaderText() : std::string();
}

std::string PreGameGameOptionViewController::PurchaseInfoText() const {
  return _dataSource ? _dataSource->PurchaseInfoText() : std::string();
}

std::string PreGameGameOptionViewController::RewardedVideoInfoText() const {
  return _dataSource ? _dataSource->RewardedVideoInfoText() : std::string();
}

std::string PreGameGameOptionViewController::RewardedVideoButtonText() const {
  return _dataSource ? _dataSource->RewardedVideoButtonText() : std::string();
}

std::string PreGameGameOptionViewController::PurchaseButtonText() const {
  return _dataSource ? _dataSource->PurchaseButtonText() : std::string();
}

bool PreGameGameOptionViewController::RewardedVideoAvailable() const {
  return _rewardedVideoGameOption && _rewardedVideoAdsModel->ShouldShowRewardedVideoAdsView();
}

bool PreGameGameOptionViewController::PurchaseAvailable() const {
  return _purchaseGameOption && Currency::IsValid(_purchaseGameOption->Cost());
}

std::string PreGameGameOptionViewController::PurchaseCostImage() const {
  if (!_purchaseGameOption) return "";
  return Currency::GetSingularCurrencyThumbnail(*_purchaseGameOption->Cost());
}

int64_t PreGameGameOptionViewController::PurchaseCostAmount() const {
  if (!_purchaseGameOption) return 0;
  const auto amount = Currency::GetSingularCurrencyAmount(*_purchaseGameOption->Cost());
  return amount ? amount->Amount() : 0;
}

std::string PreGameGameOptionViewController::PurchaseImageName() const {
  return _dataSource ? _dataSource->PurchaseImageName() : std::string();
}

std::string PreGameGameOptionViewController::RewardedVideoImageName() const {
  return _dataSource ? _dataSource->RewardedVideoImageName() : std::string();
}

// Once answered (its delegate gone), the offer plays no video and opens no store.
void PreGameGameOptionViewController::HandleRewardedVideoButtonPressed() {
  if (_delegate && _rewardedVideoGameOption) _rewardedVideoAdsModel->PlayVideo(false);
}

void PreGameGameOptionViewController::HandlePurchaseButtonPressed() {
  if (!_delegate || !_purchaseGameOption) return;
  const auto cost = WithStartCost(_purchaseGameOption->Cost());
  if (CanAffordAll(cost)) {
    Continue(_purchaseGameOption);
    return;
  }
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*cost);
}

void PreGameGameOptionViewController::HandleSkipButtonPressed() {
  Continue(nullptr);
}

void PreGameGameOptionViewController::HandleOfferLapsed() {
  if (_delegate) _delegate->PassUnanswered();
  Continue(nullptr);
}

void PreGameGameOptionViewController::HandleDidPlayVideo(bool played) {
  if (!_rewardedVideoGameOption) return;
  // The video grants the option's token; without it there is nothing to take.
  if (played && CanAffordAll(WithStartCost(_rewardedVideoGameOption->Cost()))) {
    Continue(_rewardedVideoGameOption);
    return;
  }
  // A video that couldn't be had, or was closed before it paid, is no answer: the offer says so
  // and stays to be answered, where the tap had stopped its count and left it waiting in silence.
  const auto view = _view.Lock();
  if (!view) return;
  view->ShowVideoFailed(
      played ? Core::AppStrings::Instance()->StringForKey("REWARDED_VIDEO_ADS:ERROR_MESSAGE")
             : _rewardedVideoAdsModel->BodyText());
}

Ref<ICurrencyCost> PreGameGameOptionViewController::WithStartCost(
    const Ref<ICurrencyCost>& cost) const {
  const auto total = _dataSource ? _dataSource->TotalGameStartCost() : nullptr;
  return Currency::IsValid(total) ? total->AddCost(*cost) : cost;
}

// The offer answers once. Its state leaves only at the graph's next step, so a second answer in
// the frame of the first, two taps or the offer's passing and a tap, would add the option's price
// and name it a second time, and the server refuses such a start.
void PreGameGameOptionViewController::Continue(const Ref<IGameOption>& option) {
  if (const auto delegate = std::exchange(_delegate, nullptr))
    delegate->ContinueWithGameOption(option);
}

// The states

Ref<ICurrencyCost> PreGameGameOptionPurchaseStateMachineBehaviour::TotalGameStartCost() const {
  return DataSource()->TotalGameStartCost();
}

Ref<IRoom> PreGameGameOptionPurchaseStateMachineBehaviour::Room() const {
  return DataSource()->Room();
}

int PreGameGameOptionPurchaseStateMachineBehaviour::CardCostModifier() const {
  return GetAnimatorWrapper().GetInteger(Graph::kCostModifier);
}

int PreGameGameOptionPurchaseStateMachineBehaviour::CardCount() const {
  return GetAnimatorWrapper().GetInteger(Graph::kCardCount);
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::Text(
    const char* key, const std::vector<std::string>& arguments) const {
  // A text that asks for more than there is shows as written.
  const std::vector<FormatArg> args(arguments.begin(), arguments.end());
  return Core::AppStrings::Instance()->FormatStringForKey(key, args);
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::HeaderText() const {
  return Text(_kind.headerKey, {});
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::PurchaseInfoText() const {
  return Text(_kind.purchaseInfoKey, InfoArguments(_kind.purchaseType));
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::RewardedVideoInfoText() const {
  return Text(_kind.watchInfoKey, InfoArguments(_kind.rewardedVideoType));
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::PurchaseButtonText() const {
  return Text(_kind.purchaseButtonKey, ButtonArguments(_kind.purchaseType));
}

std::string PreGameGameOptionPurchaseStateMachineBehaviour::RewardedVideoButtonText() const {
  return Text(_kind.watchButtonKey, ButtonArguments(_kind.rewardedVideoType));
}

void PreGameGameOptionPurchaseStateMachineBehaviour::HandleStateEntered() {
  PrepareForEntry();
  _viewController =
      New<PreGameGameOptionViewController>(Ref<IPreGameGameOptionViewControllerDataSource>(this),
                                           Ref<IPreGameGameOptionViewControllerDelegate>(this));
  PreGameGameOptionViewController::Present(_viewController, UI::ViewPresentation::Immediate);
}

void PreGameGameOptionPurchaseStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  if (const auto controller = std::exchange(_viewController, nullptr)) controller->Dismiss();
}

void PreGameGameOptionPurchaseStateMachineBehaviour::ContinueWithGameOption(
    const Ref<IGameOption>& gameOption) {
  if (gameOption) {
    GetDelegate()->AddToTotalGameStartCost(
        GameOptionUtils::GetTotalGameOptionsCost({gameOption}, true));
    std::vector<GameOptionType> selected = DataSource()->SelectedGameOptions();
    selected.push_back(gameOption->Type());
    GetDelegate()->SetSelectedGameOptions(selected);
  }
  GetAnimatorWrapper().SetTrigger(_kind.continueTrigger);
}

void PreGameGameOptionPurchaseStateMachineBehaviour::OfferShown() {
  PreGameOfferPacing::NoteOfferShown(GetAnimatorWrapper());
}

void PreGameGameOptionPurchaseStateMachineBehaviour::PassUnanswered() {
  PreGameOfferPacing::NoteOfferLapsed(GetAnimatorWrapper(), _kind.lapsingOffer);
}

PreGameExtraBallsPurchaseStateMachineBehaviour::PreGameExtraBallsPurchaseStateMachineBehaviour()
    : PreGameGameOptionPurchaseStateMachineBehaviour(kExtraBalls) {}

std::vector<std::string> PreGameExtraBallsPurchaseStateMachineBehaviour::ButtonArguments(
    GameOptionType type) const {
  return {std::to_string(GameOptionUtils::GetPreGameExtraBallsCount(type, Room()))};
}

std::string PreGameExtraBallsPurchaseStateMachineBehaviour::ImageName(GameOptionType) const {
  return Format("btn_cardpicker{0:00}", CardCount());
}

REGISTER_STATE_BEHAVIOUR(PreGameExtraBallsPurchaseStateMachineBehaviour, "bingo_room");

PreGameExtraChestsPurchaseStateMachineBehaviour::PreGameExtraChestsPurchaseStateMachineBehaviour()
    : PreGameGameOptionPurchaseStateMachineBehaviour(kExtraChests) {}

void PreGameExtraChestsPurchaseStateMachineBehaviour::PrepareForEntry() {
  const auto room = Room();
  const int modifier = CardCostModifier();
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (gameType && gameType->CanBetEnergy()) {
    _rewardDataSource = EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(room, modifier);
  } else if (BetModes::BetModesManagerLocator::GetManager()->BetModesEnabledForRoom(room)) {
    _rewardDataSource = New<BetModes::BetModesBingoGameRewardDataSource>(room, modifier);
  } else {
    _rewardDataSource = New<BingoGameRewardDataSource>(room);
  }
}

std::vector<std::string> PreGameExtraChestsPurchaseStateMachineBehaviour::ButtonArguments(
    GameOptionType type) const {
  const int multiplier = _rewardDataSource ? _rewardDataSource->GetGameRewardMultiplier() : 1;
  // Both are the server's: multiplied wide, the button shows what the chests come to.
  return {std::to_string(int64_t{GameOptionUtils::GetPreGameExtraChestsCount(type, Room())} *
                         multiplier)};
}

REGISTER_STATE_BEHAVIOUR(PreGameExtraChestsPurchaseStateMachineBehaviour, "bingo_room");

PreGamePowerUpPurchaseStateMachineBehaviour::PreGamePowerUpPurchaseStateMachineBehaviour()
    : PreGameGameOptionPurchaseStateMachineBehaviour(kPowerUp) {}

std::vector<std::string> PreGamePowerUpPurchaseStateMachineBehaviour::InfoArguments(
    GameOptionType type) const {
  const auto powerUp = PowerUps::PowerUpManager::Instance()->GetPowerUp(
      GameOptionUtils::GetPreGamePowerUpId(type, Room()));
  return {std::to_string(GameOptionUtils::GetPreGamePowerUpLevel(type, Room())), powerUp->Name()};
}

std::string PreGamePowerUpPurchaseStateMachineBehaviour::ImageName(GameOptionType type) const {
  return PowerUps::PowerUpManager::Instance()
      ->GetPowerUp(GameOptionUtils::GetPreGamePowerUpId(type, Room()))
      ->Thumbnail();
}

REGISTER_STATE_BEHAVIOUR(PreGamePowerUpPurchaseStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

#include "game/bingo/post_game/auto_start_confirmation.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/log.h"
#include "client/models/app_strings.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/views/hud/exclusive_after_view_action.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/rooms/room.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;

namespace {

/// A single amount as the dialog shows it: nothing for a cost of several, the "free" text for
/// nothing to pay.
std::string SingleAmountString(const Ref<ICurrencyCost>& cost) {
  if (!cost || cost->CurrencyAmounts().size() != 1) return "";
  const int64_t amount = cost->CurrencyAmounts().front()->Amount();
  if (amount <= 0) return Core::SharedStrings::NoCost();
  return Format("{0:n0}", amount);
}

std::string SingleCurrencyImage(const Ref<ICurrencyCost>& cost) {
  if (!cost || cost->CurrencyAmounts().size() != 1) return "";
  return Currency::GetSingularCurrencyThumbnail(*cost);
}

std::string FormatWholeSeconds(int seconds) {
  return std::to_string(std::max(seconds, 0));
}

}  // namespace

// The view

void AutoStartConfirmationView::Describe(Fields<AutoStartConfirmationView>& fields) {
  fields.Optional("viewShowHideHelper", &AutoStartConfirmationView::_viewShowHideHelper);
  fields.Required("currencyLabelsContainer", &AutoStartConfirmationView::_currencyLabelsContainer);
  fields.Required("cardCountImage", &AutoStartConfirmationView::_cardCountImage);
  fields.Required("cardCostAmount", &AutoStartConfirmationView::_cardCostAmount);
  fields.Required("cardCostCurrencyImage", &AutoStartConfirmationView::_cardCostCurrencyImage);
  fields.Required("autoDaubContainer", &AutoStartConfirmationView::_autoDaubContainer);
  fields.Required("autoDaubCardCount", &AutoStartConfirmationView::_autoDaubCardCount);
  fields.Required("autoDaubCostAmount", &AutoStartConfirmationView::_autoDaubCostAmount);
  fields.Required("autoDaubCostCurrencyImage",
                  &AutoStartConfirmationView::_autoDaubCostCurrencyImage);
  fields.Required("gameOptionsContainer", &AutoStartConfirmationView::_gameOptionsContainer);
  fields.Required("countdownLabel", &AutoStartConfirmationView::_countdownLabel);
  fields.Optional("countdownTweenController",
                  &AutoStartConfirmationView::_countdownTweenController);
  fields.Method("HandleStartButtonTapped", &AutoStartConfirmationView::HandleStartButtonTapped);
  fields.Method("HandleCancelButtonTapped", &AutoStartConfirmationView::HandleCancelButtonTapped);
}
REGISTER_TYPE(AutoStartConfirmationView);

void AutoStartConfirmationView::OnWake() {
  if (!_viewShowHideHelper) {
    _viewShowHideHelper =
        Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner());
  }
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void AutoStartConfirmationView::OnDestroy() {
  HandleDismiss();
}

void AutoStartConfirmationView::Configure(const AutoStartConfirmationViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  StopImageLoads();
  if (!_dataSource) return;
  LoadSprite(_cardCountImage, _dataSource->CardCountImageName());
  _cardCostAmount->SetText(_dataSource->CardCostAmountString());
  LoadSprite(_cardCostCurrencyImage, _dataSource->CardCostCurrencyImageName());
  _autoDaubContainer->SetActive(_dataSource->ShouldShowAutoDaub());
  _autoDaubCardCount->SetText(_dataSource->AutoDaubCardCountString());
  _autoDaubCostAmount->SetText(_dataSource->AutoDaubCostAmountString());
  LoadSprite(_autoDaubCostCurrencyImage, _dataSource->AutoDaubCostCurrencyImageName());
  RestartCountdown();
}

void AutoStartConfirmationView::LoadSprite(const Ref<Image>& image, const std::string& name) {
  // A price of several currencies names no picture: the image goes rather than show the template's
  // or the last round's currency beside no amount.
  image->Owner().SetActive(!name.empty());
  if (name.empty()) return;
  _imageHelpers.push_back(
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, name, nullptr, true, true));
}

void AutoStartConfirmationView::OnViewShowBegin(SceneObject&) {
  if (!_delegate) return;
  _delegate->PresentCurrencyLabels(_currencyLabelsContainer);
  _delegate->PresentGameOptions(_gameOptionsContainer);
}

void AutoStartConfirmationView::HandleStartButtonTapped() {
  if (_delegate) _delegate->HandleStartButtonTapped();
}

void AutoStartConfirmationView::HandleCancelButtonTapped() {
  if (_delegate) _delegate->HandleCancelButtonTapped();
}

void AutoStartConfirmationView::HandleDismiss() {
  StopImageLoads();
  StopCountdown();
}

void AutoStartConfirmationView::RestartCountdown() {
  StopCountdown();
  if (!_dataSource) return;
  _countdownLabel->SetupCountdown(_dataSource->CountdownTime(), _dataSource->CountdownFormatter(),
                                  nullptr, _dataSource->OnCountdownCompleteCallback());
  if (_countdownTweenController) _countdownTweenController->Play();
}

void AutoStartConfirmationView::StopCountdown() {
  if (_countdownLabel) _countdownLabel->StopCountdown();
  if (_countdownTweenController) _countdownTweenController->ResetController();
}

void AutoStartConfirmationView::StopImageLoads() {
  for (const auto& helper : std::exchange(_imageHelpers, {})) {
    if (helper) helper->Stop();
  }
}

// The controller

AutoStartConfirmationViewController::AutoStartConfirmationViewController(
    Ref<IAutoStartConfirmationViewControllerDataSource> dataSource,
    Ref<IAutoStartConfirmationViewControllerDelegate> delegate)
    : DialogPresenter(kPrefabName, false),
      _dataSource(std::move(dataSource)),
      _delegate(std::move(delegate)) {
  _currencyLabelsViewControllerCollection = New<
      UI::ViewControllerCollection<Currency::CurrencyInventoryLabelViewController>>(
      Weak<UI::IViewControllerCollectionDelegate<Currency::CurrencyInventoryLabelViewController>>(
          this));
  _optionItems = New<OptionItems>(Weak<AutoStartConfirmationViewController>(this));
  _gameOptionViewControllerCollection =
      New<UI::ViewControllerCollection<GameOptionItemViewController>>(
          Weak<UI::IViewControllerCollectionDelegate<GameOptionItemViewController>>(_optionItems));
}

void AutoStartConfirmationViewController::Present(
    const Ref<AutoStartConfirmationViewController>& controller) {
  // Only dialogs stacked over it count: they stop the countdown while they are there.
  const auto action = New<ExclusiveAfterViewAction>(
      true, Bind(controller, &AutoStartConfirmationViewController::ShowView));
  controller->_exclusiveAfterAction = action;
  PresentWith(controller, action, UI::ViewPresentation::Immediate);
}

void AutoStartConfirmationViewController::Dismiss() {
  _answered = true;
  // A fading dialog still counts down: ended now, it can't confirm a round for a room left.
  if (_view) _view->StopCountdown();
  Close();
}

void AutoStartConfirmationViewController::OnViewCreated(UI::ReusableView& view) {
  _view = view.GetComponent<AutoStartConfirmationView>();
  // Without its countdown nothing would take it down, nor let the player stop the next round.
  if (!CameWith(_view)) return;
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
  if (const auto action = _exclusiveAfterAction.Lock()) {
    _exclusiveAfterChanged = action->OnIsExclusiveAfterChanged.Subscribe(
        BindWeak(this, &AutoStartConfirmationViewController::HandleIsExclusiveAfterChanged));
    // A dialog came over it while it was on its way, as one that a lifted finger opened while it
    // waited for the finger: the countdown waits under it, as under one that comes later.
    if (!action->IsExclusiveAfter()) _view->StopCountdown();
  }
  Core::ApplicationLifecycleUtils::RegisterForApplicationFocus(
      BindWeak(this, &AutoStartConfirmationViewController::HandleApplicationFocus));
  _listening = true;
}

void AutoStartConfirmationViewController::OnDismissed() {
  RemoveListeners();
  _exclusiveAfterAction = nullptr;
  // The dialog is kept for the next round's: configured with nothing, its view keeps nothing of
  // this one, whose round and state it would hold until then.
  if (const auto view = std::exchange(_view, nullptr)) {
    view->HandleDismiss();
    view->Configure({});
  }
  _currencyLabelsViewControllerCollection->Clear();
  _gameOptionViewControllerCollection->Clear();
  // Without its countdown the player couldn't stop the next round, so none starts unseen: auto-play
  // ends as Stop would end it. One given up before it showed was given up by its state, which has
  // moved on.
  if (HowItEnded() != Ending::Failed && HowItEnded() != Ending::Refused) return;
  if (!std::exchange(_answered, true)) _delegate->HandleAutoStartCanceled();
}

void AutoStartConfirmationViewController::RemoveListeners() {
  if (!std::exchange(_listening, false)) return;
  _exclusiveAfterChanged.Reset();
  Core::ApplicationLifecycleUtils::UnregisterForApplicationFocus(
      BindWeak(this, &AutoStartConfirmationViewController::HandleApplicationFocus));
}

void AutoStartConfirmationViewController::HandleIsExclusiveAfterChanged(bool isExclusiveAfter) {
  if (!_view || _answered) return;
  if (isExclusiveAfter) {
    _view->RestartCountdown();
  } else {
    _view->StopCountdown();
  }
}

void AutoStartConfirmationViewController::HandleApplicationFocus(bool focused) {
  if (!_view || _answered) return;
  if (!focused) {
    _view->StopCountdown();
  } else if (const auto action = _exclusiveAfterAction.Lock();
             !action || action->IsExclusiveAfter()) {
    _view->RestartCountdown();
  }
}

std::string AutoStartConfirmationViewController::CardCountImageName() const {
  return Format("btn_cardpicker{0:00}", _dataSource->CardCount());
}

std::string AutoStartConfirmationViewController::CardCostAmountString() const {
  return SingleAmountString(_dataSource->CardCost());
}

std::string AutoStartConfirmationViewController::CardCostCurrencyImageName() const {
  return SingleCurrencyImage(_dataSource->CardCost());
}

bool AutoStartConfirmationViewController::ShouldShowAutoDaub() const {
  return _dataSource->ShouldShowAutoDaub();
}

std::string AutoStartConfirmationViewController::AutoDaubCardCountString() const {
  return std::to_string(_dataSource->AutoDaubCardCount());
}

std::string AutoStartConfirmationViewController::AutoDaubCostAmountString() const {
  return SingleAmountString(_dataSource->AutoDaubCost());
}

std::string AutoStartConfirmationViewController::AutoDaubCostCurrencyImageName() const {
  return SingleCurrencyImage(_dataSource->AutoDaubCost());
}

// A countdown lasts a second at least. Of no length, with a round the player can't pay, it would
// open the store again the moment the player closed it, and the player could never reach Stop.
int64_t AutoStartConfirmationViewController::CountdownTime() const {
  return std::max(AppConstants::Instance()->AutoStartCountdown(), 1);
}

Delegate<std::string(int)> AutoStartConfirmationViewController::CountdownFormatter() const {
  static const Delegate<std::string(int)> formatter = Closure(FormatWholeSeconds);
  return formatter;
}

Delegate<void()> AutoStartConfirmationViewController::OnCountdownCompleteCallback() {
  return Bind(this, &AutoStartConfirmationViewController::TryToAutoStart);
}

void AutoStartConfirmationViewController::PresentCurrencyLabels(
    const Ref<SceneObject>& currencyLabelsContainer) {
  _currencyLabelsContainer = currencyLabelsContainer;
  _currencyLabelsViewControllerCollection->Refresh();
}

void AutoStartConfirmationViewController::PresentGameOptions(
    const Ref<SceneObject>& gameOptionsContainer) {
  _gameOptionsContainer = gameOptionsContainer;
  _gameOptionViewControllerCollection->Refresh();
}

void AutoStartConfirmationViewController::HandleStartButtonTapped() {
  TryToAutoStart();
}

void AutoStartConfirmationViewController::HandleCancelButtonTapped() {
  if (_view) _view->StopCountdown();
  if (std::exchange(_answered, true)) return;
  _delegate->HandleAutoStartCanceled();
}

void AutoStartConfirmationViewController::HandleLabelTapped(int index) {
  const auto ids = _dataSource->CurrencyIds();
  if (index < 0 || index >= static_cast<int>(ids.size())) return;
  Shop::CurrencyShopUtils::OpenCurrencyStore(ids[index]);
}

void AutoStartConfirmationViewController::TryToAutoStart() {
  // Whichever comes first, the countdown's end or a tap, stops the other.
  if (_view) _view->StopCountdown();
  if (_answered) return;
  const auto total = _dataSource->GetTotalGameStartCost();
  if (!Currency::IsValid(total) ||
      Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*total)) {
    _answered = true;
    _delegate->HandleAutoStart();
    return;
  }
  // The dialog stays; its countdown starts again once the store has gone.
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*total);
}

int AutoStartConfirmationViewController::PoolCount() {
  return static_cast<int>(_dataSource->CurrencyIds().size());
}

Ref<Currency::CurrencyInventoryLabelViewController>
AutoStartConfirmationViewController::MakeViewController(int index) {
  auto controller = New<Currency::CurrencyInventoryLabelViewController>();
  ConfigureViewController(*controller, index);
  return controller;
}

void AutoStartConfirmationViewController::ConfigureViewController(
    Currency::CurrencyInventoryLabelViewController& controller, int index) {
  controller.Configure({
      .parentObject = _currencyLabelsContainer,
      .index = index,
      .currencyId = _dataSource->CurrencyIds().at(index),
      .controllerDelegate = Weak<Currency::ICurrencyInventoryLabelViewControllerDelegate>(this),
  });
}

int AutoStartConfirmationViewController::OptionCount() {
  return static_cast<int>(_dataSource->GameOptions().size());
}

Ref<GameOptionItemViewController> AutoStartConfirmationViewController::MakeOptionItem(int index) {
  auto controller = New<GameOptionItemViewController>();
  ConfigureOptionItem(*controller, index);
  return controller;
}

void AutoStartConfirmationViewController::ConfigureOptionItem(
    GameOptionItemViewController& controller, int index) {
  const auto& option = _dataSource->GameOptions().at(index);
  controller.Configure({.parentObject = _gameOptionsContainer,
                        .gameOption = option,
                        .defaultSelected = _dataSource->IsGameOptionSelected(option->Type())});
}

int AutoStartConfirmationViewController::OptionItems::PoolCount() {
  const auto owner = _owner.Lock();
  return owner ? owner->OptionCount() : 0;
}

Ref<GameOptionItemViewController>
AutoStartConfirmationViewController::OptionItems::MakeViewController(int index) {
  const auto owner = _owner.Lock();
  return owner ? owner->MakeOptionItem(index) : New<GameOptionItemViewController>();
}

void AutoStartConfirmationViewController::OptionItems::ConfigureViewController(
    GameOptionItemViewController& controller, int index) {
  if (const auto owner = _owner.Lock()) owner->ConfigureOptionItem(controller, index);
}

// The state

void AutoStartConfirmationStateMachineBehaviour::HandleStateEntered() {
  const int modifier = GetAnimatorWrapper().GetInteger(Graph::kCostModifier);
  _gameOptions = GameOptionsFactory::MakeGameOptions(DataSource()->Room(), modifier,
                                                     GameOptionTypeGroup::Generic);
  // Every currency that the round could need, with any option switched on, each once: the server's
  // order may name one again, which would add a balance, and the work of making it, each time.
  const auto total = GetTotalGameStartCost(true);
  _currencyIds.clear();
  // The order and the cost each are walked once, however long both are.
  if (Currency::IsValid(total)) {
    auto firstAmounts = Currency::FirstCurrencyAmounts(*total);
    for (const int currencyId : AppConstants::Instance()->CurrencyIdPriorityList()) {
      const auto* amount = firstAmounts.Find(currencyId);
      if (amount && (*amount)->Amount() > 0) _currencyIds.push_back(currencyId);
      firstAmounts.Remove(currencyId);  // named again, it adds nothing
    }
  }
  _waitHelper = Core::CoroutineHelper::StartCoroutine(PresentWhenNothingElseShows(this));
}

Routine AutoStartConfirmationStateMachineBehaviour::PresentWhenNothingElseShows(
    Ref<AutoStartConfirmationStateMachineBehaviour> state) {
  // What the round's rewards queued, a new level say, goes first: the queue would otherwise hold
  // it until this dialog had gone, and open it over the next round. A queue held back shows
  // nothing meanwhile and is not waited on.
  co_await WaitUntil([] { return !UI::ViewPresentationManager::Instance()->HasViewsToShow(); });
  state->PresentViewController();
}

void AutoStartConfirmationStateMachineBehaviour::PresentViewController() {
  _waitHelper = nullptr;
  _viewController = New<AutoStartConfirmationViewController>(
      Ref<IAutoStartConfirmationViewControllerDataSource>(this),
      Ref<IAutoStartConfirmationViewControllerDelegate>(this));
  AutoStartConfirmationViewController::Present(_viewController);
}

void AutoStartConfirmationStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  if (const auto wait = std::exchange(_waitHelper, nullptr)) wait->Stop();
  if (const auto controller = std::exchange(_viewController, nullptr)) controller->Dismiss();
}

int AutoStartConfirmationStateMachineBehaviour::CardCount() const {
  return GetAnimatorWrapper().GetInteger(Graph::kCardCount);
}

Ref<ICurrencyCost> AutoStartConfirmationStateMachineBehaviour::CardCost() const {
  const auto source =
      CardCostDataSourceFactory::MakeCardSelectCardCostDataSource(DataSource()->Room());
  return source->GetCardCostForCardCount(CardCount(),
                                         GetAnimatorWrapper().GetInteger(Graph::kCostModifier));
}

bool AutoStartConfirmationStateMachineBehaviour::ShouldShowAutoDaub() const {
  return DataSource() && DataSource()->CanPurchaseAutoDaub();
}

int AutoStartConfirmationStateMachineBehaviour::AutoDaubCardCount() const {
  // The graph holds -1 for an auto-daub never chosen: no cards, rather than a price below nothing.
  return std::max(GetAnimatorWrapper().GetInteger(Graph::kAutoDaubCount), 0);
}

Ref<ICurrencyCost> AutoStartConfirmationStateMachineBehaviour::AutoDaubCost() const {
  return DataSource()->Room()->GetAutoDaubCostForCardCount(AutoDaubCardCount());
}

bool AutoStartConfirmationStateMachineBehaviour::IsGameOptionSelected(
    GameOptionType gameOptionType) const {
  return std::ranges::find(DataSource()->SelectedGameOptions(), gameOptionType) !=
         DataSource()->SelectedGameOptions().end();
}

Ref<ICurrencyCost> AutoStartConfirmationStateMachineBehaviour::GetTotalGameStartCost(
    bool includeUnselectedOptions) const {
  Ref<ICurrencyCost> total = CardCost();
  const auto addIfValid = [&total](const Ref<ICurrencyCost>& cost) {
    if (!Currency::IsValid(cost)) return;
    total = Currency::IsValid(total) ? total->AddCost(*cost) : cost;
  };
  addIfValid(AutoDaubCost());
  addIfValid(GameOptionUtils::GetTotalGameOptionsCost(_gameOptions, includeUnselectedOptions));
  return total;
}

void AutoStartConfirmationStateMachineBehaviour::HandleAutoStart() {
  GetDelegate()->AddToTotalGameStartCost(GetTotalGameStartCost(false));
  std::vector<GameOptionType> selected;
  for (const auto& option : _gameOptions) {
    if (option->Selected()) selected.push_back(option->Type());
  }
  GetDelegate()->SetSelectedGameOptions(selected);
  // The auto-daub above is priced in the room's own currency, never in a video's token.
  GetAnimatorWrapper().SetBool(Graph::kAutoDaubCurrencyCharged, false);
  GetAnimatorWrapper().SetTrigger(kCompleteTrigger);
}

void AutoStartConfirmationStateMachineBehaviour::HandleAutoStartCanceled() {
  GetDelegate()->HandleAutoStartCanceled();
  GetAnimatorWrapper().SetTrigger(kCompleteTrigger);
}

REGISTER_STATE_BEHAVIOUR(AutoStartConfirmationStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

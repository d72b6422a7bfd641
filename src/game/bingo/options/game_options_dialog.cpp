/*
 * Offers a room's generic options before a round and passes the chosen ones on. The state builds
 * the option list and presents the dialog; when its view begins to show, the collection makes an
 * item controller for each option, and each of these loads its own item view. A toggle press
 * travels from item view to item controller to option, and the options themselves hold what is
 * selected, so the total and the final answer are read from them. Play and a lapsed count both end
 * in Answer, after which the state records the cost and the choices and lets the graph go on.
 */
#include "game/bingo/options/game_options_dialog.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/graph_placement.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;

namespace {

// The field is emptied before Stop is called, so a second call, or one made from within Stop,
// finds nothing left to stop.
void StopHelper(Ref<Core::ICoroutineHelper>& helper) {
  if (const auto running = std::exchange(helper, nullptr)) running->Stop();
}

}  // namespace

// An option's item

void GameOptionItemView::Describe(Fields<GameOptionItemView>& fields) {
  fields.Required("nameLabel", &GameOptionItemView::_nameLabel);
  fields.Required("costLabel", &GameOptionItemView::_costLabel);
  fields.Required("costImage", &GameOptionItemView::_costImage);
  fields.Required("toggle", &GameOptionItemView::_toggle);
  fields.Method("OnTogglePressed", &GameOptionItemView::OnTogglePressed);
}
REGISTER_TYPE(GameOptionItemView);

// A config without a data source switches the toggle off and leaves the labels as they were, since
// Refresh then returns early.
void GameOptionItemView::Configure(const GameOptionItemViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.viewDelegate;
  // Set from here, so that the option hears nothing of it.
  _toggle->SetIsOnWithoutNotify(_dataSource && _dataSource->DefaultSelected());
  Refresh();
}

void GameOptionItemView::Refresh() {
  if (!_dataSource) return;
  _nameLabel->SetText(_dataSource->Name());
  _costLabel->SetText(_dataSource->CostText());
  // A load still running for the previous option could otherwise put its sprite over the new one.
  StopImageLoad();
  const std::string image = _dataSource->CostImageName();
  // An option without a cost gives an empty name; hiding the image keeps a reused item from
  // showing an earlier option's currency.
  _costImage->Owner().SetActive(!image.empty());
  if (!image.empty()) {
    _imageHelper =
        Core::SpriteBehaviourExtensions::AsyncLoadSprite(_costImage, image, nullptr, true, true);
  }
}

void GameOptionItemView::OnTogglePressed() {
  if (_delegate) _delegate->HandleOptionToggled(_toggle->IsOn());
}

void GameOptionItemView::StopImageLoad() {
  StopHelper(_imageHelper);
}

void GameOptionItemView::OnDestroy() {
  StopImageLoad();
}

void GameOptionItemViewController::Configure(const GameOptionItemViewControllerConfig& config) {
  _parentObject = config.parentObject;
  _gameOption = config.gameOption;
  _defaultSelected = config.defaultSelected;
  // The view sets its toggle without notifying, so the option has to be told its default here.
  // This also clears a selection left from an earlier showing.
  if (_gameOption) _gameOption->HandleOptionToggled(_defaultSelected);
  Refresh();
}

void GameOptionItemViewController::Present() {
  // Repeated calls make one item: a view already there or a load still pending ends the call, as
  // does a missing parent.
  if (!_parentObject || _view || _loadRequest) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, kPrefabName, BindWeak(this, [this](const Ref<SceneObject>& object) {
        // Cleared even when the load has failed, so that a later Present can try again.
        _loadRequest = nullptr;
        if (!object) return;
        _view = object->GetComponent<GameOptionItemView>();
        // What a failed load leaves is no item: it would stand bare among the options, in the
        // dialog kept for the next round, and in the pool.
        if (!_view) return Destroy(*object);
        // Named by the option, so that each item can be told apart.
        if (_gameOption) {
          // An option whose type has the value 3 becomes "Option3".
          object->SetName(Format("Option{0}", static_cast<int>(_gameOption->Type())));
        }
        _view->Configure({.dataSource = this, .viewDelegate = this});
      }));
}

// Does nothing until the prefab has loaded; the load's callback then configures the view with
// whatever option is set by that time.
void GameOptionItemViewController::Refresh() {
  if (_view) _view->Configure({.dataSource = this, .viewDelegate = this});
}

// Covers both stages of Present: a pending load is cancelled, and a finished view is handed back
// under the prefab name it was loaded with. Both fields end up null, so Present can start over.
void GameOptionItemViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName, kPoolLimit, "");
  }
}

std::string GameOptionItemViewController::Name() const {
  return _gameOption ? _gameOption->Name() : "";
}

std::string GameOptionItemViewController::CostText() const {
  const auto cost = _gameOption ? _gameOption->Cost() : nullptr;
  return cost ? Currency::GetSingularFormattedAmountString(*cost, "n0") : "";
}

// The empty name for a missing option or cost is what makes the view hide its image.
std::string GameOptionItemViewController::CostImageName() const {
  const auto cost = _gameOption ? _gameOption->Cost() : nullptr;
  return cost ? Currency::GetSingularCurrencyThumbnail(*cost) : "";
}

void GameOptionItemViewController::HandleOptionToggled(bool enabled) {
  if (_gameOption) _gameOption->HandleOptionToggled(enabled);
}

// The dialog

void GameOptionsView::Describe(Fields<GameOptionsView>& fields) {
  // Optional because OnWake gets or adds the component when none is set.
  fields.Optional("viewShowHideHelper", &GameOptionsView::_viewShowHideHelper);
  fields.Required("cardCountImage", &GameOptionsView::_cardCountImage);
  fields.Required("optionsContainer", &GameOptionsView::_optionsContainer);
  // Without this label the count still runs and lapses, only unseen, since OfferTimeout skips a
  // null label.
  fields.Optional("playButtonText", &GameOptionsView::_playButtonText);
  fields.Method("OnButtonPressed", &GameOptionsView::OnButtonPressed);
}
REGISTER_TYPE(GameOptionsView);

void GameOptionsView::OnWake() {
  if (!_viewShowHideHelper) {
    _viewShowHideHelper =
        Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner());
  }
  // These events drive the count: the beginning of a show starts it, and a hide or a dismissal
  // stops it.
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void GameOptionsView::OnDestroy() {
  _timeout->Stop();
  StopImageLoad();
}

// Also called with an empty config when the dialog is dismissed, which drops both references,
// stops the image load and starts no other.
void GameOptionsView::Configure(const GameOptionsViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.viewDelegate;
  StopImageLoad();
  if (_dataSource) {
    _imageHelper = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _cardCountImage, _dataSource->CardCountImageName(), nullptr, true, true);
  }
}

void GameOptionsView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentGameOptions(_optionsContainer);
  // Unanswered, the round starts with what is switched on, as a tap on its button would.
  _timeout->Start(_playButtonText, Bind(this, &GameOptionsView::OnOfferLapsed));
}

void GameOptionsView::OnViewDismiss(SceneObject&) {
  _timeout->Stop();
  StopImageLoad();
}

void GameOptionsView::OnButtonPressed() {
  // Stopped first, so that the count can't lapse after the tap. If the tap opens the store instead
  // of starting the round, nothing here restarts the count, and it begins again only with another
  // show.
  _timeout->Stop();
  if (_delegate) _delegate->HandleButtonPressed();
}

void GameOptionsView::OnOfferLapsed() {
  _timeout->Stop();
  if (_delegate) _delegate->HandleOfferLapsed();
}

void GameOptionsView::StopImageLoad() {
  StopHelper(_imageHelper);
}

GameOptionsViewController::GameOptionsViewController(const GameOptionsViewControllerConfig& config)
    : DialogPresenter(kViewName, false),
      _dataSource(config.dataSource),
      _delegate(config.viewControllerDelegate) {
  // The collection gets this controller as its delegate, which supplies the number of items and
  // makes and configures them.
  _viewControllerCollection = New<UI::ViewControllerCollection<GameOptionItemViewController>>(this);
}

void GameOptionsViewController::OnViewCreated(UI::ReusableView& view) {
  const auto options = view.GetComponent<GameOptionsView>();
  // Without the options there is no Play to end it.
  if (!CameWith(options)) return;
  _view = options;
  options->Configure({.dataSource = this, .viewDelegate = this});
  // Counted once they show: options that failed or were refused leave the round still owed its
  // offer.
  if (const auto delegate = _delegate.Lock()) delegate->OfferShown();
}

void GameOptionsViewController::OnDismissed() {
  // The dialog is kept for the next round's options: configured with nothing, its view keeps
  // nothing of these, whose state it would hold until then.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  _viewControllerCollection->Clear();
  // Options that could not be offered are played without, as Play with none chosen would: the
  // round doesn't wait for them. Ones given up before they showed were given up by their state,
  // which has moved on.
  if (HowItEnded() == Ending::Failed || HowItEnded() == Ending::Refused) Answer();
}

// The flag is set before the delegate is called, so a second answer is dropped even if it comes
// from within the first.
void GameOptionsViewController::Answer() {
  if (std::exchange(_answered, true)) return;
  if (const auto delegate = _delegate.Lock()) delegate->HandleGameOptionsSelected();
}

std::string GameOptionsViewController::CardCountImageName() const {
  const auto dataSource = _dataSource.Lock();
  // Padded to two digits: 4 cards give "btn_cardpicker04", and a state that has gone gives
  // "btn_cardpicker00".
  return Format("btn_cardpicker{0:00}", dataSource ? dataSource->CardCount() : 0);
}

void GameOptionsViewController::PresentGameOptions(const Ref<SceneObject>& gameOptionsContainer) {
  // Stored before the refresh, because ConfigureViewController hands it to the items as their
  // parent, and an item without a parent never loads.
  _gameOptionsContainer = gameOptionsContainer;
  _viewControllerCollection->Refresh();
}

void GameOptionsViewController::HandleButtonPressed() {
  const auto dataSource = _dataSource.Lock();
  if (!dataSource || _answered) return;
  const auto cost = dataSource->GetTotalGameStartCostWithOptions();
  // A cost that isn't valid means nothing to pay, so the round is answered without asking the
  // currency manager; the check also guards the dereference.
  if (!Currency::IsValid(cost) ||
      Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost)) {
    Answer();
    return;
  }
  // The dialog stays unanswered here, so Play can be pressed again after a purchase.
  Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*cost);
}

void GameOptionsViewController::HandleOfferLapsed() {
  if (_answered) return;
  // With an option switched on the player has answered, and the round takes it as Play would.
  const auto dataSource = _dataSource.Lock();
  const bool chosen =
      dataSource && std::ranges::any_of(dataSource->GameOptions(), [](const auto& option) {
        return option && option->Selected();
      });
  // Noted before the answer, which sets the trigger that moves the graph on.
  if (!chosen)
    if (const auto delegate = _delegate.Lock()) delegate->PassUnanswered();
  // Takes the same path as a tap, so the total still has to be affordable; if it isn't, the store
  // opens.
  HandleButtonPressed();
}

int GameOptionsViewController::PoolCount() {
  const auto dataSource = _dataSource.Lock();
  return dataSource ? static_cast<int>(dataSource->GameOptions().size()) : 0;
}

// A new controller goes through the same configuration as one that is used again.
Ref<GameOptionItemViewController> GameOptionsViewController::MakeViewController(int index) {
  auto controller = New<GameOptionItemViewController>();
  ConfigureViewController(*controller, index);
  return controller;
}

void GameOptionsViewController::ConfigureViewController(GameOptionItemViewController& controller,
                                                        int index) {
  const auto dataSource = _dataSource.Lock();
  // Once the state has gone the controller is left as it is; a new one then has no parent, and its
  // Present loads nothing.
  if (!dataSource) return;
  controller.Configure({.parentObject = _gameOptionsContainer,
                        .gameOption = dataSource->GameOptions().at(index),
                        .defaultSelected = false});
}

// The state

void GameOptionsStateMachineBehaviour::HandleStateEntered() {
  const int modifier = GetAnimatorWrapper().GetInteger(Graph::kCostModifier);
  _gameOptions = GameOptionsFactory::MakeGameOptions(DataSource() ? DataSource()->Room() : nullptr,
                                                     modifier, GameOptionTypeGroup::Generic);
  // With nothing to offer no dialog is made, and leaving the state finds none to close.
  if (_gameOptions.empty()) {
    GetAnimatorWrapper().SetTrigger(kContinueTrigger);
    return;
  }
  _viewController = New<GameOptionsViewController>(
      GameOptionsViewControllerConfig{.dataSource = this, .viewControllerDelegate = this});
  GameOptionsViewController::Present(_viewController, UI::ViewPresentation::Immediate);
}

// After an answer the dialog stays until the trigger takes the graph out of this state, and it is
// closed here.
void GameOptionsStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  if (const auto controller = std::exchange(_viewController, nullptr)) controller->Dismiss();
}

int GameOptionsStateMachineBehaviour::CardCount() const {
  return GetAnimatorWrapper().GetInteger(Graph::kCardCount);
}

Ref<ICurrencyCost> GameOptionsStateMachineBehaviour::GetTotalGameStartCostWithOptions() const {
  const auto options = GameOptionUtils::GetTotalGameOptionsCost(_gameOptions, false);
  const auto start = DataSource() ? DataSource()->TotalGameStartCost() : nullptr;
  // A valid start of 100 and options of 20 are added together; if just one of them is valid, that
  // one is returned. If neither is, the result is an invalid cost, which the dialog takes as
  // nothing to pay.
  if (!Currency::IsValid(start)) return options;
  return Currency::IsValid(options) ? start->AddCost(*options) : start;
}

void GameOptionsStateMachineBehaviour::HandleGameOptionsSelected() {
  // Only the options' part is added, since the delegate's total already holds the start cost.
  GetDelegate()->AddToTotalGameStartCost(
      GameOptionUtils::GetTotalGameOptionsCost(_gameOptions, false));
  std::vector<GameOptionType> selected;
  for (const auto& option : _gameOptions) {
    if (option && option->Selected()) selected.push_back(option->Type());
  }
  const auto& earlier = DataSource()->SelectedGameOptions();
  // The setter gets one combined list, so choices made before this state have to be carried over:
  // new types 2 and 5 with an earlier 1 give 2, 5, 1.
  selected.insert(selected.end(), earlier.begin(), earlier.end());
  GetDelegate()->SetSelectedGameOptions(selected);
  // Set last, once the cost and the choices are recorded for the states that follow.
  GetAnimatorWrapper().SetTrigger(kContinueTrigger);
}

void GameOptionsStateMachineBehaviour::OfferShown() {
  PreGameOfferPacing::NoteOfferShown(GetAnimatorWrapper());
}

void GameOptionsStateMachineBehaviour::PassUnanswered() {
  // Left in the graph, where TakeLapsedOffer can pick it up later.
  PreGameOfferPacing::NoteOfferLapsed(GetAnimatorWrapper(), LapsingOffer::GameOptions);
}

REGISTER_STATE_BEHAVIOUR(GameOptionsStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

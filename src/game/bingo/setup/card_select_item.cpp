/*
 * Puts one card count of the picker on screen and keeps its price current. The controller loads a
 * pooled view, gives itself to it as data source and delegate, and answers the view's questions by
 * asking the picker about its index. A tap goes the other way, from view to controller to picker.
 * The index has to be set before the view loads, since configuring the view draws it at once.
 */
#include "game/bingo/setup/card_select_item.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Bingo {

const Core::PrefabObjectPoolingConfig CardSelectItemViewController::kPrefabPoolConfig{
    .objectPoolKey = "", .objectPoolingPrefix = "", .objectPoolingLimit = kPrefabPoolLimit};

// Refresh and RefreshPrice use the required parts without a null check; the locked label and the
// animator are tested before use. A part made optional here needs such a test there.
void CardSelectItemView::Describe(Fields<CardSelectItemView>& fields) {
  fields.Required("cardCost", &CardSelectItemView::_cardCost);
  fields.Required("cardCountBackground", &CardSelectItemView::_cardCountBackground);
  fields.Required("cardCostTray", &CardSelectItemView::_cardCostTray);
  fields.Required("coinCostContainer", &CardSelectItemView::_coinCostContainer);
  fields.Required("ticketCostContainer", &CardSelectItemView::_ticketCostContainer);
  fields.Required("canvasGroup", &CardSelectItemView::_canvasGroup);
  fields.Required("lockedContainer", &CardSelectItemView::_lockedContainer);
  fields.Optional("lockedLabel", &CardSelectItemView::_lockedLabel);
  fields.Optional("animator", &CardSelectItemView::_animator);
  fields.Required("buttonContainer", &CardSelectItemView::_buttonContainer);
  fields.Method("OnTapCardItem", &CardSelectItemView::OnTapCardItem);
}

REGISTER_TYPE(CardSelectItemView);

void CardSelectItemView::OnEnable() {
  if (_animator) Core::AnimatorExtensions::LateInitialize(*_animator);
}

void CardSelectItemView::Configure(const CardSelectItemConfig& config) {
  _dataSource = config.cardSelectDataSource;
  _delegate = config.cardSelectDelegate;
  Refresh();
}

void CardSelectItemView::Refresh() {
  // A view that has gone through Forget has no data source, so a late refresh leaves it as it is.
  if (!_dataSource) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _cardCountBackground, _dataSource->CardNumberImageName(), nullptr, true, true);
  _cardCostTray->SetActive(_dataSource->ShowCostTray());
  _coinCostContainer->SetActive(_dataSource->ShowCoins());
  _ticketCostContainer->SetActive(_dataSource->ShowTickets());
  _canvasGroup->SetInteractable(_dataSource->Unlocked());
  _lockedContainer->SetActive(!_dataSource->Unlocked());
  if (_lockedLabel && !_dataSource->Unlocked()) _lockedLabel->SetText(_dataSource->UnlockText());
  // The name carries the index once, whatever the number of refreshes.
  if (_buttonContainerName.empty()) _buttonContainerName = _buttonContainer->Name();
  _buttonContainer->SetName(Format("{0}_{1}", _buttonContainerName, _dataSource->Index()));
  RefreshPrice();
}

void CardSelectItemView::RefreshPrice() {
  // Writes the text alone; the tray and the currency containers are switched by Refresh. A count
  // whose cost is 0 shows no tray, so its label is left untouched.
  if (_dataSource && _dataSource->ShowCostTray()) _cardCost->SetText(_dataSource->CardCostText());
}

void CardSelectItemView::OnTapCardItem() {
  // Asks for the lock again at the time of the tap, as the canvas group reflects only the last
  // refresh.
  if (_delegate && _dataSource && _dataSource->Unlocked()) _delegate->OnTapCardItem();
}

CardSelectItemViewController::CardSelectItemViewController(
    Ref<SceneObject> parentObject, Ref<ICardSelectItemViewControllerDataSource> dataSource,
    Ref<ICardSelectItemViewControllerDelegate> delegate)
    : _parentObject(std::move(parentObject)),
      _delegate(std::move(delegate)),
      _dataSource(std::move(dataSource)) {}

void CardSelectItemViewController::Present() {
  // The request is kept so that Dismiss can cancel a load that is still under way.
  _prefabLoadRequest = Core::PrefabLoader::InstantiateObject(
      _parentObject, kItemViewPrefabName, nullptr,
      Bind(this, &CardSelectItemViewController::OnViewLoaded), nullptr, kPrefabPoolConfig, false);
}

void CardSelectItemViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _itemView = view ? view->GetComponent<CardSelectItemView>() : nullptr;
  if (!_itemView) {
    // What a failed load leaves is no item: it is neither left in the grid nor pooled as one, and
    // the picker, which counts its items in, is not kept waiting for it.
    if (view) Destroy(*view);
    if (const auto panel = _delegate.Lock()) panel->HandleItemShown();
    return;
  }
  // Draws the item straight away, so the index and the picker's data must be ready by now.
  _itemView->Configure({.cardSelectDataSource = this, .cardSelectDelegate = this});
  // Starts only once there is a view to update; Dismiss ends it when the view goes back.
  _listening = ListenWhileHeld();
  view->SetName(Format("{0}_{1}", kItemViewPrefabName, _index));
  if (const auto panel = _delegate.Lock()) panel->HandleItemShown();
}

void CardSelectItemViewController::Refresh() {
  if (_itemView) _itemView->Refresh();
}

void CardSelectItemViewController::Dismiss() {
  // Each member is emptied as it is read, so a second Dismiss finds nothing to cancel or give
  // back.
  if (const auto request = std::exchange(_prefabLoadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_itemView, nullptr)) {
    // The name and pool settings match those in Present, so the view returns to the pool that it
    // is loaded from. Emptying _itemView also drops this side of the mutual hold between view and
    // controller.
    Core::PrefabLoader::DestroyObject(&view->Owner(), kItemViewPrefabName, kPrefabPoolConfig);
    _listening.Reset();
  }
}

std::string CardSelectItemViewController::CardNumberImageName() const {
  // Two digits at least: a count of 3 gives "btn_cardpicker03" and 12 gives "btn_cardpicker12".
  return Format("btn_cardpicker{0:00}", _dataSource.Lock()->GetCardCount(_index));
}

std::string CardSelectItemViewController::CardCostText() const {
  const auto cost = _dataSource.Lock()->GetCardCost(_index);
  // Only a cost in exactly one currency has a single figure to show; one with no amounts, or with
  // two, reads "0".
  if (cost->CurrencyAmounts().size() != 1) return "0";
  return std::to_string(cost->CurrencyAmounts()[0]->Amount());
}

bool CardSelectItemViewController::ShowCoins() const {
  return Currency::GetSingularCurrencyAmount(*_dataSource.Lock()->GetCardCost(_index))
             ->CurrencyId() == Core::SharedConstants::Instance()->CashCurrencyId();
}

bool CardSelectItemViewController::ShowTickets() const {
  return Currency::GetSingularCurrencyAmount(*_dataSource.Lock()->GetCardCost(_index))
             ->CurrencyId() == AppConstants::Instance()->TicketsCurrencyId();
}

bool CardSelectItemViewController::ShowCostTray() const {
  return Currency::GetSingularCurrencyAmount(*_dataSource.Lock()->GetCardCost(_index))->Amount() >
         0;
}

bool CardSelectItemViewController::Unlocked() const {
  return _dataSource.Lock()->GetCardUnlocked(_index);
}

std::string CardSelectItemViewController::UnlockText() const {
  const int level = _dataSource.Lock()->GetCardUnlockLevel(_index);
  const auto strings = Core::AppStrings::Instance();
  // A level of 25 is put into the text; 0 or less means that no level can be named, and the
  // general locked text is used.
  return level > 0 ? strings->StringForKey("CARD_PICKER:LOCKED:LEVEL", level)
                   : strings->StringForKey("CARD_PICKER:LOCKED");
}

void CardSelectItemViewController::OnTapCardItem() {
  if (const auto panel = _delegate.Lock())
    panel->HandleCardTapped(_dataSource.Lock()->GetCardCount(_index));
}

void CardSelectItemViewController::OnEventReceived(const CardSelectStepperValueChangedEvent&) {
  // The stepper changes what a count costs, so the price text is redrawn without reloading the
  // picture or switching the lock.
  if (_itemView) _itemView->RefreshPrice();
}

void CardSelectItemViewController::AttachToEvents() {
  Listen<CardSelectStepperValueChangedEvent>(this);
}

}  // namespace Tarnix::Game::Bingo

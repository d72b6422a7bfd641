#include "game/bingo/setup/card_select_view_controller.h"

#include "base/format.h"
#include "base/log.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "features/cosmetics/room_customization.h"
#include "features/shop/store/currency_shop_utils.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/setup/card_select_item.h"
#include "game/bingo/setup/card_select_view.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/rooms/card_cost.h"
#include "game_data/rooms/room.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

using Currency::ICurrencyCost;

void CardSelectViewController::Configure(const CardSelectViewControllerConfig& config) {
  _room = config.roomData;
  // The last set-up's items go back to their pool first, and the panel shown in place of its grid
  // goes: its view may still be hiding, and its end would let go only of the new set-up's, leaving
  // them in the next round's picker.
  if (_cardItemViewControllerCollection) _cardItemViewControllerCollection->Clear();
  if (_cardCollectionAlternativeSubviewPresenter &&
      _cardCollectionAlternativeSubviewPresenter !=
          config.cardCollectionAlternativeSubviewPresenter) {
    std::exchange(_cardCollectionAlternativeSubviewPresenter, nullptr)->Dismiss();
  }
  _cardItemViewControllerCollection =
      New<UI::ViewControllerCollection<CardSelectItemViewController>>(this);
  _cardCostDataSource = config.cardCostDataSource;
  _onCardTapped = config.cardTappedCallback ? config.cardTappedCallback
                                            : Delegate<void(int, int)>(Closure([](int, int) {}));
  _onCardSelectDoneLoading =
      config.onCardSelectDoneLoading ? config.onCardSelectDoneLoading : Closure([] {});
  _showTournamentWinPatterns = config.showTournamentWinPatterns
                                   ? config.showTournamentWinPatterns
                                   : Delegate<bool()>(Closure([] { return false; }));
  _showBackButton = config.showBackButton;
  _backButtonCallback = config.backButtonCallback ? config.backButtonCallback : Closure([] {});
  _cardCapSchedule = config.cardCapSchedule;
  _stepperDataSource = config.stepperDataSource;
  _cardCollectionAlternativeSubviewPresenter = config.cardCollectionAlternativeSubviewPresenter;
  _selectedStepperValue = StepperStartingValue();
  _mostItems = MostItems();
  _capRises.reset();
}

void CardSelectViewController::Present() {
  LoadView(_stepperDataSource ? _stepperDataSource->CardSelectPrefabName() : kDefaultPrefabName);
}

void CardSelectViewController::LoadView(const std::string& prefabName) {
  _prefabName = prefabName;
  // A failure may be told before the call returns, and its fallback's request is the one to keep.
  const int load = ++_viewLoads;
  // A picker still hiding from the last showing is taken again once its hide has ended: shown at
  // once, that end would put it away, and with it the grid that this showing built.
  auto request = UI::ViewManagerExtensions::FindReuseOrCreate<UI::ReusableView>(
      UI::ViewManagerRegistry::NamedViewManager(kViewManagerName), prefabName,
      Bind(this, &CardSelectViewController::OnViewCreated),
      Bind(this, &CardSelectViewController::HandleViewFailed));
  if (load == _viewLoads) _viewLoadRequest = std::move(request);
}

void CardSelectViewController::OnViewCreated(UI::ReusableView& view) {
  _viewLoadRequest = nullptr;
  const auto cardSelectView = view.GetComponent<CardSelectView>();
  if (!cardSelectView) {
    Log::Error("The card picker \"{0}\" has no picker to show.", _prefabName);
    // Nor does it go to the pool, which would hand it to the next room as it came.
    view.DiscardWhenHidden();
    view.Hide();
    return HandleViewFailed();
  }
  _view = &view;
  _cardSelectView = cardSelectView;
  _cardSelectView->Configure({.cardSelectDataSource = this, .cardSelectDelegate = this});
  _viewEvents = view.SubscribeToViewEvents(this);
  view.Show();
  QzLog::QzLogIAPTracker::TrackPageView(kViewNameForTracking, {}, {});
}

void CardSelectViewController::HandleViewFailed() {
  _viewLoadRequest = nullptr;
  // A stake's own picker that can't be made gives way to the plain one, which still takes a
  // count at the stake the room starts with: the round can be started all the same.
  if (_prefabName != kDefaultPrefabName) return LoadView(kDefaultPrefabName);
  // Without any picker nothing more will load, and the room is not kept waiting for it.
  _onCardSelectDoneLoading();
}

void CardSelectViewController::Dismiss() {
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (_view) _view->Hide();
}

void CardSelectViewController::OnViewDismiss(SceneObject&) {
  // Shown again while it hid, the picker waits for this end to take its view once more: the panel
  // shown in place of its grid goes with this showing, and the next presents it again.
  if (_viewLoadRequest) {
    if (_cardCollectionAlternativeSubviewPresenter)
      _cardCollectionAlternativeSubviewPresenter->Dismiss();
  } else if (const auto alternative =
                 std::exchange(_cardCollectionAlternativeSubviewPresenter, nullptr)) {
    alternative->Dismiss();
  }
  if (_cardItemViewControllerCollection) _cardItemViewControllerCollection->Clear();
  _view = nullptr;
  _viewEvents.Reset();
  if (const auto picker = std::exchange(_cardSelectView, nullptr)) picker->Release(this);
}

std::string CardSelectViewController::HeaderText() const {
  return _stepperDataSource ? _stepperDataSource->HeaderText() : std::string();
}

int CardSelectViewController::CardCap() const {
  return _cardCapSchedule ? _cardCapSchedule->GetCardCap(Core::UserInfo::Instance()->Level()) : 0;
}

bool CardSelectViewController::CanUnlockMoreCards() const {
  // The cap is a count of cards; it is compared with the number of rows, as the table is 1 to N,
  // and of those the picker lays out.
  return CardCap() < ItemCount();
}

int CardSelectViewController::StepperMinValue() const {
  return _stepperDataSource ? _stepperDataSource->StepperMinValue() : 0;
}

int CardSelectViewController::StepperMaxValue() const {
  return _stepperDataSource ? _stepperDataSource->StepperMaxValue() : 0;
}

int CardSelectViewController::StepValue() const {
  return std::max(1, _stepperDataSource ? _stepperDataSource->StepValue() : 1);
}

int CardSelectViewController::StepperStartingValue() const {
  return _stepperDataSource ? _stepperDataSource->StepperStartingValue() : 0;
}

bool CardSelectViewController::StandsBesidePayTable() const {
  // The plain picker standing in for a staking room's own keeps clear of the pay table that the
  // HUD shows on its right.
  return _prefabName == kDefaultPrefabName && _stepperDataSource &&
         _stepperDataSource->CardSelectPrefabName() == kEnergyBetPrefabName;
}

bool CardSelectViewController::ShowTournamentWinPatternMessage() const {
  return _showTournamentWinPatterns && _showTournamentWinPatterns();
}

Ref<ICurrencyCost> CardSelectViewController::FirstRowCost() const {
  return GetCardCost(0);
}

bool CardSelectViewController::ShowCurrency() const {
  const auto cost = FirstRowCost();
  if (cost->CurrencyAmounts().size() != 1) return false;
  const auto amount = cost->CurrencyAmounts()[0];
  return amount->CurrencyId() != 0 && amount->Amount() > 0;
}

std::string CardSelectViewController::CurrencyImageName() const {
  return Currency::GetSingularCurrencyThumbnail(*FirstRowCost());
}

int CardSelectViewController::CurrencyId() const {
  return Currency::GetSingularCurrencyAmount(*FirstRowCost())->CurrencyId();
}

std::string CardSelectViewController::GameRewardMultiplierText() const {
  return _stepperDataSource ? _stepperDataSource->GetGameRewardMultiplierText(_selectedStepperValue)
                            : std::string();
}

bool CardSelectViewController::ShowSpecialGameRewardMultiplier() const {
  return _stepperDataSource &&
         _stepperDataSource->ShowSpecialGameRewardMultiplier(_selectedStepperValue);
}

std::string CardSelectViewController::FixedCardCountCostText() const {
  if (!_room->HasFixedCardCount() || !_cardCostDataSource) return {};
  const auto cost = _cardCostDataSource->GetCardCostForCardCount(
      _room->FixedCardCountCost()->CardCount(), _selectedStepperValue);
  if (cost->CurrencyAmounts().size() != 1) return {};
  return Currency::GetFormattedAmountString(*cost->CurrencyAmounts()[0]);
}

std::optional<Color32> CardSelectViewController::GetHeaderTextColor(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetHeaderTextColor(stepperValue) : std::nullopt;
}

std::string CardSelectViewController::GetUnlockText(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetUnlockText(stepperValue) : std::string();
}

std::optional<Color32> CardSelectViewController::GetUnlockTextColor(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetUnlockTextColor(stepperValue) : std::nullopt;
}

std::string CardSelectViewController::GetBackgroundImageName(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetBackgroundImageName(stepperValue)
                            : std::string();
}

std::string CardSelectViewController::GetStepperNameText(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetStepperNameText(stepperValue) : std::string();
}

std::string CardSelectViewController::GetStepperValueText(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetStepperValueText(stepperValue) : std::string();
}

std::string CardSelectViewController::GetStepperSecondaryText(int stepperValue) const {
  return _stepperDataSource ? _stepperDataSource->GetStepperSecondaryText(stepperValue)
                            : std::string();
}

void CardSelectViewController::PresentCollection(const Ref<SceneObject>& collectionContainer) {
  if (_cardCollectionAlternativeSubviewPresenter) {
    _cardCollectionAlternativeSubviewPresenter->Present();
    _onCardSelectDoneLoading();
    return;
  }
  _collectionContainer = collectionContainer;
  _mostItems = MostItems();
  _capRises.reset();
  _shownItems = PoolCount();
  _cardItemViewControllerCollection->Refresh();
}

void CardSelectViewController::OpenCurrencyStoreDialog() {
  Shop::CurrencyShopUtils::OpenCurrencyStore(CurrencyId());
}

void CardSelectViewController::SetSelectedStepperValue(int stepperValue) {
  _selectedStepperValue = stepperValue;
  Events::EventManager::Broadcast(CardSelectStepperValueChangedEvent(stepperValue));
  if (_cardSelectView) _cardSelectView->UpdateGameRewardMultiplierTexts();
}

void CardSelectViewController::GoBack() {
  _backButtonCallback();
}

bool CardSelectViewController::IsTheFramesFirstChoice() {
  return _choices.First();
}

void CardSelectViewController::HandleFixedCardCountPlayButtonTapped() {
  if (!_room->HasFixedCardCount() || !IsTheFramesFirstChoice()) return;
  _onCardTapped(_room->FixedCardCountCost()->CardCount(), _selectedStepperValue);
}

int CardSelectViewController::MostItems() const {
  // A round is dealt no more cards than the player's cap, and no level ahead gives more than the
  // highest cap: a table of thousands of rows would otherwise make thousands of items in the frame
  // that shows the picker, where no more counts than that can ever be played.
  if (!_cardCapSchedule) return kCardCountsShownAtLeast;
  return CardCountsShown(*_cardCapSchedule, Core::UserInfo::Instance()->Level());
}

int CardSelectViewController::ItemCount() const {
  if (!_room) return 0;
  return std::min(static_cast<int>(_room->CardCostSchedule().size()), _mostItems);
}

int CardSelectViewController::PoolCount() {
  return ItemCount();
}

Ref<CardSelectItemViewController> CardSelectViewController::MakeViewController(int index) {
  auto controller = New<CardSelectItemViewController>(_collectionContainer, this, this);
  controller->SetIndex(index);
  return controller;
}

void CardSelectViewController::ConfigureViewController(CardSelectItemViewController& controller,
                                                       int index) {
  controller.SetIndex(index);
}

bool CardSelectViewController::GetCardUnlocked(int index) const {
  return CardCap() >= GetCardCount(index);
}

int CardSelectViewController::GetCardUnlockLevel(int index) const {
  if (!_cardCapSchedule) return 0;
  // Every locked item asks in the frame that shows the grid: the levels are walked once for all.
  const int level = Core::UserInfo::Instance()->Level();
  if (!_capRises || _capRises->first != level) {
    _capRises.emplace(level, CapRisesAhead(*_cardCapSchedule, level));
  }
  const int count = GetCardCount(index);
  const auto& rises = _capRises->second;
  const auto rise =
      std::ranges::find_if(rises, [&](const CapRise& rise) { return rise.cap >= count; });
  return rise == rises.end() ? 0 : rise->level;
}

int CardSelectViewController::GetCardCount(int index) const {
  const auto& table = _room->CardCostSchedule();
  if (index < 0 || index >= static_cast<int>(table.size())) return 0;
  return table[index]->CardCount();
}

Ref<ICurrencyCost> CardSelectViewController::GetCardCost(int index) const {
  if (!_cardCostDataSource) return Currency::NullCurrencyCost::Instance();
  return _cardCostDataSource->GetCardCostForCardCount(GetCardCount(index), _selectedStepperValue);
}

void CardSelectViewController::HandleItemShown() {
  if (_shownItems <= 0) return;
  if (--_shownItems == 0) _onCardSelectDoneLoading();
}

void CardSelectViewController::HandleCardTapped(int cardCount) {
  // The room takes one count in a showing, and the second finger's would be voiced for nothing.
  if (!IsTheFramesFirstChoice()) return;
  const std::string key =
      AppConstants::Instance()->DifficultySoundKeys().GetCurrentValue(cardCount);
  if (!key.empty()) {
    const std::string file = SoundDefinitionList::Instance()->MapKeyToFile(
        key, IRoomExtensions::GetCurrentVoicePrefix(_room));
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
  }
  _onCardTapped(cardCount, _selectedStepperValue);
}

}  // namespace Tarnix::Game::Bingo

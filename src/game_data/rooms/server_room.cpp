/*
 * Answers questions about a room from its server message: prices, unlock state, energy bet payouts
 * and win patterns. The constructor builds the two purchase costs and the overrides and hooks the
 * costs at once, while the schedules, card costs and colour are converted on first read and then
 * reused. Lookups by key or card count go through those cached tables and end in a null object, a
 * default or an empty value when nothing matches. The null room answers the same price and payout
 * questions with no message behind it.
 */
#include "game_data/rooms/server_room.h"

#include "base/lists.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/math/color_utils.h"
#include "core/time/time_utils.h"
#include "game_data/app_constants.h"
#include "game_data/items/app_items.h"
#include "game_data/null_instance.h"
#include "game_data/rooms/card_cost.h"
#include "game_data/rooms/energy_bet_payout.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/repeat_price_hooks.h"

namespace Tarnix::Game {

using Currency::GameCurrencyCost;
using Currency::ICurrencyCost;
using Currency::NullCurrencyCost;

namespace {

// Takes the last key as the highest. An empty schedule gives 0, so a key of 0 or more already
// meets the highest threshold of a room without steps.
template <class Value>
int HighestThreshold(const Core::Schedule<int, Value>& schedule) {
  return schedule.Count() > 0 ? schedule.Keys().back() : 0;
}

// The lambda keeps a reference to the caller's predicate, so it may be used only within the call
// it is passed to; a stored copy would dangle. An empty predicate lets every payout through and is
// tested first so that it is never called.
auto Passing(const IRoom::PayoutFilter& predicate) {
  return
      [&](const Ref<Bingo::IEnergyBetPayout>& payout) { return !predicate || predicate(*payout); };
}

}  // namespace

Ref<IRoom> NullRoom::Instance() {
  return Bingo::BingoNullInstanceHelper<NullRoom>::Instance();
}

NullRoom::NullRoom() : _gameTypeOverrides(std::make_unique<Bingo::GameTypeOverrides>()) {}

NullRoom::~NullRoom() = default;

// Unlike the null room's other prices, this one is looked up: it is the cost of the app item named
// by the constants. The null cost covers an item that fails to load.
Ref<ICurrencyCost> NullRoom::BuyMoreBallsCurrencyCost() const {
  const int itemId = AppConstants::Instance()->ExtraBallsUpsellItemId();
  const auto item = Items::ItemFactory::LoadById<Items::IAppItem>(itemId);
  return item ? item->CurrencyCost() : NullCurrencyCost::Instance();
}

Ref<ICurrencyCost> NullRoom::BuyInstantBoostCurrencyCost() const {
  return NullCurrencyCost::Instance();
}

Ref<Bingo::CardCost> NullRoom::FixedCardCountCost() const {
  return nullptr;
}

Ref<ICurrencyCost> NullRoom::GetCardCostForCardCount(int, int) const {
  return NullCurrencyCost::Instance();
}

Ref<ICurrencyCost> NullRoom::GetAutoDaubCostForCardCount(int) const {
  return NullCurrencyCost::Instance();
}

Ref<Bingo::IEnergyBetPayout> NullRoom::GetEnergyBetPayoutForKey(int, const PayoutFilter&) const {
  return Bingo::NullEnergyBetPayout::Instance();
}

// The message must not be null, since the initializers read through it. The hooks come last
// because they need both purchase costs to exist.
Room::Room(Ref<RoomMessage> message)
    : _message(std::move(message)),
      _buyMoreBallsCurrencyCost(
          GameCurrencyCost::CreateGameCurrencyCost(_message->buyMoreBallsCurrencyCostGroup)),
      _buyInstantBoostCurrencyCost(GameCurrencyCost::CreateGameCurrencyCost(
          _message->instantBoostStartingCurrencyCostGroup)),
      _gameTypeOverrides(std::make_unique<Bingo::GameTypeOverrides>(_message->gameTypeOverrides)),
      _reward(_message->roomReward ? _message->roomReward : New<RoomRewardMessage>()) {
  ApplyHooks();
}

const std::vector<Ref<Bingo::CardCost>>& Room::CardCostSchedule() const {
  if (!_cardCosts) {
    // Set before the loop, so a message without rows still leaves a cached, empty list. The empty
    // optional, not an empty vector, marks the table as unbuilt.
    _cardCosts.emplace();
    for (const auto& row : _message->cardCostMessages)
      _cardCosts->push_back(New<Bingo::CardCost>(row));
  }
  return *_cardCosts;
}

const Room::PayoutSchedule& Room::EnergyBetPayoutSchedule() const {
  if (!_energyBetPayoutSchedule) {
    _energyBetPayoutSchedule.emplace();
    // Without a payout table the schedule stays empty, and payout lookups end in their fallbacks.
    if (_reward->energyBetPayouts) {
      for (const auto& [threshold, payout] : _reward->energyBetPayouts->data) {
        _energyBetPayoutSchedule->UpdateStepValue(threshold, New<Bingo::EnergyBetPayout>(payout));
      }
    }
  }
  return *_energyBetPayoutSchedule;
}

const Core::IntToIntSchedule& Room::EnergyBetGameRewardMultiplierSchedule() const {
  if (!_energyBetGameRewardMultiplierSchedule)
    _energyBetGameRewardMultiplierSchedule.emplace(_reward->energyBetGameRewardMultipliers);
  return *_energyBetGameRewardMultiplierSchedule;
}

const Core::Schedule<int, float>& Room::PowerUpCooldownSchedule() const {
  if (!_powerUpCooldownSchedule)
    _powerUpCooldownSchedule.emplace(_message->powerUpCooldownSchedule);
  return *_powerUpCooldownSchedule;
}

Room::~Room() = default;

// Hooks go onto the cost objects that the getters hand out, so callers need not apply them. Meant
// to run once, from the constructor.
void Room::ApplyHooks() {
  AddHookToCurrencyAmounts(*_buyMoreBallsCurrencyCost, New<Bingo::ExtraBallsCurrencyAmountHook>());
  AddHookToCurrencyAmounts(*_buyInstantBoostCurrencyCost,
                           New<Bingo::InstantPowerUpCurrencyAmountHook>());
}

bool Room::IsUnlocked() const {
  // The time is compared with 0 rather than tested for being positive, because -1 stands for a
  // room that never ends and must not lock it.
  return Core::UserInfo::Instance()->Level() >= MinLevel() && TimeRemaining() != 0;
}

int64_t Room::TimeRemaining() const {
  // With an end date of 1000, time 400 gives 600, while time 1500 gives -500, raised to 0. An end
  // date of 0 gives -1.
  if (ReleaseEndDate() <= 0) return -1;
  // The server's date against a clock that the server corrects, either of which may lie at an end
  // of the range: the time left stops there rather than wrap round to none.
  return std::max<int64_t>(SaturatingSubtract(ReleaseEndDate(), Core::TimeUtils::Now()), 0);
}

LobbyBackgroundType Room::GetLobbyBackgroundType() const {
  return static_cast<LobbyBackgroundType>(_message->lobbyBackgroundType);
}

Color32 Room::Color() const {
  if (!_color) _color = Core::ColorUtils::MakeFromPackedInt(_message->color);
  return *_color;
}

std::string Room::CollectionCardImage() const {
  return _message->collectionCardImage.empty() ? GameCardImage() : _message->collectionCardImage;
}

std::optional<int> Room::GameCustomizationOverride(int category) const {
  const auto& overrides = _message->gameCustomizationOverrides;
  // The table itself may be absent, so it is checked before the key, and `At` runs only for a
  // category that is present.
  if (!overrides || !overrides->data.Contains(category)) return std::nullopt;
  return overrides->data.At(category);
}

int Room::WinPatternGroupCount() const {
  return Count(_message->groupedWinPatterns);
}

std::vector<int> Room::WinPatternForGroup(int groupIndex) const {
  if (!IsIndexOf(_message->groupedWinPatterns, groupIndex)) return {};
  return _message->groupedWinPatterns[groupIndex]->patternIds;
}

int Room::MaxCardSelections() const {
  // Counts rows, not cards: rows for 1, 2 and 4 cards give 3.
  return Count(CardCostSchedule());
}

Ref<Bingo::CardCost> Room::FixedCardCountCost() const {
  // `front()` needs a row, which the check for exactly one row provides. Other rooms get a null
  // reference here, not a null cost.
  return HasFixedCardCount() ? CardCostSchedule().front() : nullptr;
}

Ref<ICurrencyCost> Room::GetCardCostForCardCount(int cardCount, int energyBetPerCard) const {
  // An energy bet replaces the card cost table: 4 cards at 5 each cost 20 tickets. Widening the
  // count first keeps the product from overflowing an int.
  if (energyBetPerCard >= 1) {
    return New<GameCurrencyCost>(AppConstants::Instance()->TicketsCurrencyId(),
                                 int64_t{cardCount} * energyBetPerCard, true);
  }
  for (const auto& row : CardCostSchedule()) {
    // Only an exact count matches. With rows for 1, 2 and 4 cards, asking for 3 gives the null
    // cost, not a neighbouring row.
    if (row->CardCount() == cardCount) return row;
  }
  return NullCurrencyCost::Instance();
}

Ref<ICurrencyCost> Room::GetAutoDaubCostForCardCount(int cardCount) const {
  return New<GameCurrencyCost>(Core::SharedConstants::Instance()->FavorCurrencyId(),
                               int64_t{cardCount} * AutoDaubFavorCostPerCard(), true);
}

int Room::GetEnergyBetPayoutsThresholdAtIndex(int index) const {
  return At(EnergyBetPayoutSchedule().Keys(), index);
}

int Room::GetCurrentEnergyBetPayoutKey(int key, const PayoutFilter& predicate) const {
  return EnergyBetPayoutSchedule().GetCurrentKey(key, 0, Passing(predicate));
}

Ref<Bingo::IEnergyBetPayout> Room::GetEnergyBetPayoutForKey(int key,
                                                            const PayoutFilter& predicate) const {
  return EnergyBetPayoutSchedule().GetCurrentValue(key, Bingo::NullEnergyBetPayout::Instance(),
                                                   Passing(predicate));
}

bool Room::MeetsHighestEnergyBetPayoutThreshold(int key) const {
  return key >= HighestThreshold(EnergyBetPayoutSchedule());
}

int Room::GetEnergyBetGameRewardMultiplierForKey(int key) const {
  // The fallback of 1 leaves a multiplied reward unchanged.
  return EnergyBetGameRewardMultiplierSchedule().GetCurrentValue(key, 1);
}

bool Room::MeetsHighestEnergyBetGameRewardMultiplierThreshold(int key) const {
  return key >= HighestThreshold(EnergyBetGameRewardMultiplierSchedule());
}

}  // namespace Tarnix::Game

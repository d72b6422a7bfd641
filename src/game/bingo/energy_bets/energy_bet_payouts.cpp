#include "game/bingo/energy_bets/energy_bet_payouts.h"

#include <cmath>
#include <limits>

#include "base/format.h"
#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/math/math_utils.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/null_instance.h"
#include "game_data/rooms/card_cost.h"
#include "game_data/rooms/energy_bet_payout.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {
namespace {

using Core::AppStrings;

/// The room's override when it names one, else the game type's value.
int Setting(int overrideValue, int gameTypeValue) {
  return overrideValue >= 1 ? overrideValue : gameTypeValue;
}

IRoom::PayoutFilter OpenAt(int energyBetPerCard) {
  return Closure([energyBetPerCard](const IEnergyBetPayout& payout) {
    return !payout.IsLocked(energyBetPerCard);
  });
}

/// Whether the tier that a count reaches is locked at that bet; a count below every tier reaches
/// the null one, which isn't.
bool TierLocked(const IRoom& room, int key, int energyBetPerCard) {
  return room.GetEnergyBetPayoutForKey(key)->IsLocked(energyBetPerCard);
}

/// What the tier that a count reaches pays at that bet; unless `ignoreLocked`, a locked tier is
/// paid by the highest open one below it.
int64_t TierAmount(const IRoom& room, int key, int energyBetPerCard, bool ignoreLocked) {
  const auto payout = ignoreLocked ? room.GetEnergyBetPayoutForKey(key)
                                   : room.GetEnergyBetPayoutForKey(key, OpenAt(energyBetPerCard));
  // In single precision, as the server repeats it. A multiplier that the server spoiled makes no
  // number, which pays nothing, or one past any balance, which pays the most a balance holds.
  const float amount = payout->BetPayoutMultiplier() * static_cast<float>(energyBetPerCard);
  return TruncateToInt64(amount);
}

/// The most win patterns that one card can bingo: each of the room's once, and an instant bingo
/// for each of its tiles.
int MostWinPatternsOfACard(const IRoom& room) {
  const auto& ids = room.WinPatternIds();
  const int patterns = static_cast<int>(OrderedSet<int>(ids.begin(), ids.end()).size());
  return patterns + kMostMaskedTiles;
}

}  // namespace

int EnergyBetSettings::MinBetPerCard(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  return Setting(room->GameTypeOverrides().EnergyBetPerCardMin(),
                 gameType ? gameType->EnergyBetPerCardMin() : 0);
}

int EnergyBetSettings::MaxBetPerCard(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  return Setting(room->GameTypeOverrides().EnergyBetPerCardMax(),
                 gameType ? gameType->EnergyBetPerCardMax() : 0);
}

int EnergyBetSettings::StepValue(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  return Setting(room->GameTypeOverrides().EnergyBetStepValue(),
                 gameType ? gameType->EnergyBetPerCardStepValue() : 0);
}

int EnergyBetSettings::DefaultBetPerCard(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  return Setting(room->GameTypeOverrides().EnergyBetPerCardDefault(),
                 gameType ? gameType->EnergyBetPerCardDefault() : 0);
}

int EnergyBetSettings::StartingValuePlayableGames(const Ref<IRoom>& room) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  return Setting(room->GameTypeOverrides().EnergyBetPerCardStartingValuePlayablePlayableGames(),
                 gameType ? gameType->EnergyBetPerCardStartingValuePlayablePlayableGames() : 0);
}

std::string EnergyBetSettings::DisplayInfoKey(const Ref<IRoom>& room, const std::string& keyType) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType || !gameType->DisplayInfo()) return {};
  return gameType->DisplayInfo()->GetAppStringKey(keyType);
}

// The payouts

bool EnergyBetBingoedCardsPayoutDataSource::IsPayoutLocked(int key, int energyBetPerCard) const {
  return TierLocked(*_room, key, energyBetPerCard);
}

int64_t EnergyBetBingoedCardsPayoutDataSource::GetEnergyBetPayoutAmount(int key,
                                                                        int energyBetPerCard,
                                                                        bool ignoreLocked) const {
  return TierAmount(*_room, key, energyBetPerCard, ignoreLocked);
}

int EnergyBetBingoedCardsPayoutDataSource::GetGameRewardMultiplier(int energyBetPerCard) const {
  return _room->GetEnergyBetGameRewardMultiplierForKey(energyBetPerCard);
}

int64_t EnergyBetBingoedCardsPayoutDataSource::GetTotalEnergyBetPayoutAmount(
    const CardCollection& cardCollection, int energyBetPerCard) const {
  return GetEnergyBetPayoutAmount(cardCollection.GetBingoedCardCount(), energyBetPerCard, false);
}

OrderedMap<int, int> EnergyBetBingoedCardsPayoutDataSource::GetEnergyBetPayoutCounts(
    const CardCollection& cardCollection, int energyBetPerCard) const {
  OrderedMap<int, int> counts;
  const int bingoed = cardCollection.GetBingoedCardCount();
  if (bingoed > 0)
    counts[_room->GetCurrentEnergyBetPayoutKey(bingoed, OpenAt(energyBetPerCard))] = 1;
  return counts;
}

bool EnergyBetWinPatternsPerCardPayoutDataSource::IsPayoutLocked(int key,
                                                                 int energyBetPerCard) const {
  return TierLocked(*_room, key, energyBetPerCard);
}

int64_t EnergyBetWinPatternsPerCardPayoutDataSource::GetEnergyBetPayoutAmount(
    int key, int energyBetPerCard, bool ignoreLocked) const {
  return TierAmount(*_room, key, energyBetPerCard, ignoreLocked);
}

int EnergyBetWinPatternsPerCardPayoutDataSource::GetGameRewardMultiplier(
    int energyBetPerCard) const {
  return _room->GetEnergyBetGameRewardMultiplierForKey(energyBetPerCard);
}

int64_t EnergyBetWinPatternsPerCardPayoutDataSource::GetTotalEnergyBetPayoutAmount(
    const CardCollection& cardCollection, int energyBetPerCard) const {
  float sum = 0;
  for (const int patterns : cardCollection.GetBingosPerCard()) {
    sum += static_cast<float>(GetEnergyBetPayoutAmount(patterns, energyBetPerCard, false));
  }
  return TruncateToInt64(sum);
}

OrderedMap<int, int> EnergyBetWinPatternsPerCardPayoutDataSource::GetEnergyBetPayoutCounts(
    const CardCollection& cardCollection, int energyBetPerCard) const {
  OrderedMap<int, int> counts;
  for (const int patterns : cardCollection.GetBingosPerCard()) {
    if (patterns <= 0) continue;
    const int key = _room->GetCurrentEnergyBetPayoutKey(patterns, OpenAt(energyBetPerCard));
    counts[key] = counts.GetOr(key) + 1;
  }
  return counts;
}

Ref<NullEnergyBetDataSource> NullEnergyBetDataSource::Instance() {
  return BingoNullInstanceHelper<NullEnergyBetDataSource>::Instance();
}

// The pay tables

EnergyBetPayTableDataSource::EnergyBetPayTableDataSource(
    Ref<IRoom> room, bool inCardSelect, Ref<IEnergyBetPayoutDataSource> payoutDataSource,
    int previousBetPerCard, int mostCount)
    : _room(std::move(room)),
      _inCardSelect(inCardSelect),
      _previousBetPerCard(previousBetPerCard),
      _payoutDataSource(std::move(payoutDataSource)) {
  // No count is below 0, nor above the most: the thresholds in between, which ascend, are the rows.
  const int thresholds = _room->EnergyBetPayoutsThresholdsCount();
  while (_firstThreshold < thresholds &&
         _room->GetEnergyBetPayoutsThresholdAtIndex(_firstThreshold) < 0) {
    ++_firstThreshold;
  }
  while (_firstThreshold + _rows < thresholds &&
         _room->GetEnergyBetPayoutsThresholdAtIndex(_firstThreshold + _rows) <= mostCount) {
    ++_rows;
  }
}

int EnergyBetPayTableDataSource::Threshold(int index) const {
  if (index < 0 || index >= _rows) return 0;
  return _room->GetEnergyBetPayoutsThresholdAtIndex(_firstThreshold + index);
}

std::string EnergyBetPayTableDataSource::ViewManagerName() const {
  return _inCardSelect ? kCardSelectViewManagerName : kViewManagerName;
}

std::string EnergyBetPayTableDataSource::HeaderText() const {
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "payTableHeaderText"));
}

int EnergyBetPayTableDataSource::PoolCount() const {
  return _rows;
}

std::string EnergyBetPayTableDataSource::ItemViewPrefabName() const {
  return _inCardSelect ? kCardSelectItemPrefabName : kItemPrefabName;
}

int EnergyBetPayTableDataSource::GetEnergyBetPerCardStartingValue() const {
  const auto& table = _room->CardCostSchedule();
  if (table.empty()) return 0;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  // A room of one card count starts where the last round was, while the player can pay for it.
  if (_previousBetPerCard > 0 && _room->HasFixedCardCount()) {
    const auto cost = _room->GetCardCostForCardCount(_room->FixedCardCountCost()->CardCount(),
                                                     _previousBetPerCard);
    if (currencies->CheckIfUserCanAffordAll(*cost)) return _previousBetPerCard;
  }
  const int playableGames = EnergyBetSettings::StartingValuePlayableGames(_room);
  const int defaultBet = EnergyBetSettings::DefaultBetPerCard(_room);
  const int step = EnergyBetSettings::StepValue(_room);
  const int minimum = EnergyBetSettings::MinBetPerCard(_room);
  const int maximum = EnergyBetSettings::MaxBetPerCard(_room);

  // The largest bet on the grid that leaves enough tickets for so many rounds of the most cards.
  const int64_t cardsNeeded = int64_t{playableGames} * table.back()->CardCount();
  if (cardsNeeded < 1) return defaultBet;
  const int64_t tickets =
      currencies->GetUserCurrency(AppConstants::Instance()->TicketsCurrencyId())->Amount();
  // A balance too large for a bet is held at the largest one, which the maximum then cuts.
  const int perCard = FloorToInt(static_cast<float>(tickets) / static_cast<float>(cardsNeeded));
  // The nearest step at or below, as the game's one rounding onto a grid takes it (it floors, so
  // the steps go on below the minimum): a balance for less than the minimum a card lands below
  // it and starts at the default, where cutting toward the minimum would start at the minimum.
  const int bet = Core::MathUtils::FloorToValidIncrement(perCard, step, minimum);
  if (bet < minimum) return defaultBet;
  // A maximum that the data puts below the minimum holds no bet: the minimum is the one.
  return std::clamp(bet, minimum, std::max(minimum, maximum));
}

bool EnergyBetPayTableDataSource::IsSpecialPayout(int index) const {
  return index + 1 == PoolCount();
}

std::string EnergyBetPayTableDataSource::GetPayoutAmountText(int index, int betPerCard) const {
  return ToText(_payoutDataSource->GetEnergyBetPayoutAmount(Threshold(index), betPerCard, true),
                "n0");
}

bool EnergyBetPayTableDataSource::IsPayoutLocked(int index, int betPerCard) const {
  return _payoutDataSource->IsPayoutLocked(Threshold(index), betPerCard);
}

EnergyBetBingoedCardsPayTableDataSource::EnergyBetBingoedCardsPayTableDataSource(
    Ref<IRoom> room, bool inCardSelect, Ref<IEnergyBetPayoutDataSource> payoutDataSource)
    : _room(room),
      _energyBetPayTableDataSource(New<EnergyBetPayTableDataSource>(
          std::move(room), inCardSelect, std::move(payoutDataSource), 0, MostCardsOfARound())) {}

std::string EnergyBetBingoedCardsPayTableDataSource::GetTitleText(int index) const {
  const int from = _energyBetPayTableDataSource->Threshold(index);
  const bool hasNext = index + 1 < _energyBetPayTableDataSource->PoolCount();
  const int to = hasNext ? _energyBetPayTableDataSource->Threshold(index + 1) - 1 : from;
  if (from == to) {
    return AppStrings::Instance()->StringForKey(
        EnergyBetSettings::DisplayInfoKey(_room, "payTableItemTitle"), from);
  }
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "payTableItemRangeTitle"), from, to);
}

EnergyBetWinPatternsPerCardPayTableDataSource::EnergyBetWinPatternsPerCardPayTableDataSource(
    Ref<IRoom> room, bool inCardSelect, Ref<IEnergyBetPayoutDataSource> payoutDataSource,
    int previousBetPerCard)
    : _room(room),
      _energyBetPayTableDataSource(
          New<EnergyBetPayTableDataSource>(room, inCardSelect, std::move(payoutDataSource),
                                           previousBetPerCard, MostWinPatternsOfACard(*room))) {}

std::string EnergyBetWinPatternsPerCardPayTableDataSource::GetTitleLabelKey(int index) const {
  return AppStrings::Instance()->StringForKey(
      _room->GetEnergyBetPayoutForKey(_energyBetPayTableDataSource->Threshold(index))
          ->GetAppStringKey("payTableTitleLabelKey"));
}

std::string EnergyBetWinPatternsPerCardPayTableDataSource::GetTitleText(int index) const {
  return _room->GetEnergyBetPayoutForKey(_energyBetPayTableDataSource->Threshold(index))->Name();
}

std::string EnergyBetWinPatternsPerCardPayTableDataSource::GetSecondaryTextLabelKey(
    int index) const {
  return AppStrings::Instance()->StringForKey(
      _room->GetEnergyBetPayoutForKey(_energyBetPayTableDataSource->Threshold(index))
          ->GetAppStringKey("payTableSecondaryTextLabelKey"));
}

std::string EnergyBetWinPatternsPerCardPayTableDataSource::GetSecondaryText(int index) const {
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "payTableItemSecondaryText"),
      _energyBetPayTableDataSource->Threshold(index));
}

}  // namespace Tarnix::Game::Bingo

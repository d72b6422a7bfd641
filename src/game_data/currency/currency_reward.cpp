/*
 * Builds currency rewards from messages, costs or single amounts, adds them up and answers
 * questions about their lines. A single entry is first wrapped in a group, so it goes through
 * `Configure` like a whole message and its record stays shared. The constructor from a list copies
 * instead, and `AddReward` depends on that through `Clone`.
 */
#include "game_data/currency/currency_reward.h"

#include <algorithm>

#include "base/static.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"

namespace Tarnix::Currency {
Ref<ICurrencyReward> GameCurrencyReward::CreateGameCurrencyReward(
    const Ref<GameCurrencyAmountGroupMessage>& message) {
  // `Configure` dereferences its message, so an absent one is turned away here.
  if (!message) return NullCurrencyReward::Instance();
  return New<GameCurrencyReward>(message);
}

Ref<ICurrencyReward> GameCurrencyReward::CreateGameCurrencyReward(
    const ICurrencyCost& currencyCost) {
  // The cost's `RequiresAll` is dropped: a price of 5 of one currency or 3 of another becomes a
  // reward of both. The null cost gives an empty reward, not the null one.
  return New<GameCurrencyReward>(currencyCost.CurrencyAmounts());
}

namespace {

/// A group of that one entry, which asks for all of it.
Ref<GameCurrencyAmountGroupMessage> GroupOf(Ref<GameCurrencyAmountMessage> entry) {
  const auto group = New<GameCurrencyAmountGroupMessage>();
  group->currencyAmounts.push_back(std::move(entry));
  group->requireAll = true;
  return group;
}

}  // namespace

GameCurrencyReward::GameCurrencyReward(const Ref<GameCurrencyAmountMessage>& message) {
  GameCurrencyReward::Configure(GroupOf(message));
}

GameCurrencyReward::GameCurrencyReward(int currencyId, int64_t amount) {
  GameCurrencyReward::Configure(GroupOf(New<GameCurrencyAmountMessage>(currencyId, amount)));
}

GameCurrencyReward::GameCurrencyReward(const AmountList& currencyAmounts)
    : _currencyAmounts(CopyAmountList(currencyAmounts)) {}

void GameCurrencyReward::Configure(const Ref<GameCurrencyAmountGroupMessage>& message) {
  _currencyAmounts = ShareAmounts(*message);
}

Ref<ICurrencyReward> GameCurrencyReward::AddReward(const ICurrencyReward& reward) const {
  // The clone's amounts are copies, so the sum is built without touching this reward's lines.
  const auto sum = Clone();
  sum->_currencyAmounts = CombineAmountList(sum->_currencyAmounts, reward.CurrencyAmounts());
  return sum;
}

Ref<ICurrencyReward> NullCurrencyReward::Instance() {
  Core::QzDebug::LogMethod();
  if (!*_instance) *_instance = New<NullCurrencyReward>();
  return *_instance;
}

inline namespace ICurrencyRewardExtensions {

bool IsValid(const Ref<ICurrencyReward>& reward) {
  // A reward with no amounts is still valid.
  return reward && !Is<NullCurrencyReward>(reward);
}

bool AddsSome(const Ref<ICurrencyReward>& reward) {
  // Lines are judged singly, not netted: +5 with -2 is true both here and in `TakesAway`, and 0
  // counts for neither.
  return reward && std::ranges::any_of(reward->CurrencyAmounts(), [](const auto& amount) {
           return amount && amount->Amount() > 0;
         });
}

bool TakesAway(const Ref<ICurrencyReward>& reward) {
  return reward && std::ranges::any_of(reward->CurrencyAmounts(), [](const auto& amount) {
           return amount && amount->Amount() < 0;
         });
}

Ref<ICurrencyAmount> GetSingularCurrencyAmount(const ICurrencyReward& reward) {
  return Currency::GetSingularCurrencyAmount(reward.CurrencyAmounts());
}

bool ContainsCurrency(const ICurrencyReward& reward, int currencyTypeId) {
  // The search goes on past a line of 0, so a later 5 of the same currency still counts.
  return std::ranges::any_of(reward.CurrencyAmounts(), [&](const auto& amount) {
    return amount->CurrencyId() == currencyTypeId && amount->Amount() > 0;
  });
}

}  // namespace ICurrencyRewardExtensions
}  // namespace Tarnix::Currency

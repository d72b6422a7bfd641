/*
 * Turns costs, rewards and the player's balances into the group message, and a message's entries
 * back into amounts. The conversions into a message meet in the function that walks an amount
 * list, which writes new records holding each value as it reads at that moment. The way back keeps
 * the message's own entries in use.
 */
#include "game_data/currency/currency_amount_group.h"

#include <algorithm>

#include "game_data/currency/currency_manager.h"

namespace Tarnix::Currency {
inline namespace GameCurrencyAmountGroupExtensions {

void InitializeFromICurrencyCost(GameCurrencyAmountGroupMessage& message,
                                 const Ref<ICurrencyCost>& cost) {
  if (!cost) return;
  message.requireAll = cost->RequiresAll();
  InitializeFromCurrencyAmounts(message, cost->CurrencyAmounts());
}

void InitializeFromICurrencyReward(GameCurrencyAmountGroupMessage& message,
                                   const Ref<ICurrencyReward>& currencyReward) {
  if (currencyReward) InitializeFromCurrencyAmounts(message, currencyReward->CurrencyAmounts());
}

void InitializeFromCurrencyAmounts(GameCurrencyAmountGroupMessage& message,
                                   const AmountList& amounts) {
  // Old entries go first, so a message filled twice holds just the latest list. Repeated
  // currencies stay apart: 5 and 3 of currency 7 become two entries, not one of 8.
  message.currencyAmounts.clear();
  for (const auto& amount : amounts) {
    message.currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(amount->CurrencyId(), amount->Amount()));
  }
}

Ref<GameCurrencyAmountGroupMessage> ToMessage(const Ref<ICurrencyCost>& cost) {
  auto message = New<GameCurrencyAmountGroupMessage>();
  // With no cost the caller still gets a message, as its constructor left it.
  InitializeFromICurrencyCost(*message, cost);
  return message;
}

Ref<GameCurrencyAmountGroupMessage> ToMessage(const Ref<ICurrencyReward>& currencyReward) {
  auto message = New<GameCurrencyAmountGroupMessage>();
  InitializeFromICurrencyReward(*message, currencyReward);
  return message;
}

AmountList ShareAmounts(const GameCurrencyAmountGroupMessage& message) {
  AmountList amounts;
  for (const auto& entry : message.currencyAmounts)
    amounts.push_back(New<GameCurrencyAmount>(entry));
  return amounts;
}

bool ContainsCurrencyId(const GameCurrencyAmountGroupMessage& message, int currencyId) {
  // An entry counts whatever its amount, even 0.
  return std::ranges::any_of(message.currencyAmounts,
                             [&](const auto& entry) { return entry->currencyId == currencyId; });
}

Ref<GameCurrencyAmountGroupMessage> GetClientCurrencyAmountGroupMessage() {
  auto message = New<GameCurrencyAmountGroupMessage>();
  // While the null manager is in place its list is empty, and so is the message's.
  InitializeFromCurrencyAmounts(
      *message, CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrencyList());
  return message;
}

}  // namespace GameCurrencyAmountGroupExtensions
}  // namespace Tarnix::Currency

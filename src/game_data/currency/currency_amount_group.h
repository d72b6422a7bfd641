#pragma once

#include "game_data/currency/currency_amount.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Currency {

class ICurrencyCost;
class ICurrencyReward;

/// Costs and rewards as the wire carries them. Hooked values are what is written.
inline namespace GameCurrencyAmountGroupExtensions {

// An absent cost or reward leaves the message as it is. Only a cost sets `requireAll`.
void InitializeFromICurrencyCost(GameCurrencyAmountGroupMessage& message,
                                 const Ref<ICurrencyCost>& cost);
void InitializeFromICurrencyReward(GameCurrencyAmountGroupMessage& message,
                                   const Ref<ICurrencyReward>& currencyReward);
void InitializeFromCurrencyAmounts(GameCurrencyAmountGroupMessage& message,
                                   const AmountList& amounts);

// The same, into a new message.
Ref<GameCurrencyAmountGroupMessage> ToMessage(const Ref<ICurrencyCost>& cost);
Ref<GameCurrencyAmountGroupMessage> ToMessage(const Ref<ICurrencyReward>& currencyReward);

/// Amounts that read and write the message's own records.
AmountList ShareAmounts(const GameCurrencyAmountGroupMessage& message);
bool ContainsCurrencyId(const GameCurrencyAmountGroupMessage& message, int currencyId);

/// All the player's balances, as the client sees them.
Ref<GameCurrencyAmountGroupMessage> GetClientCurrencyAmountGroupMessage();

}  // namespace GameCurrencyAmountGroupExtensions
}  // namespace Tarnix::Currency

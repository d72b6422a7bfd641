#pragma once

#include <functional>

#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "server/feature.h"

// The player's balances, for every feature that charges or pays. The currencies and their ids are
// in content/economy/server/currencies.yaml.

namespace Tarnix::Server {

extern const GameModel<GameCurrencyListMessage> kCurrencies;
extern const UserModel<UserGameCurrencyListMessage> kBalances;

/// Grants the rewards of one type in a reward group, as the client's handler of that type does.
/// The feature that stores them declares it, as a constant.
struct RewardHandler {
  RewardHandler(int rewardType, std::function<void(Call&, int value, int quantity)> grant);
};

/// An empty `Ref` counts as no amounts. A negative amount, an unknown currency and a balance that
/// is too small are each a `Refusal`.
namespace Wallet {

int64_t Balance(Call& call, int currencyId);

void Charge(Call& call, int currencyId, int64_t amount);
/// Every amount of the group, whatever its `requireAll` says.
void Charge(Call& call, const Ref<GameCurrencyAmountGroupMessage>& cost);

void Grant(Call& call, int currencyId, int64_t amount);
void Grant(Call& call, const Ref<GameCurrencyAmountGroupMessage>& amounts);
/// In the client's order: equal rewards as one, where the first of them stands, then the currency.
/// A type without a handler is skipped.
void Grant(Call& call, const Ref<RewardGroupMessage>& rewards);

/// Whether the sums for each currency are equal: for checking what a client reports.
bool SameAmounts(const Ref<GameCurrencyAmountGroupMessage>& a,
                 const Ref<GameCurrencyAmountGroupMessage>& b);

}  // namespace Wallet
}  // namespace Tarnix::Server

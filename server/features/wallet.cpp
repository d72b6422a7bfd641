#include "server/features/wallet.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/format.h"
#include "base/numbers.h"

namespace Tarnix::Server {
namespace {

using GrantFunction = std::function<void(Call&, int, int)>;

std::map<int, GrantFunction>& RewardHandlers() {
  static std::map<int, GrantFunction> handlers;
  return handlers;
}

/// The client refuses even a price of 0 in a currency that has no row.
void AddMissingRows(Call& call, UserGameCurrencyListMessage& balances) {
  for (const auto& currency : call.Get(kCurrencies).values) {
    const bool hasRow = std::ranges::any_of(
        balances.values, [&](const auto& row) { return row->currencyId == currency->currencyId; });
    if (!hasRow) balances.values.push_back(New<GameCurrencyAmountMessage>(currency->currencyId, 0));
  }
}

int64_t& BalanceOf(Call& call, int currencyId) {
  auto& balances = call.Edit(kBalances);
  AddMissingRows(call, balances);
  for (const auto& row : balances.values) {
    if (row->currencyId == currencyId) return row->amount;
  }
  throw Refusal(Format("There is no currency {0}.", currencyId));
}

/// None when a currency's amounts add up past the range: a client may report any amounts, and
/// such a sum equals no price.
std::optional<std::map<int, int64_t>> Sums(const Ref<GameCurrencyAmountGroupMessage>& group) {
  std::map<int, int64_t> sums;
  if (!group) return sums;
  for (const auto& entry : group->currencyAmounts) {
    if (!entry || entry->amount == 0) continue;
    int64_t& sum = sums[entry->currencyId];
    if (__builtin_add_overflow(sum, entry->amount, &sum)) return std::nullopt;
  }
  return sums;
}

const GameModel<GameCurrencyExchangeRateListMessage> kExchangeRates{"CurrencyExchangeRateList",
                                                                    "exchange_rates.yaml"};

// The catalogue may have grown since the player was made.
const LoginHook kKeepRows{[](Call& call) { AddMissingRows(call, call.Edit(kBalances)); }};

}  // namespace

const GameModel<GameCurrencyListMessage> kCurrencies{"CurrencyList", "currencies.yaml"};
const UserModel<UserGameCurrencyListMessage> kBalances{"UserCurrencyList", "balances.yaml",
                                                       AddMissingRows};

RewardHandler::RewardHandler(int rewardType, GrantFunction grant) {
  RewardHandlers()[rewardType] = std::move(grant);
}

int64_t Wallet::Balance(Call& call, int currencyId) {
  return BalanceOf(call, currencyId);
}

void Wallet::Charge(Call& call, int currencyId, int64_t amount) {
  if (amount < 0) throw Refusal("A price cannot be negative.");
  int64_t& balance = BalanceOf(call, currencyId);
  if (balance < amount) {
    throw Refusal(
        Format("{0} of currency {1} are due, but only {2} are held.", amount, currencyId, balance));
  }
  balance -= amount;
}

void Wallet::Charge(Call& call, const Ref<GameCurrencyAmountGroupMessage>& cost) {
  if (!cost) return;
  for (const auto& entry : cost->currencyAmounts) Charge(call, entry->currencyId, entry->amount);
}

void Wallet::Grant(Call& call, int currencyId, int64_t amount) {
  if (amount < 0) throw Refusal("A reward cannot be negative.");
  // A balance that the reward would take past the largest amount stops there, as the client's
  // does, so that the two agree after a restart.
  int64_t& balance = BalanceOf(call, currencyId);
  balance = SaturatingAdd(balance, amount);
}

void Wallet::Grant(Call& call, const Ref<GameCurrencyAmountGroupMessage>& amounts) {
  if (!amounts) return;
  for (const auto& entry : amounts->currencyAmounts) Grant(call, entry->currencyId, entry->amount);
}

void Wallet::Grant(Call& call, const Ref<RewardGroupMessage>& rewards) {
  if (!rewards) return;
  struct Counted {
    int type;
    int value;
    int quantity;
  };
  std::vector<Counted> counted;
  for (const auto& entry : rewards->quantities) {
    if (!entry || !entry->rewardMessage) continue;
    const RewardMessage& reward = *entry->rewardMessage;
    const auto same = std::ranges::find_if(counted, [&](const Counted& earlier) {
      return earlier.type == reward.rewardType && earlier.value == reward.value;
    });
    if (same == counted.end()) {
      counted.push_back({reward.rewardType, reward.value, entry->quantity});
    } else {
      // Equal rewards' quantities stop at an int's ends, as the client's count of them does.
      same->quantity = SaturateToInt(int64_t{same->quantity} + entry->quantity);
    }
  }

  for (const auto& [type, value, quantity] : counted) {
    const auto handler = RewardHandlers().find(type);
    if (handler != RewardHandlers().end()) handler->second(call, value, quantity);
  }
  Grant(call, rewards->rewardedCurrency);
}

bool Wallet::SameAmounts(const Ref<GameCurrencyAmountGroupMessage>& a,
                         const Ref<GameCurrencyAmountGroupMessage>& b) {
  const auto first = Sums(a);
  const auto second = Sums(b);
  return first && second && *first == *second;
}

}  // namespace Tarnix::Server

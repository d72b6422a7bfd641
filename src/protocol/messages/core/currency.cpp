#include "protocol/messages/cloning.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix {

Ref<GameCurrencyAmountMessage> GameCurrencyAmountMessage::Clone() const {
  return New<GameCurrencyAmountMessage>(currencyId, amount);
}

GameCurrencyAmountGroupMessage::GameCurrencyAmountGroupMessage(
    const GameCurrencyAmountGroupMessage& other)
    : GameCurrencyAmountGroupMessage() {
  currencyAmounts = other.currencyAmounts;
  requireAll = other.requireAll;
}

GameCurrencyAmountGroupMessage::GameCurrencyAmountGroupMessage(int32_t currencyId, int64_t amount,
                                                               bool allRequired)
    : GameCurrencyAmountGroupMessage() {
  currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currencyId, amount));
  requireAll = allRequired;
}

Ref<GameCurrencyAmountGroupMessage> GameCurrencyAmountGroupMessage::Clone() const {
  auto clone = New<GameCurrencyAmountGroupMessage>();
  clone->currencyAmounts = CloneEach(currencyAmounts);
  clone->requireAll = requireAll;
  return clone;
}

}  // namespace Tarnix

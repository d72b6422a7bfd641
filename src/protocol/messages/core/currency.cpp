/*
 * Builds and copies currency amounts and groups of them, with the amount records either shared or
 * duplicated.
 */
#include "protocol/messages/cloning.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix {

Ref<GameCurrencyAmountMessage> GameCurrencyAmountMessage::Clone() const {
  return New<GameCurrencyAmountMessage>(currencyId, amount);
}

GameCurrencyAmountGroupMessage::GameCurrencyAmountGroupMessage(
    const GameCurrencyAmountGroupMessage& msg)
    : GameCurrencyAmountGroupMessage() {
  // Copies the references, not the records: an amount changed from 5 to 7 through one group reads
  // 7 in the other.
  currencyAmounts = msg.currencyAmounts;
  requireAll = msg.requireAll;
}

GameCurrencyAmountGroupMessage::GameCurrencyAmountGroupMessage(int32_t currencyId, int64_t amount,
                                                               bool requireAll)
    : GameCurrencyAmountGroupMessage() {
  currencyAmounts.push_back(New<GameCurrencyAmountMessage>(currencyId, amount));
  this->requireAll = requireAll;
}

Ref<GameCurrencyAmountGroupMessage> GameCurrencyAmountGroupMessage::Clone() const {
  auto clone = New<GameCurrencyAmountGroupMessage>();
  // The clone starts from defaults, so a field that isn't copied here would be lost without an
  // error.
  clone->currencyAmounts = CloneEach(currencyAmounts);
  clone->requireAll = requireAll;
  return clone;
}

}  // namespace Tarnix

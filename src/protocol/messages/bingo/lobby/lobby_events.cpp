/*
 * Builds the daily bonus claim event with a fresh change event envelope and its own reward group.
 */
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"

namespace Tarnix {

ClaimDailyBonusChangeEventMessage::ClaimDailyBonusChangeEventMessage(
    const GameCurrencyAmountGroupMessage& reward)
    : ClaimDailyBonusChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  this->reward = New<GameCurrencyAmountGroupMessage>(reward);
}

}  // namespace Tarnix

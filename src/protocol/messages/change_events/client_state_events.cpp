/*
 * Builds the events that send the client's currency and puzzle inventory state. Currency goes out
 * in two forms, a list of amount messages and an integer map, and the caller must keep them in
 * step.
 */
#include "protocol/messages/change_events/client_state_events.gen.h"

namespace Tarnix {

SendClientCurrencyStateChangeEventMessage::SendClientCurrencyStateChangeEventMessage(
    std::vector<Ref<GameCurrencyAmountMessage>> currencyState,
    const OrderedMap<int32_t, int32_t>& legacyCurrencyState)
    : SendClientCurrencyStateChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  // Moves the list itself, but its amount messages stay shared with other holders.
  userCurrencyState = std::move(currencyState);
  legacyUserCurrencyState = New<IntToIntDictionaryMessage>(legacyCurrencyState);
}

SendClientPuzzleInventoryStateChangeEventMessage::SendClientPuzzleInventoryStateChangeEventMessage(
    const OrderedMap<int32_t, int32_t>& inventory)
    : SendClientPuzzleInventoryStateChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  clientInventoryStateMessage = New<IntToIntDictionaryMessage>(inventory);
}

}  // namespace Tarnix

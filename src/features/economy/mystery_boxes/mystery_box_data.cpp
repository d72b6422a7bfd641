/*
 * Fills the two plain models from their records: each update overwrites the fields through the
 * shared readers, then raises the model's event, so handlers see the new values.
 */
#include "features/economy/mystery_boxes/mystery_box_data.h"

#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/live_ops/mystery_box_definition.gen.h"

namespace Tarnix::MysteryBox {

ScriptedOutcomeMap ScriptedOutcomeOf(const Ref<IntToIntDictionaryMessage>& script) {
  return script ? script->data : ScriptedOutcomeMap();
}

// Defaulted here, where the message's full type is included; the header only declares it.
MysteryBoxDataModel::MysteryBoxDataModel() = default;
MysteryBoxDataModel::~MysteryBoxDataModel() = default;

void MysteryBoxDataModel::HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) {
  ReadRules(message.Get(), [](const auto& record) { return New<Payouts::Payout>(record); });
  // Raised for a null record too, once the rules are back to empty.
  _mysteryBoxDataUpdated(*this);
}

MysteryBoxUserDataModel::MysteryBoxUserDataModel() = default;
MysteryBoxUserDataModel::~MysteryBoxUserDataModel() = default;

void MysteryBoxUserDataModel::HandleDataUpdated(const Ref<MysteryBoxUserDataMessage>& message) {
  ReadPlays(message.Get());
  _mysteryBoxUserDataUpdated(*this);
}

}  // namespace Tarnix::MysteryBox

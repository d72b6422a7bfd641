#include "features/economy/mystery_boxes/mystery_box_data.h"

#include "protocol/messages/live_ops/mystery_box_definition.gen.h"

namespace Tarnix::MysteryBox {

MysteryBoxDataModel::MysteryBoxDataModel() = default;
MysteryBoxDataModel::~MysteryBoxDataModel() = default;

void MysteryBoxDataModel::HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) {
  if (message) {
    ReadRules<Payouts::Payout>(*message);
  } else {
    ForgetRules();
  }
  MysteryBoxDataUpdated(*this);
}

}  // namespace Tarnix::MysteryBox

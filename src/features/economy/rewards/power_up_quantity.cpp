/*
 * Turns power-up quantities into protocol messages and back, and gathers those that granted
 * rewards carry. Both list builders go through MakeItemQuantityMessage, so each quantity becomes a
 * newly made message and the order of the input is kept.
 */
#include "features/economy/rewards/power_up_quantity.h"

#include "features/economy/rewards/app_reward_descriptor.h"
#include "protocol/messages/bingo/power_ups/power_up_quantity.gen.h"

namespace Tarnix::Game::PowerUps {

PowerUpQuantity::PowerUpQuantity(const PowerUpQuantityMessage& message)
    : PowerUpQuantity(message.powerUpId, message.quantity) {}

Ref<PowerUpQuantityMessage> PowerUpQuantity::MakeItemQuantityMessage() const {
  return New<PowerUpQuantityMessage>(_powerUpId, _quantity);
}

PowerUpQuantity::Messages PowerUpQuantity::MakeMessagesWithPowerUpQuantities(
    const std::vector<PowerUpQuantity>& quantities) {
  Messages messages;
  for (const PowerUpQuantity& quantity : quantities)
    messages.push_back(quantity.MakeItemQuantityMessage());
  return messages;
}

PowerUpQuantity::Messages PowerUpQuantity::GetRewardedPowerUpMessages(
    const Rewards::DescriptorList& grantedRewards) {
  Messages messages;
  for (const auto& granted : grantedRewards) {
    const auto descriptor = As<Rewards::IAppRewardDescriptor>(granted);
    // Only an IAppRewardDescriptor can list power-ups; the cast gives null for another kind, which
    // adds nothing.
    if (!descriptor) continue;
    for (const PowerUpQuantity& quantity : descriptor->PowerUpQuantities()) {
      // Equal ids are not merged: grants of 2 and 3 of one power-up give two messages, not one of
      // 5.
      messages.push_back(quantity.MakeItemQuantityMessage());
    }
  }
  return messages;
}

}  // namespace Tarnix::Game::PowerUps

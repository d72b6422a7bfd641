/*
 * Wraps one reward message so that its quantity can be read, summed and turned into a payable
 * descriptor. Reads and writes go straight to the message it was given, and only Clone makes a
 * separate one. The key and Add both keep an unlock apart from a quantity of the same item.
 */
#include "features/events/world_event/world_event_item_reward.h"

#include "base/numbers.h"
#include "protocol/messages/live_ops/events/world_event.gen.h"

namespace Tarnix::WorldEvent {

WorldEventItemReward::WorldEventItemReward(Ref<WorldEventItemRewardMessage> message)
    : _message(message ? std::move(message) : New<WorldEventItemRewardMessage>()) {}

int WorldEventItemReward::ItemId() const {
  return _message->itemId;
}
void WorldEventItemReward::SetItemId(int itemId) {
  _message->itemId = itemId;
}
int WorldEventItemReward::ItemQuantity() const {
  return _message->itemQuantity;
}
void WorldEventItemReward::SetItemQuantity(int quantity) {
  _message->itemQuantity = quantity;
}
bool WorldEventItemReward::IsUnlock() const {
  return _message->isUnlock;
}

std::string WorldEventItemReward::ItemRewardKey() const {
  const std::string id = std::to_string(ItemId());
  return IsUnlock() ? kItemUnlockRewardKeyPrefix + id : id;
}

Ref<Rewards::RewardDescriptor> WorldEventItemReward::GetReward() const {
  auto descriptor = New<Rewards::RewardDescriptor>();
  // An unlock of item 7 carries 7 both here and as the item id; a plain quantity of it carries 0
  // here.
  descriptor->SetUnlockItemId(IsUnlock() ? ItemId() : 0);
  descriptor->SetItemId(ItemId());
  descriptor->SetItemQuantity(ItemQuantity());
  descriptor->SetCheckStorageCapacity(false);
  return descriptor;
}

bool WorldEventItemReward::Add(const Ref<WorldEventItemReward>& otherReward) {
  if (!otherReward || otherReward->ItemId() != ItemId() || otherReward->IsUnlock() != IsUnlock())
    return false;
  // Summed in 64 bits, so that 2147483647 plus 1 stops at the int's end instead of overflowing.
  SetItemQuantity(SaturateToInt(int64_t{ItemQuantity()} + otherReward->ItemQuantity()));
  return true;
}

Ref<WorldEventItemReward> WorldEventItemReward::Clone() const {
  return New<WorldEventItemReward>(
      New<WorldEventItemRewardMessage>(ItemId(), ItemQuantity(), IsUnlock()));
}

}  // namespace Tarnix::WorldEvent

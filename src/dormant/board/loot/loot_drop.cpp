/*
 * Turns loot drop records into drops that the pools draw from and the manager grants. LootDropList
 * rebuilds its drops on each update and serves them through LootDropListFactory, which falls back
 * to a list that knows none. A drop's reward comes from a shared hook and is kept by the drop once
 * made.
 */
#include "dormant/board/loot/loot_drop.h"

#include "base/static.h"
#include "client/context/user_info.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {
namespace {

Static<Delegate<Ref<Rewards::IRewardDescriptor>(const BaseLootDropMessage&)>> rewardMaker;

}  // namespace

int UserLevel() {
  return Core::UserInfo::IsAvailable() ? Core::UserInfo::Instance()->Level() : 0;
}

Delegate<Ref<Rewards::IRewardDescriptor>(const BaseLootDropMessage&)>&
BaseLootDrop::RewardMakerHook() {
  return *rewardMaker;
}

int BaseLootDrop::LootDropId() const {
  return _message->id;
}

int BaseLootDrop::MaxRolls() const {
  return _message->maxRolls;
}

int BaseLootDrop::Weight() const {
  return _message->weight;
}

// An empty key ends the manager's chain of pools at this drop.
std::string BaseLootDrop::LootDropRewardKey() const {
  return _message->keyRewardMessage ? _message->keyRewardMessage->dropKey : std::string();
}

bool BaseLootDrop::IsValid(int64_t) const {
  // One criteria object serves every drop, because the drop under test is passed in with each
  // call.
  if (!*_validCriteria) {
    *_validCriteria =
        New<Core::Criteria<BaseLootDrop>>(New<CriterionUserInLevelRange<BaseLootDrop>>());
  }
  return (*_validCriteria)->IsCriterionMet(*this);
}

Ref<Rewards::IRewardDescriptor> BaseLootDrop::GetReward() {
  // Only a made reward is cached: a drop asked before the hook is filled is asked again later.
  if (!_cachedReward && RewardMakerHook()) _cachedReward = RewardMakerHook()(*_message);
  return _cachedReward;
}

const std::string& BaseLootDrop::DropKey() const {
  return _message->dropKey;
}

int BaseLootDrop::MinLevel() const {
  return _message->minLevel;
}

int BaseLootDrop::MaxLevel() const {
  return _message->maxLevel;
}

LootDropList::LootDropList() {
  // This replaces a null default that was already handed out, but callers still holding that one
  // go on finding no drops.
  LootDropListFactory::SetLootDropList(Ref<ILootDropList>(this));
}

Ref<ILootDrop> LootDropList::LoadByLootDropId(int lootDropId) const {
  return _drops.GetOr(lootDropId);
}

std::vector<Ref<ILootDrop>> LootDropList::Drops() const {
  std::vector<Ref<ILootDrop>> drops;
  for (const auto& [id, drop] : _drops) drops.push_back(drop);
  return drops;
}

void LootDropList::HandleDataUpdated(const Ref<LootDropListMessage>& data) {
  // Clearing comes before the null test, so an update without data leaves no drops.
  _drops.Clear();
  if (!data) return;
  for (const Ref<BaseLootDropMessage>& drop : data->values) {
    if (drop) _drops.TryAdd(drop->id, New<BaseLootDrop>(drop));
  }
}

Ref<ILootDropList> LootDropListFactory::GetLootDropList() {
  if (!*_list) *_list = GetDefaultLootDropList();
  return *_list;
}

Ref<ILootDropList> LootDropListFactory::GetDefaultLootDropList() {
  return New<NullLootDropList>();
}

void LootDropListFactory::SetLootDropList(Ref<ILootDropList> list) {
  *_list = std::move(list);
}

}  // namespace Tarnix::Loot

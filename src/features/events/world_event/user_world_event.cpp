/*
 * Gives out the player's count and received rewards from the server's record, with 0 or an empty
 * map where there is no record. Each of the four reward lists becomes a map by reward key on first
 * request, and the maps stay until the record is updated. Gains are merged straight into such a
 * map, so the reference a getter returns is live state.
 */
#include "features/events/world_event/user_world_event.h"

#include "protocol/messages/live_ops/events/world_event.gen.h"

namespace Tarnix::WorldEvent {

int UserWorldEvent::UserCount() const {
  return Data() ? Data()->userCount : 0;
}

void UserWorldEvent::SetUserCount(int count) {
  if (!Data()) SetData(New<UserWorldEventMessage>());
  Data()->userCount = count;
}

int UserWorldEvent::PreviousWorldEventId() const {
  return Data() ? Data()->previousWorldEventId : 0;
}
int UserWorldEvent::PreviousUserCount() const {
  return Data() ? Data()->previousUserCount : 0;
}

CompletedRewardsMap& UserWorldEvent::CompletedUserRewards() {
  return Cached(_completedUserRewardsMap, Data() ? &Data()->completedUserRewards : nullptr);
}
CompletedRewardsMap& UserWorldEvent::PreviousCompletedUserRewards() {
  return Cached(_previousCompletedUserRewardsMap,
                Data() ? &Data()->previousCompletedUserRewards : nullptr);
}
CompletedRewardsMap& UserWorldEvent::CompletedCommunityRewards() {
  return Cached(_completedCommunityRewardsMap,
                Data() ? &Data()->completedCommunityRewards : nullptr);
}
CompletedRewardsMap& UserWorldEvent::PreviousCompletedCommunityRewards() {
  return Cached(_previousCompletedCommunityRewardsMap,
                Data() ? &Data()->previousCompletedCommunityRewards : nullptr);
}

// An empty map is kept too, so one first asked for without data stays empty until
// HandleDataUpdated drops it.
CompletedRewardsMap& UserWorldEvent::Cached(
    std::optional<CompletedRewardsMap>& map,
    const std::vector<Ref<WorldEventItemRewardMessage>>* messages) {
  if (!map) map = messages ? MakeCompletedRewardsMap(*messages) : CompletedRewardsMap();
  return *map;
}

CompletedRewardsMap UserWorldEvent::MakeCompletedRewardsMap(
    const std::vector<Ref<WorldEventItemRewardMessage>>& completedRewardMessages) {
  CompletedRewardsMap map;
  for (const auto& message : completedRewardMessages) {
    // The reward wraps the message itself, so a quantity later summed onto it is written into the
    // record's data as well.
    auto reward = New<WorldEventItemReward>(message);
    map[reward->ItemRewardKey()] = reward;
  }
  return map;
}

bool UserWorldEvent::GainCompletedRewards(
    CompletedRewardsMap& completedRewardsMap,
    const Ref<WorldEventItemRewardMessage>& gainingRewardMessage) {
  // The sum is kept over a copy of its own: the record taken in also goes out with its prize,
  // which must report what it paid however much of its key comes after it.
  auto reward = New<WorldEventItemReward>(gainingRewardMessage)->Clone();
  const std::string key = reward->ItemRewardKey();
  // With 5 of item 7 stored and 3 gained, the stored reward becomes 8 while the gained record
  // still says 3.
  if (const auto* stored = completedRewardsMap.Find(key)) return (*stored)->Add(reward);
  completedRewardsMap[key] = reward;
  return true;
}

// References handed out earlier end here, so callers must ask for a map again after anything that
// may bring new data.
void UserWorldEvent::HandleDataUpdated(const Ref<UserWorldEventMessage>&) {
  _completedUserRewardsMap.reset();
  _previousCompletedUserRewardsMap.reset();
  _completedCommunityRewardsMap.reset();
  _previousCompletedCommunityRewardsMap.reset();
}

}  // namespace Tarnix::WorldEvent

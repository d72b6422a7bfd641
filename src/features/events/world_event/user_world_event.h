#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "features/events/world_event/world_event_item_reward.h"

namespace Tarnix {
class UserWorldEventMessage;
}  // namespace Tarnix

namespace Tarnix::WorldEvent {

/// By reward key.
using CompletedRewardsMap = OrderedMap<std::string, Ref<WorldEventItemReward>>;

/// The player's count in the world event and the rewards received so far, summed per reward key.
/// What the client adds stays until the server's next copy of the record.
class UserWorldEvent final : public Core::GameContextModel<UserWorldEventMessage> {
 public:
  int UserCount() const;
  void SetUserCount(int count);
  int PreviousWorldEventId() const;
  int PreviousUserCount() const;

  CompletedRewardsMap& CompletedUserRewards();
  CompletedRewardsMap& PreviousCompletedUserRewards();
  CompletedRewardsMap& CompletedCommunityRewards();
  CompletedRewardsMap& PreviousCompletedCommunityRewards();

  /// A later record of the same key replaces an earlier one.
  static CompletedRewardsMap MakeCompletedRewardsMap(
      const std::vector<Ref<WorldEventItemRewardMessage>>& completedRewardMessages);
  /// Adds the record to the map in place; false when it had the key and didn't merge.
  static bool GainCompletedRewards(CompletedRewardsMap& completedRewardsMap,
                                   const Ref<WorldEventItemRewardMessage>& gainingRewardMessage);

 private:
  void HandleDataUpdated(const Ref<UserWorldEventMessage>& data) override;
  CompletedRewardsMap& Cached(std::optional<CompletedRewardsMap>& map,
                              const std::vector<Ref<WorldEventItemRewardMessage>>* messages);

  std::optional<CompletedRewardsMap> _completedUserRewardsMap;
  std::optional<CompletedRewardsMap> _previousCompletedUserRewardsMap;
  std::optional<CompletedRewardsMap> _completedCommunityRewardsMap;
  std::optional<CompletedRewardsMap> _previousCompletedCommunityRewardsMap;
};

}  // namespace Tarnix::WorldEvent

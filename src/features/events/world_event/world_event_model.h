#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "features/events/world_event/world_event_item_reward.h"

namespace Tarnix {
class WorldEventMessage;
}  // namespace Tarnix

namespace Tarnix::WorldEvent {

/// A world event's definition: the item to collect, the window, the thresholds with their rewards
/// and prices, and what its screens would show.
class BaseWorldEvent final : public Object {
 public:
  explicit BaseWorldEvent(Ref<WorldEventMessage> worldEventMessage);

  int Id() const;
  int ItemId() const;
  int TaskType() const;
  int MinLevel() const;
  int64_t StartTime() const;
  int64_t EndAccumulationTime() const;
  const std::vector<int32_t>& UserThresholds() const;
  /// Over the record's own entries, made on first use.
  const std::vector<Ref<WorldEventItemReward>>& UserRewards();
  const std::vector<int32_t>& InstantCompleteFavorSchedule() const;
  std::string Name() const;
  std::string DescriptionText() const;
  std::string HeaderImageName() const;
  std::string BackgroundImageName() const;
  int EntryCount() const;
  int64_t EndRewardTime() const;
  const std::vector<int32_t>& CommunityThresholds() const;
  const std::vector<Ref<WorldEventItemReward>>& CommunityRewards();

  /// Strictly inside its accumulation window, and the player has its level.
  bool IsActive() const;

 private:
  Ref<WorldEventMessage> _worldEventMessage;
  std::optional<std::vector<Ref<WorldEventItemReward>>> _cachedUserRewards;
  std::optional<std::vector<Ref<WorldEventItemReward>>> _cachedCommunityRewards;
};

class IWorldEventModel : public virtual Object {
 public:
  /// Empty while there is no definition. Named with "Get": a member named `BaseWorldEvent` would
  /// take the name of the class it returns inside this one, which C++ refuses.
  virtual Ref<BaseWorldEvent> GetBaseWorldEvent() = 0;
};

/// A world event's definition as the server sends it. Its wrapper is made anew after each update.
class WorldEventModel final : public Core::GameContextModel<WorldEventMessage>,
                              public IWorldEventModel {
 public:
  Ref<BaseWorldEvent> GetBaseWorldEvent() override;

 private:
  void HandleDataUpdated(const Ref<WorldEventMessage>& data) override;

  Ref<BaseWorldEvent> _cachedBaseWorldEvent;
};

/// Where a host would keep the definition it runs. The game sets none.
class WorldEventFactory final {
 public:
  WorldEventFactory() = delete;
  /// One unbound model, made on first use.
  static Ref<IWorldEventModel> GetDefaultWorldEvent();
  /// The default one until another is set.
  static Ref<IWorldEventModel> GetWorldEvent();
  static void SetWorldEvent(Ref<IWorldEventModel> worldEvent);

 private:
  /// The installed model; the default one once asked for with none set.
  static inline Static<Ref<IWorldEventModel>> _worldEvent;
  /// One unbound model, made on first use.
  static inline Static<Ref<IWorldEventModel>> _defaultWorldEvent;
};

}  // namespace Tarnix::WorldEvent

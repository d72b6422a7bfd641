#pragma once

#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/events/event_manager.h"
#include "features/events/world_event/user_world_event.h"
#include "features/events/world_event/world_event_model.h"
#include "game_data/currency/reward.h"
#include "game_data/events/game_events.h"

namespace Tarnix::WorldEvent {

/// What the rest of the game asks of the world event.
class IWorldEventManager : public virtual Core::IDisposable {
 public:
  /// Empty unless a definition is set and its window is open to the player.
  virtual Ref<IWorldEventModel> ActiveWorldEvent() const = 0;
  virtual void SetActiveWorldEvent(Ref<IWorldEventModel> worldEvent) = 0;
  virtual bool IsWorldEventActive(int worldEventId) const = 0;
  /// Buys exactly what is missing to the next user threshold; `false` buys nothing.
  virtual bool BuyWorldEventResource(bool isBuyThreshold) = 0;
};

/// Counts the world event's item as the player gains it, pays each user threshold once as it is
/// reached, and sells what is missing to the next one for favor. Rewards and purchases are granted
/// at once and reported as change events. Community thresholds are only carried: the server pays
/// them.
class WorldEventManager : public IWorldEventManager,
                          public Core::IGameContextModel,
                          public Events::IEventListener<Events::GainItemEvent> {
 public:
  static constexpr const char* kUserWorldEventGCModelKey = "UserWorldEvent";

  /// Made and attached to its events.
  static Ref<WorldEventManager> Create();

  // The contract's operations and the listener's, then the class's own, in the order of their
  // slots; the listener's `DetachFromEvents` is the base's, which lets go of all that
  // `AttachToEvents` attached.
  Ref<IWorldEventModel> ActiveWorldEvent() const override;
  void SetActiveWorldEvent(Ref<IWorldEventModel> worldEvent) override;
  bool IsWorldEventActive(int worldEventId) const override;
  bool BuyWorldEventResource(bool isBuyThreshold) override;
  void Dispose() override;
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void OnEventReceived(const Events::GainItemEvent& gainItemEvent) override;
  void AttachToEvents() override;

  virtual bool IsWorldEventActive() const { return static_cast<bool>(ActiveWorldEvent()); }
  virtual void IncrementWorldEventUserCount(int increment);
  virtual bool BuyWorldEventResource(int itemId, int quantity, int favorCost, bool isBuyThreshold);

  /// Empty before `InitGameContextModel`. Named with "Get": a member named `UserWorldEvent` would
  /// take the name of the record's class inside this one, which C++ refuses.
  const Ref<UserWorldEvent>& GetUserWorldEvent() const { return _userWorldEvent; }
  /// The first user threshold above the count; none without an active event or when all are met.
  std::optional<int> GetNextThresholdIndex() const;
  std::optional<int> GetNextThreshold() const;
  int GetNumberOfResourceNeededToThreshold(int threshold) const;
  /// What is missing to the next threshold, as its share of the segment's price, rounded up.
  int GetFavorCostToBuyResourceNeededToNextThreshold() const;
  static bool CanBuyWorldEventResource(const Ref<IWorldEventModel>& worldEvent, int itemId,
                                       int quantity, int favorCost, bool isBuyThreshold);

  /// What each reached threshold still owes, by threshold position, once the rewards already
  /// received are taken off in threshold order.
  static OrderedMap<int, Ref<WorldEventItemReward>> FindRewards(
      int userCount, const std::vector<int32_t>& userThresholds,
      const std::vector<Ref<WorldEventItemReward>>& userRewards,
      const CompletedRewardsMap& completedRewards);
  /// Pays and reports each reward, and keeps it among the player's received ones while there is a
  /// record of them, read afresh after each payment: a payment may bring the player's record anew,
  /// and with it new maps.
  void GiveRewards(const OrderedMap<int, Ref<WorldEventItemReward>>& rewardsToGive,
                   const Ref<IWorldEventModel>& worldEvent, int userCount, bool forCommunity);
  static void ApplyRewardDescriptor(const Rewards::IRewardDescriptor& rewardDescriptor);

 protected:
  virtual void HandleGainCompletedReward(int completedRewardIndex) {}
  virtual void HandleWorldEventUpdated() {}

 private:
  void TryGiveUserRewardsForActiveWorldEvent();
  /// The stored event's definition while it is open to the player; empty otherwise.
  Ref<BaseWorldEvent> ActiveDefinition() const;
  void HandleGameContextUpdated(const Core::GameContextData& keys);
  int UserCount() const;

  Ref<IWorldEventModel> _activeWorldEvent;
  Ref<UserWorldEvent> _userWorldEvent;
  bool _givingRewards = false;
  bool _countChangedWhileGiving = false;
  Subscription _listening;  // from its making until it is disposed of
};

/// The one world-event manager, made on first use.
class WorldEventManagerFactory final {
 public:
  WorldEventManagerFactory() = delete;
  static Ref<IWorldEventManager> GetWorldEventManager();
  /// Disposes of the previous one when it is another.
  static void SetWorldEventManager(Ref<IWorldEventManager> worldEventManager);

 private:
  /// The installed manager, made on first need.
  static inline Static<Ref<IWorldEventManager>> _worldEventManagerInstance;
};

}  // namespace Tarnix::WorldEvent

namespace Tarnix::Rewards {
inline namespace IRewardExtensions {
/// Whether it is the item that the running world event collects.
bool IsWorldEventReward(const Ref<IReward>& reward);
}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards

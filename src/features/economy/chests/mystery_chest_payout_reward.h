#pragma once

#include <string>
#include <vector>

#include "core/debug/method_trace.h"
#include "core/random/weighted_selection.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "game_data/currency/reward.h"

namespace Tarnix {
class MysteryChestPayoutRewardMessage;
}  // namespace Tarnix

namespace Tarnix::Game::MysteryChest {

class IMysteryChestPayoutReward;
using ChestPayoutRewards = std::vector<Ref<IMysteryChestPayoutReward>>;

/// What one chest holds.
class IMysteryChestPayoutReward : public virtual Object {
 public:
  /// The record that it was made from, if any.
  virtual Ref<MysteryChestPayoutRewardMessage> Message() const = 0;
  /// What the last `Apply` granted.
  virtual Ref<Rewards::IAppRewardDescriptor> AppliedRewardDescriptor() const = 0;
  virtual bool CanApply(int roomId) const = 0;
  /// Whether it still could once the payouts drawn before it have been applied.
  virtual bool CanApplyAfterRewards(int roomId,
                                    const ChestPayoutRewards& previouslySelectedRewards) const = 0;
  /// Grants it, and returns the rewards for showing.
  virtual Rewards::RewardList Apply(int roomId) = 0;
};

class MysteryChestPayoutReward : public IMysteryChestPayoutReward {
 public:
  explicit MysteryChestPayoutReward(Ref<MysteryChestPayoutRewardMessage> message = nullptr)
      : _message(std::move(message)) {}

  Ref<MysteryChestPayoutRewardMessage> Message() const final { return _message; }
  /// Before any `Apply`, a new empty one each time.
  Ref<Rewards::IAppRewardDescriptor> AppliedRewardDescriptor() const final {
    return _applied ? _applied : New<Rewards::AppRewardDescriptor>();
  }
  Rewards::RewardList Apply(int roomId) override;
  bool CanApply(int) const override { return true; }
  bool CanApplyAfterRewards(int roomId, const ChestPayoutRewards&) const override {
    return CanApply(roomId);
  }

 private:
  virtual Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const = 0;

  Ref<MysteryChestPayoutRewardMessage> _message;
  Ref<Rewards::IAppRewardDescriptor> _applied;  // set by each Apply
};

class MysteryChestPayoutRewardPowerUp final : public MysteryChestPayoutReward {
 public:
  using MysteryChestPayoutReward::MysteryChestPayoutReward;

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const override;
};

class MysteryChestPayoutRewardCurrency final : public MysteryChestPayoutReward {
 public:
  using MysteryChestPayoutReward::MysteryChestPayoutReward;

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const override;
};

class MysteryChestPayoutRewardExperience final : public MysteryChestPayoutReward {
 public:
  using MysteryChestPayoutReward::MysteryChestPayoutReward;

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const override;
};

/// One collectible that the room's collection still lacks, picked by a draw that the server can
/// repeat.
class MysteryChestPayoutRewardCollectible final : public MysteryChestPayoutReward {
 public:
  explicit MysteryChestPayoutRewardCollectible(Ref<MysteryChestPayoutRewardMessage> message);

  bool CanApply(int roomId) const override { return CanApplyAfterRewards(roomId, {}); }
  bool CanApplyAfterRewards(int roomId,
                            const ChestPayoutRewards& previouslySelectedRewards) const override;

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const override;

  /// A missing collectible, weighted by how many copies of it are missing.
  class WeightedCollectibleId final : public Core::IWeightedObject {
   public:
    WeightedCollectibleId(int collectibleId, int weight)
        : _collectibleId(collectibleId), _weight(weight) {}
    int CollectibleId() const { return _collectibleId; }
    int Weight() const override { return _weight; }

   private:
    int _collectibleId;
    int _weight;
  };

  int _userId;
};

/// Progress in the current task of a limited-time event. It is never in a pool: a payout modifier
/// adds it.
class MysteryChestPayoutRewardEvent final : public MysteryChestPayoutReward {
 public:
  MysteryChestPayoutRewardEvent(int eventId, int taskId, std::vector<std::string> payoutsEarned)
      : _eventId(eventId), _taskId(taskId), _payoutsEarned(std::move(payoutsEarned)) {}
  explicit MysteryChestPayoutRewardEvent(Ref<MysteryChestPayoutRewardMessage> message);

  int EventId() const { return _eventId; }
  void SetEventId(int eventId) { _eventId = eventId; }
  /// The task's index.
  int TaskId() const { return _taskId; }
  void SetTaskId(int taskId) { _taskId = taskId; }
  const std::vector<std::string>& PayoutsEarned() const { return _payoutsEarned; }
  void SetPayoutsEarned(std::vector<std::string> payouts) { _payoutsEarned = std::move(payouts); }

  bool CanApply(int roomId) const override;

 private:
  Ref<Rewards::IAppRewardDescriptor> MakeRewardDescriptor(int roomId) const override;

  int _eventId = 0;
  int _taskId = 0;
  std::vector<std::string> _payoutsEarned;
};

class NullMysteryChestPayoutReward final : public IMysteryChestPayoutReward {
 public:
  Ref<MysteryChestPayoutRewardMessage> Message() const override {
    Core::QzDebug::LogMethod();
    return nullptr;
  }
  Ref<Rewards::IAppRewardDescriptor> AppliedRewardDescriptor() const override {
    Core::QzDebug::LogMethod();
    return New<Rewards::AppRewardDescriptor>();
  }
  bool CanApply(int) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool CanApplyAfterRewards(int, const ChestPayoutRewards&) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  Rewards::RewardList Apply(int) override {
    Core::QzDebug::LogMethod();
    return {};
  }
};

namespace MysteryChestPayoutRewardFactory {

/// Pays the first that the record has of power-ups, a collectible, currencies and experience.
Ref<IMysteryChestPayoutReward> MakePayoutRewardWithMessage(
    const Ref<MysteryChestPayoutRewardMessage>& message);
/// What an applied payout granted, for the server.
Ref<MysteryChestPayoutRewardMessage> MakeMessageWithPayoutReward(
    const IMysteryChestPayoutReward& payoutReward);

}  // namespace MysteryChestPayoutRewardFactory
}  // namespace Tarnix::Game::MysteryChest

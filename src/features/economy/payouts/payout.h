#pragma once

#include <string>
#include <vector>

#include "core/debug/method_trace.h"
#include "core/random/weighted_selection.h"
#include "features/economy/rewards/reward_group.h"

namespace Tarnix {
class PayoutMessage;
}  // namespace Tarnix

namespace Tarnix::Payouts {

/// One outcome of a game of chance.
class IPayout : public Core::IWeightedObject {
 public:
  /// Unique within its pool.
  virtual int PayoutId() const = 0;
  /// Named with "Get": a member called `RewardGroup` would hide the type of that name in every
  /// payout class.
  virtual Rewards::RewardGroup GetRewardGroup() const = 0;
  virtual std::string RewardDisplayImage() const = 0;
  virtual std::string RewardDisplayText() const = 0;

  virtual bool Equals(const IPayout& other) const = 0;
};

using PayoutList = std::vector<Ref<IPayout>>;

class Payout final : public IPayout {
 public:
  explicit Payout(Ref<PayoutMessage> message);

  int Weight() const override;
  int PayoutId() const override;
  Rewards::RewardGroup GetRewardGroup() const override { return _rewardGroup; }
  std::string RewardDisplayImage() const override;
  std::string RewardDisplayText() const override;
  /// The same id.
  bool Equals(const IPayout& other) const override { return PayoutId() == other.PayoutId(); }

 private:
  Ref<PayoutMessage> _message;
  Rewards::RewardGroup _rewardGroup;
};

/// No payout. It equals nothing, not even itself.
class NullPayout final : public IPayout {
 public:
  static Ref<IPayout> Instance();

  int Weight() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int PayoutId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  Rewards::RewardGroup GetRewardGroup() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string RewardDisplayImage() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  std::string RewardDisplayText() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  bool Equals(const IPayout&) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
};

inline namespace IPayoutExtensions {
inline bool IsValid(const Ref<IPayout>& payout) {
  return payout && !Is<NullPayout>(payout);
}
}  // namespace IPayoutExtensions

/// How to show a payout that names no picture. No reward group has a mapping, so both throw
/// `NotImplementedError`: give every payout its own picture.
namespace PayoutMediaHelper {
std::string GetRewardDisplayImage(const Rewards::RewardGroup& rewardGroup);
int GetRewardDisplayAmount(const Rewards::RewardGroup& rewardGroup);
}  // namespace PayoutMediaHelper

}  // namespace Tarnix::Payouts

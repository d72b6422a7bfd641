#include "features/events/bingo_event_rewards.h"

#include "features/economy/rewards/app_rewards.h"

namespace Tarnix::Game::BingoEvents {
namespace {

void AddPayoutReward(const Rewards::IAppRewardDescriptor& descriptor,
                     Rewards::RewardList& rewards) {
  const BingoEventPayout& payout = descriptor.GetBingoEventPayout();
  if (payout.eventId < 1) return;
  if (auto reward = MakePayoutReward(payout)) rewards.push_back(reward);
}

const Rewards::AppRewardFactory::Kind kPayouts{1, &AddPayoutReward};

}  // namespace
}  // namespace Tarnix::Game::BingoEvents

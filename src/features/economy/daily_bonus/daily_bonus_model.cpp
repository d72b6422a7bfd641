#include "features/economy/daily_bonus/daily_bonus_model.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/collection_level_reward.h"
#include "game_data/app_constants.h"
#include "game_data/collections/i_collectible_manager.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"

namespace Tarnix::Game::DailyBonus {

using namespace Core;

int DailyBonusManager::GetValueForLevel(int level) const {
  int value = 0;
  if (!Data()) return value;
  Data()->ForEachPair([&](int fromLevel, int tickets) {
    if (fromLevel <= level) value = tickets;
  });
  return value;
}

Multicast<void()>& DailyBonusModel::OnClaimBonus() {
  static Static<Multicast<void()>> onClaimBonus;
  return *onClaimBonus;
}

int64_t DailyBonusModel::NextClaimTime() {
  return SaturatingAdd(AppUserInfo::Instance()->PrevSpecialBonusTime(),
                       AppConstants::Instance()->DailyBonusInterval());
}

bool DailyBonusModel::CanClaimBonus() {
  // The built-in data that a first start plays on until the login answers knows no claim of the
  // player's: a bonus due on it may have been claimed already, and the server would refuse it.
  if (UserInfo::Instance()->WasBootstrapped()) return false;
  return NextClaimTime() <= TimeUtils::Now();
}

bool DailyBonusModel::IsWelcomeBonus() const {
  return AppUserInfo::Instance()->PrevSpecialBonusTime() <= 0;
}

int DailyBonusModel::ScheduledBonusFor(int level) {
  return std::max(DailyBonusManager::Instance()->GetValueForLevel(level), 0);
}

int DailyBonusModel::LevelBonusAmount() const {
  // Counted as the server counts it: an amount below nothing in its data pays nothing, where the
  // dialog showed it and its claim was refused.
  if (IsWelcomeBonus()) return std::max(AppConstants::Instance()->InitialDailyBonus(), 0);
  return ScheduledBonusFor(UserInfo::Instance()->Level());
}

int DailyBonusModel::CollectionBonusAmount() const {
  // Counted as the server counts the increase: a negative bonus adds none, and the sum is held at
  // an int's end.
  int64_t amount = 0;
  const auto collections = Collectibles::CollectibleManagerFactory::GetManager();
  for (const auto& earned : collections->GetEarnedCompletionRewards()) {
    for (const auto& entry : earned->GetRewardGroup().RewardQuantities()) {
      if (entry.GetReward().GetRewardType() == Rewards::AppRewardType::DailyBonus)
        amount += std::max(entry.Quantity(), 0);
    }
  }
  return SaturateToInt(amount);
}

bool DailyBonusModel::ClaimBonus() {
  if (!CanClaimBonus()) return false;

  const auto tickets = New<GameCurrencyAmountGroupMessage>(
      AppConstants::Instance()->TicketsCurrencyId(), RewardAmount(), true);
  QueueEvent(New<ClaimDailyBonusChangeEventMessage>(*tickets));
  const bool gained = Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(
      Currency::GameCurrencyReward(tickets));
  AppUserInfo::Instance()->SetPrevSpecialBonusTime(TimeUtils::Now());
  OnClaimBonus()();
  return gained;
}

}  // namespace Tarnix::Game::DailyBonus

/*
 * Turns a tournament's server messages into an object that answers questions about time, level and
 * prizes, and builds the reward lists it hands out. The constructor fills both schedules once, so
 * later calls about costs and prizes read finished schedules instead of walking the messages
 * again. The time questions share one reading of a zero time, and the top prize goes through the
 * same lookup as the other positions.
 */
#include "features/tournaments/data/tournament_room_data.h"

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "core/random/power_up_draws.h"
#include "core/time/time_utils.h"
#include "features/economy/rewards/core_rewards.h"
#include "game_data/currency/currency_cost.h"
#include "protocol/messages/features/app_reward.gen.h"

namespace Tarnix::Game::Tournament {
namespace {

// Zero stands for the present and a nonzero time passes through unchanged, so a time that is
// already resolved can be handed on to another method.
int64_t Current(int64_t now) {
  return now == 0 ? Core::TimeUtils::Now() : now;
}

}  // namespace

// The later initialisers read through `_roomMessage` and `_groupMessage`, which works because the
// class declares those two first; declared lower, they would be read before they are set. A
// missing message becomes a new empty one, so these reads need no null check.
TournamentRoomData::TournamentRoomData(Ref<TournamentRoomDataMessage> roomMessage,
                                       Ref<TournamentGroupDataMessage> tournamentGroupDataMessage)
    : _roomMessage(roomMessage ? roomMessage : New<TournamentRoomDataMessage>()),
      _groupMessage(tournamentGroupDataMessage ? tournamentGroupDataMessage
                                               : New<TournamentGroupDataMessage>()),
      _tournamentId(_roomMessage->tournamentId, std::nullopt),
      _tournamentGroupId(_roomMessage->tournamentGroupId),
      _startTime(_roomMessage->startTime),
      _endTime(_roomMessage->endTime),
      _displayOrder(_groupMessage->displayOrder),
      _minLevel(_groupMessage->minLevel),
      _tutorialId(_groupMessage->gameIntroTutorialId),
      _multiplierData(New<TournamentScoreMultiplierData>(_roomMessage->scoreMultipliers)) {
  _displayInfo = _groupMessage->tournamentGameTypDisplayInfo
                     ? Ref<Bingo::IGameTypeDisplayInfo>(New<Bingo::GameTypeDisplayInfo>(
                           _groupMessage->tournamentGameTypDisplayInfo))
                     : Bingo::NullGameTypeDisplayInfo::Instance();
  if (_roomMessage->tournamentCostSchedule) {
    for (const auto& [match, group] : _roomMessage->tournamentCostSchedule->data) {
      _costSchedule.UpdateStepValue(match,
                                    Currency::GameCurrencyCost::CreateGameCurrencyCost(group));
    }
  }
  _rewardSchedule = ITournamentRoomDataUtils::GenerateRewardSchedule(_roomMessage->rewardSchedule);
}

bool TournamentRoomData::IsUnlocked() const {
  return Core::UserInfo::Instance()->Level() >= _minLevel;
}

// Without a prize for position 1 the answer is an empty list, so callers can't tell that case from
// a prize with nothing in it.
RewardList TournamentRoomData::GrandPrizeReward() const {
  return RewardForPosition(1).value_or(RewardList{});
}

// Zero and below give an empty list, but a position ahead of the first key gives no value: with a
// first key of 2, position 0 yields an empty list and position 1 yields `nullopt`. The emptiness
// test comes first because `front()` needs a key.
std::optional<RewardList> TournamentRoomData::RewardForPosition(int position) const {
  if (position <= 0) return RewardList{};
  if (_rewardSchedule.Keys().empty() || position < _rewardSchedule.Keys().front()) {
    return std::nullopt;
  }
  return _rewardSchedule.GetCurrentValue(position);
}

// With a run from 100 to 200, times 100 to 199 are active and 200 is expired; before 100 it is
// neither.
bool TournamentRoomData::IsActive(int64_t now) const {
  now = Current(now);
  return _startTime <= now && now < _endTime;
}

bool TournamentRoomData::IsExpired(int64_t now) const {
  return Current(now) >= _endTime;
}

int64_t TournamentRoomData::GetTimeRemaining(int64_t now) const {
  // Resolved once, so the activity test and the subtraction use the same instant and the result of
  // a running tournament stays above zero.
  now = Current(now);
  return IsActive(now) ? SaturatingSubtract(_endTime, now) : 0;
}

Ref<Rewards::IReward> TournamentPowerUpReward::Add(const Ref<Rewards::IReward>& otherReward) const {
  const auto other = As<TournamentPowerUpReward>(otherReward);
  // Another kind of reward doesn't merge. The lists that merge take only a valid sum, so this
  // answer leaves both rewards in place.
  if (!other || other->Count() < 0) return Rewards::NullReward::Instance();
  // Both counts are the server's: the sum stops at the most an int holds.
  return New<TournamentPowerUpReward>(SaturateToInt(int64_t{_count} + other->Count()));
}

namespace ITournamentRoomDataUtils {

TournamentRewardSchedule GenerateRewardSchedule(
    const Ref<TournamentRewardScheduleMessage>& message) {
  TournamentRewardSchedule schedule;
  if (!message) return schedule;
  for (const auto& [rank, reward] : message->data)
    schedule.UpdateStepValue(rank, CreateReward(reward));
  return schedule;
}

RewardList CreateReward(const Ref<AppRewardMessage>& message) {
  RewardList rewards;
  if (!message) return rewards;
  if (message->currencyReward) {
    for (const auto& amount : message->currencyReward->currencyAmounts) {
      if (amount)
        rewards.push_back(New<Rewards::CurrencyReward>(amount->currencyId, amount->amount));
    }
  }
  // As many as the prize will draw when it is collected: the draws stop at their most.
  if (message->powerUpRewardQuantity > 0) {
    rewards.push_back(New<TournamentPowerUpReward>(
        Core::PowerUpDraws::DrawCount(message->powerUpRewardQuantity)));
  }
  return rewards;
}

int CurrencyIdCompare(const Ref<GameCurrencyAmountMessage>& a,
                      const Ref<GameCurrencyAmountMessage>& b) {
  // Ids are compared, not subtracted, since the difference of two extreme ids can overflow.
  const int idA = a ? a->currencyId : 0;
  const int idB = b ? b->currencyId : 0;
  return idA < idB ? -1 : idA > idB ? 1 : 0;
}

void SortRewardCurrencies(const Ref<TournamentRewardScheduleMessage>& bracketRewards) {
  if (!bracketRewards) return;
  for (auto& [rank, reward] : bracketRewards->data) {
    if (!reward || !reward->currencyReward) continue;
    auto& amounts = reward->currencyReward->currencyAmounts;
    // Insertion sort: stable, so equal currency ids keep the server's order.
    for (size_t i = 1; i < amounts.size(); ++i) {
      // Held aside because the shifting below overwrites its slot.
      auto moving = amounts[i];
      size_t j = i;
      // Strictly greater, so ties stop the shift: ids 3, 1, 3 become 1, 3, 3 with the first 3
      // still ahead of the second.
      while (j > 0 && CurrencyIdCompare(amounts[j - 1], moving) > 0) {
        amounts[j] = amounts[j - 1];
        --j;
      }
      amounts[j] = moving;
    }
  }
}

}  // namespace ITournamentRoomDataUtils
}  // namespace Tarnix::Game::Tournament

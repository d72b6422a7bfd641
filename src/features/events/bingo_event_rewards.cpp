/*
 * Turns the payouts of event tasks into rewards, applies them and remembers them. AddPayoutReward
 * takes a payout from a reward descriptor, and MakePayoutReward picks the class by the task's
 * type. When such a reward is applied, its names go into the task's owned list and RewardApplied
 * is raised. Between Init and CleanUp the registry listens to that event and keeps one shared list
 * of what was applied, to be read and cleared from outside.
 */
#include "features/events/bingo_event_rewards.h"

#include <optional>

#include "base/static.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/events/bingo_event.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game::BingoEvents {

using LimitedTimeEventManagerLocator = LimitedTimeEvents::LimitedTimeEventManagerLocator;

BingoEventPayoutRewardApplyDelegate& BingoEventPayoutReward::RewardApplied() {
  static Static<Core::QzEvent<int, int, const std::vector<std::string>&>> event;
  return *event;
}

void BingoEventPayoutReward::Apply() {
  const auto event =
      LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateIn(_eventId);
  if (!LimitedTimeEvents::IsValid(event)) return;  // dropped: no longer the player's
  const auto task = As<BingoEventTask>(event->GetTaskAtIndex(_taskId));
  if (!task) return;

  // The reference reaches the record's own list, so the names become part of the cached event
  // data; added to a copy they would be lost. Names already owned are added again.
  auto& owned = task->PayoutsOwned();
  owned.insert(owned.end(), _payouts.begin(), _payouts.end());
  // Raised after the insert, so a handler that looks at the task finds the new names there.
  RewardApplied().Invoke(_eventId, _taskId, _payouts);
}

std::string BingoEventPayoutReward::DisplayText() const {
  std::string text;
  for (const auto& payout : _payouts) text += payout;
  return text;
}

WordsOfTheWeekReward::WordsOfTheWeekReward(const BingoEventPayout& payout)
    : BingoEventPayoutReward(payout) {
  // Set here because GetDisplaySpriteName is pure virtual in the base class, whose constructor
  // can't call it.
  SetDisplaySpriteNameLarge(GetDisplaySpriteName());
}

MysteryPuzzleReward::MysteryPuzzleReward(const BingoEventPayout& payout)
    : BingoEventPayoutReward(payout) {
  SetDisplaySpriteNameLarge(GetDisplaySpriteName());
}

Ref<Rewards::IReward> MakePayoutReward(const BingoEventPayout& payout) {
  const auto event =
      LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateIn(payout.eventId);
  if (!LimitedTimeEvents::IsValid(event)) return nullptr;
  switch (static_cast<EventTaskType>(event->GetTaskAtIndex(payout.taskId)->TaskType())) {
    case EventTaskType::WordsOfTheWeek:
      return New<WordsOfTheWeekReward>(payout);
    case EventTaskType::MysteryPuzzle:
      return New<MysteryPuzzleReward>(payout);
    default:
      return nullptr;
  }
}

void BingoEventRecentRewardsRegistry::HandleRewardApplied(int eventId, int taskId,
                                                          const std::vector<std::string>& payouts) {
  if (*_recentPayouts) (*_recentPayouts)->emplace_back(eventId, taskId, payouts);
}

void BingoEventRecentRewardsRegistry::Init() {
  // Emplaced before subscribing, so that the first reward applied finds a list to go into. A
  // second Init starts again with an empty one.
  _recentPayouts->emplace();
  *_rewardApplied = BingoEventPayoutReward::RewardApplied().Subscribe(
      Closure([](int eventId, int taskId, const std::vector<std::string>& payouts) {
        HandleRewardApplied(eventId, taskId, payouts);
      }));
}

void BingoEventRecentRewardsRegistry::CleanUp() {
  _rewardApplied->Reset();
}

bool BingoEventRecentRewardsRegistry::HasRecentlyRewardedPayouts(int eventId) {
  if (!*_recentPayouts) return false;
  for (const auto& payout : **_recentPayouts) {
    if (payout.eventId == eventId) return true;
  }
  return false;
}

std::vector<BingoEventPayout> BingoEventRecentRewardsRegistry::GetRecentlyRewardedPayouts(
    int eventId) {
  if (!*_recentPayouts) return {};
  if (eventId == 0) return **_recentPayouts;
  std::vector<BingoEventPayout> payouts;
  for (const auto& payout : **_recentPayouts) {
    if (payout.eventId == eventId) payouts.push_back(payout);
  }
  return payouts;
}

void BingoEventRecentRewardsRegistry::ClearRecentlyRewardedPayouts() {
  if (*_recentPayouts) (*_recentPayouts)->clear();
}

namespace {

void AddPayoutReward(const Rewards::IAppRewardDescriptor& descriptor,
                     Rewards::RewardList& rewards) {
  const BingoEventPayout& payout = descriptor.GetBingoEventPayout();
  // A payout with an event id below 1 is passed over without asking the event manager.
  if (payout.eventId < 1) return;
  if (auto reward = MakePayoutReward(payout)) rewards.push_back(reward);
}

const Rewards::AppRewardFactory::Kind kPayouts{1, &AddPayoutReward};

}  // namespace
}  // namespace Tarnix::Game::BingoEvents

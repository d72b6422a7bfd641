/*
 * Helpers the chain's dialogs share: reading an event's id and time left, filling a reward list
 * with the grand prize, and passing seen marks to the event manager. They hold no state of their
 * own; a manager is looked up afresh in each call that needs one.
 */
#include "features/events/task_chains/task_chain_dialog_support.h"

#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/user_task_chain_progress.h"

namespace Tarnix::Game::TaskChain::DialogSupport {

int EventIdOf(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  return event ? event->EventId() : 0;
}

int64_t RemainingSeconds(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  return LimitedTimeEvents::GetRemainingTime(event);
}

void ShowGrandPrize(Game::RewardItemViewList& list) {
  const auto manager = TaskChainManagerLocator::GetManager();
  Rewards::RewardList rewards;
  if (manager && manager->NumberOfTasks() > 0) {
    // The last entry holds the grand prize: of 6 tasks, index 5. The count test above keeps an
    // empty chain from asking for index -1.
    rewards = manager->GetTaskUIDataSourceAtIndex(manager->NumberOfTasks() - 1)->Rewards();
  }
  // Runs without rewards too, so the list is given an empty set rather than left unconfigured.
  list.Configure(Game::RewardItemViewDataSource::MakeListFromRewards(rewards));
}

namespace {

Ref<LimitedTimeEvents::ILimitedTimeEventManager> Events() {
  return LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager();
}

}  // namespace

void ReportIntroSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  Events()->OnEventIntroDialogSeen(event);
}

void ReportAlmostExpiredSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  Events()->OnEventAlmostExpiredDialogSeen(event);
}

void ReportExpiredSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  Events()->OnEventExpiredDialogSeen(event);
}

void ReportMainDialogSeen(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& event) {
  Events()->OnEventMainDialogSeen(event);
}

}  // namespace Tarnix::Game::TaskChain::DialogSupport

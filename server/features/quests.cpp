// The quests: the catalogue that every player shares, and each player's progress in the quests that
// they have started. The client decides when a quest starts and completes; the server checks each
// step against the catalogue and its own record of the rounds, and pays a quest's rewards once.
//
// The progress is never sent back after a flush: the client rebuilds every quest when it arrives,
// and would report its tasks again. It travels at login and after a sync error.

#include <algorithm>
#include <cmath>

#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "server/feature.h"
#include "server/features/core.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

constexpr int kFavorCurrencyId = 2;  // gems

const GameModel<QuestListMessage> kQuests{"Quests", "quests.yaml"};
const UserModel<SharedQuestProgressMapMessage> kQuestProgress{"QuestProgress"};

// Task types whose progress the client reads from the lifetime counters at the quest's start.
enum LifetimeTask {
  kTotalBingo = 280,
  kTotalDaub = 281,
  kCashPerGame = 286,
  kTotalCardsPlayed = 285,
  kTotalChestsOpened = 289,
};

// Types that the client never reports, and those it reports only on completion; for them the server
// takes the client's word for completion, bounded by what it can derive.
constexpr int kNeverSendTypes[] = {10,  12,  13,  50,  51,  81,  83,  101,
                                   224, 225, 240, 241, 424, 571, 1205};
constexpr int kRoomMastery = 290;
// A task whose progress is coins that the player handed over: the server takes them as it counts.
constexpr int kSpendCoins = 100;
constexpr int kCoinsCurrencyId = 1;

const QuestMessage& FindQuest(Call& call, int questId) {
  for (const auto& quest : call.Get(kQuests).values) {
    if (quest && quest->questId == questId) return *quest;
  }
  throw Refusal("No such quest.");
}

const QuestTaskMessage& FindTask(const QuestMessage& quest, int taskIndex) {
  for (const auto& task : quest.tasks) {
    if (task && task->taskIndex == taskIndex) return *task;
  }
  throw Refusal("The quest has no such task.");
}

Ref<QuestProgressMessage> StartedProgress(Call& call, int questId) {
  auto& progressById = call.Edit(kQuestProgress).data;
  if (const auto progress = progressById.GetOr(questId)) return progress;
  const auto progress = New<QuestProgressMessage>();
  progress->startTime = call.Now();
  progressById[questId] = progress;
  return progress;
}

double StoredProgress(const QuestProgressMessage& progress, int taskIndex) {
  for (size_t i = 0; i < progress.taskIds.size(); ++i) {
    if (progress.taskIds[i] != taskIndex) continue;
    if (i < progress.taskProgress.size()) return progress.taskProgress[i];
    if (i < progress.taskProgressDeprecated.size()) return progress.taskProgressDeprecated[i];
  }
  return 0;
}

void StoreProgress(QuestProgressMessage& progress, int taskIndex, double value) {
  // Both parallel lists are kept full, so that an index always finds its value.
  progress.taskProgress.resize(progress.taskIds.size());
  for (size_t i = 0; i < progress.taskIds.size(); ++i) {
    if (progress.taskIds[i] == taskIndex) {
      progress.taskProgress[i] = value;
      return;
    }
  }
  progress.taskIds.push_back(taskIndex);
  progress.taskProgress.push_back(value);
}

double Target(const QuestProgressMessage& progress, const QuestTaskMessage& task) {
  for (size_t i = 0; i < progress.customTargetTaskIds.size(); ++i) {
    if (progress.customTargetTaskIds[i] == task.taskIndex &&
        i < progress.customTargetTaskValues.size() && progress.customTargetTaskValues[i] > 0) {
      return progress.customTargetTaskValues[i];
    }
  }
  return task.value;
}

bool IsSkipped(const QuestProgressMessage& progress, int taskIndex) {
  return std::ranges::find(progress.skippedTaskIds, taskIndex) != progress.skippedTaskIds.end();
}

/// The most that an honest client can report for a task, from the server's own counters.
double Bound(Call& call, const QuestTaskMessage& task) {
  const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  switch (task.taskType) {
    case kTotalBingo:
      return lifetime.cardsBingoed;
    case kTotalDaub:
      return lifetime.userDaubs;
    case kTotalCardsPlayed:
      return lifetime.cardsPlayed;
    case kTotalChestsOpened:
      return lifetime.openedChestsCount;
    case kCashPerGame:
      return lifetime.maxCashPerGame;
    default:
      return INFINITY;
  }
}

bool TaskIsComplete(Call& call, const QuestProgressMessage& progress,
                    const QuestTaskMessage& task) {
  if (IsSkipped(progress, task.taskIndex)) return true;
  const double target = Target(progress, task);
  if (StoredProgress(progress, task.taskIndex) >= target) return true;
  // What the client counts without telling: its word, within what the rounds allow.
  const bool unreported =
      std::ranges::find(kNeverSendTypes, task.taskType) != std::end(kNeverSendTypes) ||
      task.taskType == kRoomMastery;
  if (unreported) return true;
  return Bound(call, task) >= target && task.taskType >= kTotalBingo && task.taskType <= 289 &&
         task.taskType != 282 && task.taskType != 283 && task.taskType != 284 &&
         task.taskType != 287 && task.taskType != 288;
}

void PayRewards(Call& call, const QuestMessage& quest) {
  Wallet::Grant(call, quest.rewardCurrencyGroup);
  if (quest.rewardCash > 0) Wallet::Grant(call, 1, quest.rewardCash);
  if (quest.rewardFavorPoints > 0) Wallet::Grant(call, kFavorCurrencyId, quest.rewardFavorPoints);
  if (quest.rewardExperience > 0) call.User().experience += quest.rewardExperience;
}

void StartQuest(Call& call, const StartQuestChangeEventMessage& event) {
  FindQuest(call, event.questId);
  StartedProgress(call, event.questId);
}
const EventHandler<StartQuestChangeEventMessage> kStartQuest{StartQuest};

void ProgressTask(Call& call, const QuestTaskChangeEventMessage& event) {
  const QuestTaskMessage& task = FindTask(FindQuest(call, event.questId), event.taskIndex);
  if (!std::isfinite(event.value) || event.value < 0) throw Refusal("A task can't go below 0.");
  if (event.value > Bound(call, task)) throw Refusal("More progress than the rounds allow.");
  const auto progress = StartedProgress(call, event.questId);
  if (progress->isComplete) return;  // a late report of a quest that is done
  if (task.taskType == kSpendCoins) {
    const double more = event.value - StoredProgress(*progress, event.taskIndex);
    if (more > 0) Wallet::Charge(call, kCoinsCurrencyId, static_cast<int64_t>(more));
  }
  StoreProgress(*progress, event.taskIndex, event.value);
}
const EventHandler<QuestTaskChangeEventMessage> kProgressTask{ProgressTask};

/// The client's price: the share of the target still to go, by the steps of `delta` if it has any.
int SkipPrice(const QuestProgressMessage& progress, const QuestTaskMessage& task) {
  if (task.skipCost < 1 || IsSkipped(progress, task.taskIndex)) return 0;
  const int current = static_cast<int>(StoredProgress(progress, task.taskIndex));
  const int target = static_cast<int>(Target(progress, task));
  if (current >= target) return 0;
  const int remaining = target - current;
  const double cost = task.delta >= 1
                          ? std::min(static_cast<double>(task.skipCost) * remaining / task.delta,
                                     static_cast<double>(task.skipCost))
                          : static_cast<double>(remaining) / target * task.skipCost;
  return static_cast<int>(std::ceil(cost));
}

void SkipTask(Call& call, const SkipQuestTaskChangeEventMessage& event) {
  const QuestTaskMessage& task = FindTask(FindQuest(call, event.questId), event.taskIndex);
  const auto progress = StartedProgress(call, event.questId);
  if (IsSkipped(*progress, event.taskIndex)) return;
  // The price is the server's own reading of the progress, whatever the event says it paid.
  Wallet::Charge(call, kFavorCurrencyId, SkipPrice(*progress, task));
  progress->skippedTaskIds.push_back(event.taskIndex);
}
const EventHandler<SkipQuestTaskChangeEventMessage> kSkipTask{SkipTask};

void CompleteQuest(Call& call, const QuestCompleteChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  const auto progress = StartedProgress(call, event.questId);
  if (progress->isComplete) return;  // paid once
  for (const auto& task : quest.tasks) {
    if (task && !TaskIsComplete(call, *progress, *task)) {
      throw Refusal("A task of the quest is not done.");
    }
  }
  progress->isComplete = true;
  PayRewards(call, quest);
}
const EventHandler<QuestCompleteChangeEventMessage> kCompleteQuest{CompleteQuest};

/// The quests of the chain from this one on, as its children lead.
std::vector<const QuestMessage*> ChainFrom(Call& call, const QuestMessage& quest) {
  std::vector<const QuestMessage*> chain{&quest};
  if (quest.chainName.empty()) return chain;
  const QuestMessage* current = &quest;
  while (true) {
    const QuestMessage* next = nullptr;
    for (const int childId : current->childIds) {
      for (const auto& candidate : call.Get(kQuests).values) {
        if (candidate && candidate->questId == childId && candidate->chainName == quest.chainName) {
          next = candidate.Get();
        }
      }
    }
    if (!next || std::ranges::find(chain, next) != chain.end()) return chain;
    chain.push_back(next);
    current = next;
  }
}

bool HasExpired(Call& call, const QuestMessage& quest, const QuestProgressMessage& progress) {
  if (progress.isExpired) return true;
  if (quest.expirationTime > 0) return quest.expirationTime <= call.Now();
  if (quest.timeLimit > 0) return progress.startTime + quest.timeLimit <= call.Now();
  return false;
}

void CompleteExpiredQuest(Call& call, const CompleteExpiredQuestChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  const auto progress = StartedProgress(call, event.questId);
  if (progress->isComplete) return;
  if (!HasExpired(call, quest, *progress)) throw Refusal("The quest has not expired.");
  progress->isExpired = true;
  progress->isComplete = true;
  if (event.rewardCost <= 0) return;

  const auto chain = ChainFrom(call, quest);
  const QuestMessage& last = *chain.back();
  if (event.rewardCost != last.expirationRewardFavorCost) {
    throw Refusal("That is not the price of the quest's reward.");
  }
  Wallet::Charge(call, kFavorCurrencyId, event.rewardCost);
  for (const QuestMessage* member : chain)
    StartedProgress(call, member->questId)->isComplete = true;
  PayRewards(call, last);
}
const EventHandler<CompleteExpiredQuestChangeEventMessage> kCompleteExpiredQuest{
    CompleteExpiredQuest};

/// Asked at every resume. This server sees no device, so it knows of none of our other games.
void GetInstalledBinaryList(Call& call, const GetInstalledBinaryListMessage&) {
  call.Send("InstalledBinaryList", InstalledBinaryListMessage());
}
const Method<GetInstalledBinaryListMessage> kGetInstalledBinaryList{
    "getInstalledAppleBinaryListProtobuf", GetInstalledBinaryList};

}  // namespace
}  // namespace Tarnix::Server

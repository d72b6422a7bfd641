// The quests: the catalogue that every player shares, and each player's progress in the quests that
// they have started. The client decides when a quest starts and completes; the server checks each
// step against the catalogue and its own records of what the player did (the lifetime counters of
// the rounds and chests, the experience, the collections, the links to networks): a quest starts
// only when its parents are done and its requirements hold, a task counts as done only as far as
// those records reach, and a quest's rewards are paid once.
//
// The progress is never sent back after a flush: the client rebuilds every quest when it arrives,
// and would report its tasks again. It travels at login and after a sync error.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "server/core.h"
#include "server/feature.h"
#include "server/features/collections.h"
#include "server/features/player.h"
#include "server/features/room_mastery.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/social.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<QuestListMessage> kQuests{"Quests", "quests.yaml"};
const UserModel<SharedQuestProgressMapMessage> kQuestProgress{"QuestProgress"};

// The task types that the server can bound from its own records. The client counts each from
// events of its own; what it reports, or completes without reporting, can't pass what the records
// say it could have counted.
enum TaskType {
  kFacebookConnect = 62,
  kHaveExperience = 63,
  kSpendCoins = 100,  // coins that the player hands over: the server takes them as it counts
  kTotalBingo = 280,
  kTotalDaub = 281,
  kBonusDaubByType = 282,
  kPowerUpUseByType = 283,
  kWinPatternNumTimes = 284,
  kTotalCardsPlayed = 285,
  kCashPerGame = 286,
  kRankNumTimes = 287,
  kBeforeBallsCalled = 288,
  kTotalChestsOpened = 289,
  kRoomMastery = 290,
  kRoomCollection = 291,
  kCrossPromo = 292,
  kIndividualBingos = 293,
};
constexpr int kCoinsCurrencyId = 1;
/// The most coins that a spending task's progress may name: beyond it a double no longer holds
/// every whole number, and no balance comes near it.
constexpr double kMostCoinsSpent = 9'007'199'254'740'992.0;  // 2^53
// How far ahead of ours the client's corrected clock may be, in seconds.
constexpr int64_t kClockTolerance = 300;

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

/// The client pays a skip and an expired quest's reward in favour points, and is paid a quest's
/// favour points there: the user record's own balance, apart from every currency.
void ChargeFavor(Call& call, int64_t amount) {
  int32_t& favor = call.User().favorAmount;
  if (amount < 0) throw Refusal("A price can't be below 0.");
  if (amount > favor)
    throw Refusal(Format("{0} favour points are held, not the {1} that it costs.", favor, amount));
  favor -= static_cast<int32_t>(amount);
}

void GrantFavor(Call& call, int64_t amount) {
  int32_t& favor = call.User().favorAmount;
  if (amount < 0 || amount > INT32_MAX - int64_t{favor})
    throw Refusal("That is no number of favour points.");
  favor += static_cast<int32_t>(amount);
}

/// The counters at a quest's start, for the tasks that count from there rather than for life.
std::string StartCounter(int questId, const char* what) {
  return "questStart:" + std::to_string(questId) + ":" + what;
}

int64_t Sum(const Ref<IntToIntDictionaryMessage>& counts) {
  int64_t sum = 0;
  if (counts)
    for (const auto& [key, count] : counts->data) sum += std::max(count, 0);
  return sum;
}

/// The counts under keys from 1 to `most`: bingos by rank, or by the balls called by then.
int64_t SumUpTo(const Ref<IntToIntDictionaryMessage>& counts, int most) {
  int64_t sum = 0;
  if (counts)
    for (const auto& [key, count] : counts->data)
      if (key <= most) sum += std::max(count, 0);
  return sum;
}

int64_t CountOf(const Ref<IntToIntDictionaryMessage>& counts, int key) {
  return counts ? std::max(counts->data.GetOr(key), 0) : 0;
}

/// The bingoed cards, one for each time that a card made its first bingo.
int64_t TotalBingos(const BingoUserAchievementsMessage& lifetime) {
  return Sum(lifetime.bingosAtNumberOfBallsCalledMap);
}

/// Every bingo of the paid rounds, several on one card too, as the client's bingo tasks count
/// them: each round's count, within what its deal allows.
constexpr char kBingosCounter[] = "questBingos";

void CountBingos(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  const int64_t most = CompletedRound::MostBingos(call);
  call.Counter(kBingosCounter) += std::clamp<int64_t>(round.numberBingos, 0, most);
}
const EventHandler<CompleteBingoGameChangeEventMessage> kCountBingos{CountBingos, 6};
const EventHandler<CompleteTournamentRoundChangeEventMessage> kCountTournamentBingos{
    [](Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
      if (event.completeGameMessage) CountBingos(call, *event.completeGameMessage);
    },
    6};
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kCountFlashBingos{
    [](Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
      if (event.completeGameMessage) CountBingos(call, *event.completeGameMessage);
    },
    6};

/// A criterion's number, as the client reads it: a decimal 32-bit integer, or none.
std::optional<int32_t> Number(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// The numbers of the criteria that have one.
std::vector<int32_t> CriterionNumbers(const QuestTaskMessage& task) {
  std::vector<int32_t> numbers;
  for (const auto& criterion : task.criteria)
    if (criterion)
      if (const auto number = Number(criterion->exactTarget)) numbers.push_back(*number);
  return numbers;
}

/// Every matcher of the client's task reads its own sum at the quest's start and each event adds
/// to one; so a task can't pass the sum over its matchers, and without any matcher it counts all.
template <class Count>
int64_t SumOverMatchers(const std::vector<int32_t>& keys, int64_t all, Count count) {
  if (keys.empty()) return all;
  int64_t sum = 0;
  for (const int32_t key : keys) sum += count(key);
  return sum;
}

int64_t PowerUpUses(const BingoUserAchievementsMessage& lifetime, int32_t powerUpId,
                    int32_t level) {
  int64_t uses = 0;
  if (lifetime.powerUpsUsed)
    for (const auto& use : lifetime.powerUpsUsed->values) {
      // A matcher of level 0 counts the uses of any level as they happen.
      if (use && use->powerUpId == powerUpId && (level == 0 || use->level == level))
        uses += std::max(use->useCount, 0);
    }
  return uses;
}

/// The most that an honest client can count for a task, from the server's own records; nothing
/// for a kind of task that the server keeps no record of, which is never done on the client's
/// word. `questId` names the quest, for the tasks that count from its start.
std::optional<double> Bound(Call& call, int questId, const QuestTaskMessage& task) {
  const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  switch (task.taskType) {
    case kTotalBingo:
      return lifetime.cardsBingoed;
    case kTotalDaub:
      return lifetime.userDaubs;
    case kTotalCardsPlayed:
      return lifetime.cardsPlayed + RoundsInPlay::CardsInPlay(call);
    case kTotalChestsOpened:
      return lifetime.openedChestsCount;
    case kCashPerGame:
      return lifetime.maxCashPerGame;
    case kBonusDaubByType:
      return SumOverMatchers(CriterionNumbers(task), Sum(lifetime.bonusDaubs),
                             [&](int32_t tile) { return CountOf(lifetime.bonusDaubs, tile); });
    case kWinPatternNumTimes:
      return SumOverMatchers(
          CriterionNumbers(task), Sum(lifetime.winPatternGainedList),
          [&](int32_t pattern) { return CountOf(lifetime.winPatternGainedList, pattern); });
    case kPowerUpUseByType: {
      if (task.criteria.empty()) return lifetime.boostsUsed;
      int64_t sum = 0;
      for (const auto& criterion : task.criteria) {
        if (!criterion) continue;
        sum += PowerUpUses(lifetime, Number(criterion->exactTarget).value_or(0), criterion->level);
      }
      return sum;
    }
    case kRankNumTimes: {
      if (task.criteria.empty()) return Sum(lifetime.winRanks);
      int64_t sum = 0;
      for (const auto& criterion : task.criteria)
        if (criterion) sum += SumUpTo(lifetime.winRanks, criterion->level);
      return sum;
    }
    case kBeforeBallsCalled: {
      const auto& first = task.criteria.empty() ? nullptr : task.criteria.front();
      return first ? SumUpTo(lifetime.bingosAtNumberOfBallsCalledMap, first->level)
                   : TotalBingos(lifetime);
    }
    case kIndividualBingos:
      // Counted from the quest's start, in one room; the server counts bingos in all rooms. A quest
      // started before the server counted every bingo has its bingoed cards at least.
      return std::max(
          call.Counter(kBingosCounter) - call.Counter(StartCounter(questId, "allBingos")),
          TotalBingos(lifetime) - call.Counter(StartCounter(questId, "bingos")));
    case kCrossPromo:
      // Done by the first round played after the quest's start, which counts once it begins.
      return lifetime.cardsPlayed + RoundsInPlay::CardsInPlay(call) >
                     call.Counter(StartCounter(questId, "cards"))
                 ? task.value
                 : 0;
    case kRoomMastery:
      // A room's mastery is the experience that its paid rounds earned there.
      return static_cast<double>(
          SumOverMatchers(CriterionNumbers(task), RoomMastery::Of(call, 0),
                          [&](int32_t room) { return RoomMastery::Of(call, room); }));
    case kHaveExperience:
      return static_cast<double>(call.User().experience);
    case kRoomCollection:
      return SumOverMatchers(CriterionNumbers(task), 0, [&](int32_t room) {
        return Collections::MostCollectiblesOwned(call, room);
      });
    case kFacebookConnect:
      return SocialIdsWithAccount(call)->data.size() > 0 ? 1 : 0;
    case kSpendCoins:
      return INFINITY;  // paid as it is reported
    default:
      return std::nullopt;
  }
}

/// How many cards of the rounds in play the task needs to reach `value`, which the client counts
/// as a round begins and the record only as it is completed: none when the record reaches it.
int64_t CardsInPlayNeeded(Call& call, int questId, const QuestTaskMessage& task, double value) {
  const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  switch (task.taskType) {
    case kTotalCardsPlayed:
      return value > lifetime.cardsPlayed ? TruncateToInt64(std::ceil(value - lifetime.cardsPlayed))
                                          : 0;
    case kCrossPromo:
      return value > 0 && lifetime.cardsPlayed <= call.Counter(StartCounter(questId, "cards")) ? 1
                                                                                               : 0;
    default:
      return 0;
  }
}

/// The rounds in play whose cards a quest counted reached the client; so their starts can't be
/// refunded as lost.
void NoteCardsInPlay(Call& call, int questId, const QuestTaskMessage& task, double value) {
  if (const int64_t cards = CardsInPlayNeeded(call, questId, task, value); cards > 0)
    RoundStart::NoteCountedByQuest(call, cards);
}

bool IsComplete(Call& call, int questId) {
  const auto progress = call.Edit(kQuestProgress).data.GetOr(questId);
  return progress && progress->isComplete;
}

/// A `Refusal` unless the client could have started the quest now: its parents are done and its
/// requirements hold.
void CheckCanStart(Call& call, const QuestMessage& quest) {
  if (!quest.parentIds.empty()) {
    for (const int parent : quest.parentIds)
      if (!IsComplete(call, parent))
        throw Refusal(Format("Quest {0} waits for quest {1}.", quest.questId, parent));
  } else if (!quest.orParentIds.empty() && std::ranges::none_of(quest.orParentIds, [&](int parent) {
               return IsComplete(call, parent);
             })) {
    throw Refusal(Format("Quest {0} waits for one of its parents.", quest.questId));
  }
  // The level can't have passed the client's, which only the client's own events raise.
  const int level = call.User().level;
  if (quest.maxLevel > 0 && level > quest.maxLevel)
    throw Refusal(Format("Quest {0} is for levels up to {1}.", quest.questId, quest.maxLevel));
  if (quest.minRating > 0) throw Refusal(Format("Quest {0} never starts.", quest.questId));
  if (quest.releaseTime > call.Now() + kClockTolerance)
    throw Refusal(Format("Quest {0} is not out yet.", quest.questId));
  if (quest.mutuallyExclusiveGroupId > 0) {
    for (const auto& other : call.Get(kQuests).values) {
      if (other && other->questId != quest.questId &&
          other->mutuallyExclusiveGroupId == quest.mutuallyExclusiveGroupId &&
          call.Edit(kQuestProgress).data.GetOr(other->questId))
        throw Refusal(Format("Quest {0} shares its group with a started one.", quest.questId));
    }
  }
}

/// The quest's progress, started now if it has none.
Ref<QuestProgressMessage> StartedProgressOf(Call& call, int questId) {
  auto& progressById = call.Edit(kQuestProgress).data;
  if (const auto progress = progressById.GetOr(questId)) return progress;
  const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  call.Counter(StartCounter(questId, "bingos")) = TotalBingos(lifetime);
  call.Counter(StartCounter(questId, "allBingos")) = call.Counter(kBingosCounter);
  call.Counter(StartCounter(questId, "cards")) = lifetime.cardsPlayed;
  const auto progress = New<QuestProgressMessage>();
  progress->startTime = call.Now();
  progressById[questId] = progress;
  return progress;
}

/// The same, once the start is allowed.
Ref<QuestProgressMessage> StartedProgress(Call& call, const QuestMessage& quest) {
  if (const auto progress = call.Edit(kQuestProgress).data.GetOr(quest.questId)) return progress;
  CheckCanStart(call, quest);
  return StartedProgressOf(call, quest.questId);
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

/// Done when skipped, when its reported progress reached the target (each report was bounded), or
/// when the records show that the client's own count must have reached it; spent coins count only
/// as they were reported and charged.
bool TaskIsComplete(Call& call, int questId, const QuestProgressMessage& progress,
                    const QuestTaskMessage& task) {
  if (IsSkipped(progress, task.taskIndex)) return true;
  const double target = Target(progress, task);
  if (StoredProgress(progress, task.taskIndex) >= target) return true;
  if (task.taskType == kSpendCoins) return false;
  const auto bound = Bound(call, questId, task);
  return bound && *bound >= target;
}

void PayRewards(Call& call, const QuestMessage& quest) {
  Wallet::Grant(call, quest.rewardCurrencyGroup);
  if (quest.rewardCash > 0) Wallet::Grant(call, 1, quest.rewardCash);
  if (quest.rewardFavorPoints > 0) GrantFavor(call, quest.rewardFavorPoints);
  if (quest.rewardExperience > 0) GainExperience(call, quest.rewardExperience);
}

void StartQuest(Call& call, const StartQuestChangeEventMessage& event) {
  StartedProgress(call, FindQuest(call, event.questId));
}
const EventHandler<StartQuestChangeEventMessage> kStartQuest{StartQuest};

void ProgressTask(Call& call, const QuestTaskChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  const QuestTaskMessage& task = FindTask(quest, event.taskIndex);
  if (!std::isfinite(event.value) || event.value < 0) throw Refusal("A task can't go below 0.");
  const auto bound = Bound(call, quest.questId, task);
  if (!bound) throw Refusal(Format("This server can't confirm a task of type {0}.", task.taskType));
  // A report pays nothing, and may come before what it counts: the practice round's cards are
  // counted as it begins, and its completion follows. So the progress is kept as far as the records
  // reach; the quest's completion asks the records again.
  const double value = std::min(event.value, *bound);
  const auto progress = StartedProgress(call, quest);
  if (progress->isComplete) return;  // a late report of a quest that is done
  if (task.taskType == kSpendCoins) {
    // Coins are whole: progress is paid up to the next whole coin, so that steps of less than a
    // coin each can't add up to a target that was never paid for. No balance holds more than
    // this, so a larger report is refused before it is worked out in whole numbers.
    if (value > kMostCoinsSpent) throw Refusal("No one holds that many coins.");
    const double paid = std::ceil(StoredProgress(*progress, event.taskIndex));
    const double more = std::ceil(value) - paid;
    if (more > 0) Wallet::Charge(call, kCoinsCurrencyId, static_cast<int64_t>(more));
  }
  NoteCardsInPlay(call, quest.questId, task, value);
  StoreProgress(*progress, event.taskIndex, value);
}
const EventHandler<QuestTaskChangeEventMessage> kProgressTask{ProgressTask};

/// The client's price at that progress: the share of the target still to go, by the steps of
/// `delta` if it has any, in whole favour points. As the client does, the progress and the target
/// are whole numbers that saturate, far apart they are subtracted wide, and the price saturates.
int SkipPrice(const QuestProgressMessage& progress, const QuestTaskMessage& task, double current) {
  if (task.skipCost < 1) return 0;
  const int done = TruncateToInt(current);
  const int target = TruncateToInt(Target(progress, task));
  if (done >= target) return 0;
  const int64_t remaining = int64_t{target} - done;
  const double skipCost = task.skipCost;
  double cost = 0;
  if (task.delta >= 1)
    cost = std::min(skipCost * static_cast<double>(remaining) / task.delta, skipCost);
  else if (target > 0)
    cost = static_cast<double>(remaining) / target * skipCost;
  return CeilToInt(cost);
}

/// The client prices a skip by its own count, which may be ahead of what it has reported: at
/// least the reported progress, and no more than the records allow. So the price that it paid
/// lies between the price at the reported progress and the price at that bound; a task that the
/// records can't bound was at most one short of its target.
void CheckSkipPrice(Call& call, const QuestMessage& quest, const QuestProgressMessage& progress,
                    const QuestTaskMessage& task, int paid) {
  const double stored = StoredProgress(progress, task.taskIndex);
  const double target = Target(progress, task);
  const auto bound =
      task.taskType == kSpendCoins ? std::optional(stored) : Bound(call, quest.questId, task);
  const int most = SkipPrice(progress, task, stored);
  const int least = bound ? SkipPrice(progress, task, std::max(stored, *bound))
                          : SkipPrice(progress, task, std::max(stored, std::trunc(target) - 1));
  if (paid < least || paid > most) {
    throw Refusal(Format("Skipping task {0} of quest {1} costs from {2} to {3}, not {4}.",
                         task.taskIndex, quest.questId, least, most, paid));
  }
}

bool HasExpired(Call& call, const QuestMessage& quest, const QuestProgressMessage& progress) {
  if (progress.isExpired) return true;
  if (quest.expirationTime > 0) return quest.expirationTime <= call.Now();
  if (quest.timeLimit > 0) return progress.startTime + quest.timeLimit <= call.Now();
  return false;
}

/// Charged at the client's price, in favour points, once it is one that the client could have
/// worked out.
void SkipTask(Call& call, const SkipQuestTaskChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  const QuestTaskMessage& task = FindTask(quest, event.taskIndex);
  const auto progress = StartedProgress(call, quest);
  if (IsSkipped(*progress, event.taskIndex)) return;
  if (progress->isComplete) throw Refusal(Format("Quest {0} is done.", quest.questId));
  if (HasExpired(call, quest, *progress))
    throw Refusal(Format("Quest {0} has expired.", quest.questId));
  CheckSkipPrice(call, quest, *progress, task, event.skipCost);
  ChargeFavor(call, event.skipCost);
  progress->skippedTaskIds.push_back(event.taskIndex);
}
const EventHandler<SkipQuestTaskChangeEventMessage> kSkipTask{SkipTask};

void CompleteQuest(Call& call, const QuestCompleteChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  const auto progress = StartedProgress(call, quest);
  if (progress->isComplete) return;  // paid once
  if (HasExpired(call, quest, *progress))
    throw Refusal(Format("Quest {0} has expired.", quest.questId));
  for (const int parent : quest.parentIds) {
    if (!IsComplete(call, parent))
      throw Refusal(Format("Quest {0} waits for quest {1}.", quest.questId, parent));
  }
  // Checked here rather than at the start: the round that raised the client's level may be told
  // after the quest's start, but always before its completion, which the client delays.
  if (quest.minLevel > 0 && call.User().level < quest.minLevel)
    throw Refusal(Format("Quest {0} is for level {1} and up.", quest.questId, quest.minLevel));
  for (const auto& task : quest.tasks) {
    if (task && !TaskIsComplete(call, quest.questId, *progress, *task)) {
      throw Refusal(Format("Task {0} of quest {1} is not done.", task->taskIndex, quest.questId));
    }
    if (task && !IsSkipped(*progress, task->taskIndex))
      NoteCardsInPlay(call, quest.questId, *task, Target(*progress, *task));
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

void CompleteExpiredQuest(Call& call, const CompleteExpiredQuestChangeEventMessage& event) {
  const QuestMessage& quest = FindQuest(call, event.questId);
  // The client ends an expired quest that it never started as well: its start is not checked.
  const auto progress = StartedProgressOf(call, quest.questId);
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
  ChargeFavor(call, event.rewardCost);
  // The client ends the whole chain with its reward, the quests before this one too, so that
  // none of them can buy the reward again.
  for (const auto& member : call.Get(kQuests).values) {
    if (member && !quest.chainName.empty() && member->chainName == quest.chainName)
      StartedProgressOf(call, member->questId)->isComplete = true;
  }
  for (const QuestMessage* member : chain)
    StartedProgressOf(call, member->questId)->isComplete = true;
  PayRewards(call, last);
}
const EventHandler<CompleteExpiredQuestChangeEventMessage> kCompleteExpiredQuest{
    CompleteExpiredQuest};

/// Asked at every resume. This server sees no device, so it knows of none of our other games.
void GetInstalledBinaryList(Call& call, const GetInstalledBinaryListMessage&) {
  call.Send("InstalledBinaryList", InstalledBinaryListMessage());
}
const Method<GetInstalledBinaryListMessage> kGetInstalledBinaryList{GetInstalledBinaryList};

}  // namespace
}  // namespace Tarnix::Server

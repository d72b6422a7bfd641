// The task chains: the catalogue of task templates, how the chain looks, and each player's place in
// the chain of the running task-chain event. The client draws each task's target and reward and
// collects the tasks; the server draws each again from the same seed, takes only that draw, and
// pays a task only when its own record of the rounds says that the task is done.
//
// The client never sends a task's progress. The server derives it from the lifetime counters that
// the rounds add to, measured from where they stood when the task's target was drawn, and writes it
// into every copy of the chain that it sends, so a copy never sets the client's progress back.

#include "server/features/task_chains.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/format.h"
#include "core/math/math_utils.h"
#include "core/random/seeded_hash.h"
#include "core/random/subtractive_generator.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/features/task_chain.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "server/feature.h"
#include "server/features/events.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

using TaskChains::kChain;
using TaskChains::kProgress;
using TaskChains::kTemplates;

/// Per task index, the lifetime counter when the task's target was drawn. Key -1 holds the event,
/// and key -2 marks a chain whose draws are seeded (all that begin now are).
constexpr char kBaselines[] = "task_chain_baselines";
constexpr int kBaselineEventKey = -1;
constexpr int kSeededDrawsKey = -2;

const TaskTemplateMessage* FindTemplate(Call& call, int templateId) {
  for (const auto& record : call.Get(kTemplates).values) {
    if (record && record->id == templateId) return record.Get();
  }
  return nullptr;
}

/// The lifetime counter that a task of the type counts, or none for a type the server can't follow.
std::optional<int64_t> Counter(Call& call, int taskType) {
  const BingoUserAchievementsMessage& lifetime = call.Edit(kAchievements);
  switch (static_cast<TaskChainTaskType>(taskType)) {
    case TaskChainTaskType::GainDaub:
      return lifetime.userDaubs;
    case TaskChainTaskType::CardPlayed:
      return lifetime.cardsPlayed;
    case TaskChainTaskType::UnlockChest:
      return lifetime.openedChestsCount;
    case TaskChainTaskType::CardBingoed:
      return lifetime.cardsBingoed;
    default:
      return std::nullopt;
  }
}

IntToIntDictionaryMessage& Baselines(Call& call) {
  return call.Record<IntToIntDictionaryMessage>(kBaselines);
}

/// What the rounds say of the entry since its target was drawn.
int DerivedProgress(Call& call, int index, const UserTaskChainTaskProgressMessage& entry) {
  if (entry.target <= 0) return 0;
  const TaskTemplateMessage* found = FindTemplate(call, entry.taskId);
  if (!found) return 0;
  if (found->taskType == static_cast<int>(TaskChainTaskType::AutoComplete)) return entry.target;
  const std::optional<int64_t> counter = Counter(call, found->taskType);
  if (!counter) return entry.progress;
  const int64_t since = *counter - Baselines(call).data.GetOr(index, static_cast<int>(*counter));
  return static_cast<int>(std::clamp<int64_t>(since, 0, entry.target));
}

/// A fresh chain for the run: every entry undrawn, except the rewards the server fixes.
void StartChain(Call& call, UserTaskChainProgressMessage& progress, int eventId) {
  const UserTaskChainProgressMessage& chain = call.Get(kChain);
  progress.eventId = eventId;
  progress.taskIndex = 0;
  progress.taskProgress.clear();
  for (const auto& entry : chain.taskProgress) {
    auto copy = entry ? CopyOf(*entry) : New<UserTaskChainTaskProgressMessage>();
    copy->target = 0;
    copy->progress = 0;
    progress.taskProgress.push_back(copy);
  }
  auto& baselines = Baselines(call).data;
  baselines.Clear();
  baselines[kBaselineEventKey] = eventId;
  baselines[kSeededDrawsKey] = 1;
}

/// Brings the player's chain to the running event and its progress to the rounds. Empty while no
/// chain runs.
UserTaskChainProgressMessage* Chain(Call& call) {
  const auto running = Events::RunningEvent(call, EventTaskType::TaskChain);
  if (!running || !running->eventMessage) return nullptr;
  UserTaskChainProgressMessage& progress = call.Edit(kProgress);
  const int eventId = running->eventMessage->eventId;
  if (progress.eventId != eventId || progress.taskProgress.empty()) {
    StartChain(call, progress, eventId);
  }
  for (size_t i = 0; i < progress.taskProgress.size(); ++i) {
    if (auto& entry = progress.taskProgress[i]) {
      entry->progress = DerivedProgress(call, static_cast<int>(i), *entry);
    }
  }
  return &progress;
}

UserTaskChainTaskProgressMessage& EntryAt(UserTaskChainProgressMessage& progress, int index) {
  if (index < 0 || index >= static_cast<int>(progress.taskProgress.size()) ||
      !progress.taskProgress[index])
    throw Refusal(Format("The chain has no task {0}.", index));
  return *progress.taskProgress[index];
}

/// Checks and stores what the client drew for the current task.
void ApplyDraw(Call& call, UserTaskChainProgressMessage& progress,
               const UpdateTaskChainChangeEventMessage& event) {
  UserTaskChainTaskProgressMessage& entry = EntryAt(progress, progress.taskIndex);
  if (event.taskId != entry.taskId) throw Refusal("The draw names another task.");
  // A client that drew again before it heard of its first draw keeps the first: the chain that
  // goes back with this answer tells it so.
  if (entry.target > 0) return;
  const TaskTemplateMessage* found = FindTemplate(call, entry.taskId);
  if (!found) throw Refusal(Format("No task template {0}.", entry.taskId));
  if (event.rewardGroupId != 0 && entry.rewardGroup) throw Refusal("The task's reward is fixed.");
  TaskChains::Draw drawn;
  if (Baselines(call).data.Find(kSeededDrawsKey)) {
    drawn =
        TaskChains::DrawOf(call, *found, progress.eventId, progress.taskIndex, !entry.rewardGroup);
  } else {
    // A chain that began before the draws were seeded was drawn by a client that drew freely, and
    // may still hold such a draw unsent: it is bounded by the spread and the groups until its run
    // ends.
    const int64_t delta = std::abs(int64_t{found->targetDelta});
    const int64_t target = found->target;
    const bool inSpread = delta == 0
                              ? event.target == target
                              : event.target >= target - delta && event.target < target + delta;
    if (!inSpread) throw Refusal("The target is outside its template's spread.");
    const bool hasGroups = found->rewardGroups && !found->rewardGroups->data.empty();
    if (!entry.rewardGroup && hasGroups && event.rewardGroupId == 0)
      throw Refusal("The task's reward was not drawn.");
    drawn = {event.target, event.rewardGroupId};
  }
  if (event.target != drawn.target) {
    throw Refusal(
        Format("The target {0} is not the task's draw, {1}.", event.target, drawn.target));
  }
  if (drawn.target <= 0) throw Refusal("The template draws no target.");
  if (event.rewardGroupId != drawn.rewardGroupId) {
    throw Refusal(Format("The reward group {0} is not the task's draw, {1}.", event.rewardGroupId,
                         drawn.rewardGroupId));
  }
  if (drawn.rewardGroupId != 0) {
    const Ref<RewardGroupMessage> group =
        found->rewardGroups ? found->rewardGroups->data.GetOr(drawn.rewardGroupId) : nullptr;
    if (!group) throw Refusal("The template has no such reward group.");
    entry.rewardGroup = CopyOf(*group);
  }
  entry.target = event.target;
  const std::optional<int64_t> counter = Counter(call, found->taskType);
  Baselines(call).data[progress.taskIndex] = static_cast<int>(counter.value_or(0));
  entry.progress = DerivedProgress(call, progress.taskIndex, entry);
}

void UpdateTaskChain(Call& call, const UpdateTaskChainChangeEventMessage& event) {
  UserTaskChainProgressMessage* progress = Chain(call);
  if (!progress) throw Refusal("No task chain runs.");
  Events::CheckLevel(call, *Events::RunningEvent(call, EventTaskType::TaskChain));
  if (event.eventId != progress->eventId) throw Refusal("The chain belongs to another event.");

  if (event.shouldAdvanceToNextTask) {
    if (event.taskIndex != progress->taskIndex + 1) throw Refusal("The chain is elsewhere.");
    UserTaskChainTaskProgressMessage& entry = EntryAt(*progress, progress->taskIndex);
    if (entry.target <= 0 || entry.progress < entry.target)
      throw Refusal("The task is not done by the rounds.");
    Wallet::Grant(call, entry.rewardGroup);
    progress->taskIndex += 1;
  } else if (event.taskIndex != progress->taskIndex) {
    throw Refusal("The chain is elsewhere.");
  }

  const bool drew = event.taskId != 0 || event.target != 0 || event.rewardGroupId != 0;
  if (!drew) return;
  if (progress->taskIndex >= static_cast<int>(progress->taskProgress.size()))
    throw Refusal("The chain is finished.");
  ApplyDraw(call, *progress, event);
}
const EventHandler<UpdateTaskChainChangeEventMessage> kUpdateTaskChain{UpdateTaskChain};

/// After the counters have moved, so that the chain that goes back carries the rounds' progress.
void FollowRounds(Call& call) {
  Chain(call);
}
const EventHandler<CompleteBingoGameChangeEventMessage> kAfterRound{
    [](Call& call, const CompleteBingoGameChangeEventMessage&) { FollowRounds(call); }, 10};
const EventHandler<OpenChestsChangeEventMessage> kAfterChests{
    [](Call& call, const OpenChestsChangeEventMessage&) { FollowRounds(call); }, 10};
/// After the rotation has brought the running events up to date.
const LoginHook kAtLogin{FollowRounds, 10};

}  // namespace

TaskChains::Draw TaskChains::DrawOf(Call& call, const TaskTemplateMessage& found, int eventId,
                                    int taskIndex, bool drawsGroup) {
  Core::SubtractiveGenerator random(Core::MathUtils::ComputeHash(
      Format("TaskChain:{0}:{1}:{2}", eventId, taskIndex, found.id), call.User().id));
  TaskChains::Draw draw;
  draw.target = Core::MathUtils::DrawAround(
      found.target, found.targetDelta, [&](int low, int high) { return random.Next(low, high); });
  if (drawsGroup && found.rewardGroups && !found.rewardGroups->data.empty()) {
    std::vector<int> ids = found.rewardGroups->data.Keys();
    std::ranges::sort(ids);
    draw.rewardGroupId = ids[random.Next(0, static_cast<int>(ids.size()))];
  }
  return draw;
}

}  // namespace Tarnix::Server

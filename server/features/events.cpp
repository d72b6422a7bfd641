// The limited-time events. The client decides which notices it shows and when a task is done; the
// server keeps the rotation of events, checks every letter or piece that a chest drops against
// what the player's current task still needs and against the chest's own draw for the event, and
// pays a finished task's reward once.

#include "server/features/events.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/ordered_map.h"
#include "core/random/chest_draws.h"
#include "core/random/subtractive_generator.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "server/core.h"
#include "server/features/chests.h"
#include "server/features/wallet.h"

namespace Tarnix::Server::Events {
namespace {

constexpr int kIntroBit = 1;
constexpr int kCompleteBit = 2;
constexpr int kExpiredBit = 8;
constexpr int kRunsPerTemplate = 10000;
// A change event queued while an event ran may arrive after its end.
constexpr int64_t kLateEventGrace = 3600;

int FirstTaskType(const BingoEventMessage& event) {
  if (event.tasks.empty() || !event.tasks.front() || !event.tasks.front()->taskMessage) return 0;
  return event.tasks.front()->taskMessage->taskType;
}

/// One run of a template: a copy of it with its id and times.
struct Run {
  Ref<BingoEventMessage> event;
  int64_t start = 0;
  int64_t end = 0;  // the last second of the run
};

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

/// The current and the previous run of every template of the rotation.
std::vector<Run> RunsAround(Call& call, int64_t now) {
  std::vector<Run> runs;
  // Templates of one kind, in file order, take turns.
  OrderedMap<int, std::vector<Ref<BingoEventMessage>>> byKind;
  for (const auto& event : call.Get(kRotation).values) {
    if (event && event->eventMessage && event->eventMessage->endTime > 0)
      byKind[FirstTaskType(*event)].push_back(event);
  }
  for (const auto& [kind, templates] : byKind) {
    const int64_t offset = templates.front()->eventMessage->startTime;
    int64_t cycle = 0;
    for (const auto& event : templates) cycle += event->eventMessage->endTime;
    int64_t before = 0;
    for (const auto& event : templates) {
      const int64_t length = event->eventMessage->endTime;
      const int64_t first = offset + before;
      before += length;
      const int64_t number = FloorDiv(now - first, cycle);
      for (const int64_t n : {number - 1, number}) {
        const int64_t start = first + n * cycle;
        if (start < 0) continue;
        auto copy = CopyOf(*event);
        copy->eventMessage->eventId =
            static_cast<int32_t>(event->eventMessage->eventId * kRunsPerTemplate +
                                 (n % kRunsPerTemplate + kRunsPerTemplate) % kRunsPerTemplate);
        copy->eventMessage->startTime = static_cast<int32_t>(start);
        copy->eventMessage->endTime = static_cast<int32_t>(start + length - 1);
        runs.push_back({copy, start, start + length - 1});
      }
    }
  }
  return runs;
}

Ref<LimitedTimeEventProgressMessage> FindProgress(Call& call, int eventId) {
  for (const auto& record : call.Edit(kEventProgress).values) {
    if (record && record->eventId == eventId) return record;
  }
  return nullptr;
}

BingoEventTaskMessage& CurrentTask(const BingoEventMessage& event,
                                   const LimitedTimeEventProgressMessage& progress) {
  const int index = progress.currentTaskId;
  if (index < 0 || index >= static_cast<int>(event.tasks.size()) || !event.tasks[index])
    throw Refusal(Format("Event {0} has no task {1}.", event.eventMessage->eventId, index));
  return *event.tasks[index];
}

/// What a task still needs: the needed names less the owned ones, as a multiset.
std::vector<std::string> Remaining(const BingoEventTaskMessage& task) {
  std::vector<std::string> remaining = task.payoutsNeeded;
  for (const auto& owned : task.payoutsOwned) {
    const auto found = std::ranges::find(remaining, owned);
    if (found != remaining.end()) remaining.erase(found);
  }
  return remaining;
}

bool TakesPayouts(int taskType) {
  return taskType == static_cast<int>(EventTaskType::WordsOfTheWeek) ||
         taskType == static_cast<int>(EventTaskType::MysteryPuzzle);
}

void SeeEvent(Call& call, const EventStateFinishedChangeEventMessage& event) {
  if (!FindEvent(call, event.eventId)) throw Refusal(Format("No event {0}.", event.eventId));
  if (event.eventState < 0 || event.eventState > 31) throw Refusal("No such seen state.");
  auto& progress = ProgressOf(call, event.eventId);
  // The bits only grow: a late event can't take back what a newer one said.
  progress.eventDialogSeenFlag |= event.eventState;
  progress.lastEventDialogSeenTime = static_cast<int32_t>(
      std::min<int64_t>(TimeWithinTheAccountsLife(call, event.changeEventMessage->time),
                        std::numeric_limits<int32_t>::max()));
}
const EventHandler<EventStateFinishedChangeEventMessage> kSeeEvent{SeeEvent};

void FinishTask(Call& call, const EventTaskFinishedChangeEventMessage& event) {
  const auto found = FindEvent(call, event.eventId);
  if (!found) throw Refusal(Format("No event {0}.", event.eventId));
  CheckLevel(call, *found);
  auto& progress = ProgressOf(call, event.eventId);
  if (progress.currentTaskId != event.taskIndex)
    throw Refusal(Format("Event {0} is at task {1}, not {2}.", event.eventId,
                         progress.currentTaskId, event.taskIndex));
  if ((progress.eventDialogSeenFlag & kIntroBit) == 0 ||
      (progress.eventDialogSeenFlag & (kCompleteBit | kExpiredBit)) != 0)
    throw Refusal(Format("Event {0} isn't the player's to play.", event.eventId));
  const BingoEventTaskMessage& task = CurrentTask(*found, progress);
  const int type = task.taskMessage ? task.taskMessage->taskType : 0;
  if (!TakesPayouts(type) || task.payoutsOwned.size() < task.payoutsNeeded.size())
    throw Refusal(Format("Task {0} of event {1} isn't done.", event.taskIndex, event.eventId));

  Wallet::Grant(call, progress.isPayer ? task.payerRewards : task.nonPayerRewards);
  ++progress.currentTaskId;
}
const EventHandler<EventTaskFinishedChangeEventMessage> kFinishTask{FinishTask};

/// Whether `names` are `drawn` with some left out, in the same order: a client stops at the event's
/// cap for the round, and writes back empty a drop that it could no longer give.
bool IsPartOf(const std::vector<std::string>& names, const std::vector<std::string>& drawn) {
  auto next = drawn.begin();
  for (const auto& name : names) {
    next = std::find(next, drawn.end(), name);
    if (next == drawn.end()) return false;
    ++next;
  }
  return true;
}

/// After the chests' own handler: the letters and pieces that the opening carries. When the
/// opening's draws are seeded by the round's deal, each is one that its chest's own draw dropped.
void StoreChestPayouts(Call& call, const OpenChestsChangeEventMessage& event) {
  OrderedMap<int, std::vector<std::string>> namesByEvent;
  for (const auto& payout : event.payoutRewards) {
    if (!payout || !payout->eventRewards) continue;
    const BingoEventPayoutRewardsMessage& drop = *payout->eventRewards;
    if (drop.payoutsEarned.empty()) continue;
    const auto found = FindEvent(call, drop.eventId);
    if (!found) throw Refusal(Format("No event {0}.", drop.eventId));
    CheckLevel(call, *found);
    const int64_t now = call.Now();
    if (found->eventMessage->startTime > now || found->eventMessage->endTime < now - 300)
      throw Refusal(Format("Event {0} isn't running.", drop.eventId));
    const auto progress = FindProgress(call, drop.eventId);
    if (!progress || (progress->eventDialogSeenFlag & kIntroBit) == 0 ||
        (progress->eventDialogSeenFlag & (kCompleteBit | kExpiredBit)) != 0)
      throw Refusal(Format("Event {0} isn't the player's to play.", drop.eventId));
    if (progress->currentTaskId != drop.taskId)
      throw Refusal(Format("Event {0} is at task {1}.", drop.eventId, progress->currentTaskId));
    const BingoEventTaskMessage& task = CurrentTask(*found, *progress);
    if (!TakesPayouts(task.taskMessage ? task.taskMessage->taskType : 0))
      throw Refusal(
          Format("Task {0} of event {1} takes nothing from chests.", drop.taskId, drop.eventId));
    auto& names = namesByEvent[drop.eventId];
    names.insert(names.end(), drop.payoutsEarned.begin(), drop.payoutsEarned.end());
  }

  const std::optional<Chests::DrawnOpening> opening = Chests::LastDrawnOpening(call, event);
  for (const auto& [eventId, names] : namesByEvent) {
    // Each chest rolls once for each event. The cap per round is left to the client: the round's
    // multiplier of it isn't known here, and the needed names bound the drops all the same.
    if (static_cast<int64_t>(names.size()) > event.chestCount)
      throw Refusal(Format("{0} chests can't drop more for event {1}.", event.chestCount, eventId));
    const auto found = FindEvent(call, eventId);
    const auto progress = FindProgress(call, eventId);
    BingoEventTaskMessage& task = CurrentTask(*found, *progress);
    auto remaining = Remaining(task);
    if (opening) {
      const int rate = progress->isPayer ? task.payerDropRate : task.nonPayerDropRate;
      if (!IsPartOf(names, DrawnDrops(*opening, event.chestCount, eventId, rate, remaining)))
        throw Refusal(Format("The chests' own draws didn't drop that for event {0}.", eventId));
    }
    for (const auto& name : names) {
      const auto needed = std::ranges::find(remaining, name);
      if (needed == remaining.end())
        throw Refusal(Format("Event {0} doesn't need \"{1}\".", eventId, name));
      remaining.erase(needed);
      task.payoutsOwned.push_back(name);
    }
  }
}
const EventHandler<OpenChestsChangeEventMessage> kStoreChestPayouts{StoreChestPayouts, 10};

const LoginHook kRotate{Rotate};

}  // namespace

std::vector<std::string> DrawnDrops(const Chests::DrawnOpening& opening, int chests, int eventId,
                                    int dropRate, std::vector<std::string> candidates) {
  std::vector<std::string> drops;
  for (int chest = 0; chest < chests && !candidates.empty(); ++chest) {
    Core::SubtractiveGenerator random(
        Core::ChestDraws::SeedOfEventDrop(opening.round, opening.firstChest + chest, eventId));
    if (random.Next(0, 100) >= dropRate) continue;
    const std::string name = candidates[random.Next(0, static_cast<int>(candidates.size()))];
    candidates.erase(std::ranges::find(candidates, name));
    drops.push_back(name);
  }
  return drops;
}

Ref<BingoEventMessage> FindEvent(Call& call, int eventId) {
  for (const auto& event : call.Edit(kEventList).values) {
    if (event && event->eventMessage && event->eventMessage->eventId == eventId) return event;
  }
  return nullptr;
}

void CheckLevel(Call& call, const BingoEventMessage& event) {
  const int opens = event.eventMessage ? event.eventMessage->minLevel : 0;
  if (call.User().level < opens)
    throw Refusal(Format("Event {0} opens at level {1}.", event.eventMessage->eventId, opens));
}

Ref<BingoEventMessage> RunningEvent(Call& call, EventTaskType kind) {
  const int64_t now = call.Now();
  Ref<BingoEventMessage> lastEnded;
  for (const auto& event : call.Edit(kEventList).values) {
    if (!event || FirstTaskType(*event) != static_cast<int>(kind)) continue;
    const LimitedTimeEventMessage& times = *event->eventMessage;
    if (times.startTime <= now && now <= times.endTime) return event;
    if (times.endTime < now && now - times.endTime <= kLateEventGrace &&
        (!lastEnded || lastEnded->eventMessage->endTime < times.endTime))
      lastEnded = event;
  }
  return lastEnded;
}

LimitedTimeEventProgressMessage& ProgressOf(Call& call, int eventId) {
  if (const auto record = FindProgress(call, eventId)) return *record;
  auto record = New<LimitedTimeEventProgressMessage>();
  record->eventId = eventId;
  record->isPayer = call.User().isPayer;
  call.Edit(kEventProgress).values.push_back(record);
  return *record;
}

void Rotate(Call& call) {
  const int64_t now = call.Now();
  auto& list = call.Edit(kEventList).values;
  // Runs over for longer than a run lasted are gone for good; the one just over stays, for its
  // expired notice.
  std::erase_if(list, [&](const Ref<BingoEventMessage>& event) {
    if (!event || !event->eventMessage) return true;
    const int64_t length =
        int64_t{event->eventMessage->endTime} - event->eventMessage->startTime + 1;
    return event->eventMessage->endTime + length < now;
  });
  for (const Run& run : RunsAround(call, now)) {
    if (run.start > now || run.end + (run.end - run.start + 1) < now) continue;
    if (FindEvent(call, run.event->eventMessage->eventId)) continue;
    list.push_back(run.event);
  }
  // Soonest first, as the server would publish them.
  std::ranges::stable_sort(
      list, {}, [](const Ref<BingoEventMessage>& event) { return event->eventMessage->startTime; });

  for (const auto& event : list) {
    const int eventId = event->eventMessage->eventId;
    if (FindProgress(call, eventId)) continue;
    auto& progress = ProgressOf(call, eventId);
    if (event->eventMessage->endTime < now) {
      // Over before the player met it: it owes no notice.
      progress.eventDialogSeenFlag |= kExpiredBit;
      progress.lastEventDialogSeenTime = static_cast<int32_t>(now);
    } else if (FirstTaskType(*event) == static_cast<int>(EventTaskType::GlobalEvent)) {
      // A global event has no intro to show.
      progress.eventDialogSeenFlag |= kIntroBit;
    }
  }
  // Records of events that have left the list go with them.
  std::erase_if(call.Edit(kEventProgress).values,
                [&](const auto& record) { return !record || !FindEvent(call, record->eventId); });
}

}  // namespace Tarnix::Server::Events

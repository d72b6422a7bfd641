/*
 * Turns each quest change event it recognises into one short line of text, appended in the order
 * the events arrive, so that a test can compare what quests queued with plain strings.
 */
#pragma once

#include <string>
#include <vector>

#include "client/i_change_event_controller.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "tests/support/client/change_event_journal.h"

namespace Tarnix::Testing {

/// Keeps the change events that quests queue, written out as "start 1", "task 1/0=3", "complete 1",
/// "skip 1/0 for 7" and "expired 1 for 0".
class QuestEventJournal final : public ChangeEventJournal {
 public:
  // An event of none of the five types below adds no line, so the number of lines can be lower
  // than the number of events queued.
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto start = As<StartQuestChangeEventMessage>(changeEvent)) {
      lines.push_back("start " + std::to_string(start->questId));
    } else if (const auto task = As<QuestTaskChangeEventMessage>(changeEvent)) {
      // The cast drops any fraction, so 3.7 is written as "=3"; without it a floating-point value
      // would print with six decimals.
      lines.push_back("task " + std::to_string(task->questId) + "/" +
                      std::to_string(task->taskIndex) + "=" +
                      std::to_string(static_cast<int>(task->value)));
    } else if (const auto complete = As<QuestCompleteChangeEventMessage>(changeEvent)) {
      lines.push_back("complete " + std::to_string(complete->questId));
    } else if (const auto skip = As<SkipQuestTaskChangeEventMessage>(changeEvent)) {
      lines.push_back("skip " + std::to_string(skip->questId) + "/" +
                      std::to_string(skip->taskIndex) + " for " + std::to_string(skip->skipCost));
    } else if (const auto expired = As<CompleteExpiredQuestChangeEventMessage>(changeEvent)) {
      // The number after "for" is the event's reward cost, where a skip line has its skip cost.
      lines.push_back("expired " + std::to_string(expired->questId) + " for " +
                      std::to_string(expired->rewardCost));
    }
  }
};

}  // namespace Tarnix::Testing

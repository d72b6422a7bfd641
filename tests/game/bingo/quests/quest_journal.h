#pragma once

#include <string>
#include <vector>

#include "client/change_events/change_events.h"
#include "protocol/messages/change_events/quest_events.gen.h"

namespace Tarnix::Testing {

/// Keeps the change events that quests queue, written out as "start 1", "task 1/0=3", "complete 1",
/// "skip 1/0 for 7" and "expired 1 for 0".
class QuestEventJournal final : public Core::IChangeEventController {
 public:
  std::vector<std::string> lines;

  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto start = As<StartQuestChangeEventMessage>(changeEvent)) {
      lines.push_back("start " + std::to_string(start->questId));
    } else if (const auto task = As<QuestTaskChangeEventMessage>(changeEvent)) {
      lines.push_back("task " + std::to_string(task->questId) + "/" +
                      std::to_string(task->taskIndex) + "=" +
                      std::to_string(static_cast<int>(task->value)));
    } else if (const auto complete = As<QuestCompleteChangeEventMessage>(changeEvent)) {
      lines.push_back("complete " + std::to_string(complete->questId));
    } else if (const auto skip = As<SkipQuestTaskChangeEventMessage>(changeEvent)) {
      lines.push_back("skip " + std::to_string(skip->questId) + "/" +
                      std::to_string(skip->taskIndex) + " for " + std::to_string(skip->skipCost));
    } else if (const auto expired = As<CompleteExpiredQuestChangeEventMessage>(changeEvent)) {
      lines.push_back("expired " + std::to_string(expired->questId) + " for " +
                      std::to_string(expired->rewardCost));
    }
  }

  uint32_t NextChangeEventVersion() const override { return 1; }
  std::string ChangeEventQueueDescription() const override { return {}; }
  bool CantSendOnTimer() const override { return false; }
  void SetCantSendOnTimer(bool) override {}
  void Init(Core::ITarnAPI&, Core::IGameContextControllerInternal&,
            Ref<Core::ChangeEventControllerSettings>) override {}
  void FlushChangeEvents(bool, bool) override {}
  void AddPreCommitHook(Ref<Core::IChangeEventPreCommitHook>) override {}
  void AddPostCommitHook(Ref<Core::IChangeEventPostCommitHook>) override {}
  void ClearChangeEventCache() override {}
  void ResetChangeEventController() override {}
  void DebugForceSyncError() override {}
  void DebugSubmitChangeEvents() override {}
  void DebugForceSDVUpdate() override {}
  void Dispose() override {}
};

}  // namespace Tarnix::Testing

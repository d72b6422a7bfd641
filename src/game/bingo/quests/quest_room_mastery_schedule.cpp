#include "game/bingo/quests/quest_room_mastery_schedule.h"

#include <vector>

#include "base/numbers.h"
#include "base/strings.h"
#include "features/quests/quest.h"
#include "features/quests/quest_manager.h"
#include "game/bingo/quests/app_quest_task_type.h"

namespace Tarnix::Game::RoomMastery {

QuestBasedRoomMasterySchedule::QuestBasedRoomMasterySchedule(
    Ref<Tarnix::Quests::IQuestManager> questManager)
    : _questManager(std::move(questManager)) {
  BuildMap();
  if (_questManager) {
    _questMapReset = _questManager->QuestMapReset().Subscribe(
        BindWeak(this, &QuestBasedRoomMasterySchedule::BuildMap));
  }
}

const Core::IntToIntSchedule& QuestBasedRoomMasterySchedule::GetRoomMasterySchedule(int roomId) {
  const Core::IntToIntSchedule* schedule = _scheduleMap.Find(roomId);
  return schedule ? *schedule : _nullSchedule;
}

void QuestBasedRoomMasterySchedule::BuildMap() {
  _scheduleMap.Clear();
  _parsedQuests.clear();
  if (!_questManager) return;
  // A copy: visiting a quest may build its children, which must not disturb the walk.
  for (const Ref<Tarnix::Quests::IQuest>& quest : _questManager->QuestMap().Values()) {
    if (quest && quest->IsRoot()) Visit(*quest, 1);
  }
}

void QuestBasedRoomMasterySchedule::Visit(Tarnix::Quests::IQuest& root, int level) {
  // A chain from the server may be as long as its quests are many: it is walked with a stack of
  // its own, not the call stack, in the order of a walk by calls. A quest's children come before
  // its own first mastery task, and a quest met a second time is passed over.
  struct Frame {
    Ref<Tarnix::Quests::IQuest> quest;
    int level = 0;
    std::vector<Ref<Tarnix::Quests::IQuest>> children;
    size_t next = 0;
    Ref<Tarnix::Quests::IQuestTask> task;
  };
  std::vector<Frame> stack;
  const auto open = [&](Tarnix::Quests::IQuest& quest, int at) {
    if (!_parsedQuests.insert(quest.Id()).second) return;
    auto tasks = quest.GetTasksWithType(AppQuestTaskType::QuestTaskBingoRoomMastery);
    // A quest without a mastery task ends its chain's levels, whatever follows it.
    if (tasks.empty()) return;
    stack.push_back({Ref<Tarnix::Quests::IQuest>(&quest), at, quest.Children(), 0, tasks.front()});
  };
  open(root, level);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.children.size()) {
      const Ref<Tarnix::Quests::IQuest> child = top.children[top.next++];
      if (child) open(*child, top.level + 1);
      continue;
    }
    const Frame done = std::move(top);
    stack.pop_back();
    if (done.task) Enter(*done.task, done.level);
  }
}

void QuestBasedRoomMasterySchedule::Enter(const Tarnix::Quests::IQuestTask& task, int level) {
  const Ref<QuestTaskMessage> message = task.GetData();
  if (!message || message->criteria.empty() || !message->criteria.front()) return;
  const std::optional<int32_t> roomId = ParseInt(message->criteria.front()->exactTarget);
  if (!roomId) return;
  const int target = TruncateToInt(task.GetTarget());
  if (!_scheduleMap.Find(*roomId)) _scheduleMap[*roomId] = {};
  _scheduleMap[*roomId].UpdateStepValue(level, target);
}

}  // namespace Tarnix::Game::RoomMastery

#include "features/quests/quest_room_mastery_schedule.h"

namespace Tarnix::Game::RoomMastery {

Ref<QuestBasedRoomMasterySchedule> QuestBasedRoomMasterySchedule::Create() {
  auto schedule = New<QuestBasedRoomMasterySchedule>();
  schedule->BuildMap();
  // TODO(quests): rebuild on the quest manager's QuestMapReset, and leave it in Dispose.
  return schedule;
}

const Core::IntToIntSchedule& QuestBasedRoomMasterySchedule::GetRoomMasterySchedule(int roomId) {
  const Core::IntToIntSchedule* schedule = _scheduleMap.Find(roomId);
  return schedule ? *schedule : _nullSchedule;
}

void QuestBasedRoomMasterySchedule::Dispose() {}

void QuestBasedRoomMasterySchedule::EnterThreshold(int roomId, int level, int target) {
  if (!_scheduleMap.Find(roomId)) _scheduleMap[roomId] = {};
  _scheduleMap[roomId].UpdateStepValue(level, target);
}

void QuestBasedRoomMasterySchedule::BuildMap() {
  _scheduleMap.Clear();
  _parsedQuests.clear();
  // TODO(quests): walk the quest map's roots in order, each chain from level 1: a quest whose
  // room-mastery tasks (type 290) are absent ends its chain there; otherwise its children are
  // entered at the next level first, then its first such task at this one, by EnterThreshold with
  // the room of the task's first criterion (exactTarget, decimal) and its target cut to an integer.
  // With no quest map there is no chain, and every room has the empty schedule.
}

}  // namespace Tarnix::Game::RoomMastery

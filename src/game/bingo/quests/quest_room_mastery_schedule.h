#pragma once

#include <set>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game_data/rooms/room_mastery.h"

namespace Tarnix::Quests {
class IQuest;
class IQuestManager;
class IQuestTask;
}  // namespace Tarnix::Quests

namespace Tarnix::Game::RoomMastery {

/// The rooms' mastery levels as the quest chains define them: in a chain of quests whose tasks are
/// room-mastery tasks, depth is the level and a task's target the total that reaches it. Rebuilt
/// whenever the quests are.
class QuestBasedRoomMasterySchedule final : public IRoomMasterySchedule, public Core::IDisposable {
 public:
  /// Builds the schedules at once, and again whenever the quest manager resets its quest map.
  explicit QuestBasedRoomMasterySchedule(Ref<Tarnix::Quests::IQuestManager> questManager);

  const Core::IntToIntSchedule& GetRoomMasterySchedule(int roomId) override;
  void Dispose() override { _questMapReset = {}; }

 private:
  void BuildMap();
  void Visit(Tarnix::Quests::IQuest& quest, int level);
  void Enter(const Tarnix::Quests::IQuestTask& task, int level);

  OrderedMap<int, Core::IntToIntSchedule> _scheduleMap;
  Core::IntToIntSchedule _nullSchedule;
  std::set<int> _parsedQuests;
  Ref<Tarnix::Quests::IQuestManager> _questManager;
  Subscription _questMapReset;
};

}  // namespace Tarnix::Game::RoomMastery

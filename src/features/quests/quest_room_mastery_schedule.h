#pragma once

#include <set>

#include "base/ordered_map.h"
#include "core/lifecycle/disposable.h"
#include "game/data/rooms/room_mastery.h"

namespace Tarnix::Game::RoomMastery {

/// The rooms' mastery levels as the quest chains define them: in a chain of quests whose tasks are
/// room-mastery tasks, depth is the level and a task's target the total that reaches it. Rebuilt
/// whenever the quests are.
class QuestBasedRoomMasterySchedule final : public IRoomMasterySchedule, public Core::IDisposable {
 public:
  static Ref<QuestBasedRoomMasterySchedule> Create();

  const Core::IntToIntSchedule& GetRoomMasterySchedule(int roomId) override;
  void Dispose() override;

  /// Sets one level's threshold: a later entry for the same room and level replaces an earlier one.
  void EnterThreshold(int roomId, int level, int target);

 private:
  void BuildMap();

  OrderedMap<int, Core::IntToIntSchedule> _scheduleMap;
  Core::IntToIntSchedule _nullSchedule;
  std::set<int> _parsedQuests;
};

}  // namespace Tarnix::Game::RoomMastery

#include "game_data/rooms/room_mastery.h"

#include <algorithm>
#include <climits>

#include "base/numbers.h"
#include "core/collections/qz_linq.h"

namespace Tarnix::Game::RoomMastery {

Ref<IRoomMasteryManager>& RoomMasteryManagerFactory::Manager() {
  if (!*_manager) *_manager = New<NullRoomMasteryManager>();
  return *_manager;
}

Ref<IRoomMasteryManager> RoomMasteryManagerFactory::GetRoomMasteryManager() {
  return Manager();
}

void RoomMasteryManagerFactory::SetRoomMasteryManager(Ref<IRoomMasteryManager> manager) {
  Manager() = manager ? std::move(manager) : New<NullRoomMasteryManager>();
}

int UserRoomMasteryMap::GetUserMasteryAmount(int roomId) const {
  const int32_t* amount = _masteryMap.Find(roomId);
  return amount ? *amount : 0;
}

void UserRoomMasteryMap::AddUserMasteryAmount(int roomId, int amount) {
  // A total that would pass the largest number stays there, as the server's does.
  _masteryMap[roomId] = SaturateToInt(int64_t{GetUserMasteryAmount(roomId)} + amount);
}

void UserRoomMasteryMap::HandleDataUpdated(const Ref<UserRoomMasteryListMessage>& data) {
  // The delivery is the whole truth: a room it leaves out is back at 0.
  _masteryMap.Clear();
  if (!data) return;
  for (const auto& entry : data->values) {
    if (entry) _masteryMap[entry->roomId] = entry->mastery;
  }
}

Ref<RoomMasteryManager> RoomMasteryManager::Create(Ref<IRoomMasterySchedule> schedule,
                                                   Ref<IUserRoomMasteryMap> userRoomMasteryMap) {
  auto manager = New<RoomMasteryManager>(std::move(schedule), std::move(userRoomMasteryMap));
  manager->_listening = manager->ListenWhileHeld();
  return manager;
}

RoomMasteryManager::RoomMasteryManager(Ref<IRoomMasterySchedule> schedule,
                                       Ref<IUserRoomMasteryMap> userRoomMasteryMap)
    : _roomMasterySchedule(std::move(schedule)),
      _userRoomMasteryMap(std::move(userRoomMasteryMap)) {}

int RoomMasteryManager::GetTotalProgress(int roomId) {
  return _userRoomMasteryMap->GetUserMasteryAmount(roomId);
}

int RoomMasteryManager::GetMasteryLevel(int roomId) {
  return Core::ScheduleExtensions::GetCurrentStep(
      _roomMasterySchedule->GetRoomMasterySchedule(roomId), GetTotalProgress(roomId), 0);
}

int RoomMasteryManager::GetMaxMasteryLevel(int roomId) {
  // The level of the highest threshold, the lowest level among equals; none without levels.
  return QzLinq::Max(_roomMasterySchedule->GetRoomMasterySchedule(roomId),
                     &RoomMasteryManager::CompareMasteryLevelDescending)
      .first;
}

int RoomMasteryManager::GetProgressNeededForNextMasteryLevel(int roomId) {
  const Core::IntToIntSchedule& schedule = _roomMasterySchedule->GetRoomMasterySchedule(roomId);
  const int level = GetMasteryLevel(roomId);
  // The thresholds are the server's, anywhere in an int's range: the distance between two is taken
  // wide, and the level past the last one is none.
  if (level == INT_MAX) return 0;
  return SaturateToInt(int64_t{schedule.GetCurrentValue(level + 1, 0)} -
                       schedule.GetCurrentValue(level, 0));
}

int RoomMasteryManager::GetProgressInCurrentMasteryLevel(int roomId) {
  const Core::IntToIntSchedule& schedule = _roomMasterySchedule->GetRoomMasterySchedule(roomId);
  const int level = GetMasteryLevel(roomId);
  const int progress = SaturateToInt(
      std::max<int64_t>(0, int64_t{GetTotalProgress(roomId)} - schedule.GetCurrentValue(level, 0)));
  // Past the last level the progress has no ceiling.
  if (level >= GetMaxMasteryLevel(roomId)) return progress;
  return std::min(progress, GetProgressNeededForNextMasteryLevel(roomId));
}

void RoomMasteryManager::OnEventReceived(const Events::ExperienceGainedEvent& event) {
  const int previous = GetTotalProgress(event.RoomId());
  _userRoomMasteryMap->AddUserMasteryAmount(event.RoomId(), event.ExperienceGained());
  Events::EventManager::Broadcast(
      Events::RoomMasteryGainedEvent(previous, event.ExperienceGained(), event.RoomId()));
}

void RoomMasteryManager::AttachToEvents() {
  Listen<Events::ExperienceGainedEvent>(this);
}

int RoomMasteryManager::CompareMasteryLevelDescending(const std::pair<int, int>& a,
                                                      const std::pair<int, int>& b) {
  return (b.second > a.second) - (b.second < a.second);
}

}  // namespace Tarnix::Game::RoomMastery

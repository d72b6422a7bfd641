#include "dormant/board/limited_time/limited_time_space_manager.h"

#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "core/time/time_utils.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/dormant/board/board_space.h"

namespace Tarnix::LimitedTimeSpaces {

REGISTER_TYPE(LimitedTimeSpaceManager);

Vector3 LimitedTimeSpace::BackgroundPosition() const {
  const Ref<Vector3Message>& position = _message->backgroundServerPosition;
  if (!position) return Vector3(0);
  return CellBoard::CellBoardExtensions::ServerToClientVector(position->x, position->y,
                                                              position->z);
}

std::vector<Ref<LimitedTimeSpace>> LimitedTimeSpaceList::Spaces() const {
  std::vector<Ref<LimitedTimeSpace>> spaces;
  for (const auto& [id, space] : _spaceMap) spaces.push_back(space);
  return spaces;
}

void LimitedTimeSpaceList::HandleDataUpdated(const Ref<LimitedTimeSpaceListMessage>& data) {
  _spaceMap.Clear();
  if (!data) return;
  for (const Ref<LimitedTimeSpaceMessage>& record : data->values) {
    if (record) _spaceMap.TryAdd(record->id, New<LimitedTimeSpace>(record));
  }
}

Core::QzEvent<int>& LimitedTimeSpaceManager::OnCurrentLimitedTimeSpaceExpired() {
  return *_onCurrentLimitedTimeSpaceExpired;
}

void LimitedTimeSpaceManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // Bound again, as at each start-up: the list it held stops hearing, whoever else holds it.
  if (_limitedTimeSpaceList) _limitedTimeSpaceList->Dispose();
  _limitedTimeSpaceList = New<LimitedTimeSpaceList>();
  _limitedTimeSpaceList->InitGameContextModel(gcController, kLimitedTimeSpaceGCModelKey,
                                              Core::CacheDataType::System, true);
}

Ref<LimitedTimeSpace> LimitedTimeSpaceManager::GetCurrentLimitedTimeSpace() {
  if (!_limitedTimeSpaceList) return nullptr;
  if (_cachedCurrentLimitedTimeSpace) return _cachedCurrentLimitedTimeSpace;
  const int64_t now = Core::TimeUtils::Now();
  for (const Ref<LimitedTimeSpace>& space : _limitedTimeSpaceList->Spaces()) {
    if (space->StartTime() <= now && now <= space->EndTime()) {
      _cachedCurrentLimitedTimeSpace = space;
      return space;
    }
  }
  return nullptr;
}

Ref<LimitedTimeSpace> LimitedTimeSpaceManager::GetSpaceWithId(int spaceId) const {
  return _limitedTimeSpaceList ? _limitedTimeSpaceList->GetSpaceById(spaceId) : nullptr;
}

void LimitedTimeSpaceManager::Initialize() {
  StopAllRoutines();
  const Ref<LimitedTimeSpace> space = GetCurrentLimitedTimeSpace();
  if (!space) return;
  CreateBackgroundGameObject(*space);
  StartRoutine(ExpireCoroutine());
}

void LimitedTimeSpaceManager::CreateBackgroundGameObject(const LimitedTimeSpace& space) {
  if (space.BackgroundPrefabName().empty()) return;
  CancelBackgroundLoad();
  if (const Ref<SceneObject> earlier = std::exchange(_cachedBackgroundGameObject, nullptr))
    Destroy(earlier);
  const Vector3 position = space.BackgroundPosition();
  _backgroundRequest = Core::PrefabLoader::InstantiateOnObject(
      &Owner(), space.BackgroundPrefabName(),
      Bind(this, [this, position](const Ref<SceneObject>& background) {
        _backgroundRequest = nullptr;
        if (!background) return;
        // The loader's empty stand-in for a template that failed is no background to keep.
        if (Core::PrefabLoader::IsStandIn(*background)) return Destroy(background);
        _cachedBackgroundGameObject = background;
        background->SetPosition(position);
      }));
}

void LimitedTimeSpaceManager::CancelBackgroundLoad() {
  // A background still on its way belongs to the space that asked for it: arriving after another
  // took its place, it would stand beside the new one and be taken for it.
  if (const auto request = std::exchange(_backgroundRequest, nullptr)) request->Cancel();
}

Routine LimitedTimeSpaceManager::ExpireCoroutine() {
  while (true) {
    const Ref<LimitedTimeSpace> space = GetCurrentLimitedTimeSpace();
    if (!space) co_return;
    const int64_t now = Core::TimeUtils::Now();
    if (now > space->EndTime()) {
      // An ended space is forgotten, so the next asks find the space after it, or none.
      _cachedCurrentLimitedTimeSpace = nullptr;
      OnCurrentLimitedTimeSpaceExpired().Invoke(space->Id());
      co_return;
    }
    co_await WaitSeconds(double(
        std::min<int64_t>(10, std::max<int64_t>(SaturatingSubtract(space->EndTime(), now), 0))));
  }
}

void LimitedTimeSpaceManager::OnWake() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &LimitedTimeSpaceManager::HandleGameContextUpdated));
}

void LimitedTimeSpaceManager::OnStart() {
  if (_limitedTimeSpaceList) Initialize();
}

void LimitedTimeSpaceManager::OnEnable() {
  // Putting the object away ended the watch: back, it watches the current space's end again, so
  // an end that fell while it was away is still announced.
  if (!_limitedTimeSpaceList) return;
  StopAllRoutines();
  if (GetCurrentLimitedTimeSpace()) StartRoutine(ExpireCoroutine());
}

void LimitedTimeSpaceManager::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains(kLimitedTimeSpaceGCModelKey)) return;
  // New spaces may end, move or replace the one found before.
  _cachedCurrentLimitedTimeSpace = nullptr;
  Initialize();
}

void LimitedTimeSpaceManager::OnDestroy() {
  _gameContextUpdated.Reset();
  if (_limitedTimeSpaceList) _limitedTimeSpaceList->Dispose();
  CancelBackgroundLoad();
  if (const Ref<SceneObject> background = std::exchange(_cachedBackgroundGameObject, nullptr))
    Destroy(background);
}

}  // namespace Tarnix::LimitedTimeSpaces

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/forward.h"
#include "base/geometry.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "protocol/messages/dormant/board/limited_time_space.gen.h"

// A limited-time space is a server-set period during which the board shows a background of its
// own. The manager shows the current space's background, watches for its end and announces it.
// The game creates none; a host of the board does:
//
//     LimitedTimeSpaceManager::Instance()->InitGameContextModel(gcController);

namespace Tarnix::LimitedTimeSpaces {

class LimitedTimeSpace final : public Object {
 public:
  explicit LimitedTimeSpace(Ref<LimitedTimeSpaceMessage> message) : _message(std::move(message)) {}

  int Id() const { return _message->id; }
  /// Both ends are inclusive.
  int64_t StartTime() const { return _message->startTime; }
  int64_t EndTime() const { return _message->endTime; }
  /// Carried, not tested.
  int MinLevel() const { return _message->minLevel; }
  const std::string& BackgroundPrefabName() const { return _message->backgroundPrefabName; }
  /// In the scene; the origin when the record has no position.
  Vector3 BackgroundPosition() const;

 private:
  Ref<LimitedTimeSpaceMessage> _message;
};

/// The spaces by id, in the server's order.
class LimitedTimeSpaceList final : public Core::GameContextModel<LimitedTimeSpaceListMessage> {
 public:
  /// Empty for an unknown id.
  Ref<LimitedTimeSpace> GetSpaceById(int id) const { return _spaceMap.GetOr(id); }
  std::vector<Ref<LimitedTimeSpace>> Spaces() const;

 private:
  void HandleDataUpdated(const Ref<LimitedTimeSpaceListMessage>& data) override;

  OrderedMap<int, Ref<LimitedTimeSpace>> _spaceMap;
};

class LimitedTimeSpaceManager final : public Core::Singleton<LimitedTimeSpaceManager>,
                                      public virtual Core::IGameContextModel {
 public:
  static constexpr char kLimitedTimeSpaceGCModelKey[] = "LimitedTimeSpaces";

  /// Raised once per watch, with the id of the space that has ended.
  static Core::QzEvent<int>& OnCurrentLimitedTimeSpaceExpired();

  void InitGameContextModel(Core::IGameContextController& gcController) override;

  /// The first space, in the server's order, whose window holds the present. It is kept until it
  /// has ended or new spaces arrive.
  Ref<LimitedTimeSpace> GetCurrentLimitedTimeSpace();
  Ref<LimitedTimeSpace> GetSpaceWithId(int spaceId) const;
  /// Shows the current space's background and watches for its end, afresh.
  void Initialize();

  /// Empty until the background has loaded.
  const Ref<SceneObject>& BackgroundObject() const { return _cachedBackgroundGameObject; }
  const Ref<LimitedTimeSpaceList>& List() const { return _limitedTimeSpaceList; }

  void OnWake() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  /// What OnCurrentLimitedTimeSpaceExpired gives.
  static inline Static<Core::QzEvent<int>> _onCurrentLimitedTimeSpaceExpired;
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void CreateBackgroundGameObject(const LimitedTimeSpace& space);
  void CancelBackgroundLoad();
  Routine ExpireCoroutine();

  Ref<LimitedTimeSpaceList> _limitedTimeSpaceList;
  Ref<LimitedTimeSpace> _cachedCurrentLimitedTimeSpace;
  Ref<SceneObject> _cachedBackgroundGameObject;
  Ref<Core::IPrefabLoadRequest> _backgroundRequest;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::LimitedTimeSpaces

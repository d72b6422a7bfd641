#pragma once

#include <limits>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/collections/schedule.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "game_data/events/progress_events.h"
#include "protocol/messages/bingo/lobby/room_mastery.gen.h"

namespace Tarnix::Game::RoomMastery {

/// How far the player has mastered each room: a level, and progress within it.
class IRoomMasteryManager : public virtual Object {
 public:
  virtual int GetMasteryLevel(int roomId) = 0;
  virtual int GetProgressNeededForNextMasteryLevel(int roomId) = 0;
  virtual int GetProgressInCurrentMasteryLevel(int roomId) = 0;
  virtual int GetTotalProgress(int roomId) = 0;
};

/// Steps are mastery levels from 1; values the totals at which each is reached.
class IRoomMasterySchedule : public virtual Object {
 public:
  virtual const Core::IntToIntSchedule& GetRoomMasterySchedule(int roomId) = 0;
};

class IUserRoomMasteryMap : public virtual Object {
 public:
  virtual int GetUserMasteryAmount(int roomId) const = 0;
  virtual void AddUserMasteryAmount(int roomId, int amount) = 0;
};

/// Where there is no room mastery yet: no level, and the next one out of reach.
class NullRoomMasteryManager final : public IRoomMasteryManager {
 public:
  int GetMasteryLevel(int) override { return 0; }
  int GetProgressNeededForNextMasteryLevel(int) override {
    return std::numeric_limits<int32_t>::max();
  }
  int GetProgressInCurrentMasteryLevel(int) override { return 0; }
  int GetTotalProgress(int) override { return 0; }
};

class RoomMasteryManagerFactory {
 public:
  static Ref<IRoomMasteryManager> GetRoomMasteryManager();
  static void SetRoomMasteryManager(Ref<IRoomMasteryManager> manager);

 private:
  /// The null manager until one is set.
  static Ref<IRoomMasteryManager>& Manager();

  static inline Static<Ref<IRoomMasteryManager>> _manager;
};

/// Model "UserRoomMastery": the server's totals, plus what was earned here since they came.
class UserRoomMasteryMap final : public Core::GameContextModel<UserRoomMasteryListMessage>,
                                 public IUserRoomMasteryMap {
 public:
  static constexpr char kModelKey[] = "UserRoomMastery";

  int GetUserMasteryAmount(int roomId) const override;
  void AddUserMasteryAmount(int roomId, int amount) override;

 private:
  void HandleDataUpdated(const Ref<UserRoomMasteryListMessage>& data) override;

  OrderedMap<int, int32_t> _masteryMap;
};

/// Adds every experience point gained in a room to its mastery, and reads levels off the schedule.
class RoomMasteryManager final : public IRoomMasteryManager,
                                 public Events::IEventListener<Events::ExperienceGainedEvent>,
                                 public Core::IDisposable {
 public:
  /// Attaches to the game-event bus; `Dispose` detaches it.
  static Ref<RoomMasteryManager> Create(Ref<IRoomMasterySchedule> schedule,
                                        Ref<IUserRoomMasteryMap> userRoomMasteryMap);
  RoomMasteryManager(Ref<IRoomMasterySchedule> schedule,
                     Ref<IUserRoomMasteryMap> userRoomMasteryMap);

  int GetMasteryLevel(int roomId) override;
  int GetProgressNeededForNextMasteryLevel(int roomId) override;
  int GetProgressInCurrentMasteryLevel(int roomId) override;
  int GetTotalProgress(int roomId) override;
  int GetMaxMasteryLevel(int roomId);

  void OnEventReceived(const Events::ExperienceGainedEvent& event) override;
  void AttachToEvents() override;
  void Dispose() override { _listening.Reset(); }

  /// Orders (level, threshold) pairs by threshold, the larger first. The maximum takes it as a
  /// plain function, which costs nothing to pass, so no comparison object is kept made for it.
  static int CompareMasteryLevelDescending(const std::pair<int, int>& a,
                                           const std::pair<int, int>& b);

 private:
  Ref<IRoomMasterySchedule> _roomMasterySchedule;
  Ref<IUserRoomMasteryMap> _userRoomMasteryMap;
  Subscription _listening;  // from its making until it is disposed of
};

}  // namespace Tarnix::Game::RoomMastery

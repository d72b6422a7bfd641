#pragma once

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "game_data/events/room_entered.h"
#include "protocol/messages/bingo/lobby/visits.gen.h"

// What the player has entered before, so that the rest can be marked as new.
namespace Tarnix::Game::Bingo {

/// A set of ids that entering a room adds to. The server's next list replaces it.
template <class Message, class Self>
class VisitedIds : public Core::GameContextModel<Message, Self> {
 public:
  void OnEnable() override {
    _roomEntered = RoomEntered().Subscribe(Bind(this, &VisitedIds::HandleRoomEntered));
  }
  void OnDisable() override { _roomEntered.Reset(); }

 protected:
  virtual void HandleRoomEntered(const Ref<IRoom>& room) = 0;

  bool HasVisited(int id) const { return _set.Contains(id); }
  /// Returns whether it is the first visit.
  bool Visit(int id) {
    if (!_set.Add(id)) return false;
    if (this->Data()) this->Data()->values.push_back(id);  // for the offline cache
    return true;
  }

 private:
  void HandleDataUpdated(const Ref<Message>& data) override {
    _set.Clear();
    if (!data) return;
    for (const int id : data->values) _set.Add(id);
  }

  OrderedSet<int> _set;
  Subscription _roomEntered;
};

/// Model "VisitedRoomIdList".
class VisitedRooms final : public VisitedIds<VisitedRoomIdListMessage, VisitedRooms> {
 public:
  bool HasRoomBeenVisited(int roomId) const { return HasVisited(roomId); }

 private:
  void HandleRoomEntered(const Ref<IRoom>& room) override;
};

/// Model "VisitedTournamentGroupIdList".
class VisitedTournamentGroups final
    : public VisitedIds<VisitedTournamentGroupIdListMessage, VisitedTournamentGroups> {
 public:
  bool HasTournamentGroupBeenVisited(int groupId) const { return HasVisited(groupId); }

 private:
  void HandleRoomEntered(const Ref<IRoom>& room) override;
};

}  // namespace Tarnix::Game::Bingo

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

  // The set itself is each model's own `_set`.
  bool HasVisited(int id) const { return Set().Contains(id); }
  /// Returns whether it is the first visit.
  bool Visit(int id) {
    if (!Set().Add(id)) return false;
    if (this->Data()) this->Data()->values.push_back(id);  // for the offline cache
    return true;
  }

 private:
  OrderedSet<int>& Set() { return static_cast<Self*>(this)->_set; }
  const OrderedSet<int>& Set() const { return static_cast<const Self*>(this)->_set; }

  void HandleDataUpdated(const Ref<Message>& data) override {
    Set().Clear();
    if (!data) return;
    for (const int id : data->values) Set().Add(id);
  }

  Subscription _roomEntered;
};

/// Model "VisitedRoomIdList".
class VisitedRooms final : public VisitedIds<VisitedRoomIdListMessage, VisitedRooms> {
 public:
  bool HasRoomBeenVisited(int roomId) const { return HasVisited(roomId); }

 private:
  friend class VisitedIds<VisitedRoomIdListMessage, VisitedRooms>;
  void HandleRoomEntered(const Ref<IRoom>& room) override;

  /// The rooms entered.
  OrderedSet<int> _set;
};

/// Model "VisitedTournamentGroupIdList".
class VisitedTournamentGroups final
    : public VisitedIds<VisitedTournamentGroupIdListMessage, VisitedTournamentGroups> {
 public:
  bool HasTournamentGroupBeenVisited(int groupId) const { return HasVisited(groupId); }

 private:
  friend class VisitedIds<VisitedTournamentGroupIdListMessage, VisitedTournamentGroups>;
  void HandleRoomEntered(const Ref<IRoom>& room) override;

  /// The tournament groups entered.
  OrderedSet<int> _set;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include "game_data/events/event_bus.h"
#include "game_data/events/matchables.h"

// What the player gains in a room, as announced on the game-event bus.
// An event's payload is set by its constructor and only read afterwards: one broadcast reaches
// every listener of its kind in turn, and a listener that changed it would change what the
// listeners after it hear.
namespace Tarnix::Game::Events {

/// From a round, or else from a chest.
class ExperienceGainedEvent final : public IRoomIdMatchable {
 public:
  ExperienceGainedEvent(int experienceGained, int roomId, bool fromBingo)
      : _experienceGained(experienceGained), _roomId(roomId), _fromBingo(fromBingo) {}

  int ExperienceGained() const { return _experienceGained; }
  int RoomId() const override { return _roomId; }
  bool FromBingo() const { return _fromBingo; }

 private:
  int _experienceGained;
  int _roomId;
  bool _fromBingo;
};

/// Follows from every `ExperienceGainedEvent`, inside its broadcast.
class RoomMasteryGainedEvent final : public IRoomIdMatchable {
 public:
  RoomMasteryGainedEvent(int previousMastery, int masteryGained, int roomId)
      : _previousMastery(previousMastery), _masteryGained(masteryGained), _roomId(roomId) {}

  int PreviousMastery() const { return _previousMastery; }
  int MasteryGained() const { return _masteryGained; }
  int RoomId() const override { return _roomId; }

 private:
  int _previousMastery;
  int _masteryGained;
  int _roomId;
};

/// `NumCollectiblesEarned` is what the player owns at that level once the chests' payouts are
/// applied, the collectible announced among them: the progress of a quest that counts them.
class CollectibleCollectedEvent final : public IRoomCollectionLevelMatchable {
 public:
  CollectibleCollectedEvent(int roomId, int level, int collectibleId, int numCollectiblesEarned)
      : _roomId(roomId),
        _level(level),
        _collectibleId(collectibleId),
        _numCollectiblesEarned(numCollectiblesEarned) {}

  int RoomId() const override { return _roomId; }
  int Level() const override { return _level; }
  int CollectibleId() const { return _collectibleId; }
  int NumCollectiblesEarned() const { return _numCollectiblesEarned; }

 private:
  int _roomId;
  int _level;
  int _collectibleId;
  int _numCollectiblesEarned;
};

/// One for a whole payout. Chests that pay for a limited-time event don't count.
class ChestOpenedEvent final {
 public:
  ChestOpenedEvent(int roomId, int count) : _roomId(roomId), _count(count) {}

  int RoomId() const { return _roomId; }
  int Count() const { return _count; }

 private:
  int _roomId;
  int _count;
};

}  // namespace Tarnix::Game::Events

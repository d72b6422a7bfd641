#pragma once

#include "features/quests/quest_task.h"
#include "game_data/events/game_events.h"
#include "game_data/events/matchables.h"

// The criteria of the bingo quest tasks. Each matcher is also the kind of event it tests, so a task
// can read its own criteria back as values.

namespace Tarnix::Game::Quests {

/// Bingos made within so many balls.
class BingoBallCalledMatcher final : public Core::IRequirementMatcher,
                                     public Events::IBingoBallCalledMatchable {
 public:
  explicit BingoBallCalledMatcher(int ballsCalled) : _ballsCalled(ballsCalled) {}
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;
  int BallsCalled() const override { return _ballsCalled; }

 private:
  int _ballsCalled;
};

/// Bingos at this place or better.
class RankMatcher final : public Core::IRequirementMatcher, public Events::IRankMatchable {
 public:
  explicit RankMatcher(int rank) : _rank(rank) {}
  int Rank() const override { return _rank; }
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;

 private:
  int _rank;
};

/// One power-up; a level of 0 on either side takes any level.
class PowerUpMatcher final : public Core::IRequirementMatcher, public Events::IPowerUpMatchable {
 public:
  PowerUpMatcher(int powerUpId, int level) : _powerUpId(powerUpId), _level(level) {}
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;
  int PowerUpId() const override { return _powerUpId; }
  int Level() const override { return _level; }

 private:
  int _powerUpId;
  int _level;
};

class WinPatternIdMatcher final : public Core::IRequirementMatcher,
                                  public Events::IWinPatternIdMatchable {
 public:
  explicit WinPatternIdMatcher(int winPatternId) : _winPatternId(winPatternId) {}
  int WinPatternId() const override { return _winPatternId; }
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;

 private:
  int _winPatternId;
};

class SpecialTileMatcher final : public Core::IRequirementMatcher,
                                 public Tarnix::Events::ISpecialTileMatchable {
 public:
  explicit SpecialTileMatcher(int specialTileId) : _specialTileId(specialTileId) {}
  int SpecialTileId() const override { return _specialTileId; }
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;

 private:
  int _specialTileId;
};

class RoomMatcher final : public Core::IRequirementMatcher, public Events::IRoomIdMatchable {
 public:
  explicit RoomMatcher(int roomId) : _roomId(roomId) {}
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;
  int RoomId() const override { return _roomId; }

 private:
  int _roomId;
};

/// One room at one collection level.
class RoomCollectionLevelMatcher final : public Core::IRequirementMatcher,
                                         public Events::IRoomCollectionLevelMatchable {
 public:
  RoomCollectionLevelMatcher(int roomId, int level) : _roomId(roomId), _level(level) {}
  bool Matches() const override { return false; }
  bool Matches(const Core::IMatchable& matchable) const override;
  int Level() const override { return _level; }
  int RoomId() const override { return _roomId; }

 private:
  int _roomId;
  int _level;
};

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

namespace ICollectionLevelQuestTaskExtensions {
/// Whether a criterion asks for a collection level above the lowest one.
bool RequiresMultipleCollectionLevels(const ICollectionLevelQuestTask& task);
}  // namespace ICollectionLevelQuestTaskExtensions
using ICollectionLevelQuestTaskExtensions::RequiresMultipleCollectionLevels;

}  // namespace Tarnix::Quests

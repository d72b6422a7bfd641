#pragma once

#include "base/object.h"

namespace Tarnix {

// A puzzle game may wrap these records in ones with fields of its own, so the puzzle models reach
// the common record through an interface.

class LevelDataMessage;
class LevelDataDictionaryMessage;
class LevelProgressMessage;
class LevelsLeaderboardMessage;
class LevelsLeaderboardFriendMessage;
class LevelsLeaderboardLevelMessage;

/// A level.
class ILevelDataMessage : public virtual Object {
 public:
  virtual LevelDataMessage& LevelData() = 0;
};

/// All levels.
class ILevelDataDictionaryMessage : public virtual Object {
 public:
  virtual LevelDataDictionaryMessage& LevelDataDictionary() = 0;
};

/// The player's result on a level.
class ILevelProgressMessage : public virtual Object {
 public:
  virtual LevelProgressMessage& LevelProgress() = 0;
};

/// All of the player's results.
class ILevelProgressDictionaryMessage : public virtual Object {};

/// The friends' leaderboard.
class ILevelsLeaderboardMessage : public virtual Object {
 public:
  virtual LevelsLeaderboardMessage& LeaderboardMessage() = 0;
};

/// A friend on the leaderboard.
class ILevelsLeaderboardFriendMessage : public virtual Object {
 public:
  virtual LevelsLeaderboardFriendMessage& FriendMessage() = 0;
};

/// The friends' scores on a level.
class ILevelsLeaderboardLevelMessage : public virtual Object {
 public:
  virtual LevelsLeaderboardLevelMessage& LevelMessage() = 0;
};

/// A place on the puzzle board.
class ITileSlotMessage : public virtual Object {};

}  // namespace Tarnix

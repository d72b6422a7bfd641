/*
 * Lets plain puzzle records serve where the models expect an interface: an accessor returns the
 * record itself, so a caller reaches the common fields whether or not a game wraps it.
 */
#include "protocol/messages/dormant/puzzle/record_interfaces.h"

namespace Tarnix {

class LevelDataMessage : public ILevelDataMessage {
 public:
  // Writes through this reference change the level itself, and the reference lasts only as long as
  // the level does.
  LevelDataMessage& LevelData() override { return *this; }
};

class LevelDataDictionaryMessage : public ILevelDataDictionaryMessage {
 public:
  LevelDataDictionaryMessage& LevelDataDictionary() override { return *this; }
};

class LevelProgressMessage : public ILevelProgressMessage {
 public:
  LevelProgressMessage& LevelProgress() override { return *this; }
};

// The interface is a bare marker, so code that holds it needs a cast to reach the dictionary.
class LevelProgressDictionaryMessage : public ILevelProgressDictionaryMessage {};

class LevelsLeaderboardMessage : public ILevelsLeaderboardMessage {
 public:
  LevelsLeaderboardMessage& LeaderboardMessage() override { return *this; }
};

class LevelsLeaderboardFriendMessage : public ILevelsLeaderboardFriendMessage {
 public:
  LevelsLeaderboardFriendMessage& FriendMessage() override { return *this; }
};

class LevelsLeaderboardLevelMessage : public ILevelsLeaderboardLevelMessage {
 public:
  LevelsLeaderboardLevelMessage& LevelMessage() override { return *this; }
};

}  // namespace Tarnix

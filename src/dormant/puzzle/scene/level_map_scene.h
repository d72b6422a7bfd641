#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::LimitedTimeEvents {
class ILimitedTimeEventList;
}  // namespace Tarnix::LimitedTimeEvents

namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent {
class ILevelProgressionEventDelegate;
}  // namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent

namespace Tarnix::Puzzle {

/// A stretch of a puzzle game's level map, levels 10 to 19 (`--scene level_map`), as a puzzle game
/// would draw it. The level-progression event found the player at level 10 and puts its chests 2,
/// 5 and 9 levels on; the scene is the host that the event's manager asks: it lists the event,
/// binds the event's two models on data of its own, pays the chests into a purse of its own,
/// keeps each step it would tell the server, and shows each chest's reward on a card. A tap on
/// a level beats it, so a chest further along may be opened before those before it. Beside the
/// path, the friends' markers stand at the furthest level that the friends' leaderboard gives each
/// of them, each showing its stand-in picture until the friend's own picture comes.
class LevelMapScene final : public Behaviour {
 public:
  static constexpr int kEventId = 4401;
  static constexpr int kFirstLevel = 10;
  static constexpr int kLevels = 10;

  static void Describe(Fields<LevelMapScene>& fields);

  void OnEnable() override;
  void OnDisable() override;

  /// Beats a level of the path, as finishing it in a puzzle game would.
  void BeatLevel(int level);
  void BeatTheNextLevel();
  void StartOver();

  /// For the host: a chest paid, and a step that would go to the server.
  void Pay(int itemId, int64_t quantity);
  void KeepStep(int levelReached);
  /// The chest's reward, on a card over the map until it is collected.
  void ShowReward(const std::string& header, const std::string& words);
  void CloseReward();
  /// The highest level beaten, or the one before the path.
  int LevelBeaten() const { return _levelBeaten; }

 private:
  void PlaceFriends();
  void Refresh();
  void Say(const std::string& words);

  std::vector<Ref<SceneObject>> _nodes;
  std::vector<Ref<SceneObject>> _markers;
  Ref<TextGraphic> _eventLine;
  Ref<TextGraphic> _purseLine;
  Ref<TextGraphic> _answerLine;
  Ref<TextGraphic> _nextLabel;
  Ref<SceneObject> _reward;
  std::string _chestPicture;

  Ref<LimitedTimeEvents::LevelProgressionEvent::ILevelProgressionEventDelegate> _host;
  Ref<LimitedTimeEvents::ILimitedTimeEventList> _gamesEvents;
  int _levelBeaten = kFirstLevel - 1;
  int64_t _coins = 0;
  int64_t _lives = 0;
  std::vector<int> _steps;
};

}  // namespace Tarnix::Puzzle

/*
 * Tests events against quest criteria, and tells whether a task's criteria ask for a collection
 * level above the lowest. Each matcher casts the event to the interface that it implements itself,
 * so an event of another kind gives null and doesn't match. The last function uses the same kind
 * of cast on the criteria, to read a level back from them.
 */
#include "features/quests/bingo_quest_matchers.h"

#include "features/collections/collectible_manager.h"

namespace Tarnix::Game::Quests {

bool BingoBallCalledMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IBingoBallCalledMatchable*>(&matchable);
  // The criterion is an upper limit: 10 takes a bingo at 8 or 10 balls, but not at 11.
  return other && other->BallsCalled() <= _ballsCalled;
}

bool RankMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IRankMatchable*>(&matchable);
  return other && other->Rank() <= _rank;
}

bool PowerUpMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IPowerUpMatchable*>(&matchable);
  if (!other || other->PowerUpId() != _powerUpId) return false;
  // The ids must agree before levels count. A criterion of level 2 takes an event of level 2 or 0,
  // not 3.
  return _level == 0 || other->Level() == 0 || other->Level() == _level;
}

bool WinPatternIdMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IWinPatternIdMatchable*>(&matchable);
  return other && other->WinPatternId() == _winPatternId;
}

bool SpecialTileMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Tarnix::Events::ISpecialTileMatchable*>(&matchable);
  return other && other->SpecialTileId() == _specialTileId;
}

bool RoomMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IRoomIdMatchable*>(&matchable);
  return other && other->RoomId() == _roomId;
}

bool RoomCollectionLevelMatcher::Matches(const Core::IMatchable& matchable) const {
  const auto* other = dynamic_cast<const Events::IRoomCollectionLevelMatchable*>(&matchable);
  return other && other->RoomId() == _roomId && other->Level() == _level;
}

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

bool ICollectionLevelQuestTaskExtensions::RequiresMultipleCollectionLevels(
    const ICollectionLevelQuestTask& task) {
  const auto& criteria = task.Criteria();
  if (!criteria || criteria->empty()) return false;
  const auto lowest =
      Game::Collectibles::CollectibleManagerFactory::GetManager()->GetLowestCollectionLevel();
  // With no lowest level to go by, 0 is the floor, and a criterion of level 1 already counts as
  // above it.
  const int lowestLevel = lowest ? lowest->Level() : 0;
  for (const auto& criterion : *criteria) {
    const auto* level =
        dynamic_cast<const Game::Events::IRoomCollectionLevelMatchable*>(criterion.Get());
    // Criteria of other kinds give null and are passed over; one higher level is enough.
    if (level && level->Level() > lowestLevel) return true;
  }
  return false;
}

}  // namespace Tarnix::Quests

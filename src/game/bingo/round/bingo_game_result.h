#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "game/bingo/power_ups/power_up_level_count_map.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Game::MysteryChest {
class IMysteryChestManager;
}

namespace Tarnix::Game::Bingo {

/// How a round went, as of its latest stop. Nothing in it has been granted yet.
class BingoGameResult final : public Object {
 public:
  BingoGameResult();

  int cardsPlayed = 0;
  /// 0 when the game type plays every card itself.
  int autoDaubPurchaseCardCount = 0;
  int numberOfDaubs = 0;
  int numberOfBingos = 0;
  int numberOfCardsBingoed = 0;
  std::vector<int> bingoPerCard;
  OrderedMap<int, int> daubedBonusTileList;  // tiles, by special-tile id
  OrderedMap<int, int> winPatternList;       // cards, by pattern id

  // For each of the player's bingos: its card, its place in the round, and the balls out by then.
  std::vector<int> bingoWinCalledCardIndices;
  std::vector<int> bingoWinCalledNumbers;
  std::vector<int> bingoBallsCalledCounts;

  PowerUps::PowerUpLevelCountMap usedPowerUpList;
  PowerUps::PowerUpLevelCountMap freeUsedPowerUpList;

  /// It may hold null rewards.
  Rewards::RewardList rewards;
  int gameRewardMultiplier = 0;
  OrderedMap<int, int> energyBetPayoutCounts;
  Ref<MysteryChest::IMysteryChestManager> mysteryChestManager;
};

}  // namespace Tarnix::Game::Bingo

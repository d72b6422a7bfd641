#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"

namespace Tarnix {

class GameCurrencyAmountGroupMessage;
class GlobalEventScoreMessage;
class PowerUpUseListMessage;
class SuperTournamentScoreMessage;

/// How a round went, whichever of the three completion events reports it. The events take it in
/// place of a list of twenty arguments, ten of them plain integers, where three counts come in the
/// reverse of their field order and the two lists in the reverse of theirs: a swap there would
/// compile and report the round wrongly. The members keep those arguments' names and order, and the
/// events copy each to its field as the argument would be.
struct RoundReport {
  int32_t roomId = 0;
  int32_t rewardedExperience = 0;
  Ref<GameCurrencyAmountGroupMessage> rewardedAmountGroup;
  Ref<PowerUpUseListMessage> usedPowerUpMessage;
  int32_t cardsPlayed = 0;
  int32_t userDaubs = 0;
  int32_t cardsBingoed = 0;
  int32_t boostsUsed = 0;
  int32_t numberBingos = 0;
  Ref<GlobalEventScoreMessage> globalEventScore;
  Ref<SuperTournamentScoreMessage> superTournamentScore;
  OrderedMap<int32_t, int32_t> bonusDaubByType;
  OrderedMap<int32_t, int32_t> bingoWinPatternList;
  std::vector<int32_t> bingoByBallCalledCountList;
  std::vector<int32_t> bingoByRankCountList;
  int32_t betModeMultiplier = 0;  ///< The tournament events send 0, whatever this holds.
  int32_t energyBetPerCard = 0;
  int32_t gameRewardMultiplier = 1;
  std::vector<int32_t> selectedGameOptions;
  /// Sent even when it has no entries, unless it is reset.
  std::optional<OrderedMap<int32_t, int32_t>> energyBetPayouts = OrderedMap<int32_t, int32_t>();
};

}  // namespace Tarnix

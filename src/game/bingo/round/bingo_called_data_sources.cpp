/*
 * Reads the figure and its caption from the held round result at each call and keeps no text of
 * its own: the figure comes from the first entry of a list, the caption from the bingo count.
 */
#include "game/bingo/round/bingo_called_data_sources.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "game/bingo/round/bingo_game_result.h"

namespace Tarnix::Game::Bingo {

using Core::AppStrings;

std::string PostGameRewardBingoCalledDataSource::BingoCalledText() const {
  const auto& ranks = _gameResult->bingoWinCalledNumbers;
  // The emptiness test comes first because front() on an empty vector is undefined. Ranks {3, 9}
  // give "3"; {0, 9} give an empty text.
  return !ranks.empty() && ranks.front() > 0 ? ToText(ranks.front()) : "";
}

std::string PostGameRewardBingoCalledDataSource::BingoCalledDescriptionText() const {
  return AppStrings::Instance()->StringForKey(
      _gameResult->numberOfBingos >= 1
          ? "POST_BINGO_REWARDS:RESULTS:BINGO_CALLED_ORDER_LABEL"
          : "POST_BINGO_REWARDS:RESULTS:BINGO_CALLED_ORDER_LABEL:NO_BINGO");
}

std::string PostGameRewardFiniteBallBingoCalledDataSource::BingoCalledText() const {
  const auto& balls = _gameResult->bingoBallsCalledCounts;
  // No sign test here, unlike the rank: a first count of 0 is shown as a figure, and only an empty
  // list leaves the text blank.
  return balls.empty() ? "" : ToText(balls.front());
}

std::string PostGameRewardFiniteBallBingoCalledDataSource::BingoCalledDescriptionText() const {
  return AppStrings::Instance()->StringForKey(
      _gameResult->numberOfBingos >= 1
          ? "POST_BINGO_REWARDS:RESULTS:BINGO_CALLED_BALL_NUMBER_LABEL"
          : "POST_BINGO_REWARDS:RESULTS:BINGO_CALLED_BALL_NUMBER_LABEL:NO_BINGO");
}

}  // namespace Tarnix::Game::Bingo

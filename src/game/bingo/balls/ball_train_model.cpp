#include "game/bingo/balls/ball_train_model.h"

#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "game_data/game_types/game_type.h"

namespace Tarnix::Game::Bingo {
namespace {

// What is reserved before the numbers are known to be each dealt once.
constexpr size_t kMostHeldUpFront = 1024;

void LogCalledBallsListenerFailure(const std::exception& error) {
  Log::Exception(error, "a listener to the called balls");
}

}  // namespace

BallTrainModel::BallTrainModel(std::span<const int> ballNumbers, const Ref<GameType>& gameType,
                               const Ref<IBallGameCustomization>& customization) {
  // A ball is called once: a number dealt again later in the order is not held again. An honest
  // deal has each number once, so its order stays as it is; a spoiled one of the same few numbers
  // over and over would otherwise be held, and called in one catch-up, ball by ball for ever.
  std::vector<int> numbers;
  numbers.reserve(std::min<size_t>(ballNumbers.size(), kMostHeldUpFront));
  for (const int number : ballNumbers) {
    if (_numberToIndexMapping.Contains(number)) continue;
    _numberToIndexMapping[number] = static_cast<int>(numbers.size());
    numbers.push_back(number);
  }
  const int cardWidth = gameType ? gameType->CardWidth() : 0;
  const int columnWidth =
      std::max(cardWidth > 0 ? static_cast<int>(numbers.size()) / cardWidth : 0, 1);
  _ballList.reserve(numbers.size());
  for (const int number : numbers) {
    // Taken wide: a dealt number at the bottom of the range must not wrap into a high column.
    const auto column =
        static_cast<int>(std::clamp<int64_t>((int64_t{number} - 1) / columnWidth, -1, INT32_MAX));
    _ballList.push_back(New<Ball>(number, column, gameType, customization));
  }
}

std::vector<int> BallTrainModel::CallNBalls(int ballCount) {
  BallList balls = GetBalls(_calledBallIndex, ballCount);
  if (balls.empty()) return {};
  std::vector<int> numbers;
  for (const Ref<Ball>& ball : balls) {
    ++_calledBallIndex;
    numbers.push_back(ball->Number());
  }
  // What hears of the balls is the views', the sounds' and the auto-daub's: one that fails is
  // logged, and the others still hear, the balls are still shown, and the caller's clock goes on.
  if (HasCalledAllBalls()) RanOutOfBallsToCall.RaiseEach(LogCalledBallsListenerFailure);
  BallsCalled.RaiseEach(LogCalledBallsListenerFailure, balls, _calledBallIndex);
  return numbers;
}

std::vector<int> BallTrainModel::RevealNBalls(int ballCount) {
  _revealedPowerupBallIndex = std::max(_calledBallIndex, _revealedPowerupBallIndex);
  BallList balls = GetBalls(_revealedPowerupBallIndex, ballCount);
  if (balls.empty()) return {};
  std::vector<int> numbers;
  for (const Ref<Ball>& ball : balls) {
    ++_revealedPowerupBallIndex;
    numbers.push_back(ball->Number());
  }
  BallsRevealed.RaiseEach(LogCalledBallsListenerFailure, balls, _revealedPowerupBallIndex);
  return numbers;
}

bool BallTrainModel::HasBallBeenCalledOrRevealed(int number) const {
  const int* index = _numberToIndexMapping.Find(number);
  return index && (*index < _calledBallIndex || *index < _revealedPowerupBallIndex);
}

std::vector<int> BallTrainModel::GetAllCalledBallNumbers() const {
  std::vector<int> numbers;
  for (int i = 0; i < _calledBallIndex; ++i) numbers.push_back(_ballList[i]->Number());
  return numbers;
}

Ref<Ball> BallTrainModel::GetBallAtIndex(int index) const {
  if (index < 0 || index >= std::ssize(_ballList)) return nullptr;
  return _ballList[index];
}

BallList BallTrainModel::GetBalls(int index, int count) const {
  BallList balls;
  for (int i = std::max(index, 0); i < std::ssize(_ballList) && std::ssize(balls) < count; ++i) {
    balls.push_back(_ballList[i]);
  }
  return balls;
}

}  // namespace Tarnix::Game::Bingo

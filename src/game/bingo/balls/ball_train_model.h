#pragma once

#include <limits>
#include <span>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/balls/ball.h"

namespace Tarnix::Game::Bingo {

/// Some balls, and how far into the order they reach. All handlers share the one list, and the
/// announcer turns it into speaking order for those after it.
using BallsEvent = Multicast<void(BallList&, int)>;

class IBallCaller : public virtual Object {
 public:
  // An interface here cannot ask for an event of its implementations, so the events themselves are
  // the interface's. They start with no handler: raised to nobody, an event does nothing, so none
  // needs one that does nothing to be raised safely.
  BallsEvent BallsCalled;
  BallsEvent BallsRevealed;

  virtual std::vector<int> GetAllCalledBallNumbers() const = 0;
  /// These two return the numbers, which are fewer when the order ends.
  virtual std::vector<int> CallNBalls(int ballCount) = 0;
  /// Revealed balls can be daubed at once, and are still called in their turn.
  virtual std::vector<int> RevealNBalls(int ballCount) = 0;
  virtual bool HasBallBeenCalledOrRevealed(int number) const = 0;
};

/// The dealt order of the balls, each number once, and how far it has been called and revealed.
class BallTrainModel final : public IBallCaller, public Core::IDisposable {
 public:
  BallTrainModel(std::span<const int> ballNumbers, const Ref<GameType>& gameType,
                 const Ref<IBallGameCustomization>& customization);

  /// Raised just before the last `BallsCalled`. It starts with no handler, as the two above do.
  Multicast<void()> RanOutOfBallsToCall;

  std::vector<int> CallNBalls(int ballCount) override;
  std::vector<int> RevealNBalls(int ballCount) override;
  bool HasBallBeenCalledOrRevealed(int number) const override;
  bool HasCalledAllBalls() const { return _calledBallIndex >= std::ssize(_ballList); }
  BallList GetAllCalledBalls() const { return GetBalls(0, _calledBallIndex); }
  std::vector<int> GetAllCalledBallNumbers() const override;

  bool HasIndexForBallNumber(int number) const { return _numberToIndexMapping.Contains(number); }
  int GetIndexForBallNumber(int number) const { return _numberToIndexMapping.GetOr(number); }
  /// Empty outside the order.
  Ref<Ball> GetBallAtIndex(int index) const;
  BallList GetBalls(int index, int count) const;

  /// Holds nothing to let go: the power-ups that share it still ask it after its round.
  void Dispose() override {}

  /// The debug menu's always-daub cheat: every ball of the order counts as revealed.
  void DebugRevealEveryBall() { _revealedPowerupBallIndex = std::numeric_limits<int>::max(); }

 private:
  OrderedMap<int, int> _numberToIndexMapping;
  BallList _ballList;
  // The first ball not yet revealed, and the first not yet called.
  int _revealedPowerupBallIndex = 0;
  int _calledBallIndex = 0;
};

}  // namespace Tarnix::Game::Bingo

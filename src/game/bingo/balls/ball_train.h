#pragma once

#include <vector>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/balls/ball_train_model.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class BallCallerSoundController;
class IBallCallerController;
class IPlayerBingoedDelegate;

class IBallCallerViewDataSource : public virtual Object {
 public:
  // An interface here cannot ask for an event of its implementations, so the events themselves are
  // the interface's: the null ball train has them too, and never raises them.
  /// The balls, and how far into the order they reach.
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const BallList&, int)> BallsCalled;
  Multicast<void(const BallList&, int)> BallsRevealed;
  Multicast<void(int)> FiniteBallCountChanged;

  /// The balls still to come, or -1 when they aren't counted.
  virtual int FiniteBallCount() const = 0;
  virtual bool IsCallingFiniteBalls() const = 0;
  virtual bool IsCallingExtraBalls() const = 0;
};

class IBallCallerViewDelegate : public virtual Object {
 public:
  virtual std::vector<int> GetAllCalledBallNumbers() const = 0;
  virtual BallList GetAllCalledBalls() const = 0;
};

/// The round's one face for the called balls: their order, their timing and their voice.
class BallTrain final : public IBallCallerViewDataSource,
                        public IBallCallerViewDelegate,
                        public Core::IDisposable {
 public:
  BallTrain(const Ref<IRoom>& room, const GameType& gameType,
            Ref<IPlayerBingoedDelegate> playerBingoedDelegate, Ref<BallTrainModel> model,
            Ref<IBallCallerController> caller, int finiteBallCount);

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> RanOutOfBallsToCall;

  // These five pass to the caller, and do nothing once it has been let go at the end.
  void StartCallingBalls(float time, bool startCoroutine);
  void StartCallingBallsCoroutine();
  void UpdateTime(float time);
  /// Also forgets the finite and the extra count.
  void StopCallingBalls();
  void AddBalls(int numberOfBalls, bool isExtraBalls);
  /// Lets go of the model and of the caller, which it disposes of, and stops its voice.
  void Dispose() override;

  int FiniteBallCount() const override { return _finiteBallCount; }
  /// The bought balls still to come, or -1.
  int ExtraBallCount() const { return _extraBallCount; }
  bool IsCallingFiniteBalls() const override { return _finiteBallCount >= 0; }
  bool IsCallingExtraBalls() const override { return _extraBallCount >= 0; }

  bool HasBallBeenCalledOrRevealed(int number) const;
  std::vector<int> GetAllCalledBallNumbers() const override;
  BallList GetAllCalledBalls() const override;
  /// How many balls were out at each of the player's bingos.
  const std::vector<int>& BingoBallsCalledCounts() const { return _bingoBallsCalledCounts; }
  /// For the debug menu's cheats.
  const Ref<BallTrainModel>& DebugModel() const { return _model; }

 private:
  // Each of the round's views and sounds hears apart: one that fails is logged.
  void HandleBallsCalled(const BallList& balls, int index);
  void HandleBallsRevealed(const BallList& balls, int index);
  void HandleRanOutOfBallsToCall();
  void HandleFiniteCountChanged(int ballsLeft);
  void HandlePlayerBingoedCard(int cardIndex);

  // What `FiniteBallCount`, `BingoBallsCalledCounts` and `ExtraBallCount` give out.
  int _finiteBallCount = -1;
  std::vector<int> _bingoBallsCalledCounts;
  int _extraBallCount = -1;
  Ref<BallTrainModel> _model;
  Ref<IBallCallerController> _caller;
  Ref<BallCallerSoundController> _soundController;
  Ref<IPlayerBingoedDelegate> _playerBingoedDelegate;
  Subscriptions _subscriptions;
};

class NullBallTrain final : public IBallCallerViewDataSource {
 public:
  static Ref<IBallCallerViewDataSource> Instance();

  /// Its events keep no handler: the one shared instance holds no subscriber.
  NullBallTrain() {
    BallsCalled.KeepNoHandlers();
    BallsRevealed.KeepNoHandlers();
    FiniteBallCountChanged.KeepNoHandlers();
    ExtraBallsCalled.KeepNoHandlers();
  }

  /// Raised by nothing: a view that waits on it, like one on the others, hears nothing.
  Multicast<void()> ExtraBallsCalled;

  int FiniteBallCount() const override { return 0; }
  bool IsCallingFiniteBalls() const override { return false; }
  bool IsCallingExtraBalls() const override { return false; }
};

}  // namespace Tarnix::Game::Bingo

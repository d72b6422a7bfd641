#pragma once

#include <cstdint>
#include <vector>

#include "base/multicast.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/clock/round_ticker.h"

namespace Tarnix::Game::Bingo {

class IPlayerBingoedDelegate;

/// The opponents' timetable. Times are on the round clock.
class ISimulatedPlayersModel : public Core::IDisposable {
 public:
  /// The interface's own event, as an interface here cannot ask for one of its implementations. It
  /// starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> SimulatedPlayerBingoed;

  /// The times still to come count from `timeStarted`. Without the routine, the caller brings the
  /// time.
  virtual void StartSimulatingPlayers(float timeStarted, bool startCoroutine) = 0;
  virtual void StartUpdateCoroutine() = 0;
  virtual void UpdateTime(float time) = 0;
  virtual void StopSimulatingPlayers() = 0;
};

class SimulatedPlayersModel final : public ISimulatedPlayersModel {
 public:
  static Ref<ISimulatedPlayersModel> CreateUpdateEveryFrameModel(
      const std::vector<float>& simulatedPlayersBingoTimes);

  /// Starts the update that tells the model the time, and gives its handle.
  using UpdateCoroutineProvider = Delegate<Ref<Core::ICoroutineHelper>(Delegate<void(float)>)>;

  /// The times come latest first. By default the update tells the round clock's time every frame.
  explicit SimulatedPlayersModel(std::vector<float> bingoTimes,
                                 UpdateCoroutineProvider updateCoroutineProvider = &StartRoundTicks)
      : _simulatedPlayerBingoTimes(std::move(bingoTimes)),
        _updateCoroutineProvider(std::move(updateCoroutineProvider)) {}

  void StartSimulatingPlayers(float timeStarted, bool startCoroutine) override;
  void StartUpdateCoroutine() override;
  void UpdateTime(float time) override;
  void StopSimulatingPlayers() override {
    StopUpdateCoroutine();
    ++_stops;
  }
  /// A dispose heard from within a jump's bingos ends the jump as a stop does.
  void Dispose() override { StopSimulatingPlayers(); }

 private:
  void StopUpdateCoroutine();

  std::vector<float> _simulatedPlayerBingoTimes;
  float _timeStarted = 0;
  UpdateCoroutineProvider _updateCoroutineProvider;
  Ref<Core::ICoroutineHelper> _updateCoroutine;
  int64_t _stops = 0;  // the times a jump made due end with a stop that one of them brings
};

/// The round's pool of bingos, which the player and the opponents both take from.
class ISimulatedPlayers : public Core::IDisposable {
 public:
  // An interface here cannot ask for an event of its implementations, so the events themselves
  // are the interface's. They start with no handler: raised to nobody, an event does nothing.
  /// With the opponent's bingo's place in the round, from 1.
  Multicast<void(int)> SimulatedPlayerBingoed;
  /// Before the event of the bingo that changed it.
  Multicast<void(int)> NumberOfBingosLeftChanged;
  /// With the player's bingo's place in the round, from 1.
  Multicast<void(int)> PlayerBingoed;
  /// Before the event of the bingo that took the last one.
  Multicast<void()> NoBingosLeft;
  Multicast<void()> StartSimulating;

  virtual int NumberOfBingosLeft() const = 0;
  virtual int NumberOfBingosCalled() const = 0;
  /// The place and the card of each of the player's bingos.
  virtual std::vector<int> PlayerBingosCalledNumbers() const = 0;
  virtual std::vector<int> PlayerBingosCalledIndices() const = 0;

  virtual void StartSimulatingPlayers(float timeStarted, bool startCoroutine) = 0;
  virtual void StartUpdateCoroutine() = 0;
  virtual void UpdateTime(float time) = 0;
  virtual void StopSimulatingPlayers() = 0;
};

class SimulatedPlayers final : public ISimulatedPlayers {
 public:
  using ModelMaker = Delegate<Ref<ISimulatedPlayersModel>(const std::vector<float>&)>;

  SimulatedPlayers(int bingoCount, const std::vector<float>& bingoTimes,
                   Ref<IPlayerBingoedDelegate> playerBingoedDelegate, const ModelMaker& makeModel);

  int NumberOfBingosLeft() const override { return _bingosLeftCount; }
  int NumberOfBingosCalled() const override { return _bingoCount - _bingosLeftCount; }
  std::vector<int> PlayerBingosCalledNumbers() const override { return _playerBingosCalledNumbers; }
  std::vector<int> PlayerBingosCalledIndices() const override { return _playerBingosCalledIndices; }

  // These four pass to the model, and do nothing once it has been let go at the end.
  void StartSimulatingPlayers(float timeStarted, bool startCoroutine) override;
  void StartUpdateCoroutine() override {
    if (_simulatedPlayersModel) _simulatedPlayersModel->StartUpdateCoroutine();
  }
  void UpdateTime(float time) override {
    if (_simulatedPlayersModel) _simulatedPlayersModel->UpdateTime(time);
  }
  void StopSimulatingPlayers() override {
    if (_simulatedPlayersModel) _simulatedPlayersModel->StopSimulatingPlayers();
  }
  /// Lets go of the cards and the model, which it stops.
  void Dispose() override;

 private:
  void HandleSimulatedPlayerBingoed();
  void HandlePlayerBingo(int cardIndex);
  void DecrementBingosLeft();

  int _bingoCount;
  int _bingosLeftCount;
  // What `PlayerBingosCalledNumbers` and `PlayerBingosCalledIndices` give out.
  std::vector<int> _playerBingosCalledNumbers;
  std::vector<int> _playerBingosCalledIndices;
  Ref<IPlayerBingoedDelegate> _playerBingoedDelegate;
  Ref<ISimulatedPlayersModel> _simulatedPlayersModel;
  Subscriptions _subscriptions;
};

class NullSimulatedPlayers final : public ISimulatedPlayers {
 public:
  /// Its events keep no handler.
  NullSimulatedPlayers() {
    SimulatedPlayerBingoed.KeepNoHandlers();
    NumberOfBingosLeftChanged.KeepNoHandlers();
    PlayerBingoed.KeepNoHandlers();
    NoBingosLeft.KeepNoHandlers();
    StartSimulating.KeepNoHandlers();
  }
  int NumberOfBingosLeft() const override { return 0; }
  int NumberOfBingosCalled() const override { return 0; }
  std::vector<int> PlayerBingosCalledNumbers() const override { return {}; }
  std::vector<int> PlayerBingosCalledIndices() const override { return {}; }
  void StartSimulatingPlayers(float, bool) override {}
  void StartUpdateCoroutine() override {}
  void UpdateTime(float) override {}
  void StopSimulatingPlayers() override {}
  void Dispose() override {}
};

}  // namespace Tarnix::Game::Bingo

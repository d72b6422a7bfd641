/*
 * Joins the round's ball model, the caller that times releases and the announcer, and passes their
 * events on to the train's own listeners. A budget of balls goes down to the caller through
 * AddBalls, and the count left comes back through HandleFiniteCountChanged, which also works out
 * how many extra balls remain. After Dispose the control calls do nothing and the queries answer
 * false or empty.
 */
#include "game/bingo/balls/ball_train.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"
#include "features/cosmetics/room_customization.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/balls/ball_caller_sound_controller.h"
#include "game_data/game_types/game_type.h"
#include "game_data/null_instance.h"
#include "game_data/rooms/room.h"
#include "game_data/round/player_bingoed.h"

namespace Tarnix::Game::Bingo {

namespace {

void LogRoundBallsListenerFailure(const std::exception& error) {
  Log::Exception(error, "a listener to the round's balls");
}

}  // namespace

void BallTrain::HandleBallsCalled(const BallList& balls, int index) {
  BallsCalled.RaiseEach(LogRoundBallsListenerFailure, balls, index);
}

void BallTrain::HandleBallsRevealed(const BallList& balls, int index) {
  BallsRevealed.RaiseEach(LogRoundBallsListenerFailure, balls, index);
}

void BallTrain::HandleRanOutOfBallsToCall() {
  RanOutOfBallsToCall.RaiseEach(LogRoundBallsListenerFailure);
}

BallTrain::BallTrain(const Ref<IRoom>& room, const GameType& gameType,
                     Ref<IPlayerBingoedDelegate> playerBingoedDelegate, Ref<BallTrainModel> model,
                     Ref<IBallCallerController> caller, int finiteBallCount)
    : _model(std::move(model)),
      _caller(std::move(caller)),
      _playerBingoedDelegate(std::move(playerBingoedDelegate)) {
  // The announcer made further down hears the same event and reverses the list in place, so
  // subscribing after it could change the order in which the train's listeners get the balls.
  _subscriptions += _model->BallsCalled.Subscribe(BindWeak(this, &BallTrain::HandleBallsCalled));
  _subscriptions +=
      _model->RanOutOfBallsToCall.Subscribe(BindWeak(this, &BallTrain::HandleRanOutOfBallsToCall));
  _subscriptions +=
      _model->BallsRevealed.Subscribe(BindWeak(this, &BallTrain::HandleBallsRevealed));
  if (_playerBingoedDelegate) {
    _subscriptions += _playerBingoedDelegate->PlayerBingoedCard.Subscribe(
        BindWeak(this, &BallTrain::HandlePlayerBingoedCard));
  }
  _subscriptions += _caller->FiniteNumberOfBallsToCallChanged.Subscribe(
      BindWeak(this, &BallTrain::HandleFiniteCountChanged));
  if (!gameType.BallCallingDisabled()) {
    _soundController =
        New<BallCallerSoundController>(gameType.SecondsPerBall(), gameType.BallSoundsPrefix(),
                                       IRoomExtensions::GetCurrentVoicePrefix(room), _model, true);
    BallCallerSoundControllerSimulatedTimeManager::Manage(_soundController);
  }
  // With a count of zero or less no budget is set, and the caller runs to its estimated end
  // instead.
  if (finiteBallCount > 0) AddBalls(finiteBallCount, false);
}

void BallTrain::StartCallingBalls(float time, bool startCoroutine) {
  if (_caller) _caller->StartCallingBalls(time, startCoroutine);
}

void BallTrain::StartCallingBallsCoroutine() {
  if (_caller) _caller->StartCallingBallsCoroutine();
}

void BallTrain::UpdateTime(float time) {
  if (_caller) _caller->UpdateTime(time);
}

void BallTrain::StopCallingBalls() {
  if (!_caller) return;
  // -1 means that no count is running; AddBalls takes it as 0, so a later budget starts afresh.
  _finiteBallCount = -1;
  _extraBallCount = -1;
  _caller->StopCallingBalls();
}

void BallTrain::AddBalls(int numberOfBalls, bool isExtraBalls) {
  if (!_caller) return;
  // Counts that the server's settings make too large stay at the most an int can hold.
  _finiteBallCount = SaturateToInt(int64_t{numberOfBalls} + std::max(_finiteBallCount, 0));
  if (isExtraBalls) {
    _extraBallCount = SaturateToInt(int64_t{numberOfBalls} + std::max(_extraBallCount, 0));
  }
  // The caller reports the new count back before this returns, so both totals must be set first.
  // Adding 5 extra balls to 3 gives 8 and 5, and the report of 8 leaves the extras at 8 + 5 - 8 =
  // 5.
  _caller->SetFiniteBallCount(_finiteBallCount);
}

// Derives the balls called from the drop in the count. With 8 left, 5 of them extra, a report of 7
// gives 7 + 5 - 8 = 4 extras; a report of 2 gives -1, held at 0.
void BallTrain::HandleFiniteCountChanged(int ballsLeft) {
  // The balls called since the last report come out of the bought ones first.
  if (_extraBallCount >= 1) {
    // In 64 bits: both counts may stand at the most an int holds. What is left fits in an int.
    _extraBallCount = static_cast<int>(
        std::max<int64_t>(int64_t{ballsLeft} + _extraBallCount - _finiteBallCount, 0));
  } else if (_extraBallCount == 0 && _finiteBallCount >= 1) {
    // An extra count of 0 stands until the next report, which then turns it into -1.
    _extraBallCount = -1;
  }
  // Replaced only now, since the sum above needs the previous count, and before the event, so that
  // listeners who ask the train find the new one.
  _finiteBallCount = ballsLeft;
  FiniteBallCountChanged(ballsLeft);
}

// Records how many balls had been called at the moment of a bingo, one entry per event, in the
// order they come.
void BallTrain::HandlePlayerBingoedCard(int) {
  _bingoBallsCalledCounts.push_back(
      _model ? static_cast<int>(_model->GetAllCalledBallNumbers().size()) : 0);
}

bool BallTrain::HasBallBeenCalledOrRevealed(int number) const {
  return _model && _model->HasBallBeenCalledOrRevealed(number);
}

std::vector<int> BallTrain::GetAllCalledBallNumbers() const {
  return _model ? _model->GetAllCalledBallNumbers() : std::vector<int>();
}

BallList BallTrain::GetAllCalledBalls() const {
  return _model ? _model->GetAllCalledBalls() : BallList();
}

void BallTrain::Dispose() {
  // Unsubscribes before anything is taken apart, so that stopping the caller and the announcer
  // brings no event back into a half-disposed train.
  _subscriptions.Clear();
  _model = nullptr;
  // The member is null before the caller is disposed of, so a call that comes back into the train
  // meanwhile, or a second Dispose, finds no caller.
  if (const auto caller = std::exchange(_caller, nullptr)) caller->Dispose();
  if (_soundController) {
    BallCallerSoundControllerSimulatedTimeManager::Unmanage(_soundController);
    _soundController->Dispose();
    _soundController = nullptr;
  }
  _playerBingoedDelegate = nullptr;
}

Ref<IBallCallerViewDataSource> NullBallTrain::Instance() {
  return BingoNullInstanceHelper<NullBallTrain>::Instance();
}

}  // namespace Tarnix::Game::Bingo

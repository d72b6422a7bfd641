#include "game/bingo/opponents/simulated_players.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "game_data/events/bingo_called_event.h"
#include "game_data/round/player_bingoed.h"

namespace Tarnix::Game::Bingo {
namespace {

void LogOpponentsListenerFailure(const std::exception& error) {
  Log::Exception(error, "a listener to the opponents' bingos");
}

/// The times that can still take a bingo: the round holds `bingoCount` in all, and the list is used
/// from its end, so only that many of its last can ever fall due. A longer list from a reply would
/// otherwise have one frame tell of an opponent's bingo, popup and all, for each of its entries.
std::vector<float> TimesThatCanBingo(int bingoCount, const std::vector<float>& bingoTimes) {
  const size_t kept = std::min(bingoTimes.size(), static_cast<size_t>(std::max(bingoCount, 0)));
  return {bingoTimes.end() - static_cast<std::ptrdiff_t>(kept), bingoTimes.end()};
}

}  // namespace

Ref<ISimulatedPlayersModel> SimulatedPlayersModel::CreateUpdateEveryFrameModel(
    const std::vector<float>& simulatedPlayersBingoTimes) {
  return New<SimulatedPlayersModel>(simulatedPlayersBingoTimes);
}

void SimulatedPlayersModel::StartSimulatingPlayers(float timeStarted, bool startCoroutine) {
  StopUpdateCoroutine();
  _timeStarted = timeStarted;
  if (startCoroutine) StartUpdateCoroutine();
}

void SimulatedPlayersModel::StartUpdateCoroutine() {
  StopUpdateCoroutine();
  _updateCoroutine = _updateCoroutineProvider(BindWeak(this, &SimulatedPlayersModel::UpdateTime));
}

void SimulatedPlayersModel::StopUpdateCoroutine() {
  if (const Ref<Core::ICoroutineHelper> running = std::exchange(_updateCoroutine, nullptr))
    running->Stop();
}

void SimulatedPlayersModel::UpdateTime(float time) {
  // The dealt list comes latest first, so its end is the next bingo due. A time that is due stays
  // behind one above it that is not. Due is not later than now: a time that is no number is due at
  // once, where it would hold every time behind it for good.
  const float elapsed = std::max(0.0f, time - _timeStarted);
  // What hears of a bingo is the pool, and through it the views, the sounds and the game-event
  // bus: one that fails is logged, and the times after it still fall due. One that stops the
  // round leaves the rest for the next start.
  const int64_t stops = _stops;
  while (_stops == stops && !_simulatedPlayerBingoTimes.empty() &&
         !(_simulatedPlayerBingoTimes.back() > elapsed)) {
    _simulatedPlayerBingoTimes.pop_back();
    SimulatedPlayerBingoed.RaiseEach(LogOpponentsListenerFailure);
  }
}

SimulatedPlayers::SimulatedPlayers(int bingoCount, const std::vector<float>& bingoTimes,
                                   Ref<IPlayerBingoedDelegate> playerBingoedDelegate,
                                   const ModelMaker& makeModel)
    // A count below none, as a spoiled deal may give, holds none: the bingos left never go below 0.
    : _bingoCount(std::max(bingoCount, 0)),
      _bingosLeftCount(_bingoCount),
      _playerBingoedDelegate(std::move(playerBingoedDelegate)) {
  if (_playerBingoedDelegate) {
    _subscriptions += _playerBingoedDelegate->PlayerBingoedCard.Subscribe(
        BindWeak(this, &SimulatedPlayers::HandlePlayerBingo));
  }
  std::vector<float> times = TimesThatCanBingo(_bingoCount, bingoTimes);
  _simulatedPlayersModel =
      makeModel ? makeModel(times) : New<SimulatedPlayersModel>(std::move(times));
  _subscriptions += _simulatedPlayersModel->SimulatedPlayerBingoed.Subscribe(
      BindWeak(this, &SimulatedPlayers::HandleSimulatedPlayerBingoed));
}

void SimulatedPlayers::StartSimulatingPlayers(float timeStarted, bool startCoroutine) {
  if (!_simulatedPlayersModel) return;
  _simulatedPlayersModel->StartSimulatingPlayers(timeStarted, startCoroutine);
  StartSimulating();
}

void SimulatedPlayers::HandleSimulatedPlayerBingoed() {
  DecrementBingosLeft();
  const int place = _bingoCount - _bingosLeftCount;
  SimulatedPlayerBingoed.RaiseEach(LogOpponentsListenerFailure, place);
  Events::EventManager::Broadcast(BingoCalledEvent(place, _bingosLeftCount));
}

void SimulatedPlayers::HandlePlayerBingo(int cardIndex) {
  DecrementBingosLeft();
  const int place = _bingoCount - _bingosLeftCount;
  _playerBingosCalledNumbers.push_back(place);
  _playerBingosCalledIndices.push_back(cardIndex);
  PlayerBingoed.RaiseEach(LogOpponentsListenerFailure, place);
  // Told here, where the bingo took its place: the bus hears it before the card's bingo sounds,
  // which hear the cards after this pool.
  Events::EventManager::Broadcast(PlayerBingoCalledEvent(place, _bingosLeftCount));
}

void SimulatedPlayers::DecrementBingosLeft() {
  if (_bingosLeftCount <= 0) return;
  _bingosLeftCount = std::max(0, _bingosLeftCount - 1);
  // What the count shows is the views' and the sounds': one that fails is logged, and the round
  // still ends with its last bingo and still keeps the player's place.
  NumberOfBingosLeftChanged.RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to the bingos left"); },
      _bingosLeftCount);
  if (_bingosLeftCount == 0) NoBingosLeft();
}

void SimulatedPlayers::Dispose() {
  _subscriptions.Clear();
  _playerBingoedDelegate = nullptr;
  if (const auto model = std::exchange(_simulatedPlayersModel, nullptr)) model->Dispose();
}

}  // namespace Tarnix::Game::Bingo

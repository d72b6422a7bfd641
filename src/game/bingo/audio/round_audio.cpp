#include "game/bingo/audio/round_audio.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/static.h"
#include "engine/runtime/time.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/round/simulated_players.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/round/player_bingoed.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"

namespace Tarnix::Game::Bingo {
namespace {

struct ManagedAnnouncers {
  std::vector<Ref<BallCallerSoundController>> controllers;
  bool subscribed = false;
};

Static<ManagedAnnouncers> managed;

void HandleSimulatedTimeActiveChanged(bool active) {
  for (const auto& controller : managed->controllers) controller->IgnoreBallsCalled = active;
}

std::string MapKeyToFile(const std::string& key, const std::string& prefix) {
  return SoundDefinitionList::Instance()->MapKeyToFile(key, prefix);
}

}  // namespace

BallCallerSoundController::BallCallerSoundController(float secondsBetweenConsecutiveCalls,
                                                     const std::string& ballSoundsPrefix,
                                                     const std::string& voicePrefix,
                                                     Ref<IBallCaller> ballCaller,
                                                     bool startCoroutine)
    : _secondsBetweenConsecutiveCalls(secondsBetweenConsecutiveCalls),
      _sfxNameFormat(ballSoundsPrefix + voicePrefix + "_{0}.wav"),
      _ballCaller(std::move(ballCaller)) {
  _ballCaller->BallsCalled += BindWeak(this, &BallCallerSoundController::HandleBallsCalled);
  if (startCoroutine) _ticker.Start(BindWeak(this, &BallCallerSoundController::UpdateTime));
}

void BallCallerSoundController::HandleBallsCalled(BallList& balls, int) {
  if (IgnoreBallsCalled) return;
  // In place: those who hear the release after the caller hear it in the caller's order.
  std::reverse(balls.begin(), balls.end());
  _startTime = ScaledRealtimeManager::Time();
  _numbersToCall.clear();
  for (const Ref<Ball>& ball : balls) _numbersToCall.push_back(ball->Number());
  _lastIndexCalled = -1;
}

int BallCallerSoundController::IndexAt(float time) const {
  if (_secondsBetweenConsecutiveCalls <= 0) return 0;
  return static_cast<int>(std::floor((time - _startTime) / _secondsBetweenConsecutiveCalls));
}

void BallCallerSoundController::UpdateTime(float time) {
  if (_lastIndexCalled >= std::ssize(_numbersToCall) - 1) return;
  const int index = IndexAt(time);
  if (index <= _lastIndexCalled || index == IndexAt(time - kSmallAmountOfTime)) return;
  if (_audioNode) _audioNode->Stop();
  _audioNode = nullptr;
  if (index < 0 || index >= std::ssize(_numbersToCall)) return;
  _audioNode = Core::AudioController::Instance()->PlaySFX(
      Format(_sfxNameFormat, _numbersToCall[index]), 1, 0);
  _lastIndexCalled = index;
}

void BallCallerSoundController::Dispose() {
  _ticker.Stop();
  if (_audioNode) _audioNode->Stop();
  _audioNode = nullptr;
}

void BallCallerSoundControllerSimulatedTimeManager::Manage(
    const Ref<BallCallerSoundController>& controller) {
  if (!managed->subscribed) {
    managed->subscribed = true;
    SimulatedTime::IsActiveChanged() += &HandleSimulatedTimeActiveChanged;
  }
  managed->controllers.push_back(controller);
  controller->IgnoreBallsCalled = SimulatedTime::IsActive();
}

void BallCallerSoundControllerSimulatedTimeManager::Unmanage(
    const Ref<BallCallerSoundController>& controller) {
  std::erase(managed->controllers, controller);
}

CardBingoSoundController::CardBingoSoundController(
    Ref<IPlayerBingoedDelegate> playerBingoedDelegate,
    Ref<IPlayerBingoedDataSource> playerBingoDataSource, Ref<ISimulatedPlayers> simulatedPlayers,
    std::string voicePrefix)
    : _playerBingoedDelegate(std::move(playerBingoedDelegate)),
      _playerBingoDataSource(playerBingoDataSource),
      _simulatedPlayers(std::move(simulatedPlayers)),
      _voicePrefix(std::move(voicePrefix)) {
  _playerBingoed = _playerBingoedDelegate->PlayerBingoedCard.Subscribe(
      BindWeak(this, &CardBingoSoundController::HandlePlayerBingoedCard));
}

void CardBingoSoundController::HandlePlayerBingoedCard(int) {
  const int rank = _simulatedPlayers ? _simulatedPlayers->NumberOfBingosCalled() : 0;
  const Ref<IPlayerBingoedDataSource> dataSource = _playerBingoDataSource.Lock();
  const int cards = dataSource ? dataSource->GetBingoedCardCount() : 0;
  std::string file = MapKeyToFile(Format(kCalledBingoRankSFXKey, rank), _voicePrefix);
  if (file.empty()) file = MapKeyToFile(Format(kTotalBingosCalledSFXKey, cards), _voicePrefix);
  if (file.empty()) file = MapKeyToFile(kValidBingoSFXKey, _voicePrefix);
  if (file.empty()) return;
  Core::AudioController::Instance()->PlaySFX(file, 1, 0, false);
}

void CardBingoSoundController::Dispose() {
  _playerBingoed.Reset();
  _playerBingoedDelegate = nullptr;
}

SimulatedPlayersSoundController::SimulatedPlayersSoundController(
    std::string voicePrefix, int gameTypeId, Ref<ISimulatedPlayers> simulatedPlayers,
    Ref<IBallCaller> ballCaller)
    : _voicePrefix(std::move(voicePrefix)),
      _gameType(GameTypeList::Instance()->LoadById(gameTypeId)),
      _ballCaller(std::move(ballCaller)),
      _simulatedPlayers(std::move(simulatedPlayers)) {
  if (_ballCaller) {
    _subscriptions += _ballCaller->BallsCalled.Subscribe(
        BindWeak(this, &SimulatedPlayersSoundController::HandleBallsCalled));
  }
  if (_simulatedPlayers) {
    _subscriptions += _simulatedPlayers->NumberOfBingosLeftChanged.Subscribe(
        BindWeak(this, &SimulatedPlayersSoundController::HandleNumberOfBingosLeftChanged));
  }
}

void SimulatedPlayersSoundController::HandleBallsCalled(BallList&, int) {
  _lastBallCalledTime = Time::Now();
}

void SimulatedPlayersSoundController::HandleNumberOfBingosLeftChanged(int bingosLeftCount) {
  const Ref<AppConstants> constants = AppConstants::Instance();
  if (bingosLeftCount < 1 || bingosLeftCount > constants->CountdownStartsAtBingosRemaining()) {
    return;
  }
  const auto audio = Core::AudioController::Instance();
  audio->PlaySFX(kCountdownSFX, 1, 0, false);
  if (_remainingBingoSoundPlayed) return;

  // Not over the voice of the last ball, and not running into the next release.
  const float gap = static_cast<float>(constants->FewBingosRemainingNoticeGap());
  const float length = static_cast<float>(constants->FewBingosRemainingNoticeLength());
  const float release = _gameType ? _gameType->SecondsPerRelease() : 0;
  const float last = _lastBallCalledTime;
  const float now = Time::Now();
  float delay = 0;
  if (now < last + gap) {
    delay = last + gap - now;
  } else if (now > last + release - length) {
    delay = last + gap + release - now;
  }
  audio->PlaySFX(MapKeyToFile(kFewBingosRemainingNoticeKey, _voicePrefix), 1, delay, false);
  _remainingBingoSoundPlayed = true;
}

void SimulatedPlayersSoundController::Dispose() {
  _subscriptions.Clear();
  _ballCaller = nullptr;
  _simulatedPlayers = nullptr;
}

}  // namespace Tarnix::Game::Bingo

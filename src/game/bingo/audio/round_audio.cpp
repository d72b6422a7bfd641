/*
 * Turns a round's events into voice lines and sounds. One controller hears the player's own bingos
 * and looks for the most specific line available; the other hears ball calls and changes in the
 * bingos left, and uses the time of the last call to place its notice. Both subscribe in their
 * constructors through weak bindings, so that listening doesn't keep them alive, and stop
 * listening in Dispose.
 */
#include "game/bingo/audio/round_audio.h"

#include <utility>

#include "base/format.h"
#include "engine/runtime/time.h"
#include "game/bingo/opponents/simulated_players.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/round/player_bingoed.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo {
namespace {

std::string MapKeyToFile(const std::string& key, const std::string& prefix) {
  return SoundDefinitionList::Instance()->MapKeyToFile(key, prefix);
}

}  // namespace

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

// Tries three keys, from the most specific to the plainest, until one gives a file. At rank 2 with
// one card bingoed it asks for calledBingoRank2, then totalBingosCalled1, then callValidBingo; if
// all three come back empty, nothing plays.
void CardBingoSoundController::HandlePlayerBingoedCard(int) {
  const int rank = _simulatedPlayers ? _simulatedPlayers->NumberOfBingosCalled() : 0;
  const Ref<IPlayerBingoedDataSource> dataSource = _playerBingoDataSource.Lock();
  const int cards = dataSource ? dataSource->GetBingoedCardCount() : 0;
  std::string file = MapKeyToFile(Format(kCalledBingoRankSFXKey, rank), _voicePrefix);
  if (file.empty()) file = MapKeyToFile(Format(kTotalBingosCalledSFXKey, cards), _voicePrefix);
  if (file.empty()) file = MapKeyToFile(kValidBingoSFXKey, _voicePrefix);
  if (file.empty()) return;
  Core::AudioControllerLocator::Resolve()->PlaySFX(file, 1, 0);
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
  // With a limit of 3 the countdown sounds at 3, 2 and 1 left, but not at 4 or at 0.
  if (bingosLeftCount < 1 || bingosLeftCount > constants->CountdownStartsAtBingosRemaining()) {
    return;
  }
  // Through the locator, as the caller's calls: a round given a voice of its own hears these too.
  const auto audio = Core::AudioControllerLocator::Resolve();
  audio->PlaySFX(kCountdownSFX, 1, 0);
  if (_remainingBingoSoundPlayed) return;

  // Not over the voice of the last ball, and not running into the next release.
  const float gap = static_cast<float>(constants->FewBingosRemainingNoticeGap());
  const float length = static_cast<float>(constants->FewBingosRemainingNoticeLength());
  const float release = _gameType ? _gameType->SecondsPerRelease() : 0;
  const float last = _lastBallCalledTime;
  const float now = Time::Now();
  float delay = 0;
  // Say the last ball came at 100, with a gap of 2, a notice length of 3 and 8 seconds per
  // release. At 101 the notice waits 1 second, until 102. From 102 to 105 it plays at once, as it
  // ends before the ball due at 108. At 106 it would run into that ball, so it waits 4 seconds,
  // until 110, which is the gap after it.
  if (now < last + gap) {
    delay = last + gap - now;
  } else if (now > last + release - length) {
    delay = last + gap + release - now;
  }
  _notice = audio->PlaySFX(MapKeyToFile(kFewBingosRemainingNoticeKey, _voicePrefix), 1, delay);
  // Set once and not cleared here, so later changes sound the countdown alone.
  _remainingBingoSoundPlayed = true;
}

void SimulatedPlayersSoundController::Dispose() {
  _subscriptions.Clear();
  // The notice is this round's: one that still waits, as for a server's gap of years, would hold
  // its node for the rest of the run and speak in a later screen.
  if (const Ref<Core::IAudioNode> notice = std::exchange(_notice, nullptr)) notice->Stop();
  _ballCaller = nullptr;
  _simulatedPlayers = nullptr;
}

}  // namespace Tarnix::Game::Bingo

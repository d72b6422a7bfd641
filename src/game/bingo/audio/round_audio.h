#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/clock/round_ticker.h"

namespace Tarnix::Core {
class IAudioNode;
}

// The caller's voice in a round: each released ball, the player's bingos, and the last
// opponents' bingos. Lines are looked up in the sound definitions under the room's voice.
namespace Tarnix::Game::Bingo {

class GameType;
class IPlayerBingoedDataSource;
class IPlayerBingoedDelegate;
class ISimulatedPlayers;

/// Reads out each release, last ball first, one ball every `secondsBetweenConsecutiveCalls`. A
/// number whose moment passed more than a moment ago is skipped.
class BallCallerSoundController final : public Core::IDisposable {
 public:
  static constexpr float kSmallAmountOfTime = 0.2f;

  BallCallerSoundController(float secondsBetweenConsecutiveCalls,
                            const std::string& ballSoundsPrefix, const std::string& voicePrefix,
                            Ref<IBallCaller> ballCaller, bool startCoroutine);

  /// Set during catch-up: those releases are never read out.
  bool IgnoreBallsCalled = false;

  void UpdateTime(float time);
  /// Stops the routine and the line; the subscription stays until the caller goes.
  void Dispose() override;

 private:
  void HandleBallsCalled(BallList& balls, int highestBallCalledIndex);
  int IndexAt(float time) const;

  float _secondsBetweenConsecutiveCalls;
  std::string _sfxNameFormat;
  Ref<IBallCaller> _ballCaller;
  float _startTime = 0;
  std::vector<int> _numbersToCall;
  int _lastIndexCalled = -1;
  Ref<Core::IAudioNode> _audioNode;
  RoundTicker _ticker;
};

/// Keeps every live announcer quiet while the round catches up.
namespace BallCallerSoundControllerSimulatedTimeManager {
void Manage(const Ref<BallCallerSoundController>& controller);
void Unmanage(const Ref<BallCallerSoundController>& controller);
}  // namespace BallCallerSoundControllerSimulatedTimeManager

/// Announces each of the player's bingos by its rank in the round.
class CardBingoSoundController final : public Core::IDisposable {
 public:
  static constexpr char kValidBingoSFXKey[] = "callValidBingo";
  static constexpr char kCalledBingoRankSFXKey[] = "calledBingoRank{0}";
  static constexpr char kTotalBingosCalledSFXKey[] = "totalBingosCalled{0}";

  CardBingoSoundController(Ref<IPlayerBingoedDelegate> playerBingoedDelegate,
                           Ref<IPlayerBingoedDataSource> playerBingoDataSource,
                           Ref<ISimulatedPlayers> simulatedPlayers, std::string voicePrefix);

  void Dispose() override;

 private:
  void HandlePlayerBingoedCard(int cardIndex);

  Ref<IPlayerBingoedDelegate> _playerBingoedDelegate;
  Weak<IPlayerBingoedDataSource> _playerBingoDataSource;
  Ref<ISimulatedPlayers> _simulatedPlayers;
  std::string _voicePrefix;
  Subscription _playerBingoed;
};

/// Counts down the last bingos, and once a round warns that few are left, between two calls.
class SimulatedPlayersSoundController final : public Core::IDisposable {
 public:
  static constexpr char kCountdownSFX[] = "final_bingos_countdown";
  static constexpr char kFewBingosRemainingNoticeKey[] = "fewBingosRemainingNotice";

  SimulatedPlayersSoundController(std::string voicePrefix, int gameTypeId,
                                  Ref<ISimulatedPlayers> simulatedPlayers,
                                  Ref<IBallCaller> ballCaller);

  void Dispose() override;

 private:
  void HandleBallsCalled(BallList& balls, int highestBallCalledIndex);
  void HandleNumberOfBingosLeftChanged(int bingosLeftCount);

  std::string _voicePrefix;
  bool _remainingBingoSoundPlayed = false;
  float _lastBallCalledTime = 0;
  Ref<GameType> _gameType;
  Ref<IBallCaller> _ballCaller;
  Ref<ISimulatedPlayers> _simulatedPlayers;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Bingo

#pragma once

#include <string>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/balls/ball_train_model.h"
#include "input/audio/audio_node.h"

// The voices of a round's bingos: the player's, and the last opponents'. Lines are looked up in the
// sound definitions under the room's voice. The caller reading out the balls stands with the balls
// (balls/ball_caller_sound_controller.h).
namespace Tarnix::Game::Bingo {

class GameType;
class IPlayerBingoedDataSource;
class IPlayerBingoedDelegate;
class ISimulatedPlayers;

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
  // The round's cards, which its end doesn't take back from here: held weakly, so that an announcer
  // kept past the round keeps no cards alive.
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
  /// The few-bingos notice, which may still wait for its moment as the round ends.
  Ref<Core::IAudioNode> _notice;
  float _lastBallCalledTime = 0;
  Ref<GameType> _gameType;
  Ref<IBallCaller> _ballCaller;
  Ref<ISimulatedPlayers> _simulatedPlayers;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Bingo

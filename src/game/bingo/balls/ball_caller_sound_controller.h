#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/clock/round_ticker.h"

namespace Tarnix::Core {
class IAudioNode;
}

// The caller's voice in a round, reading out each released ball. Its lines are the ball sounds
// under the room's voice.
namespace Tarnix::Game::Bingo {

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
  /// The text as a pattern that gives it back as written: the prefixes are the server's names.
  static std::string AsWritten(const std::string& text);

  float _secondsBetweenConsecutiveCalls;
  std::string _sfxNameFormat;
  Ref<IBallCaller> _ballCaller;
  Subscription _ballsCalled;
  float _startTime = 0;
  std::vector<int> _numbersToCall;
  int _lastIndexCalled = -1;
  Ref<Core::IAudioNode> _audioNode;
  RoundTicker _ticker;
};

/// Keeps every live announcer quiet while the round catches up.
class BallCallerSoundControllerSimulatedTimeManager final {
 public:
  BallCallerSoundControllerSimulatedTimeManager() = delete;

  static void Manage(const Ref<BallCallerSoundController>& controller);
  static void Unmanage(const Ref<BallCallerSoundController>& controller);

 private:
  static void HandleSimulatedTimeActiveChanged(bool active);

  /// Held weakly: an announcer is its ball train's, and one let go without its end goes all the
  /// same, and stops reading out numbers.
  static inline Static<std::vector<Weak<BallCallerSoundController>>> _controllersManaged;
  static inline Static<bool> _subscribed;
};

}  // namespace Tarnix::Game::Bingo

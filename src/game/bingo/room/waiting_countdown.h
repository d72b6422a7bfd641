#pragma once

#include <optional>
#include <string>

#include "base/multicast.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::Bingo {

class WaitingCountdownViewController;
struct WaitingTip;

/// The countdown before a round, on the round clock. It can be told to stop below some time until
/// it is resumed.
class IWaitingCountdown : public Core::IDisposable {
 public:
  // An interface here cannot ask for an event of its implementations, so the notifications
  // themselves are the interface's: the null countdown has them too, and never raises them.
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> FinishedCountdown;
  /// The seconds left.
  Multicast<void(float)> WaitTimeUpdated;
  Multicast<void()> Paused;

  virtual void StartCountingDown() = 0;
  /// Takes effect at the next check, once fewer seconds than this are left.
  virtual void PauseAtTime(float time) = 0;
  virtual void ClearStoredTimeToPauseAt() = 0;
  virtual void Resume() = 0;
};

class NullWaitingCountdown final : public IWaitingCountdown {
 public:
  /// Its events keep no handler.
  NullWaitingCountdown() {
    FinishedCountdown.KeepNoHandlers();
    WaitTimeUpdated.KeepNoHandlers();
    Paused.KeepNoHandlers();
  }
  void StartCountingDown() override {}
  void PauseAtTime(float) override {}
  void ClearStoredTimeToPauseAt() override {}
  void Resume() override {}
  void Dispose() override {}
};

/// Checks ten times a second, and shows itself in the countdown dialog.
class WaitingCountdown final : public IWaitingCountdown {
 public:
  static constexpr float kWaitTimeCheckDelay = 0.1f;

  WaitingCountdown(float waitTime, const std::string& characterImageName,
                   const std::string& voicePrefix);

  void StartCountingDown() override;
  void PauseAtTime(float time) override { _storedTimeToPauseAt = time; }
  void ClearStoredTimeToPauseAt() override { _storedTimeToPauseAt.reset(); }
  void Resume() override;
  /// Dismisses the dialog, stops the pending check and lets go of the dialog: a start or a resume
  /// after it does nothing, where a paused countdown's resume began its checks again and finished
  /// a countdown that had ended.
  void Dispose() override;

  /// Before the count starts: this tip in place of one drawn from the list.
  void ShowTip(const WaitingTip& tip);

  bool IsPaused() const { return _pauseStartTime.has_value(); }
  float WaitTime() const { return _waitTime; }

 private:
  void Check();
  void StopPendingCheck();

  float _endWaitTime = 0;
  std::optional<float> _pauseStartTime;
  float _waitTime;
  std::optional<float> _storedTimeToPauseAt;
  Ref<Core::ICoroutineHelper> _pendingCheck;
  Ref<WaitingCountdownViewController> _viewController;  // null once disposed
  /// Counts the checks scheduled, so that one paid out inside its own scheduling isn't kept.
  int _checkGeneration = 0;
};

}  // namespace Tarnix::Game::Bingo

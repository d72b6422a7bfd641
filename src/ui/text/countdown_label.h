#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// Shows on its object's label the time left until a moment on the server's clock, once a second,
/// and calls back when it has come.
class CountdownLabel : public Behaviour {
 public:
  using TimeFormatDelegate = Delegate<std::string(int)>;
  using OnCountingDown = Delegate<void(int64_t)>;
  using OnCountdownComplete = Delegate<void()>;

  static void Describe(Fields<CountdownLabel>& fields);
  CountdownLabel();

  /// An empty formatter or callback keeps the one from before.
  void SetupCountdown(int64_t totalSeconds, TimeFormatDelegate formatter,
                      OnCountingDown onCountingDownCallback,
                      OnCountdownComplete onCompleteCallback);
  void SetupCountdown(int64_t totalSeconds, OnCountingDown onCountingDownCallback = nullptr,
                      OnCountdownComplete onCompleteCallback = nullptr);
  void RestartCountdown();
  /// Forgets the callbacks without calling them.
  void StopCountdown();
  /// Returns the seconds left.
  int UpdateTimerLabel(int64_t targetTime);
  void DestroyIfNecessary();

  void OnWake() override;
  void OnEnable() override { RestartCountdown(); }
  void OnDisable() override;

  // The fields in the order the type has always laid them out, settings among the state.
 private:
  /// The one tick that every label waits between two writes, in seconds of game time. A wait is a
  /// value here, so the class shares its length rather than an object.
  static constexpr double _countdownWait = 1;

 public:
  /// Whether this component destroys itself when the time is up, and when it is disabled.
  bool DestroyAfterUse = true;

 private:
  Ref<FontController> _label;  // of its own object, taken when it wakes

 protected:
  int64_t _targetTime = 0;  // Unix seconds; 0 while there is no countdown

 public:
  TimeFormatDelegate TimeFormatter;

 private:
  Routine CountDown();

  OnCountdownComplete _onCountdownCompleteCallback;
  OnCountingDown _onCountingDownCallback;
  int _countdowns = 0;  // each restart or stop begins another
};

}  // namespace Tarnix::UI

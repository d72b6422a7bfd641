#include "ui/text/countdown_label.h"

#include "base/log.h"
#include "base/numbers.h"
#include "core/time/time_utils.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void CountdownLabel::Describe(Fields<CountdownLabel>& fields) {
  fields.Optional("destroyAfterUse", &CountdownLabel::DestroyAfterUse);
}
REGISTER_TYPE(CountdownLabel);

CountdownLabel::CountdownLabel() : TimeFormatter(&Core::TimeUtils::FormatInHMS) {}

void CountdownLabel::SetupCountdown(int64_t totalSeconds, TimeFormatDelegate formatter,
                                    OnCountingDown onCountingDownCallback,
                                    OnCountdownComplete onCompleteCallback) {
  if (formatter) TimeFormatter = std::move(formatter);
  if (onCountingDownCallback) _onCountingDownCallback = std::move(onCountingDownCallback);
  if (onCompleteCallback) _onCountdownCompleteCallback = std::move(onCompleteCallback);
  // A countdown past the end of time ends there, rather than having long ended.
  _targetTime = SaturatingAdd(Core::TimeUtils::Now(), totalSeconds);
  // 0 says that there is no countdown: an end at that very second is one just before it.
  if (_targetTime == 0) _targetTime = -1;
  if (IsEnabled()) RestartCountdown();
}

void CountdownLabel::SetupCountdown(int64_t totalSeconds, OnCountingDown onCountingDownCallback,
                                    OnCountdownComplete onCompleteCallback) {
  SetupCountdown(totalSeconds, nullptr, std::move(onCountingDownCallback),
                 std::move(onCompleteCallback));
}

void CountdownLabel::RestartCountdown() {
  if (_targetTime == 0 || !Owner().IsActiveInHierarchy()) return;

  // The countdown under way goes whichever way this one ends: left to run after a target already
  // past, its next tick would end it a second time, call back again and destroy the label.
  ++_countdowns;
  StopAllRoutines();
  if (_targetTime > Core::TimeUtils::Now()) {
    StartRoutine(CountDown());
    return;
  }
  UpdateTimerLabel(_targetTime);
  _onCountdownCompleteCallback();
}

Routine CountdownLabel::CountDown() {
  const int countdown = _countdowns;
  while (true) {
    const int remaining = UpdateTimerLabel(_targetTime);
    // A tick's listener that failed would end this routine: the label would stand still, and what
    // waits for the end would wait for good.
    try {
      _onCountingDownCallback(remaining);
    } catch (const std::exception& error) {
      Log::Exception(error, "a listener to a countdown's tick");
    }
    // The listener may have stopped this countdown, or set up the next in its place, which a
    // stopped routine must then leave alone.
    if (_countdowns != countdown) co_return;
    if (remaining == 0) break;
    co_await WaitSeconds(_countdownWait);
  }
  _targetTime = 0;
  // The end's listener is its own: one that fails still lets the label go after use.
  Log::Guard("a listener to a countdown's end", [&] { _onCountdownCompleteCallback(); });
  // The callback may have set up the next countdown.
  if (_targetTime == 0) DestroyIfNecessary();
}

void CountdownLabel::StopCountdown() {
  ++_countdowns;
  StopAllRoutines();
  _targetTime = 0;
  _onCountingDownCallback = nullptr;
  _onCountdownCompleteCallback = nullptr;
}

int CountdownLabel::UpdateTimerLabel(int64_t targetTime) {
  const auto remaining =
      static_cast<int>(Clamp(SaturatingSubtract(targetTime, Core::TimeUtils::Now()), 0, INT32_MAX));
  // Without a label it shows nothing, and still counts down: whatever waits for the end hears it.
  if (_label) _label->SetText(TimeFormatter(remaining));
  return remaining;
}

void CountdownLabel::DestroyIfNecessary() {
  if (DestroyAfterUse) Destroy(*this);
}

void CountdownLabel::OnWake() {
  _label = GetComponent<FontController>();
}

void CountdownLabel::OnDisable() {
  StopAllRoutines();
  DestroyIfNecessary();
}

}  // namespace Tarnix::UI

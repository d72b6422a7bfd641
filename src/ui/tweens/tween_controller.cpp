#include "ui/tweens/tween_controller.h"

#include <cmath>

#include "base/listeners.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "engine/runtime/time.h"
#include "ui/tweens/tween_base.h"

namespace Tarnix::UI {
namespace {

/// Takes a clip of no duration past its end in one frame.
constexpr float kInstantStep = 2;

/// Where `time` lies in a window, unclamped. An empty window is a step from 0 to 1.
float LocalTime(float time, float start, float end) {
  if (start == end) return time < start ? 0 : 1;
  return (time - start) / (end - start);
}

}  // namespace

void TweenControllerBase::Describe(Fields<TweenControllerBase>& fields) {
  fields.Optional("style", &TweenControllerBase::_style);
  fields.Optional("clipTime", &TweenControllerBase::_clipTime);
  fields.Optional("play", &TweenControllerBase::_play);
  fields.Optional("resetOnEnable", &TweenControllerBase::_resetOnEnable);
  fields.Optional("resetAndPlayOnEnable", &TweenControllerBase::_resetAndPlayOnEnable);
  fields.Method<void()>("Play", &TweenControllerBase::Play);
  fields.Method("PlayOneShot", &TweenControllerBase::Replay);
  fields.Method("Stop", &TweenControllerBase::Stop);
  fields.Method("ResetController", &TweenControllerBase::ResetController);
}

void TweenControllerBase::SetClipTime(float clipTime) {
  // A time that is no number is the start: kept, it would stay no number for good, and every tween
  // and event of the clip with it.
  _clipTime = std::isnan(clipTime) ? 0 : Clamp01(clipTime);
  PushClipTime();
}

void TweenControllerBase::PushClipTime() {
  if (CanUpdateChildren()) UpdateChildren();
}

void TweenControllerBase::Play(TweenStyle style) {
  _style = style;
  Play();
}

void TweenControllerBase::ResetController() {
  // A one-shot play that a listener of the event or the callback starts has reset the controller
  // itself on its way in: it runs, and its callbacks wait for its own end, rather than this reset
  // wiping it or calling its reset callback for it.
  const int play = _oneShotPlays;
  OnResetEvent.Invoke();
  if (_oneShotPlays != play) return;
  // The callback is the last play's, and its error its own: the controller is reset all the same,
  // rather than playing on towards a completion that was given up.
  const Callback onReset[] = {std::exchange(OnReset, nullptr)};
  TellEach(onReset, [](const Callback& callback) { callback(); });
  if (_oneShotPlays != play) return;
  OnComplete = OnReset = OnCompleteCurrentLoop = nullptr;
  Stop();
  SetClipTime(0);
}

void TweenControllerBase::PlayOneShot(Callback onCompleteCallback, Callback onResetCallback) {
  ResetController();
  PlayOneShotWithoutReset(std::move(onCompleteCallback), std::move(onResetCallback));
}

void TweenControllerBase::PlayOneShotWithoutReset(Callback onCompleteCallback,
                                                  Callback onResetCallback) {
  ++_oneShotPlays;
  OnComplete = std::move(onCompleteCallback);
  OnReset = std::move(onResetCallback);
  Play(TweenStyle::Once);
}

void TweenControllerBase::PlayOneShotReverse(Callback onCompleteCallback,
                                             Callback onResetCallback) {
  SetClipTime(1);
  ++_oneShotPlays;
  OnComplete = std::move(onCompleteCallback);
  OnReset = std::move(onResetCallback);
  Play(TweenStyle::OnceReverse);
}

void TweenControllerBase::SetOnCompleteCallback(Callback onCompleteCallback) {
  OnComplete = std::move(onCompleteCallback);
}

void TweenControllerBase::SetOnCompleteCurrentLoopCallback(Callback onCompleteCurrentLoopCallback) {
  if (_style == TweenStyle::Loop) OnCompleteCurrentLoop = std::move(onCompleteCurrentLoopCallback);
}

void TweenControllerBase::OnEnable() {
  if (_resetOnEnable || _resetAndPlayOnEnable) ResetController();
  if (_resetAndPlayOnEnable) Play();
}

void TweenControllerBase::OnFrame() {
  const float duration = DurationInSeconds();
  _speed = 1 / duration;
  if (!_play) return;

  // A duration too short for a float to hold a frame's step in it is as good as none: an infinite
  // step would turn a loop's clip time into no number.
  const float step = duration > 0 ? Time::Delta() * _speed : kInstantStep;
  const bool completed = Advance(std::isfinite(step) ? step : kInstantStep);
  PushClipTime();
  if (!completed) return;

  // The play's own callbacks are spent; one that the completion gives, for a play it starts or
  // for this one, stays. The reset callback is still there while the completion runs, so that a
  // play started from it calls it when it resets. A play that a listener of the event starts
  // has only begun: its callbacks wait for its own end.
  const int play = _oneShotPlays;
  OnCompleteEvent.Invoke();
  if (_oneShotPlays != play) return;
  // Spent whether the completion returns or throws: a later reset must not call it.
  try {
    std::exchange(OnComplete, nullptr)();
  } catch (...) {
    if (_oneShotPlays == play) OnReset = nullptr;
    throw;
  }
  if (_oneShotPlays == play) OnReset = nullptr;
}

bool TweenControllerBase::Advance(float step) {
  switch (_style) {
    case TweenStyle::Loop:
      _clipTime += step;
      if (_clipTime >= 1) {
        // The callback's error is its own: the loop still wraps and moves its tweens this frame.
        const Callback onLoop[] = {std::exchange(OnCompleteCurrentLoop, nullptr)};
        TellEach(onLoop, [](const Callback& callback) { callback(); });
      }
      _clipTime = Repeat(_clipTime, 1);
      return false;
    case TweenStyle::PingPong:
      _clipTime += _flip ? -step : step;
      if (_clipTime < 0 || _clipTime > 1) _flip = !_flip;
      break;
    case TweenStyle::Once:
      _clipTime += step;
      if (_clipTime > 1) Stop();
      break;
    case TweenStyle::OnceReverse:
      _clipTime -= step;
      if (_clipTime < 0) Stop();
      break;
  }
  _clipTime = Clamp01(_clipTime);
  return !_play;
}

void TweenController::Describe(Fields<TweenController>& fields) {
  fields.Inherit<TweenControllerBase>();
  fields.Optional("duration", &TweenController::_durationInSeconds);
}
REGISTER_TYPE(TweenController);

void TweenController::RegisterChild(const Ref<Object>& child) {
  if (Ref<TweenBase> tween = As<TweenBase>(child)) _tweenChildren.push_back(std::move(tween));
}

void TweenController::UnregisterChild(const Ref<Object>& child) {
  RemoveFirst(_tweenChildren, child);
}

void TweenController::UpdateChildren() {
  // By index, since a tween's event may add or remove others.
  for (size_t i = 0; i < _tweenChildren.size(); ++i) {
    TweenBase* tween = _tweenChildren[i].Get();
    if (!tween) continue;

    const float time = LocalTime(ClipTime(), tween->DelayAnim, tween->EndTime);
    const bool isOutside = (time > 1 && tween->EndTime < 1) || (time < 0 && tween->DelayAnim > 0);
    if (isOutside && !tween->AlwaysEvaluate) continue;
    // One that throws is its own error: those after it still move, and the play still completes.
    TweenBase* const each[] = {tween};
    TellEach(each, [time](TweenBase* child) { child->UpdateTween(time); });
  }
}

void TweenSequenceController::Describe(Fields<TweenSequenceController>& fields) {
  fields.Inherit<TweenControllerBase>();
  fields.Required("controllers", &TweenSequenceController::_controllers);
  fields.Optional("onActiveTweenControllerChanged",
                  &TweenSequenceController::OnActiveTweenControllerChanged);
}
REGISTER_TYPE(TweenSequenceController);

void TweenSequenceController::RegisterChild(const Ref<Object>& child) {
  if (auto controller = As<TweenControllerBase>(child)) _controllers.push_back(controller);
}

void TweenSequenceController::UnregisterChild(const Ref<Object>& child) {
  RemoveFirst(_controllers, child);
}

float TweenSequenceController::DurationInSeconds() const {
  float total = 0;
  for (const Ref<TweenControllerBase>& controller : _controllers) {
    if (controller) total += controller->DurationInSeconds();
  }
  return total;
}

void TweenSequenceController::SetActiveIndex(int index) {
  if (std::exchange(_activeIndex, index) != index) OnActiveTweenControllerChanged.Invoke();
}

void TweenSequenceController::UpdateChildren() {
  const float seconds = ClipTime() * DurationInSeconds();
  float start = 0;
  for (int i = 0; i < Count(_controllers); ++i) {
    TweenControllerBase* controller = _controllers[i].Get();
    if (!controller) continue;

    const float end = start + controller->DurationInSeconds();
    const float time = LocalTime(seconds, start, end);
    if (time > 0 && time < 1) SetActiveIndex(i);
    controller->SetClipTime(time);
    start = end;
  }
}

}  // namespace Tarnix::UI

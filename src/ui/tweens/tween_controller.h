#pragma once

#include <vector>

#include "assets/pools/object_pool.h"
#include "core/events/qz_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class TweenBase;

enum class TweenStyle { Loop, PingPong, Once, OnceReverse };

/// The clock of a group of tweens: it moves a clip time between 0 and 1 and passes it on to them.
/// They are updated while it plays and whenever the clip time is set, but not while it is disabled.
/// The callbacks of a play belong to whoever started it: a pool that admits the object forgets
/// them, so that a play cut short there calls no one back when the object plays on for its next
/// user.
class TweenControllerBase : public Behaviour, public Core::IPooledPart {
 public:
  using Callback = Delegate<void()>;

  static void Describe(Fields<TweenControllerBase>& fields);

  /// A child of the wrong kind is ignored.
  virtual void RegisterChild(const Ref<Object>& child) = 0;
  virtual void UnregisterChild(const Ref<Object>& child) = 0;

  virtual TweenStyle Style() const { return _style; }
  virtual void SetStyle(TweenStyle style) { _style = style; }
  virtual float ClipTime() const { return _clipTime; }
  virtual void SetClipTime(float clipTime);
  virtual bool CanUpdateChildren() const { return IsEnabled(); }
  virtual bool IsPlaying() const { return _play; }

  /// Stops, forgets the one-shot callbacks and goes back to clip time 0.
  virtual void ResetController();
  virtual void Stop() { _play = false; }
  virtual void Play() { _play = true; }
  virtual void Play(TweenStyle style);

  // A completion callback may start the next one-shot play; the callbacks given to that play are
  // kept.
  virtual void PlayOneShot(Callback onCompleteCallback = nullptr,
                           Callback onResetCallback = nullptr);
  virtual void PlayOneShotWithoutReset(Callback onCompleteCallback = nullptr,
                                       Callback onResetCallback = nullptr);
  virtual void PlayOneShotReverse(Callback onCompleteCallback = nullptr,
                                  Callback onResetCallback = nullptr);
  virtual float DurationInSeconds() const = 0;
  virtual void SetDurationInSeconds(float seconds) = 0;
  void SetOnCompleteCallback(Callback onCompleteCallback);
  /// Ignored unless the style is `Loop`.
  void SetOnCompleteCurrentLoopCallback(Callback onCompleteCurrentLoopCallback);

  void OnEnable() override;
  void OnFrame() override;
  void OnFieldsChanged() override { PushClipTime(); }
  void Forget() override { OnComplete = OnReset = OnCompleteCurrentLoop = nullptr; }

 protected:
  virtual void UpdateChildren() = 0;

 private:
  /// Returns whether that completed the play.
  bool Advance(float step);
  void PushClipTime();
  void Replay() { PlayOneShot(); }

  // The fields stand in the order of the controller's design, the callbacks and events public
  // among them.
  TweenStyle _style = TweenStyle::Loop;
  float _clipTime = 0;
  float _speed = 0;  // clip units a second, from this frame's duration
  bool _play = false;
  bool _resetOnEnable = false;
  bool _resetAndPlayOnEnable = false;
  bool _flip = false;  // a ping-pong is on its way back

 public:
  // The callbacks of the play under way, each called once: at its end, at its reset, and at the
  // end of the loop under way.
  Callback OnComplete;
  Callback OnReset;
  Callback OnCompleteCurrentLoop;
  Core::QzEvent<> OnCompleteEvent;
  Core::QzEvent<> OnResetEvent;

 private:
  int _oneShotPlays = 0;  // counts the plays that stored one-shot callbacks
};

/// Drives the tweens on its object and below.
class TweenController final : public TweenControllerBase {
 public:
  static void Describe(Fields<TweenController>& fields);

  void RegisterChild(const Ref<Object>& child) override;
  void UnregisterChild(const Ref<Object>& child) override;
  float DurationInSeconds() const override { return _durationInSeconds; }
  void SetDurationInSeconds(float seconds) override { _durationInSeconds = seconds; }

 private:
  void UpdateChildren() override;

  std::vector<Ref<TweenBase>> _tweenChildren;
  float _durationInSeconds = 1;
};

/// Plays other controllers one after another, as one clip as long as all of theirs.
class TweenSequenceController final : public TweenControllerBase {
 public:
  static void Describe(Fields<TweenSequenceController>& fields);

  void RegisterChild(const Ref<Object>& child) override;
  void UnregisterChild(const Ref<Object>& child) override;
  float DurationInSeconds() const override;
  void SetDurationInSeconds(float) override {}

  int ActiveIndex() const { return _activeIndex; }
  void SetActiveIndex(int index);

 private:
  void UpdateChildren() override;

  std::vector<Ref<TweenControllerBase>> _controllers;

 public:
  AuthoredEvent<> OnActiveTweenControllerChanged;

 private:
  int _activeIndex = 0;
};

}  // namespace Tarnix::UI

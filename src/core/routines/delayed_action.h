#pragma once

#include <string>
#include <utility>

#include "base/delegate.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// A callback that runs at most once: at once or after its delay, whichever is asked for first.
class DelayedAction final : public Object {
 public:
  DelayedAction(Delegate<void()> action, float delay) : _action(std::move(action)), _delay(delay) {}

  void Process();
  Routine ProcessAfterDelay();

  const Delegate<void()>& Action() const { return _action; }
  /// Seconds of game time.
  float Delay() const { return _delay; }
  /// True from the moment that the wait begins; a wait cut short, by a stop or by the end of
  /// whoever ran it, sets it back.
  bool WasStarted() const { return _wasStarted; }

  /// The action's target, a point and "Action": a delegate here keeps its target and its code, not
  /// the name of its method, so the method is named by the role it plays.
  std::string ToString() const override;

 private:
  Delegate<void()> _action;
  float _delay;
  bool _wasStarted = false;
};

}  // namespace Tarnix::Core

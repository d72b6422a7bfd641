#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Keeps a burst of taps from firing several buttons: a click on any debounced button mutes the
/// authored listeners of all of them for the debounce delay. Those added in code always hear it.
class ButtonDebouncer final : public Behaviour {
 public:
  void Debounce();
  void OnButtonDebounceEvent();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine MuteAtEndOfFrame();
  Routine UnmuteAfterDelay();
  void SetBouncing(bool bouncing);
  /// The wait of a release before ends nothing: the pause runs from the last one.
  void RestartUnmuting();

  Ref<Button> _button;
  Subscription _clicks;
  bool _bouncing = false;
  RoutineHandle _unmuting;
};

}  // namespace Tarnix::UI

#include "core/routines/delayed_action.h"

#include "base/format.h"

namespace Tarnix::Core {

void DelayedAction::Process() {
  if (!std::exchange(_wasStarted, true)) _action();
}

Routine DelayedAction::ProcessAfterDelay() {
  if (std::exchange(_wasStarted, true)) co_return;
  // A wait that never ends, because whoever ran it was put away or destroyed, gives the action
  // back: otherwise it would count as begun, and nothing could ever run it.
  struct GiveBackUnlessRun {
    DelayedAction& action;
    bool run = false;
    ~GiveBackUnlessRun() {
      if (!run) action._wasStarted = false;
    }
  } giveBack{*this};
  co_await WaitSeconds(_delay);
  giveBack.run = true;
  _action();
}

std::string DelayedAction::ToString() const {
  return Format("{0}.Action", _action.Target());
}

}  // namespace Tarnix::Core

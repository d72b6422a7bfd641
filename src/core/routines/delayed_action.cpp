#include "core/routines/delayed_action.h"

#include "base/format.h"

namespace Tarnix::Core {

void DelayedAction::Process() {
  if (!std::exchange(_wasStarted, true)) _action();
}

Routine DelayedAction::ProcessAfterDelay() {
  if (std::exchange(_wasStarted, true)) co_return;
  co_await WaitSeconds(_delay);
  _action();
}

std::string DelayedAction::ToString() const {
  return Format("{0}.Action", _action.Target());
}

}  // namespace Tarnix::Core

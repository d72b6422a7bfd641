/*
 * Keeps one shared controller for change events: `Set` installs it, and `QueueEvent` fetches it
 * anew for each event, so a controller set later receives the events queued from then on, and
 * queuing before any is set throws.
 */
#include "client/i_change_event_controller.h"

#include "base/errors.h"
#include "base/static.h"

namespace Tarnix::Core {
void ChangeEventControllerLocator::Set(Ref<IChangeEventController> controller) {
  *_controller = std::move(controller);
}

Ref<IChangeEventController> ChangeEventControllerLocator::Get() {
  return Installed(*_controller,
                   "controller not set for ChangeEventControllerLocator. Please make sure to call "
                   "SetChangeEventController on initialization.");
}

bool ChangeEventControllerLocator::IsSet() {
  return static_cast<bool>(*_controller);
}

void IChangeEventExtensions::QueueEvent(Ref<IChangeEvent> changeEvent) {
  ChangeEventControllerLocator::Get()->AddChangeEvent(std::move(changeEvent));
}

}  // namespace Tarnix::Core

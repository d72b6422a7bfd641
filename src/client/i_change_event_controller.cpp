#include "client/i_change_event_controller.h"

#include "base/errors.h"
#include "base/static.h"

namespace Tarnix::Core {
namespace {

Static<Ref<IChangeEventController>> installedController;

}  // namespace

void ChangeEventControllerLocator::Set(Ref<IChangeEventController> controller) {
  *installedController = std::move(controller);
}

Ref<IChangeEventController> ChangeEventControllerLocator::Get() {
  return Installed(*installedController,
                   "controller not set for ChangeEventControllerLocator. Please make sure to call "
                   "SetChangeEventController on initialization.");
}

bool ChangeEventControllerLocator::IsSet() {
  return static_cast<bool>(*installedController);
}

void IChangeEventExtensions::QueueEvent(Ref<IChangeEvent> changeEvent) {
  ChangeEventControllerLocator::Get()->AddChangeEvent(std::move(changeEvent));
}

}  // namespace Tarnix::Core

/*
 * Keeps the installed controller in one static slot, which Get fills with a lasting null
 * controller when empty and Remove clears only if it still holds the given one.
 */
#include "game_data/navigation/application_controller_locator.h"

namespace Tarnix::Game {

Ref<IApplicationController> ApplicationControllerLocator::Get() {
  if (!*_instance) *_instance = New<NullApplicationController>();
  return *_instance;
}

void ApplicationControllerLocator::Set(Ref<IApplicationController> controller) {
  *_instance = std::move(controller);
}

void ApplicationControllerLocator::Remove(const IApplicationController& controller) {
  if (*_instance && _instance->Get() == &controller) *_instance = nullptr;
}

}  // namespace Tarnix::Game

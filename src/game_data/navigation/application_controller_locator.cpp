#include "game_data/navigation/application_controller_locator.h"

#include "base/static.h"

namespace Tarnix::Game {
namespace {

Static<Ref<IApplicationController>> _instance;

}  // namespace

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

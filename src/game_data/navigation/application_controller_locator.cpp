#include "game_data/navigation/application_controller_locator.h"

#include "base/static.h"

namespace Tarnix::Game {
namespace {

Static<Ref<IApplicationController>> installed;

}  // namespace

Ref<IApplicationController> ApplicationControllerLocator::Get() {
  if (!*installed) *installed = New<NullApplicationController>();
  return *installed;
}

void ApplicationControllerLocator::Set(Ref<IApplicationController> controller) {
  *installed = std::move(controller);
}

void ApplicationControllerLocator::Remove(const IApplicationController& controller) {
  if (*installed && installed->Get() == &controller) *installed = nullptr;
}

}  // namespace Tarnix::Game

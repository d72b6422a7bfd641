// What a switch of environment wipes of the old server's data: the game context's offline cache and
// the change events that wait for that server.

#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "engine/scene/scene.h"

namespace Tarnix::Core {
namespace {

const Initialization::AppConfig::CacheWiperServed kWipesTheGameContext{[] {
  if (const auto controller = Scenes::FindComponent<GameContextController>()) {
    controller->ClearFullCache(false);
    ChangeEventControllerLocator::Get()->ClearChangeEventCache();
  }
}};

}  // namespace
}  // namespace Tarnix::Core

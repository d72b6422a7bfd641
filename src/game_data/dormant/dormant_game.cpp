/*
 * Keeps one shared contract object, building the default on first use.
 */
#include "game_data/dormant/dormant_game.h"

#include "base/static.h"

namespace Tarnix::Core::DormantGameLocator {
namespace {

Static<Ref<IDormantGame>> game;

}  // namespace

Ref<IDormantGame> Get() {
  if (!*game) *game = New<IDormantGame>();
  return *game;
}

// Setting null brings the default back at the next `Get`.
void Set(Ref<IDormantGame> newGame) {
  *game = std::move(newGame);
}

}  // namespace Tarnix::Core::DormantGameLocator

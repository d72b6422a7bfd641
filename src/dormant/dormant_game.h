#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// Starts the dormant game behind the live game's hooks as the game starts, for `app/`, which
/// names nothing else of it: the board's host over the game's items, currencies and events, the
/// rewards that loot pays and what loot asks of the quests and world events, the board's tap
/// effects, and the hooks of `InstallDormantGame`. Its subscription lets the baked meshes forget
/// a board before it goes, for as long as it is held.
[[nodiscard]] Subscription StartDormantGame();

/// Lets the live game reach the dormant board and puzzle game through the hooks that it asks:
/// `IDormantGame` for quests, rewards and events, and the tutorials' cell finder.
/// `UninstallDormantGame` puts the null answers back.
void InstallDormantGame();
void UninstallDormantGame();

/// Installs the dormant game's hooks for as long as a scene of its own lasts, where the game's
/// start-up doesn't run: the board's and the puzzle's scenes.
class DormantGameInstaller final : public Behaviour {
 public:
  void OnWake() override { InstallDormantGame(); }
  void OnDestroy() override { UninstallDormantGame(); }
};

}  // namespace Tarnix

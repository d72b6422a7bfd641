#pragma once

#include "engine/scene/component.h"

namespace Tarnix {

/// Lets the live game reach the dormant board and puzzle game through the hooks that it asks:
/// `IDormantGame` for quests, rewards and events, and the tutorials' cell finder. The game
/// installs it at start-up; `UninstallDormantGame` puts the null answers back.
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

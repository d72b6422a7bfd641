#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "core/lifecycle/disposable.h"
#include "core/routines/coroutine_helper.h"
#include "game/shell/lobby/lobby_hud.h"

namespace Tarnix::Game::Bingo {
class GameBackground;
}

namespace Tarnix::Game {

/// The world map: the lobby HUD in its "World" form over the map's own background. It tells the
/// loading screen how far it has come, preloads the background behind it, and says whether the
/// map's introduction is due.
class WorldMapController final : public Core::IDisposable,
                                 public ILobbyHUDViewControllerDataSource,
                                 public Core::IProgressNotifier {
 public:
  static constexpr char kBackgroundImageName[] = "world_map_background.png";

  void Present() { ShowWorldMap(); }
  /// Calls back once the background is on the device.
  void PreloadBackground(Delegate<void()> handlePreloadComplete);
  /// More than one world at or below the level, switched on or not.
  bool ShouldPlayWorldMapIntroTutorial(int level) const;
  void Dispose() override;

  Ref<IRoom> Room() const override;
  int NumberOfRooms() const override { return 0; }
  std::string LobbyTypeTriggerName() const override {
    return LobbyHUDViewController::worldMapLobbyTriggerName;
  }
  float Progress() const override;

  const Ref<LobbyHUDViewController>& GetLobbyHUDViewController() const {
    return _lobbyHUDViewController;
  }

 private:
  void ShowWorldMap();
  void ShowLobbyHUD();
  void ShowWorldMapBackground();
  // The background's template is pooled while the game loads, which may still be under way; once
  // the round's factories are filled, a template that isn't there won't come.
  static bool HasBackgroundTemplateOrNoneToWaitFor();
  Routine WaitForBackgroundTemplate();
  void CreateBackground();
  void HandleProgressCompleteEvent(Core::IProgressNotifier& notifier);
  Routine PreLoadWorldMapBackground(Delegate<void()> handlePreloadComplete);

  Ref<LobbyHUDViewController> _lobbyHUDViewController;
  Ref<Bingo::GameBackground> _gameBackground;
  Subscription _lobbyHUDLoaded;
  Subscription _backgroundLoaded;
  Ref<Core::CoroutineHelper> _backgroundWait;
  int _elementsLoaded = 0;
  std::vector<const Core::IProgressNotifier*> _elementsDone;  // of this showing
  int _totalElementsToLoad = 2;                               // the HUD and the background
};

}  // namespace Tarnix::Game

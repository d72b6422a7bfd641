#pragma once

#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"
#include "game_data/navigation/application_controller_locator.h"

namespace Tarnix {
class Animator;
namespace Core {
class IDisposable;
}
}  // namespace Tarnix

namespace Tarnix::Game {

class AppNotificationController;
class WorldMapController;

enum class InitialApplicationState { WorldMap, Lobby };

/// Drives the application's graph, which is the animator on its object, and owns the controllers
/// of the screens. Its progress is that of the first screen. Its two progress events are the
/// notifier contract's own, and start with no handler: raised to nobody, an event does nothing, so
/// none needs a handler that does nothing.
class ApplicationController final : public Behaviour,
                                    public IApplicationController,
                                    public Core::IProgressNotifier {
 public:
  // The graph's parameters and states.
  static constexpr char kGoToLobbyTriggerName[] = "GoToLobby";
  static constexpr char kGoToWorldMapTriggerName[] = "GoToWorldMap";
  static constexpr char kGoToBingoRoomTriggerName[] = "GoToBingoRoom";
  static constexpr char kLobbyFinishedLoading[] = "LobbyFinishedLoading";
  static constexpr char kWorldMapFinishedLoading[] = "WorldMapFinishedLoading";
  static constexpr char kBingoRoomFinishedLoading[] = "BingoRoomFinishedLoading";
  static constexpr char kApplicationFinishedLoadingName[] = "ApplicationFinishedLoading";
  static constexpr char kPrefabPreloaderFinishedLoadingName[] = "PrefabPreloaderFinishedLoading";
  static constexpr char kWorldId[] = "WorldId";
  static constexpr char kBingoRoomIdParameterName[] = "BingoRoomId";
  static constexpr char kWorldMapStateName[] = "Application Layer.WorldMap";
  static constexpr char kRoomStateName[] = "Application Layer.BingoRoom";

  static void Describe(Fields<ApplicationController>& fields);

  /// The installed controller; never empty. It is kept by the locator rather than by this class,
  /// since the round and the features, which stand below the shell, must reach it too.
  static Ref<IApplicationController> Instance() { return ApplicationControllerLocator::Get(); }
  static InitialApplicationState GetInitialApplicationState();

  int GetCurrentRoomId() const override;
  int GetCurrentWorldId() const override;
  int GetShownRoomId() const override;
  void SetCurrentRoomId(int roomId);
  void SetCurrentWorldId(int worldId);
  bool IsInWorldMap() const override;
  bool IsInRoom() const override;

  void GoToLobby(int worldId) override;
  void GoToLobby(int worldId, int roomId) override;
  void GoToLobby() override;
  void GoToBingoRoom(int roomId) override;
  void GoToWorldMap() override;

  // For the loading states.
  void GoToLoadedLobby();
  void GoToLoadedWorldMap();
  void GoToLoadedRoom();
  void HandlePrefabPreloaderFinishedLoading();

  void ResetBingoRoomController() override { SetBingoRoomController(_bingoRoomController); }
  Ref<Bingo::IBingoRoomController> GetBingoRoomController() const override {
    return _currentRoomController;
  }
  void SetBingoRoomController(Ref<Bingo::IBingoRoomController> controller) override;
  Ref<Lobby::LobbyController> GetLobbyController() const override { return _lobbyController; }
  const Ref<WorldMapController>& GetWorldMapController() const { return _worldMapController; }
  Ref<SceneObject> ApplicationTransform() const override { return &Owner(); }
  Animator& GetAnimator() const;

  /// The first screen's controller.
  const Ref<Core::IProgressNotifier>& ApplicationLoadProgressNotifier() const {
    return _cachedApplicationLoadProgressNotifier;
  }
  /// The first load's: once that is over it stays over, whatever a screen shown again since has
  /// loaded of itself.
  float Progress() const override {
    if (_firstScreenLoaded) return 1;
    return _cachedApplicationLoadProgressNotifier
               ? _cachedApplicationLoadProgressNotifier->Progress()
               : 0;
  }
  /// The first load ends with the screen that the game opens on. The player's level may change
  /// between the scene's waking and that choice, when the login that was running behind the start
  /// brings the stored player.
  void FollowFirstScreen(InitialApplicationState state);

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Ref<Core::IProgressNotifier> FirstScreenFor(InitialApplicationState state) const;
  void SetupStateMachine();
  void HandleProgressUpdatedEvent(Core::IProgressNotifier&) { ProgressUpdatedEvent(*this); }
  void HandleProgressCompleteEvent(Core::IProgressNotifier&);
  void StopFollowingFirstScreen();

  Ref<Lobby::LobbyController> _lobbyController;
  Ref<WorldMapController> _worldMapController;
  // The registered controller is the locator's (`Instance`).
  Ref<Bingo::IBingoRoomController> _currentRoomController;
  Ref<Bingo::IBingoRoomController> _bingoRoomController;  // the scene's
  Ref<AppNotificationController> _notificationController;
  Ref<Core::IDisposable> _questUIDisposer;
  Ref<Core::IProgressNotifier> _cachedApplicationLoadProgressNotifier;
  bool _firstScreenLoaded = false;
};

}  // namespace Tarnix::Game

#pragma once

#include <string>

#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "engine/runtime/time.h"
#include "game/shell/lobby/lobby_hud.h"
#include "game_data/events/schedule_events.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/room_list_provider.h"

namespace Tarnix::Game {
class LobbyBackgroundViewController;
}  // namespace Tarnix::Game

namespace Tarnix::Game::Lobby {

class LobbyRoomController;

/// The lobby's one controller, kept for the whole run: it builds the carousel, the backdrop and the
/// HUD for the world it is asked to show, and answers the HUD's questions about the room.
class LobbyController final : public ILobbyHUDViewControllerDataSource,
                              public ILobbyHUDViewControllerDelegate,
                              public Events::IEventListener<Events::TournamentChangedEvent>,
                              public Events::IEventListener<Events::TournamentExpiredEvent>,
                              public Events::IEventListener<Events::RoomChangedEvent>,
                              public Core::IProgressNotifier,
                              public Core::IDisposable {
 public:
  static constexpr char kLobbyViewName[] = "LobbyView";
  static constexpr int kTournamentWorldId = 2;
  static constexpr int kSpecialWorldId = 3;

  LobbyController();

  RoomListProviderMap& GetRoomListProviderMap() { return _roomListProviderMap; }
  float Progress() const override;
  float ElementLoadProgress() const { return Progress(); }
  Ref<IRoom> Room() const override;
  int NumberOfRooms() const override;
  std::string LobbyTypeTriggerName() const override;
  static std::string GetLobbyTypeTriggerName(int worldId);
  const Ref<SceneObject>& LobbyView();
  int CurrentWorldId() const { return _currentWorldId; }

  void SetCurrentWorldId(int worldId) { SetCurrentWorldAndRoomId(worldId, 0); }
  void SetCurrentWorldAndRoomId(int worldId, int roomId);
  /// False when the list was empty and the lobby went elsewhere instead.
  bool ShowLobbyRoomSelection(const Rooms& rooms, const Ref<IRoom>& initialRoom,
                              bool forceNewController);
  void ShowLobbyBackground(const Ref<IRoom>& room);
  void ShowLobbyHUD();
  void OnRightButtonPressed() override;
  void OnLeftButtonPressed() override;
  void AttachToEvents() override;
  void HandleProgressCompleteEvent(Core::IProgressNotifier& notifier);
  void Dispose() override;

  void OnEventReceived(const Events::TournamentChangedEvent& event) override;
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override;
  void OnEventReceived(const Events::RoomChangedEvent& event) override;

  const Ref<LobbyRoomController>& GetLobbyRoomController() const { return _lobbyRoomController; }
  const Ref<LobbyHUDViewController>& GetLobbyHUDViewController() const {
    return _lobbyHUDViewController;
  }
  const Ref<LobbyBackgroundViewController>& GetLobbyBackgroundViewController() const {
    return _lobbyBackgroundViewController;
  }

 private:
  void RefreshRoomSelection();
  void CompleteLoadWithNothingToShow();

  int _currentWorldId = 0;
  RoomListProviderMap _roomListProviderMap;
  int _elementsLoaded = 0;
  int _totalElementsToLoad = 2;
  // While it redirects an empty world to the default one: a second empty list ends the search.
  bool _redirecting = false;
  Ref<LobbyHUDViewController> _lobbyHUDViewController;
  Ref<LobbyBackgroundViewController> _lobbyBackgroundViewController;
  Subscription _hudProgress;
  Subscription _backgroundProgress;
  Ref<LobbyRoomController> _lobbyRoomController;
  Ref<SceneObject> _lobbyView;
  Subscription _listening;  // from its showing until it is disposed of
  // The arrows and swipes: two fingers on an arrow in one frame move one room on, not two.
  Time::OncePerFrame _pageTurns;
};

}  // namespace Tarnix::Game::Lobby

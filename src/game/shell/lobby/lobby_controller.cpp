/*
 * Puts a world's rooms on show: a request names a world and perhaps a room, the world's provider
 * gives the list, and the carousel, backdrop and HUD are then built or updated in that order. The
 * order matters, since the HUD's room view is made from the carousel's controller. An empty list
 * breaks the chain and leads to the world map, the default world or a message. Tournament and room
 * events later refresh the carousel. The backdrop and the HUD report their progress back here, and
 * a first load waits on the sum.
 */
#include "game/shell/lobby/lobby_controller.h"

#include <algorithm>

#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/economy/slots/slots_hud_view.h"
#include "features/events/tray/limited_time_events_tray.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "game/shell/hud/mystery_box_hud.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Lobby {

using Events::EventManager;

LobbyController::LobbyController() {
  _roomListProviderMap.SetRoomListProvider(
      kTournamentWorldId,
      New<TournamentRoomListProvider>(Tournament::TournamentManagerFactory::GetManager()));
  _roomListProviderMap.SetRoomListProvider(1, New<WorldIdRoomListProvider>(1, true));
}

// With two elements to load, the first report gives 0.5 and the second 1. A total of zero counts
// as loaded, which also keeps the division away from zero.
float LobbyController::Progress() const {
  if (_totalElementsToLoad == 0) return 1;
  return static_cast<float>(_elementsLoaded) / static_cast<float>(_totalElementsToLoad);
}

// Before the first showing and after Dispose this is the null room rather than a null reference,
// so the HUD may ask for its id or name without a test.
Ref<IRoom> LobbyController::Room() const {
  return _lobbyRoomController ? _lobbyRoomController->CurrentRoom() : NullRoom::Instance();
}

int LobbyController::NumberOfRooms() const {
  return static_cast<int>(
      _roomListProviderMap.GetRoomListProvider(_currentWorldId)->GetRooms().size());
}

std::string LobbyController::LobbyTypeTriggerName() const {
  return GetLobbyTypeTriggerName(_currentWorldId);
}

std::string LobbyController::GetLobbyTypeTriggerName(int worldId) {
  if (worldId == kSpecialWorldId) return LobbyHUDViewController::specialLobbyTriggerName;
  if (worldId == kTournamentWorldId) return LobbyHUDViewController::tournamentLobbyTriggerName;
  return LobbyHUDViewController::classicLobbyTriggerName;
}

const Ref<SceneObject>& LobbyController::LobbyView() {
  if (!_lobbyView) _lobbyView = SceneObject::Create(kLobbyViewName);
  return _lobbyView;
}

void LobbyController::SetCurrentWorldAndRoomId(int worldId, int roomId) {
  const Ref<IRoomListProvider> provider = _roomListProviderMap.GetRoomListProvider(worldId);
  const Rooms rooms = provider->GetRooms();
  Ref<IRoom> room = NullRoom::Instance();
  if (roomId != NullRoom::Instance()->RoomId()) room = RoomList::Instance()->LoadById(roomId);
  // A room is accepted only if this world's list holds it. Room 42 of another world, or an id that
  // loads nothing, gives way to the provider's default room.
  if (room->RoomId() == 0 || std::ranges::find(rooms, room) == rooms.end())
    room = provider->GetDefaultRoom();

  // The world changes before the rooms are shown, because the empty-list branch compares the
  // current world with the default one. The old value tells whether the carousel must be built
  // anew.
  const int previousWorldId = std::exchange(_currentWorldId, worldId);
  // On false, a nested call for the default world may already have put up its own backdrop and
  // HUD; going on would lay this world's over them.
  if (!ShowLobbyRoomSelection(rooms, room, worldId != previousWorldId)) return;
  ShowLobbyBackground(room);
  ShowLobbyHUD();
  // Afresh at each showing, so that it listens once however often it is shown.
  _listening = ListenWhileHeld();
}

bool LobbyController::ShowLobbyRoomSelection(const Rooms& rooms, const Ref<IRoom>& initialRoom,
                                             bool forceNewController) {
  if (rooms.empty()) {
    const int level = Core::UserInfo::Instance()->Level();
    if (WorldManager::Instance()->HasMultipleWorldsUnlockedAtLevel(level)) {
      ApplicationControllerLocator::Get()->GoToWorldMap();
      return false;
    }
    // The default world itself may have no rooms: one redirect, then say so, or this would go
    // round for ever.
    const int defaultWorldId = AppConstants::Instance()->DefaultWorldId();
    if (_redirecting || _currentWorldId == defaultWorldId) {
      ShowCouldNotFindRoomMessage();
      CompleteLoadWithNothingToShow();
      return false;
    }
    // The next call comes straight back into this method. If world 5 is empty and the default is
    // 1, it runs again for 1, and an empty list there ends in the message.
    _redirecting = true;
    SetCurrentWorldId(defaultWorldId);
    _redirecting = false;
    return false;
  }
  if (!_lobbyRoomController || forceNewController) {
    if (_lobbyRoomController) _lobbyRoomController->Dispose();
    _lobbyRoomController = New<LobbyRoomController>(rooms, initialRoom, LobbyView());
  }
  // Runs for a kept controller as well as a new one, so that a refreshed list reaches the carousel
  // already on screen.
  _lobbyRoomController->ShowRoomSelection(rooms, initialRoom->RoomId());
  return true;
}

void LobbyController::ShowLobbyBackground(const Ref<IRoom>& room) {
  // Made once and then pointed at other rooms, so turning pages neither rebuilds the backdrop nor
  // subscribes to its progress again.
  if (_lobbyBackgroundViewController) {
    _lobbyBackgroundViewController->SetCurrentRoom(room);
    return;
  }
  _lobbyBackgroundViewController =
      New<LobbyBackgroundViewController>(LobbyBackgroundViewControllerConfig{LobbyView(), room});
  _backgroundProgress = _lobbyBackgroundViewController->ProgressCompleteEvent.Subscribe(
      BindWeak(this, &LobbyController::HandleProgressCompleteEvent));
  _lobbyBackgroundViewController->ShowView();
}

void LobbyController::ShowLobbyHUD() {
  if (_lobbyHUDViewController) {
    // The old HUD is unsubscribed before it is dismissed, so a late report from it can't be
    // counted as the new one's.
    _hudProgress.Reset();
    _lobbyHUDViewController->Dismiss();
  }
  _lobbyHUDViewController = New<LobbyHUDViewController>(
      this, this,
      LobbyHUDSubviewControllers{
          .lobbyRoomViewController = New<LobbyRoomViewController>(_lobbyRoomController),
          .mysteryBoxHUDViewController = New<MysteryBoxHUDViewController>(),
          .scratcherHUDViewController = New<MysteryBox::ScratcherHUDViewController>(),
          .gameCustomizationHUDViewController =
              New<GameCustomization::GameCustomizationHUDViewController>(
                  New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>()),
          .slotsHUDViewController = New<Slots::SlotsHUDViewController>(),
          .limitedTimeEventsTrayViewController =
              New<BingoEvents::LimitedTimeEventsTrayViewController>(),
      });
  // Subscribed before the view is asked for: a failure or a ready view may report during ShowView
  // itself.
  _hudProgress = _lobbyHUDViewController->ProgressCompleteEvent.Subscribe(
      BindWeak(this, &LobbyController::HandleProgressCompleteEvent));
  _lobbyHUDViewController->ShowView();
}

void LobbyController::OnRightButtonPressed() {
  // Both arrows draw on the same guard, so a left and a right press in one frame turn one page,
  // whichever comes first.
  if (!_lobbyRoomController || !_pageTurns.First()) return;
  ShowLobbyBackground(_lobbyRoomController->GoToNextRoom());
}

void LobbyController::OnLeftButtonPressed() {
  if (!_lobbyRoomController || !_pageTurns.First()) return;
  ShowLobbyBackground(_lobbyRoomController->GoToPreviousRoom());
}

void LobbyController::AttachToEvents() {
  Listen<Events::TournamentExpiredEvent, Events::TournamentChangedEvent, Events::RoomChangedEvent>(
      this);
}

void LobbyController::HandleProgressCompleteEvent(Core::IProgressNotifier&) {
  ++_elementsLoaded;
  ProgressUpdatedEvent(*this);
  if (Core::IProgressNotifierExtensions::IsProgressComplete(*this)) ProgressCompleteEvent(*this);
}

void LobbyController::CompleteLoadWithNothingToShow() {
  // No backdrop or HUD will come to report: the first load, which waits on the lobby, would
  // otherwise wait for good behind its cover, and the player would never see the message.
  if (Core::IProgressNotifierExtensions::IsProgressComplete(*this)) return;
  // The count is filled before the events go out, since a listener that reads Progress must find
  // 1.
  _elementsLoaded = _totalElementsToLoad;
  ProgressUpdatedEvent(*this);
  ProgressCompleteEvent(*this);
}

// Subscriptions go first, so that the teardown can't call back into a half-emptied controller.
// Each field is emptied before its object is disposed of, which makes a second call harmless. The
// scene object the carousel and backdrop were built on goes last.
void LobbyController::Dispose() {
  _listening.Reset();
  _backgroundProgress.Reset();
  _hudProgress.Reset();
  if (const auto rooms = std::exchange(_lobbyRoomController, nullptr)) rooms->Dispose();
  if (const auto hud = std::exchange(_lobbyHUDViewController, nullptr)) hud->Dismiss();
  if (const auto background = std::exchange(_lobbyBackgroundViewController, nullptr))
    background->Dispose();
  if (const auto view = std::exchange(_lobbyView, nullptr)) Destroy(*view);
  _currentWorldId = 0;
}

// Keeps the controller and the world but goes back to the provider's default room. Should the list
// have become empty, the redirect happens inside the call.
void LobbyController::RefreshRoomSelection() {
  const Ref<IRoomListProvider> provider = _roomListProviderMap.GetRoomListProvider(_currentWorldId);
  ShowLobbyRoomSelection(provider->GetRooms(), provider->GetDefaultRoom(), false);
}

void LobbyController::OnEventReceived(const Events::TournamentExpiredEvent& event) {
  const auto& ids = event.ExpiredTournamentIds();
  const Tournament::TournamentId id = ids.empty() ? Tournament::TournamentId() : ids.front();
  if (!id.IsFlashTournament()) return;
  const int64_t flashEventEnd =
      Tournament::FlashTournamentManagerFactory::GetManager()->EventEndTime();
  // One flash tournament may expire while the flash event still runs; the list is refreshed only
  // from the event's end time on, and then only in a tournament world.
  if (Core::TimeUtils::Now() < flashEventEnd) return;
  if (!WorldManager::Instance()->LoadById(_currentWorldId)->IsTournament()) return;
  RefreshRoomSelection();
}

void LobbyController::OnEventReceived(const Events::TournamentChangedEvent&) {
  if (!_lobbyRoomController) return;
  if (!WorldManager::Instance()->LoadById(_currentWorldId)->IsTournament()) return;
  RefreshRoomSelection();
}

void LobbyController::OnEventReceived(const Events::RoomChangedEvent&) {
  if (_lobbyRoomController) RefreshRoomSelection();
}

}  // namespace Tarnix::Game::Lobby

/*
 * Moves the game between the world map, the lobby and rooms by setting triggers and integers on
 * the animator; the states of that graph then do the work with the controllers handed to them
 * here. Room and world ids are kept in the animator's parameters, so they are written before the
 * trigger whose state will read them. Until the first screen has loaded, that screen's progress is
 * also passed on as this object's own.
 */
#include "game/shell/navigation/application_controller.h"

#include "client/context/user_info.h"
#include "core/scene/animator_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/notifications/app_notification_controller.h"
#include "game/shell/tutorials/ftue.h"
#include "game/shell/world_map/world_map_controller.h"
#include "game_data/navigation/application_state.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "input/audio/audio_controller.h"
#include "platform/performance/performance_tracker.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game {
namespace {

using Tarnix::UI::ViewPresentationManager;

}  // namespace

void ApplicationController::Describe(Fields<ApplicationController>& fields) {
  fields.Optional("bingoRoomController", &ApplicationController::_bingoRoomController);
  fields.Method("HandlePrefabPreloaderFinishedLoading",
                &ApplicationController::HandlePrefabPreloaderFinishedLoading);
}
REGISTER_TYPE(ApplicationController);

// Reads the level afresh on each call, so the answer at OnWake may differ from the one that the
// graph's deciding state gets later.
InitialApplicationState ApplicationController::GetInitialApplicationState() {
  const int level = Core::UserInfo::Instance()->Level();
  return WorldManager::Instance()->HasMultipleWorldsUnlockedAtLevel(level)
             ? InitialApplicationState::WorldMap
             : InitialApplicationState::Lobby;
}

Ref<Core::IProgressNotifier> ApplicationController::FirstScreenFor(
    InitialApplicationState state) const {
  switch (state) {
    case InitialApplicationState::WorldMap:
      return _worldMapController;
    case InitialApplicationState::Lobby:
      return _lobbyController;
  }
  throw InvalidOperationError("Application controller initial state is not defined.");
}

void ApplicationController::OnWake() {
  ApplicationControllerLocator::Set(this);
  _lobbyController = New<Lobby::LobbyController>();
  _worldMapController = New<WorldMapController>();
  _notificationController = New<AppNotificationController>();

  // Must follow the creation of the controllers: before it, FirstScreenFor would return an empty
  // reference, equal to the empty one already stored, and nothing would be followed.
  FollowFirstScreen(GetInitialApplicationState());

  Core::AudioController::Instance()->UpdateMusicVolumeWithUserSettings();
  Core::AudioController::Instance()->UpdateSFXVolumeWithUserSettings();
}

void ApplicationController::OnStart() {
  ResetBingoRoomController();
  ViewPresentationManager::Instance()->Initialize();
  // Held back until HandleProgressCompleteEvent resumes it, so background views do not come up
  // over the first load.
  ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
  _questUIDisposer = Tarnix::Quests::QuestUIManager::Instance()->Initialize();
}

void ApplicationController::OnDestroy() {
  ApplicationControllerLocator::Remove(*this);
  StopFollowingFirstScreen();
  if (_questUIDisposer) std::exchange(_questUIDisposer, nullptr)->Dispose();
  _notificationController->Dispose();
}

// May be called repeatedly. If OnWake chose the lobby and the login's level then calls for the
// map, the lobby's handlers come off and the map's go on. Naming the same screen again returns
// early, which keeps one subscription, and after the first load the call does nothing.
void ApplicationController::FollowFirstScreen(InitialApplicationState state) {
  if (_firstScreenLoaded) return;
  const Ref<Core::IProgressNotifier> screen = FirstScreenFor(state);
  if (screen == _cachedApplicationLoadProgressNotifier) return;
  StopFollowingFirstScreen();
  _cachedApplicationLoadProgressNotifier = screen;
  _cachedApplicationLoadProgressNotifier->ProgressUpdatedEvent +=
      Bind(this, &ApplicationController::HandleProgressUpdatedEvent);
  _cachedApplicationLoadProgressNotifier->ProgressCompleteEvent +=
      Bind(this, &ApplicationController::HandleProgressCompleteEvent);
}

void ApplicationController::HandleProgressCompleteEvent(Core::IProgressNotifier&) {
  // Once per controller, even if one of these steps has the screen report its completion again.
  if (_firstScreenLoaded) return;
  // Set before the event is raised, so that a handler asking for Progress() already gets 1.
  _firstScreenLoaded = true;
  ProgressCompleteEvent(*this);
  if (const auto tracker = PerformanceTracking::PerformanceTracker::PerfTracker())
    tracker->PostAdvancedToGameTrackersStart();
  GetAnimator().SetTrigger(kApplicationFinishedLoadingName);
  ViewPresentationManager::Instance()->ResumeBackgroundViewPresentation();
  Tarnix::Tutorials::FTUE::StartIfNecessary();
  _notificationController->PromptPreAuthNotification();
  StopFollowingFirstScreen();
}

// Leaves the stored reference in place, so ApplicationLoadProgressNotifier still returns the first
// screen after its load. The handlers named here must match those added in FollowFirstScreen.
void ApplicationController::StopFollowingFirstScreen() {
  if (!_cachedApplicationLoadProgressNotifier) return;
  _cachedApplicationLoadProgressNotifier->ProgressUpdatedEvent -=
      Bind(this, &ApplicationController::HandleProgressUpdatedEvent);
  _cachedApplicationLoadProgressNotifier->ProgressCompleteEvent -=
      Bind(this, &ApplicationController::HandleProgressCompleteEvent);
}

// Runs the whole hand-over again, since the graph's states would otherwise not be told of the new
// controller.
void ApplicationController::SetBingoRoomController(Ref<Bingo::IBingoRoomController> controller) {
  _currentRoomController = std::move(controller);
  SetupStateMachine();
}

void ApplicationController::SetupStateMachine() {
  for (const Ref<IApplicationState>& state : GetAnimator().GetBehaviours<IApplicationState>()) {
    state->SetApplicationController(this);
    state->SetLobbyController(_lobbyController);
    state->SetBingoRoomController(_currentRoomController);
    state->SetWorldMapController(_worldMapController);
  }
}

Animator& ApplicationController::GetAnimator() const {
  return *Core::ComponentExtensions::GetRequiredComponent<Animator>(*this);
}

int ApplicationController::GetCurrentRoomId() const {
  return GetAnimator().GetInteger(kBingoRoomIdParameterName);
}

// The lobby's centred room wins over the stored id. With 12 stored and 15 centred this gives 15,
// but 12 inside a room, on the map, or when the centred id is 0. A state that is neither room nor
// map takes the lobby's branch too.
int ApplicationController::GetShownRoomId() const {
  if (!IsInRoom() && !IsInWorldMap() && _lobbyController) {
    const int centred = _lobbyController->Room()->RoomId();
    if (centred > 0) return centred;
  }
  return GetCurrentRoomId();
}

int ApplicationController::GetCurrentWorldId() const {
  return GetAnimator().GetInteger(kWorldId);
}

void ApplicationController::SetCurrentRoomId(int roomId) {
  GetAnimator().SetInteger(kBingoRoomIdParameterName, roomId);
}

void ApplicationController::SetCurrentWorldId(int worldId) {
  GetAnimator().SetInteger(kWorldId, worldId);
}

bool ApplicationController::IsInWorldMap() const {
  return GetAnimator().CurrentStateInfo().IsName(kWorldMapStateName);
}

bool ApplicationController::IsInRoom() const {
  return GetAnimator().CurrentStateInfo().IsName(kRoomStateName);
}

void ApplicationController::GoToLobby() {
  FollowFirstScreen(InitialApplicationState::Lobby);
  GetAnimator().SetTrigger(kGoToLobbyTriggerName);
}

void ApplicationController::GoToLobby(int worldId) {
  SetCurrentWorldId(worldId);
  GoToLobby();
}

// Room, then world, then trigger: the lobby's state reads both ids as it is entered.
void ApplicationController::GoToLobby(int worldId, int roomId) {
  SetCurrentRoomId(roomId);
  GoToLobby(worldId);
}

void ApplicationController::GoToWorldMap() {
  // A lobby that the login's level sends on to the map hands the first load to the map.
  FollowFirstScreen(InitialApplicationState::WorldMap);
  GetAnimator().SetTrigger(kGoToWorldMapTriggerName);
}

void ApplicationController::GoToBingoRoom(int roomId) {
  // What the lobby or the map held back (the news and the daily bonus, behind a tutorial that the
  // tap on Play ends) waits for it to come back, rather than come up over the room that the player
  // tapped for.
  if (!IsInRoom()) UI::ViewPresenter::HoldQueuedDialogs();
  SetCurrentRoomId(roomId);
  // The world is taken from the room, so the two ids agree when the room's state uses the world to
  // look for a tournament.
  SetCurrentWorldId(RoomList::Instance()->LoadById(roomId)->WorldId());
  GetAnimator().SetTrigger(kGoToBingoRoomTriggerName);
  Core::AnimatorExtensions::LateInitialize(GetAnimator());
}

// The loading state calls this on every update while the screen is covered, so it must bear being
// repeated within one load.
void ApplicationController::GoToLoadedLobby() {
  GetAnimator().SetTrigger(kLobbyFinishedLoading);
}

void ApplicationController::GoToLoadedWorldMap() {
  GetAnimator().SetTrigger(kWorldMapFinishedLoading);
}

// Runs once the loading view has lifted, or at once if there was none; the room's background has
// been requested from its controller by then.
void ApplicationController::GoToLoadedRoom() {
  GetAnimator().SetTrigger(kBingoRoomFinishedLoading);
  Core::AnimatorExtensions::LateInitialize(GetAnimator());
}

void ApplicationController::HandlePrefabPreloaderFinishedLoading() {
  GetAnimator().SetTrigger(kPrefabPreloaderFinishedLoadingName);
}

}  // namespace Tarnix::Game

// The behaviours of the application graph's screens: the choice of the first one, the world map
// and its intro, the lobby and a room; and those that may go with any state: the lobby's music,
// the back key and the labels of the frame-rate samples. Only the graph names them.

#include <limits>

#include "client/context/user_info.h"
#include "engine/animation/graph_placement.h"
#include "engine/runtime/engine.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game/shell/world_map/world_map_controller.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/navigation/application_state.h"
#include "game_data/navigation/camera_switcher.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "platform/performance/performance_tracker.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game {

using PerformanceTracking::FPSBucketTracker;
using Tarnix::UI::AndroidBackButtonManager;

class DecideInitialStateStateMachineBehaviour final : public ApplicationState {
  void HandleStateEntered() override {
    const InitialApplicationState state = ApplicationController::GetInitialApplicationState();
    // The first load's progress follows the screen chosen now, not the one that the level at the
    // controller's waking would have chosen: the login behind the start may have changed it.
    GetApplicationController()->FollowFirstScreen(state);
    if (state == InitialApplicationState::Lobby) {
      GetApplicationController()->GoToLobby();
    } else {
      GetApplicationController()->GoToWorldMap();
    }
  }
};
REGISTER_STATE_BEHAVIOUR(DecideInitialStateStateMachineBehaviour, "application");

class WorldMapStateMachineBehaviour final : public ApplicationState {
  void HandleStateEntered() override {
    const int roomId = GetApplicationController()->GetCurrentRoomId();
    if (roomId > 0 && !RoomList::Instance()->LoadById(roomId)->IsUnlocked())
      GetApplicationController()->SetCurrentRoomId(0);
    GetWorldMapController()->Present();
    CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(kBingoGameCamera);
    // The map is the lobby's other form: what waited while the player was in a room takes its
    // turn here as it would in the lobby, or it would wait until the player next went there.
    UI::ViewPresentationManager::Instance()->ReleaseHeldBackgroundViews();
  }
};
REGISTER_STATE_BEHAVIOUR(WorldMapStateMachineBehaviour, "application");

class LobbyStateMachineBehaviour final : public ApplicationState {
  void HandleStateEntered() override {
    const auto& application = GetApplicationController();
    if (!application) return;
    GetLobbyController()->SetCurrentWorldAndRoomId(application->GetCurrentWorldId(),
                                                   application->GetCurrentRoomId());
    CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(kLobbyGameCamera);
    // What waited here while the player was in a room takes its turn now.
    UI::ViewPresentationManager::Instance()->ReleaseHeldBackgroundViews();
  }

  // Play holds what waits here as it is tapped; this holds what came between the tap and the
  // leaving, such as a daily bonus that fell due.
  void HandleStateExitedOrDestroyed() override { UI::ViewPresenter::HoldQueuedDialogs(); }
};
REGISTER_STATE_BEHAVIOUR(LobbyStateMachineBehaviour, "application");

class WorldMapIntroStateMachineBehavior final : public ApplicationState {
  void HandleStateEntered() override {
    if (!GetWorldMapController()->ShouldPlayWorldMapIntroTutorial(
            Core::UserInfo::Instance()->Level()))
      return;
    Tarnix::Tutorials::TutorialManager::Instance()->PlayTutorial(
        AppConstants::Instance()->WorldMapIntroTutorialId());
  }
};
REGISTER_STATE_BEHAVIOUR(WorldMapIntroStateMachineBehavior, "application");

/// Brackets one visit of the room controller.
class BingoRoomStateMachineBehaviour final : public ApplicationState {
  static constexpr int kNoBracket = -1;

  void HandleStateEntered() override {
    const int roomId = GetApplicationController()->GetCurrentRoomId();
    Bingo::IBingoRoomController& room = *GetBingoRoomController();
    room.SetTournamentId(TournamentOf(roomId));
    room.SetSuperTournamentBracketId(kNoBracket, false);

    const auto super = Tournament::SuperTournamentManager::Instance();
    if (!room.GetTournamentId().IsFlashTournament() && super->CanUserParticipate())
      room.SetSuperTournamentBracketId(super->BracketId(), super->IsUserParticipating());

    room.SetCurrentRoomId(roomId);
    CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(kBingoGameCamera);
  }

  void HandleStateExitedOrDestroyed() override {
    if (GetBingoRoomController()) GetBingoRoomController()->Reset();
  }

  Tournament::TournamentId TournamentOf(int roomId) const {
    const int worldId = GetApplicationController()->GetCurrentWorldId();
    if (!WorldManager::Instance()->LoadById(worldId)->IsTournament()) return {};
    return Tournament::TournamentManagerFactory::GetManager()
        ->LoadTournamentDataByRoomId(roomId)
        ->GetTournamentId();
  }
};
REGISTER_STATE_BEHAVIOUR(BingoRoomStateMachineBehaviour, "application");

/// Plays the lobby's music, but not before the first screen has loaded.
class BackgroundMusicStateMachineBehaviour final : public ApplicationState {
  using Self = BackgroundMusicStateMachineBehaviour;

  static constexpr char kMusicFileName[] = "lobby_background";

  void HandleStateEntered() override {
    ApplicationController& application = *GetApplicationController();
    if (application.Progress() >= 1 - std::numeric_limits<float>::epsilon())
      return PlayMusic(application);
    _loaded = application.ProgressCompleteEvent.Subscribe(Bind(this, &Self::PlayMusic));
  }

  void HandleStateExitedOrDestroyed() override { _loaded.Reset(); }

  void PlayMusic(Core::IProgressNotifier&) {
    _loaded.Reset();
    Core::AudioController::Instance()->PlayBGMusic(kMusicFileName);
  }

  Subscription _loaded;
};
REGISTER_STATE_BEHAVIOUR(BackgroundMusicStateMachineBehaviour, "application");

/// Back leads from the lobby to the world map, if the player has one, and else out of the game.
class ApplicationBackButtonStateMachineBehaviour final : public ApplicationState {
  using Self = ApplicationBackButtonStateMachineBehaviour;

 public:
  static void Describe(Fields<Self>& fields) { fields.Optional("isWorldMap", &Self::_isWorldMap); }

 private:
  void HandleStateEntered() override {
    _backButton =
        AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack().Subscribe(Handler());
  }

  void HandleStateExitedOrDestroyed() override { _backButton.Reset(); }

  Delegate<void()> Handler() {
    return _isWorldMap ? Bind(this, &Self::ExitGameDialog) : Bind(this, &Self::HandleLobbyBack);
  }

  void HandleLobbyBack() {
    const int level = Core::UserInfo::Instance()->Level();
    if (!WorldManager::Instance()->HasMultipleWorldsUnlockedAtLevel(level)) return ExitGameDialog();
    GetApplicationController()->GoToWorldMap();
  }

  void ExitGameDialog() {
    // Until the question shows, it takes no press of its own: one pressed again meanwhile would
    // stack a second under it, left standing once the first is answered.
    if (const auto asked = _question.Lock(); asked && asked->UnderWay()) return;
    _question = Tarnix::UI::MessageViewController::Present({
        .header = AppSharedStrings::RootBackButtonHeader(),
        .message = AppSharedStrings::RootBackButtonBody(),
        .prefabName = "message_two_actions_dialog",
        .positiveButtonText = AppSharedStrings::RootBackButtonCancel(),
        .negativeButtonText = AppSharedStrings::RootBackButtonExit(),
        .confirmNegativeCallback = [] { Engine::Current().RequestQuit(); },
        .autoAssignAndroidBackButton = false,
    });
  }

  bool _isWorldMap = false;
  Subscription _backButton;
  Weak<Tarnix::UI::MessageViewController> _question;
};
REGISTER_STATE_BEHAVIOUR(ApplicationBackButtonStateMachineBehaviour, "application");

/// Labels the frame-rate samples with what the player is doing. It works in a room's graph too.
class FPSContextStateMachineBehaviour final : public ApplicationState,
                                              public Bingo::IBingoRoomState {
  using ContextKey = FPSBucketTracker::ContextKey;

 public:
  static void Describe(Fields<FPSContextStateMachineBehaviour>& fields) {
    fields.Optional("contextKey", &FPSContextStateMachineBehaviour::_contextKey);
    fields.Optional("contextValue", &FPSContextStateMachineBehaviour::_contextValue);
  }

 private:
  void HandleStateEntered() override {
    const auto performance = PerformanceTracking::PerformanceTracker::PerfTracker();
    if (!performance || !performance->GetFPSBucketTracker()) return;
    FPSBucketTracker& tracker = *performance->GetFPSBucketTracker();
    tracker.SetContext(_contextKey, _contextValue);

    // In the application's graph, the room shown; in a room's, the cards played and shown per page.
    // Each key is emptied first, and then set when there is something to say.
    if (const auto& application = GetApplicationController()) {
      tracker.SetContext(ContextKey::ContextKey3, "");
      if (application->IsInRoom())
        tracker.SetContext(ContextKey::ContextKey3, ToText(application->GetCurrentRoomId()));
    } else if (DataSource()) {
      tracker.SetContext(ContextKey::ContextKey4, "");
      tracker.SetContext(ContextKey::ContextKey5, "");
      const int cards = GetAnimatorWrapper().GetInteger("CardCount");
      if (cards < 1) return;
      tracker.SetContext(ContextKey::ContextKey4, ToText(cards));
      tracker.SetContext(ContextKey::ContextKey5,
                         ToText(AppUserInfo::Instance()->CardsShownPerPage()));
    }
  }

  ContextKey _contextKey = ContextKey::ContextKey2;
  std::string _contextValue;
};
REGISTER_STATE_BEHAVIOUR(FPSContextStateMachineBehaviour, "application");

}  // namespace Tarnix::Game

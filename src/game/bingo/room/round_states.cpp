// The small states of a room's graph that mark the milestones of a round. Only the graph names
// them.

#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/graph_placement.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/room/bingo_game_state.h"
#include "game_data/connection/app_connection_error_handler.h"
#include "game_data/events/round_events.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/round/game_hud_subview_controllers.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;

REGISTER_TYPE(BingoGameStateMachineBehaviour);

/// Placeholder cards slide in while the round is being asked for.
class PrepareCardsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                public IBingoRoomState {
  void HandleStateEntered() override {
    const int cardCount = GetAnimatorWrapper().GetInteger(Graph::kCardCount);
    // The callback outlives the state: the graph decides what the trigger means when it comes.
    GetDelegate()->PrepareTemporaryCards(
        cardCount,
        Bind(this, [this] { GetAnimatorWrapper().SetTrigger(Graph::kPrepareCardsComplete); }));
    if (DataSource()->IsUserInSuperTournamentBracket() &&
        DataSource()->SuperTournamentBracketId() != -1) {
      Tournament::SuperTournamentLeaderboardManagerLocator::GetManager()->UpdateLeaderboard(nullptr,
                                                                                            false);
    }
  }
};
REGISTER_STATE_BEHAVIOUR(PrepareCardsStateMachineBehaviour, "bingo_room");

class BingoGameBeginStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                  public IBingoRoomState {
  void HandleStateEntered() override {
    Events::EventManager::Broadcast(Events::BingoGameBeginEvent(DataSource()->Room()->RoomId()));
  }
};
REGISTER_STATE_BEHAVIOUR(BingoGameBeginStateMachineBehaviour, "bingo_room");

class BingoGameEndStateMachineBehaviour final : public AppStateMachineBehaviour {
  // Not when the room is torn down in this state.
  void HandleStateExit() override { Events::EventManager::Broadcast(Events::BingoGameEndEvent{}); }
};
REGISTER_STATE_BEHAVIOUR(BingoGameEndStateMachineBehaviour, "bingo_room");

/// The HUD takes the round's panels and turns to its in-round layout.
class ShowBingoGameHUDStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                    public IBingoRoomState {
  void HandleStateEntered() override {
    const auto hud = DataSource()->BingoGameHUD();
    hud->AttachSubviewControllers(
        DataSource()->GameHudSubviewControllerDataProvider()->GetGameHUDSubviewControllersConfig());
    hud->GoToInBingoGame();
  }
};
REGISTER_STATE_BEHAVIOUR(ShowBingoGameHUDStateMachineBehaviour, "bingo_room");

/// Shows a connection error that was held back during the round; the connection-error screen then
/// replaces the room. Without one it moves on at once.
class ShowDelayedConnectionErrorStateMachineBehaviour final : public AppStateMachineBehaviour {
  void HandleStateEntered() override {
    if (!ConnectionError::AppConnectionErrorHandler::DidGetConnectionErrorInGame()) {
      GetAnimatorWrapper().SetTrigger(Graph::kHandleDelayedConnectionErrorComplete);
      return;
    }
    StopWaiting();
    _wait = Core::CoroutineHelper::StartCoroutine(
        WaitUntilQuiet(), Bind(this, [this](bool stopped) {
          _wait = nullptr;
          if (stopped) return;
          // The error may have been let go of while the dialogs showed: with none left to tell,
          // the room goes on, as it does when none was held.
          if (!ConnectionError::AppConnectionErrorHandler::HandleDelayedConnectionError())
            GetAnimatorWrapper().SetTrigger(Graph::kHandleDelayedConnectionErrorComplete);
        }));
  }
  void HandleStateExit() override {
    Events::EventManager::Broadcast(Events::DelayedConnectionErrorHandledEvent{});
  }
  // A room torn down while it waits leaves nothing waiting for it.
  void HandleStateExitedOrDestroyed() override { StopWaiting(); }

  void StopWaiting() {
    if (const auto wait = std::exchange(_wait, nullptr)) wait->Stop();
  }

  // The screen that replaces the room takes every dialog with it: what the round paid, such as a
  // new level, is shown first. A queue held back shows nothing meanwhile and is not waited on.
  static Routine WaitUntilQuiet() {
    while (UI::ViewPresentationManager::IsInstantiated() &&
           UI::ViewPresentationManager::Instance()->HasViewsToShow()) {
      co_await NextFrame();
    }
  }

  Ref<Core::ICoroutineHelper> _wait;
};
REGISTER_STATE_BEHAVIOUR(ShowDelayedConnectionErrorStateMachineBehaviour, "bingo_room");

class DisableHUDButtonsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                     public IBingoRoomState {
  void HandleStateEntered() override {
    DataSource()->BingoGameHUD()->SetAreHUDButtonsInteractable(false);
  }
  void HandleStateExitedOrDestroyed() override {
    if (!DataSource()) return;
    if (const auto hud = DataSource()->BingoGameHUD()) hud->SetAreHUDButtonsInteractable(true);
  }
};
REGISTER_STATE_BEHAVIOUR(DisableHUDButtonsStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

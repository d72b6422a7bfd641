// Rooms that exist only for a while send the player back to the lobby when they end: a time-limited
// room, a tournament room and a flash-tournament room. The graphs say in which states.

#include <algorithm>

#include "base/static.h"
#include "core/events/event_manager.h"
#include "engine/animation/graph_placement.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/app_shared_strings.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/navigation/application_state.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::Bingo {
namespace {

/// Tells the player, and goes to the lobby once they confirm, or at once when the message can't
/// be shown: the room is over either way. The application is asked for as the player answers, since
/// its screens may have been made anew under the message, as a sync error's reload makes them.
///
/// One note says it: a later check that finds the room over while the note is on its way or up
/// adds none, which would come up in the lobby after the player had left.
void PresentExpiryMessage(const std::string& message) {
  static Static<Weak<UI::MessageViewController>> told;
  if (const auto shown = told->Lock(); shown && shown->UnderWay()) {
    return;
  }
  const Delegate<void()> goToLobby =
      Closure([] { ApplicationControllerLocator::Get()->GoToLobby(); });
  *told = UI::MessageViewController::Present(
      {.header = AppSharedStrings::GeneralErrorMessageHeader(),
       .message = message,
       .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
       .confirmPositiveCallback = goToLobby,
       .unaskedCallback = goToLobby,
       .showCloseButton = false,
       .autoAssignAndroidBackButton = true,
       .shouldSnapshot = false},
      UI::ViewPresentation::Immediate);
}

}  // namespace

/// A room-graph state that checks on entering, and again at each `Event`, whether the room is over.
template <class Event>
class GoToLobbyOnExpireStateMachineBehaviour : public AppStateMachineBehaviour,
                                               public IBingoRoomState,
                                               public Events::IEventListener<Event> {
 public:
  void OnEventReceived(const Event&) override { GoToLobbyIfNecessary(); }
  void AttachToEvents() override { this->template Listen<Event>(this); }

 private:
  virtual void GoToLobbyIfNecessary() = 0;

  void HandleStateEntered() override {
    GoToLobbyIfNecessary();
    _listening = this->ListenWhileHeld();
  }
  void HandleStateExitedOrDestroyed() override { _listening.Reset(); }

  Subscription _listening;  // while the state lasts
};

/// Leaves a time-limited room that has ended.
class GoToLobbyOnRoomExpireStateMachineBehaviour final
    : public GoToLobbyOnExpireStateMachineBehaviour<Events::RoomChangedEvent> {
  /// A room without an end date reports -1.
  void GoToLobbyIfNecessary() override {
    if (!DataSource()) return;
    if (DataSource()->Room()->TimeRemaining() == 0) {
      PresentExpiryMessage(AppSharedStrings::GeneralRoomExpired());
    }
  }
};
REGISTER_STATE_BEHAVIOUR(GoToLobbyOnRoomExpireStateMachineBehaviour, "bingo_room");

/// Leaves a regular tournament's room once its tournament is over.
class GoToLobbyOnTournamentExpireStateMachineBehaviour final
    : public GoToLobbyOnExpireStateMachineBehaviour<Events::TournamentExpiredEvent> {
  void GoToLobbyIfNecessary() override {
    const auto& source = DataSource();
    if (!source || !source->IsTournament() || source->IsFlashTournament()) return;
    if (!Tournament::TournamentManagerFactory::GetManager()->IsRoomIdAnActiveTournament(
            source->Room()->RoomId())) {
      PresentExpiryMessage(AppSharedStrings::TournamentHasExpired());
    }
  }
};
REGISTER_STATE_BEHAVIOUR(GoToLobbyOnTournamentExpireStateMachineBehaviour, "bingo_room");

/// In a tournament's hub over its room: when the tournament that the room was entered for ends
/// while the hub is open, the hub closes itself. The room then tells the player and goes back to
/// the lobby, which shows the next tournament, in place of leaving them before an empty stage: the
/// room itself may stay a tournament room, so `GoToLobbyOnTournamentExpireStateMachineBehaviour`
/// sees nothing to leave.
class GoToLobbyOnTheHubsTournamentExpireStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public Events::IEventListener<Events::TournamentExpiredEvent> {
 public:
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override {
    const auto& source = DataSource();
    if (!source || !source->IsTournament() || source->IsFlashTournament()) return;
    if (std::ranges::find(event.ExpiredTournamentIds(), source->GetTournamentId()) ==
        event.ExpiredTournamentIds().end())
      return;
    PresentExpiryMessage(AppSharedStrings::TournamentHasExpired());
  }
  void AttachToEvents() override { Listen<Events::TournamentExpiredEvent>(this); }

 private:
  void HandleStateEntered() override { _listening = ListenWhileHeld(); }
  void HandleStateExitedOrDestroyed() override { _listening.Reset(); }

  Subscription _listening;  // while the state lasts
};
REGISTER_STATE_BEHAVIOUR(GoToLobbyOnTheHubsTournamentExpireStateMachineBehaviour, "bingo_room");

/// Leaves a flash tournament's room, without a word, when a flash tournament ends. A round that has
/// been dealt is paid for and is played out first: leaving would throw it away, its daubs unpaid.
/// `LeaveAClosedFlashBracketAfterTheRoundStateMachineBehaviour` then leaves once its results have
/// been seen.
class GoToLobbyOnFlashTournamentExpireStateMachineBehaviour final
    : public ApplicationState,
      public Events::IEventListener<Events::TournamentExpiredEvent> {
 public:
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override {
    const auto& expired = event.ExpiredTournamentIds();
    const Tournament::TournamentId first =
        expired.empty() ? Tournament::TournamentId{} : expired[0];
    const auto& room = GetBingoRoomController();
    if (!first.IsFlashTournament() || !room || !room->GetTournamentId().IsFlashTournament()) return;
    if (IBingoGameExtensions::IsValid(room->BingoGame())) return;
    ApplicationControllerLocator::Get()->GoToLobby();
  }
  void AttachToEvents() override { Listen<Events::TournamentExpiredEvent>(this); }

 private:
  void HandleStateEntered() override { _listening = ListenWhileHeld(); }
  void HandleStateExitedOrDestroyed() override { _listening.Reset(); }

  Subscription _listening;  // while the state lasts
};
REGISTER_STATE_BEHAVIOUR(GoToLobbyOnFlashTournamentExpireStateMachineBehaviour, "application");

/// After a flash round's results: leaves the room when the bracket that it was entered for has
/// closed meanwhile, as the application's graph would have done during the round.
class LeaveAClosedFlashBracketAfterTheRoundStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState {
  void HandleStateEntered() override {
    const auto& source = DataSource();
    if (!source || !source->IsFlashTournament()) return;
    const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
    const int current =
        tournaments->LoadTournamentRoomByGroupId(Tournament::FlashTournamentGroupId())
            ->GetTournamentId()
            .FlashBracketId();
    const Tournament::TournamentId mine = source->GetTournamentId();
    // A room entered before the player was placed in a bracket plays for whichever is open.
    const bool replaced =
        !mine.IsPotentialFlashTournamentBracket() && current != mine.FlashBracketId();
    const bool closed =
        replaced || !tournaments->IsRoomIdAnActiveTournament(source->Room()->RoomId());
    if (closed) ApplicationControllerLocator::Get()->GoToLobby();
  }
};
REGISTER_STATE_BEHAVIOUR(LeaveAClosedFlashBracketAfterTheRoundStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

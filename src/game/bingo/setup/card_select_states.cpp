// The states of a room's graph in which cards are chosen. Only the graph names them.

#include "engine/animation/graph_placement.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

/// The picker is set up afresh on every entry: first the room forgets the last round's choices,
/// then the HUD shows the picker.
class CardSelectStateMachineBehaviour final : public AppStateMachineBehaviour,
                                              public IBingoRoomState {
  void HandleStateEntered() override {
    GetDelegate()->PrepareToGoToCardSelection();
    DataSource()->BingoGameHUD()->GoToCardSelection();
  }
  // Again, harmlessly, when the room is torn down.
  void HandleStateExitedOrDestroyed() override {
    if (!DataSource()) return;
    if (const auto hud = DataSource()->BingoGameHUD()) hud->LeaveCardSelection();
  }
};
REGISTER_STATE_BEHAVIOUR(CardSelectStateMachineBehaviour, "bingo_room");

class BackOutCardSelectionBehaviour final : public AppStateMachineBehaviour,
                                            public IBingoRoomState {
  void HandleStateEntered() override {
    if (!DataSource()) return;
    if (const auto hud = DataSource()->BingoGameHUD()) hud->BackOutCardSelection();
  }
};
REGISTER_STATE_BEHAVIOUR(BackOutCardSelectionBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

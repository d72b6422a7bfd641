// The states of a room's graph that give the round what was bought for it before it started: the
// extra balls, the extra chests and the power-up. They read the parameters that the room set from
// the chosen options, which are 0 or false when nothing was chosen. Only the graph places them.

#include "game/bingo/options/pre_game_option_states.h"

#include <utility>

#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/graph_placement.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/hud/bingo_game_message_view_controller.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;

void PreGameExtraBallsStateMachineBehaviour::OnEventReceived(
    const Events::NoMoreFiniteBallsEvent&) {
  StopDelay();
  const auto gameType = IRoomExtensions::GetGameType(DataSource()->Room());
  _delayHelper = SimulatedTimeUtil::DoAfterDelay(
      gameType ? gameType->SecondsPerRelease() : 0, Bind(this, [this](bool stopped) {
        if (stopped) return;
        _delayHelper = nullptr;
        GetAnimatorWrapper().SetTrigger(Graph::kNoMoreExtraBalls);
      }));
}

void PreGameExtraBallsStateMachineBehaviour::HandleStateEntered() {
  _leaving = false;
  _listening = ListenWhileHeld();
  const int count = GetAnimatorWrapper().GetInteger(Graph::kPreGameExtraBallsCount);
  const auto game = DataSource()->BingoGame();
  if (count <= 0) {
    GetAnimatorWrapper().SetTrigger(Graph::kNoMoreExtraBalls);
    return;
  }
  game->BoughtExtraBalls(count);
  CloseMessage();  // the last entry's, still on its time
  const auto message = New<BingoGameMessageViewController>(
      Core::AppStrings::Instance()->StringForKey("PRE_GAME_EXTRA_BALLS:IN_GAME:POP_UP_TEXT"),
      kMessagePrefabName);
  _message = message;
  BingoGameMessageViewController::Present(message, UI::ViewPresentation::Immediate);
  _messageDelay = SimulatedTimeUtil::DoAfterDelay(
      kSimulatedDismissDelay, Bind(this, [this, message](bool stopped) {
        if (stopped) return;  // whoever stopped it has closed its message
        if (_message == message) {
          _message = nullptr;
          _messageDelay = nullptr;
        }
        message->Dismiss();
      }));
  if (game->IsFiniteBallGame()) {
    GetAnimatorWrapper().SetTrigger(Graph::kNoMoreExtraBalls);
    return;
  }
  if (game->HasStarted()) {
    game->ContinueGame();
  } else {
    GetDelegate()->RemoveTemporaryCards();
    game->StartGame(true);
  }
}

void PreGameExtraBallsStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  if (DataSource()) {
    const auto game = DataSource()->BingoGame();
    if (game && !game->IsFiniteBallGame()) game->StopGame();
  }
  _listening.Reset();
  StopDelay();
  // Left, the message keeps its time; with the room it goes at once.
  if (!std::exchange(_leaving, false)) CloseMessage();
}

void PreGameExtraBallsStateMachineBehaviour::StopDelay() {
  if (const auto delay = std::exchange(_delayHelper, nullptr)) delay->Stop();
}

void PreGameExtraBallsStateMachineBehaviour::CloseMessage() {
  if (const auto delay = std::exchange(_messageDelay, nullptr)) delay->Stop();
  if (const auto message = std::exchange(_message, nullptr)) message->Dismiss();
}

REGISTER_STATE_BEHAVIOUR(PreGameExtraBallsStateMachineBehaviour, "bingo_room");

/// Records the bought chests, which the round's rewards open.
class PreGameExtraChestsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                      public IBingoRoomState {
  void HandleStateEntered() override {
    auto& graph = GetAnimatorWrapper();
    const int count = graph.GetInteger(Graph::kPreGameExtraChestsCount);
    if (count > 0) {
      auto& stats = BingoGameStats::CurrentInstance();
      stats.ExtraChestsCount = SaturateToInt(int64_t{stats.ExtraChestsCount} + count);
      stats.ExtraChestsAreFree = graph.GetBool(Graph::kPreGameExtraChestsAreFree);
    }
    graph.SetTrigger(Graph::kPreGameExtraChestsApplied);
  }
};
REGISTER_STATE_BEHAVIOUR(PreGameExtraChestsStateMachineBehaviour, "bingo_room");

/// Starts the round with the bought power-up already working, before the first ball.
class PreGamePowerUpStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                  public IBingoRoomState {
  void HandleStateEntered() override {
    auto& graph = GetAnimatorWrapper();
    const int id = graph.GetInteger(Graph::kPreGamePowerUpId);
    const int level = graph.GetInteger(Graph::kPreGamePowerUpLevel);
    if (id >= 0 && level >= 0) Apply(id, level);
    graph.SetTrigger(Graph::kPreGamePowerUpApplied);
  }

  void Apply(int id, int level) {
    const auto powerUp = PowerUps::PowerUpManager::Instance()->GetPowerUp(id);
    if (!PowerUps::IPowerUpExtensions::IsValid(powerUp)) return;
    const Ref<PowerUps::IBingoPowerUp> bingoPowerUp = New<PowerUps::BingoPowerUp>(powerUp);
    if (!PowerUps::IBingoPowerUpExtensions::IsValid(bingoPowerUp)) return;
    GetDelegate()->RemoveTemporaryCards();
    DataSource()->BingoGame()->StartGame(false);
    DataSource()->PowerUpController()->ApplyPowerUp(bingoPowerUp, level);
  }
};
REGISTER_STATE_BEHAVIOUR(PreGamePowerUpStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo

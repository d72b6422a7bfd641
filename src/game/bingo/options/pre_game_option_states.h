#pragma once

#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "game/bingo/hud/bingo_game_message_view_controller.h"
#include "game_data/events/round_events.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

/// Adds the bought balls. A round of a fixed number of balls simply has more of them; any other
/// round is played here until the bought balls have been called, one release later.
///
/// The message that tells of them stays its time after the state is left, as a round of a fixed
/// number of balls leaves it at once: its wait closes that message, and no other. A new entry's
/// message takes its place, and it goes with the room.
class PreGameExtraBallsStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public Events::IEventListener<Events::NoMoreFiniteBallsEvent> {
 public:
  static constexpr char kMessagePrefabName[] = "pre_bingo_game_message";
  static constexpr float kSimulatedDismissDelay = 1.6f;

  void OnEventReceived(const Events::NoMoreFiniteBallsEvent&) override;
  void AttachToEvents() override { Listen<Events::NoMoreFiniteBallsEvent>(this); }

 private:
  void HandleStateEntered() override;
  void HandleStateExit() override { _leaving = true; }
  void HandleStateExitedOrDestroyed() override;

  void StopDelay();
  void CloseMessage();

  Ref<Core::ICoroutineHelper> _delayHelper;
  Subscription _listening;  // while the state lasts
  Ref<Core::ICoroutineHelper> _messageDelay;
  Ref<BingoGameMessageViewController> _message;
  bool _leaving = false;  // a real exit, after which the message keeps its time
};

}  // namespace Tarnix::Game::Bingo

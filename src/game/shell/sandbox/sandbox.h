#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game/shell/sandbox/offline_services.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game {

/// A developer's scene in which a room plays again the round that this device was dealt last,
/// from the offline cache: no login, no start request. It brings up only the core services, in the
/// order in which they must come up. A device that has never started the game has no cache: the
/// game's built-in data stands in, as at a first start, and a room says there is no round to play.
class SandboxInit final : public Behaviour {
 public:
  void OnStart() override;
  void OnDestroy() override;

 private:
  /// The services after the first few, in their order: the same as every scene that shows the game
  /// on cached data brings up, so they are written once there.
  OfflineServices _services;
};

}  // namespace Tarnix::Game

namespace Tarnix::Game::Sandbox {

/// In place of the card picker: as many cards as the cached deal has, all but one auto-daubed
/// unless the state says otherwise.
class SandboxInitBingoRoomStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                        public Bingo::IBingoRoomState {
 public:
  static void Describe(Fields<SandboxInitBingoRoomStateMachineBehaviour>& fields);

 private:
  void HandleStateEntered() override;

  /// Set for each state in the graph.
  bool autoDaub = true;
};

/// In place of the start request: a short countdown, then the cached deal.
class SandboxRequestAndCountdownStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                              public Bingo::IBingoRoomState {
 public:
  static void Describe(Fields<SandboxRequestAndCountdownStateMachineBehaviour>& fields);

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  void HandleFinishedCountdown();
  void HandleWaitTimeUpdated(float) {}

  /// The null countdown outside the state.
  Ref<Bingo::IWaitingCountdown> _waitingCountdown = New<Bingo::NullWaitingCountdown>();
  Subscriptions _countdownEvents;
  /// Seconds, set for each state in the graph.
  int waitTime = 3;
};

}  // namespace Tarnix::Game::Sandbox

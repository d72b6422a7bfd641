#pragma once

#include "core/events/event_manager.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::Tournament {

/// A flash or super dialog that closes when its bracket ends. It listens while its view is out
/// (its `ListenWhileHeld` subscription, which it keeps until the view has gone), and hears
/// `OnBracketExpired` when the first tournament that has ended is a flash or super bracket.
class BracketExpiryListener : public Events::IEventListener<Events::TournamentExpiredEvent> {
 public:
  void OnEventReceived(const Events::TournamentExpiredEvent& event) final;
  void AttachToEvents() override;

 protected:
  virtual void OnBracketExpired() = 0;
};

}  // namespace Tarnix::Game::Tournament

#pragma once

#include "core/events/event_manager.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Testing {

/// Counts the closes of event dialogs that the end of a round waits for, one after another.
class DialogCloses final
    : public Tarnix::Events::IEventListener<Game::Events::AppLimitedTimeDialogClosedEvent> {
 public:
  void OnEventReceived(const Game::Events::AppLimitedTimeDialogClosedEvent&) override { ++heard; }
  void AttachToEvents() override {
    Tarnix::Events::EventManager::AttachListener<Game::Events::AppLimitedTimeDialogClosedEvent>(
        this);
  }
  void DetachFromEvents() override {
    Tarnix::Events::EventManager::DetachListener<Game::Events::AppLimitedTimeDialogClosedEvent>(
        this);
  }
  int heard = 0;
};

}  // namespace Tarnix::Testing

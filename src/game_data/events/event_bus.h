#pragma once

#include "core/events/event_manager.h"

// Inside the game's namespace this `Events` hides the bus's own, so it offers the bus too.
namespace Tarnix::Game::Events {

using Tarnix::Events::EventManager;
using Tarnix::Events::IEventListener;

}  // namespace Tarnix::Game::Events

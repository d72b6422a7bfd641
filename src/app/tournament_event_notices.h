#pragma once

namespace Tarnix::Game {

/// Lets the event manager open the flash and super tournaments' event notices and the super
/// tournament's hub, which live with the tournaments.
void RegisterTournamentEventNotices();

}  // namespace Tarnix::Game

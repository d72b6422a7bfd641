#pragma once

// Tells the round how to make the controllers that show it: its cards, the HUD's panels. The
// templates those views are built from are pooled by the room's `BingoFactoryInitializer`.
namespace Tarnix::Game::Bingo::RoundViews {

/// At start-up.
void Install();

}  // namespace Tarnix::Game::Bingo::RoundViews

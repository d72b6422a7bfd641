#pragma once

// Tells the round how to make the controllers that show it: its cards, the HUD's panels.
namespace Tarnix::Game::Bingo::RoundViews {

/// At start-up, once the built-in templates can be loaded.
void Install();

}  // namespace Tarnix::Game::Bingo::RoundViews

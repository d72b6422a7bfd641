#pragma once

/// The game's numbers that a counter may show ahead of or behind their real value.
///
/// It caches no handlers of its own to take back: each value follows its source through a
/// subscription (`Core::FollowedSource`), which lets go of the handler before it when the value is
/// registered again and goes with the value, so a key has one handler attached at most.
namespace Tarnix::Game::AppDisplayValueRegistry {

/// An `int` display value.
inline constexpr char kTotalPowerUpInventoryKey[] = "TOTAL_POWER_UPS_KEY";

/// Registers the experience, the power-ups and every currency.
void Initialize();
void RegisterExp();
void RegisterPowerUpInventory();

}  // namespace Tarnix::Game::AppDisplayValueRegistry

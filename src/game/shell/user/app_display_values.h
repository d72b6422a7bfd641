#pragma once

/// The game's numbers that a counter may show ahead of or behind their real value.
namespace Tarnix::Game::AppDisplayValueRegistry {

/// An `int` display value.
inline constexpr char kTotalPowerUpInventoryKey[] = "TOTAL_POWER_UPS_KEY";

/// Registers the experience, the power-ups and every currency.
void Initialize();
void RegisterExp();
void RegisterPowerUpInventory();

}  // namespace Tarnix::Game::AppDisplayValueRegistry

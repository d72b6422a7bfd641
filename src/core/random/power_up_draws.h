#pragma once

#include <cstdint>
#include <string>

// The texts that seed the random power-ups of a package and of a tournament's prize. The server
// repeats both draws, so both sides make the texts here, from what the server issued and only the
// purchase or the claim itself moves on: the client can't wait, or send other events, for a draw
// that it likes. Each text is hashed keyed by the player's id.
namespace Tarnix::Core::PowerUpDraws {

/// The most random power-ups that one reward, package, gift or prize draws, whatever number the
/// server names: each is a draw of its own, so the number sets how long the drawing takes. Both
/// sides stop there, so that the server repeats what the client drew.
inline constexpr int kMostDraws = 1000;

/// How many draws a reward of `count` makes: none for a count below one.
constexpr int DrawCount(int count) {
  return count < 1 ? 0 : count < kMostDraws ? count : kMostDraws;
}

/// How many of the draws of a prize summed from parts fall to a part of `count` that follows parts
/// of `before` in all: a part below one adds none, and the parts together come to the sum's draws,
/// so that what each part shows adds up to what the prize gives.
constexpr int DrawsOfPart(int before, int count) {
  const int left = kMostDraws - DrawCount(before);
  const int own = DrawCount(count);
  return own < left ? own : left;
}

/// What a roll is taken modulo: the catalogue's weights summed wide, or 0, which draws nothing,
/// when the sum is none or lies past an int's range, as no honest catalogue's does.
constexpr int DrawableTotal(int64_t weights) {
  return weights > 0 && weights <= INT32_MAX ? static_cast<int>(weights) : 0;
}

/// A package's draw: how many packages the player had bought before it, as the server counts them
/// and the player's statistics show them, and the package's item id.
inline std::string PackageText(long long packagesBought, int itemId) {
  return "PowerUpPackage:" + std::to_string(packagesBought) + ':' + std::to_string(itemId);
}

/// What kind of tournament a prize comes from: its ids are counted apart.
enum class PrizeKind { Regular = 1, Flash = 2, Super = 3 };

/// A prize's draw: its kind and the id of its record, the tournament's or the bracket's. A prize is
/// claimed once.
inline std::string PrizeText(PrizeKind kind, int id) {
  return "TournamentPrize:" + std::to_string(static_cast<int>(kind)) + ':' + std::to_string(id);
}

}  // namespace Tarnix::Core::PowerUpDraws

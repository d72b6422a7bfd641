#pragma once

#include <optional>

namespace Tarnix::Game::Tournament {

/// Names a regular tournament, the bracket of a flash tournament or, by default, neither.
struct TournamentId {
  bool IsValid() const { return tournamentId || flashBracketId; }
  bool IsFlashTournament() const { return flashBracketId.has_value(); }
  /// The server has not assigned the bracket yet.
  bool IsPotentialFlashTournamentBracket() const { return flashBracketId == 0; }
  int Id() const { return tournamentId.value_or(0); }
  int FlashBracketId() const { return flashBracketId.value_or(0); }

  bool operator==(const TournamentId&) const = default;

  std::optional<int> tournamentId;
  std::optional<int> flashBracketId;
};

}  // namespace Tarnix::Game::Tournament

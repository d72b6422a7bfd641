#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace Tarnix::Game::Tournament {

/// Names a regular tournament or the bracket of a flash tournament; by default, neither.
class TournamentId {
 public:
  TournamentId() = default;
  TournamentId(std::optional<int> tournamentId, std::optional<int> flashBracketId)
      : _tournamentId(tournamentId), _flashBracketId(flashBracketId) {}

  int Id() const { return _tournamentId.value_or(0); }
  int FlashBracketId() const { return _flashBracketId.value_or(0); }
  bool HasTournamentId() const { return _tournamentId.has_value(); }
  bool IsValid() const { return _tournamentId || _flashBracketId; }
  bool IsFlashTournament() const { return _flashBracketId.has_value(); }
  /// A flash tournament in which the server hasn't given the player a bracket yet.
  bool IsPotentialFlashTournamentBracket() const { return _flashBracketId == 0; }

  bool operator==(const TournamentId&) const = default;

 private:
  std::optional<int> _tournamentId;
  std::optional<int> _flashBracketId;
};

}  // namespace Tarnix::Game::Tournament

template <>
struct std::hash<Tarnix::Game::Tournament::TournamentId> {
  size_t operator()(const Tarnix::Game::Tournament::TournamentId& id) const noexcept {
    // Presence counts, as in equality: the regular id 0 and no id at all are two keys.
    const size_t kind = (id.HasTournamentId() ? 1 : 0) | (id.IsFlashTournament() ? 2 : 0);
    return (static_cast<size_t>(static_cast<unsigned>(id.Id())) * 31 +
            static_cast<unsigned>(id.FlashBracketId())) *
               4 +
           kind;
  }
};

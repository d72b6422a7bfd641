#pragma once

#include <optional>

#include "core/routines/coroutine_helper.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

/// The check that a flash and a super bracket model keep while their bracket is open. It is armed
/// for the bracket's remaining time, within bounds; when it comes due it tells its model whether
/// the bracket is still open or has closed, and announces the closing.
class BracketUpdateTimer final {
 public:
  /// What a check found when it came due.
  enum class Due {
    /// It was stopped, or there is no bracket: nothing to do.
    Nothing,
    /// The bracket has time left; check again.
    StillOpen,
    /// The bracket has closed and its end is announced; ask for the next.
    Closed,
  };

  /// Stops the pending check.
  void Stop();
  /// Stops the pending check and arms `onDue` after the bracket's remaining time, kept between
  /// `minDelay` and `maxDelay` (never below `minDelay`, nor below zero).
  void Start(const ITournamentRoomData& bracket, float minDelay, float maxDelay,
             Core::CoroutineHelper::CoroutineHelperFinished onDue);
  /// The delay of the armed check; absent when none is armed.
  std::optional<float> PendingDelay() const { return _pendingDelay; }
  /// The armed check has run, or was stopped by hand, with `bracket` the model's bracket now.
  Due HandleDue(bool manuallyStopped, const Ref<ITournamentRoomData>& bracket);
  /// `HandleDue`, and the delay to arm the next check with, if any: at once while the bracket is
  /// open; once it has closed, `askNext()` asks the server for the next bracket, and when that is
  /// refused the check comes again after `retryDelay`.
  template <class AskNext>
  std::optional<float> NextCheck(bool manuallyStopped, const Ref<ITournamentRoomData>& bracket,
                                 AskNext&& askNext, float retryDelay) {
    const auto due = HandleDue(manuallyStopped, bracket);
    if (due == Due::StillOpen) return 0.0f;
    if (due == Due::Closed && !askNext()) return retryDelay;
    return std::nullopt;
  }

 private:
  Ref<Core::ICoroutineHelper> _timer;
  std::optional<float> _pendingDelay;
};

}  // namespace Tarnix::Game::Tournament

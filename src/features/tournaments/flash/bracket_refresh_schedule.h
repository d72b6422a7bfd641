#pragma once

#include <optional>
#include <string>

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/routines/coroutine_helper.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

/// The refresh schedule that a flash and a super bracket model run. While refreshing is due, a
/// check is armed for the bracket's remaining time, kept within `kUpdateTime`; when it comes due
/// with the bracket closed, it announces the end and asks the server for the next bracket, and
/// when that is refused it comes again after the model's retry delay. It is armed again on resume,
/// on the model's own update (which first announces a moved bracket) and on a level-up.
///
/// The two models differ only in what they answer below: their guard, their request, and the
/// key and retry delay they are made with.
class BracketRefreshSchedule : public virtual Object {
 public:
  /// The longest wait between two checks, in seconds.
  static constexpr float kUpdateTime = 10.0f;

  /// Stops the pending check and, while refreshing is due, arms the next one after the bracket's
  /// remaining time, kept between `minDelay` and `kUpdateTime` (never below zero).
  void StartUpdateTimer(float minDelay);
  /// The delay of the armed check; absent when none is armed.
  std::optional<float> PendingDelay() const { return _pendingDelay; }
  /// The armed check, run now; for tests.
  void UpdateIfNecessary(bool manuallyStopped);

 protected:
  /// Listens for resume, for updates of the model `modelKey` and for the player's level.
  BracketRefreshSchedule(std::string modelKey, float retryDelay);

  /// Ends the listening and the pending check: the model is going.
  void StopRefreshing();
  /// The bracket has moved or its end changed: the model's next update announces it.
  void MarkActiveTournamentUpdated() { _activeTournamentUpdated = true; }

  /// Whether refreshing is due at all.
  virtual bool ShouldRefresh() const = 0;
  /// Whether the bracket's event is still running.
  virtual bool HasActiveEvent() const = 0;
  virtual bool HasBracketData() const = 0;
  /// The current bracket; null before the first data.
  virtual Ref<ITournamentRoomData> RefreshedBracket() const = 0;
  /// Asks the server for the next bracket; false when the request is refused.
  virtual bool AskForNextBracket() = 0;

 private:
  void StopTimer();
  void HandleApplicationPause(bool paused);
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleLevelChanged();

  std::string _modelKey;
  float _retryDelay;
  Ref<Core::ICoroutineHelper> _timer;
  std::optional<float> _pendingDelay;
  bool _activeTournamentUpdated = false;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Tournament

#pragma once

#include <cstdint>
#include <string>

#include "base/static.h"
#include "client/api/request_observer.h"
#include "game_data/tournaments/i_tournament_manager.h"

// What the flash tournaments offer beside the common contract, and the holder of their manager
// (flash/flash_tournament_manager.h), for the dialogs that the flash folder stands on.
namespace Tarnix::Game::Tournament {

/// What only the flash tournaments offer, beside the common contract that the router routes.
/// Every answer here is the one with no flash event.
class IFlashTournamentManager : public virtual ITournamentManager {
 public:
  virtual int EventId() const { return 0; }
  virtual std::string BracketName() const { return {}; }
  virtual std::string BracketNameInnerShadowColor() const { return {}; }
  virtual std::string MostRecentBracketName() const { return {}; }
  virtual std::string MostRecentBracketNameInnerShadowColor() const { return {}; }
  virtual bool HasPlayedInEvent() const { return false; }
  virtual bool HasPlayedInMostRecentTournament() const { return false; }
  virtual bool HasPlayedInFinalBracket() const { return false; }
  virtual bool HasActiveTournament() const { return false; }
  virtual int64_t EventEndTime() const { return 0; }
  /// Negative after the event.
  virtual int64_t EventTimeLeft() const { return 0; }
  /// Pays for a match. The first match is entered on the server, whose answer reaches
  /// `chainedObserver`; a later match answers it at once.
  virtual bool StartTournament(const TournamentId& tournamentId, int matchId,
                               Ref<Currency::ICurrencyCost> enterTournamentCost,
                               Ref<Core::IAPIRequestObserver> chainedObserver) {
    return false;
  }
  using ITournamentManager::StartTournament;
  /// Queues a dialog for each unclaimed bracket reward.
  virtual void PresentRewards() {}
};

/// Holds the flash tournaments' manager, which the model loader installs.
class FlashTournamentManagerFactory {
 public:
  /// Before the models load, a manager with no bracket.
  static Ref<IFlashTournamentManager> GetManager() {
    return *_manager ? *_manager : New<IFlashTournamentManager>();
  }
  static void SetManager(Ref<IFlashTournamentManager> manager) { *_manager = manager; }

 private:
  /// The installed manager.
  static inline Static<Ref<IFlashTournamentManager>> _manager;
};

}  // namespace Tarnix::Game::Tournament

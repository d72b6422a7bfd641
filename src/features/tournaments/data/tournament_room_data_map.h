#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/disposable.h"
#include "core/routines/coroutine_helper.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_config.gen.h"

namespace Tarnix::Game::Tournament {

/// The regular tournaments of the catalogue, and which of them run now.
class ITournamentRoomDataMap : public virtual Core::IDisposable {
 public:
  /// The tournament recorded for a bingo room: the running one if there is one. Never empty.
  virtual Ref<ITournamentRoomData> LoadTournamentRoomByRoomId(int roomId) = 0;
  virtual Ref<ITournamentRoomData> LoadTournamentRoomByTournamentId(TournamentId tournamentId) = 0;
  /// The running tournament of a group. Never empty.
  virtual Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) = 0;
  /// Read it, don't change it.
  virtual const std::vector<Ref<ITournamentRoomData>>& GetActiveTournaments() = 0;
};

/// The model "TournamentData". It recomputes the running set when the clock passes a start or an
/// end, and announces each change with a TournamentExpiredEvent of the old set followed by a
/// TournamentChangedEvent of the new one.
class TournamentRoomDataMap final : public Core::GameContextModel<TournamentDataMessage>,
                                    public ITournamentRoomDataMap {
 public:
  static constexpr char kPropertyName[] = "TournamentData";
  /// Seconds between the timer's checks.
  static constexpr float kRefreshWait = 1.0f;

  /// Starts a routine and returns its handle.
  using CoroutineProvider = std::function<Ref<Core::ICoroutineHelper>(Routine)>;

  /// Its timer runs on the game's routines.
  TournamentRoomDataMap();
  explicit TournamentRoomDataMap(CoroutineProvider coroutineProvider);
  /// Applies `dataMessage` at once.
  TournamentRoomDataMap(Ref<TournamentDataMessage> dataMessage,
                        CoroutineProvider coroutineProvider);

  Ref<ITournamentRoomData> LoadTournamentRoomByRoomId(int roomId) override;
  Ref<ITournamentRoomData> LoadTournamentRoomByTournamentId(TournamentId tournamentId) override;
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) override;
  const std::vector<Ref<ITournamentRoomData>>& GetActiveTournaments() override;

  /// After the game context has taken a whole response: announces what the last update changed.
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeysAndObjects);
  /// Recomputes the running set once the clock has passed the next start or end.
  void RefreshActiveTournamentsIfNecessary();

  /// The next time at which the running set can change.
  int64_t CacheExpirationTime() const { return _cacheExpirationTime; }

  void Dispose() override { Core::GameContextModel<TournamentDataMessage>::Dispose(); }

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<TournamentDataMessage>& data) override;

 protected:
  void HandleOnDispose() override;

 private:
  struct UpdatedTournamentData {
    std::vector<TournamentId> _currentActiveTournaments;
    std::vector<TournamentId> _previousActiveTournaments;
    int64_t currentTime = 0;
  };

  std::vector<TournamentId> ActiveIds() const;
  void UpdateLookups(const Ref<ITournamentRoomData>& tournament, int64_t time);
  void Announce(const std::vector<TournamentId>& previous,
                const std::vector<TournamentId>& current);
  void StartRefreshActiveTournamentCoroutine(int64_t time);
  // It holds the catalogue weakly, so that a catalogue let go of without its end doesn't live on
  // in its own timer.
  static Routine RefreshActiveTournamentRoutine(Weak<TournamentRoomDataMap> map, int64_t time);

  std::unordered_map<int, TournamentId> _roomIdToTournamentIdMap;
  std::unordered_map<TournamentId, Ref<ITournamentRoomData>> _tournamentRoomMap;
  // Kept in the order examined, so that the last active tournament of a group wins it.
  std::vector<TournamentId> _tournamentOrder;
  std::unordered_map<int, TournamentId> _activeTournamentMap;
  std::vector<int> _activeGroupOrder;
  std::vector<Ref<ITournamentRoomData>> _activeTournamentList;
  int64_t _cacheExpirationTime = std::numeric_limits<int64_t>::max();
  CoroutineProvider _coroutineProvider;
  Ref<Core::ICoroutineHelper> _refreshActiveTournamentCoroutine;
  std::optional<UpdatedTournamentData> _updatedTournamentData;
  Subscription _gameContextSubscription;
  // Once ended it still answers from what it holds, but it speaks for the run that ended: it
  // announces nothing and starts no timer.
  bool _disposed = false;
};

}  // namespace Tarnix::Game::Tournament

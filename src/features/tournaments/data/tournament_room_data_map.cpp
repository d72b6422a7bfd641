/*
 * Keeps the published tournaments and works out which of them run now, by group, by room and as a
 * list. New data rebuilds everything at once but leaves a notice, which goes out with the next
 * game context update, when the timer starts too. After that the lookups stay valid until the next
 * start or end of a tournament. Whichever comes first after that moment, a lookup by room or group
 * or the timer's routine, rebuilds them, announces a changed set and starts the next timer.
 */
#include "features/tournaments/data/tournament_room_data_map.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::Tournament {
namespace {

// The largest time, so the refresh check finds nothing due and any real boundary replaces it
// through `std::min`.
constexpr int64_t kNoExpiration = std::numeric_limits<int64_t>::max();

TournamentRoomDataMap::CoroutineProvider GameRoutines() {
  return [](Routine routine) -> Ref<Core::ICoroutineHelper> {
    return Core::CoroutineHelper::StartCoroutine(std::move(routine));
  };
}

}  // namespace

TournamentRoomDataMap::TournamentRoomDataMap() : TournamentRoomDataMap(GameRoutines()) {}

TournamentRoomDataMap::TournamentRoomDataMap(CoroutineProvider coroutineProvider)
    : _coroutineProvider(std::move(coroutineProvider)) {
  _gameContextSubscription = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &TournamentRoomDataMap::HandleGameContextUpdated));
}

// Only the notice is stored here: listeners hear nothing and no timer runs until the first game
// context update.
TournamentRoomDataMap::TournamentRoomDataMap(Ref<TournamentDataMessage> dataMessage,
                                             CoroutineProvider coroutineProvider)
    : TournamentRoomDataMap(std::move(coroutineProvider)) {
  SetData(dataMessage);
  HandleDataUpdated(dataMessage);
}

Ref<ITournamentRoomData> TournamentRoomDataMap::LoadTournamentRoomByRoomId(int roomId) {
  RefreshActiveTournamentsIfNecessary();
  const auto id = _roomIdToTournamentIdMap.find(roomId);
  if (id == _roomIdToTournamentIdMap.end()) return NullTournamentRoom::Instance();
  return LoadTournamentRoomByTournamentId(id->second);
}

// Needs no refresh first: this map changes only with new data, not as tournaments start or end.
Ref<ITournamentRoomData> TournamentRoomDataMap::LoadTournamentRoomByTournamentId(
    TournamentId tournamentId) {
  const auto found = _tournamentRoomMap.find(tournamentId);
  if (found == _tournamentRoomMap.end()) return NullTournamentRoom::Instance();
  return found->second;
}

Ref<ITournamentRoomData> TournamentRoomDataMap::LoadTournamentRoomByGroupId(int groupId) {
  RefreshActiveTournamentsIfNecessary();
  const auto id = _activeTournamentMap.find(groupId);
  if (id == _activeTournamentMap.end()) return NullTournamentRoom::Instance();
  return LoadTournamentRoomByTournamentId(id->second);
}

// Hands out the member list itself, which a later refresh or new data clears and refills; a caller
// that needs it beyond that must copy it.
const std::vector<Ref<ITournamentRoomData>>& TournamentRoomDataMap::GetActiveTournaments() {
  RefreshActiveTournamentsIfNecessary();
  return _activeTournamentList;
}

std::vector<TournamentId> TournamentRoomDataMap::ActiveIds() const {
  std::vector<TournamentId> ids;
  // `at` relies on each group in the order list also being a key of the active map, so the two are
  // filled and cleared together.
  for (const int group : _activeGroupOrder) ids.push_back(_activeTournamentMap.at(group));
  return ids;
}

void TournamentRoomDataMap::HandleDataUpdated(const Ref<TournamentDataMessage>& data) {
  UpdatedTournamentData notice;
  // Taken before the clearing below, which would leave nothing to compare the new set with.
  notice._previousActiveTournaments = ActiveIds();

  _tournamentRoomMap.clear();
  _tournamentOrder.clear();
  _cacheExpirationTime = kNoExpiration;
  _roomIdToTournamentIdMap.clear();
  _activeTournamentMap.clear();
  _activeGroupOrder.clear();
  _activeTournamentList.clear();

  if (data) {
    const int64_t now = Core::TimeUtils::Now();
    std::unordered_map<int, Ref<TournamentGroupDataMessage>> groups;
    for (const auto& group : data->tournamentGroupData) {
      if (group) groups[group->tournamentGroupId] = group;
    }
    for (const auto& room : data->tournamentRoomData) {
      if (!room) continue;
      const auto group = groups.find(room->tournamentGroupId);
      // A room whose group isn't in the same data is dropped.
      if (group == groups.end()) continue;
      auto tournament = New<TournamentRoomData>(room, group->second);
      const TournamentId id = tournament->GetTournamentId();
      // Tested before the assignment below, so a repeated id keeps its first place and is listed
      // once.
      if (!_tournamentRoomMap.contains(id)) _tournamentOrder.push_back(id);
      _tournamentRoomMap[id] = tournament;
    }
    // Looked up once the reply is whole: a tournament sent twice is the later one alone, and the
    // one it replaced neither runs in its group and room nor stays in the running list.
    for (const auto& id : _tournamentOrder) UpdateLookups(_tournamentRoomMap.at(id), now);
    notice.currentTime = now;
  }
  notice._currentActiveTournaments = ActiveIds();
  _updatedTournamentData = std::move(notice);
}

void TournamentRoomDataMap::HandleGameContextUpdated(const Core::GameContextData&) {
  if (!_updatedTournamentData) return;
  // Taken out and reset before announcing, so a notice stored while listeners run is not wiped
  // afterwards. The reset is needed because moving the value out leaves the optional filled.
  const auto notice = std::move(*_updatedTournamentData);
  _updatedTournamentData.reset();
  Announce(notice._previousActiveTournaments, notice._currentActiveTournaments);
  StartRefreshActiveTournamentCoroutine(notice.currentTime);
}

void TournamentRoomDataMap::UpdateLookups(const Ref<ITournamentRoomData>& tournament,
                                          int64_t time) {
  const TournamentId id = tournament->GetTournamentId();
  // A running tournament takes its room even when another holds it, while one that isn't running
  // only takes a free room. If room 7 has an expired A, a running B and an upcoming C, in that
  // order, A claims it, B replaces A, and C leaves B in place.
  if (tournament->IsActive(time)) {
    const int group = tournament->TournamentGroupId();
    if (!_activeTournamentMap.contains(group)) _activeGroupOrder.push_back(group);
    _activeTournamentMap[group] = id;
    _roomIdToTournamentIdMap[tournament->RoomId()] = id;
    _activeTournamentList.push_back(tournament);
  } else if (!_roomIdToTournamentIdMap.contains(tournament->RoomId())) {
    _roomIdToTournamentIdMap[tournament->RoomId()] = id;
  }
  // The cache lasts until the nearest change: at time 100, with one tournament ending at 150 and
  // another starting at 130, it expires at 130. Expired tournaments have no change left and add
  // nothing. Each boundary lies after `time`, so a rebuild isn't due again at once.
  if (!tournament->IsExpired(time)) {
    const int64_t boundary =
        tournament->IsActive(time) ? tournament->EndTime() : tournament->StartTime();
    _cacheExpirationTime = std::min(_cacheExpirationTime, boundary);
  }
}

void TournamentRoomDataMap::RefreshActiveTournamentsIfNecessary() {
  if (Core::TimeUtils::Now() < _cacheExpirationTime) return;
  const auto previous = ActiveIds();
  _roomIdToTournamentIdMap.clear();
  _activeTournamentMap.clear();
  _activeGroupOrder.clear();
  _activeTournamentList.clear();
  // Must precede the loop, which only ever lowers this value; the old, passed time would otherwise
  // win.
  _cacheExpirationTime = kNoExpiration;
  const int64_t time = Core::TimeUtils::Now();
  for (const auto& id : _tournamentOrder) UpdateLookups(_tournamentRoomMap.at(id), time);
  // Announced after the rebuild, so a listener that calls back in finds the new lookups and a
  // later expiry, and doesn't start the same refresh again.
  Announce(previous, ActiveIds());
  StartRefreshActiveTournamentCoroutine(time);
}

void TournamentRoomDataMap::Announce(const std::vector<TournamentId>& previous,
                                     const std::vector<TournamentId>& current) {
  if (_disposed) return;
  // Both sets are as long as the reply's groups: each id is looked up, not sought in the other.
  const std::unordered_set<TournamentId> before(previous.begin(), previous.end());
  // Equal sizes and one-way containment prove equal sets because ids don't repeat within a list. A
  // mere change of order is not announced.
  const bool same =
      previous.size() == current.size() &&
      std::ranges::all_of(current, [&](const TournamentId& id) { return before.contains(id); });
  if (same) return;
  // A listener that fails is reported: the other announcement and the clock's next check, which
  // follow this one, still come, and a lookup that made the check answers.
  const auto broadcast = [](const auto& event) {
    try {
      Events::EventManager::Broadcast(event);
    } catch (const std::exception& error) {
      Log::Exception(error, "a listener of the tournaments' changes");
    }
  };
  // Carries the whole previous set, not just those that ended: going from 1, 2 to 2, 3 sends 1 and
  // 2 here, then 2 and 3 in the next event.
  broadcast(Events::TournamentExpiredEvent(previous));
  broadcast(Events::TournamentChangedEvent(current));
}

void TournamentRoomDataMap::StartRefreshActiveTournamentCoroutine(int64_t time) {
  // Without a provider there is no timer, and refreshes then depend on lookups alone.
  if (_disposed || !_coroutineProvider || _cacheExpirationTime < time) return;
  // The old timer is stopped first, so at most one is held at a time.
  if (const auto running = std::exchange(_refreshActiveTournamentCoroutine, nullptr)) {
    running->Stop();
  }
  _refreshActiveTournamentCoroutine =
      _coroutineProvider(RefreshActiveTournamentRoutine(Weak<TournamentRoomDataMap>(this), time));
}

Routine TournamentRoomDataMap::RefreshActiveTournamentRoutine(Weak<TournamentRoomDataMap> map,
                                                              int64_t time) {
  int64_t clock = time;
  while (true) {
    {
      // The strong reference lives only in this inner block and is gone before the wait, so a
      // sleeping routine doesn't keep the map alive. The expiry is read afresh on each pass, as it
      // may have moved meanwhile.
      const Ref<TournamentRoomDataMap> self = map.Lock();
      if (!self) co_return;
      if (clock >= self->_cacheExpirationTime) break;
    }
    co_await WaitSeconds(kRefreshWait);
    clock = Core::TimeUtils::Now();
  }
  const Ref<TournamentRoomDataMap> self = map.Lock();
  if (!self) co_return;
  // The check starts the next timer; this one is ending and must not be stopped by it.
  self->_refreshActiveTournamentCoroutine = nullptr;
  self->RefreshActiveTournamentsIfNecessary();
}

void TournamentRoomDataMap::HandleOnDispose() {
  // Set first, so a lookup made after disposal still answers but neither announces nor starts a
  // timer.
  _disposed = true;
  _gameContextSubscription.Reset();
  if (const auto running = std::exchange(_refreshActiveTournamentCoroutine, nullptr)) {
    running->Stop();
  }
}

}  // namespace Tarnix::Game::Tournament

/*
 * Serves the tournament leaderboards from the game context's data and moves the player's own row
 * ahead of the server's next reply. New data empties the caches, and GetLeaderboardForTournament
 * then builds each list of rows when it is first asked for. UpdatePlayerRank writes a better
 * result into the board's messages and the cached lists, estimating the rank from a schedule when
 * the score falls below a full board. The rows wrap the messages rather than copy them, so a
 * change to a message shows in its row.
 */
#include "features/tournaments/data/tournament_leaderboard_manager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "game_data/tournaments/tournament_match_user_data.h"

namespace Tarnix::Game::Tournament {
namespace {

int Sum(const std::vector<int32_t>& scores) {
  return SumOfRounds(scores);
}

bool IsPlayerId(int userId) {
  return userId == Core::UserInfo::Instance()->Id();
}

// The friends board needs the social network's friends permission.
bool HasFriendPermission() {
  return Social::FacebookHelper::Instance()->HasFriendPermission();
}

// One cache holds three lists for each tournament: for tournament 12, "g12" is global, "f12"
// friends, and "u12" the player alone, used without the friends permission.
std::string Key(char kind, int tournamentId) {
  return std::string(1, kind) + std::to_string(tournamentId);
}

Ref<ITournamentRoomData> TournamentOf(const Ref<TournamentLeaderboardMessage>& board) {
  return TournamentManagerFactory::GetManager()->LoadTournamentDataById(
      TournamentId(board->tournamentId, std::nullopt));
}

}  // namespace

UserTournamentLeaderboardData::UserTournamentLeaderboardData(
    Ref<UserTournamentLeaderboardMessage> message)
    : _message(message ? std::move(message) : New<UserTournamentLeaderboardMessage>()) {}

int UserTournamentLeaderboardData::Score() const {
  return Sum(_message->scores);
}

bool UserTournamentLeaderboardData::IsPlayer() const {
  return IsPlayerId(_message->userId);
}

// The player's own name is looked up live, in order: the connected Facebook profile, the custom
// name, the name in the row, then the general word for "me". Other players have only the row's
// name, or the guest name when it is empty.
std::string UserTournamentLeaderboardData::DisplayName() const {
  if (!IsPlayer()) {
    return _message->userName.empty() ? AppSharedStrings::GeneralGuest() : _message->userName;
  }
  const auto facebook = Social::FacebookManager::Instance();
  if (facebook->IsConnected()) return facebook->GetMyProfile()->Fullname();
  const std::string custom = TournamentManagerFactory::GetManager()->CustomUserName();
  if (!custom.empty()) return custom;
  if (!_message->userName.empty()) return _message->userName;
  return AppSharedStrings::GeneralMe();
}

std::string UserTournamentLeaderboardData::FbUserId() const {
  return IsPlayer() ? Social::FacebookManager::Instance()->GetMyUserId() : _message->fbuid;
}

int UserTournamentLeaderboardData::UserLevel() const {
  return IsPlayer() ? Core::UserInfo::Instance()->Level() : _message->level;
}

int UserTournamentLeaderboardData::SelectedGameCustomizationId() const {
  if (!IsPlayer()) return _message->selectedGameCustomizationId;
  const auto manager = GameCustomization::GameCustomizationManagerLocator::GetManager();
  const auto selected = manager ? manager->GetSelectedGameCustomizationToDisplay() : nullptr;
  // 0 stands for no selection, and also for there being no manager yet.
  return selected ? selected->Id() : 0;
}

std::optional<int> UserTournamentLeaderboardData::GetRoundScore(int round) const {
  // Rounds count from 0, so with three scores round 2 is the last and round 3 has none.
  if (round < 0 || round >= static_cast<int>(_message->scores.size())) return std::nullopt;
  return _message->scores[round];
}

TournamentRankGuessScheduleManager::TournamentRankGuessScheduleManager(
    const Ref<IntToIntDictionaryMessage>& dict) {
  // Without a dictionary the schedule stays empty, and each guess is rank 1.
  if (dict) _schedule = Core::Schedule<int, int>(dict->data);
}

// Finds the two steps around the score and interpolates between their ranks; the steps must come
// in ascending order. With 100 at rank 50 and 200 at rank 20, a score of 150 is halfway and gives
// 50 - 15 = 35, and 133 gives 40.1, cut to 40.
int TournamentRankGuessScheduleManager::GetValueForKey(int key) const {
  std::pair<int, int> lower{0, 0};
  std::pair<int, int> upper{0, 0};
  bool first = true;
  for (const auto& [step, value] : _schedule) {
    if (first) lower = {step, value};
    first = false;
    upper = {step, value};
    if (key < step) break;
    lower = {step, value};
  }
  // Both ends meet here below the first step, at or above the last, and for an empty schedule, so
  // the division below never sees a zero span. In the example, 80 gives rank 50 and 300 gives rank
  // 20.
  if (lower.first == upper.first) return std::max(lower.second, 1);
  // In single precision, in this order: the share of the step reached, kept within the step, then
  // that share of the change in rank. The differences are counted wide, since the steps are the
  // server's and may lie further apart than an int holds.
  float t = static_cast<float>(int64_t{key} - lower.first) /
            static_cast<float>(int64_t{upper.first} - lower.first);
  t = std::clamp(t, 0.0f, 1.0f);
  return TruncateToInt(lower.second + static_cast<float>(int64_t{upper.second} - lower.second) * t);
}

std::vector<Ref<TournamentLeaderboardMessage>> TournamentLeaderboardManager::Boards() const {
  return Data() ? Data()->values : std::vector<Ref<TournamentLeaderboardMessage>>{};
}

Ref<TournamentLeaderboardMessage> TournamentLeaderboardManager::BoardOf(int tournamentId) const {
  for (const auto& board : Boards()) {
    if (board && board->tournamentId == tournamentId) return board;
  }
  return nullptr;
}

Ref<TournamentLeaderboardMessage> TournamentLeaderboardManager::CurrentBoard(int groupId) const {
  for (const auto& board : Boards()) {
    if (!board) continue;
    const auto tournament = TournamentOf(board);
    if (tournament->TournamentGroupId() == groupId && tournament->IsActive(0)) return board;
  }
  return nullptr;
}

// Of the group's tournaments that have started and are no longer active, picks the one that ended
// last. If two ended at 100 and 200 and it is now 300, the second wins; on equal ends the board
// listed first stays.
Ref<TournamentLeaderboardMessage> TournamentLeaderboardManager::PreviousBoard(int groupId) const {
  const int64_t now = Core::TimeUtils::Now();
  Ref<TournamentLeaderboardMessage> previous;
  int64_t latestEnd = 0;
  for (const auto& board : Boards()) {
    if (!board) continue;
    const auto tournament = TournamentOf(board);
    if (tournament->TournamentGroupId() != groupId || tournament->IsActive(now) ||
        tournament->StartTime() >= now) {
      continue;
    }
    if (!previous || tournament->EndTime() > latestEnd) {
      previous = board;
      latestEnd = tournament->EndTime();
    }
  }
  return previous;
}

int TournamentLeaderboardManager::RanksShown() {
  // The floor of 1 means that a board with any rows has a last shown row for UpdatePlayerRank to
  // compare with.
  return std::clamp(AppConstants::Instance()->TournamentMaxRanksShown(), 1, kMostRanksShown);
}

// The buffer counts from the last data received, not from the last request. With a buffer of 60
// and data at 1000, a call at 1059 returns false without running the callback, and one at 1060
// makes the request.
bool TournamentLeaderboardManager::UpdateLeaderboards(Delegate<void()> callback,
                                                      bool forceRefresh) {
  const int64_t buffer = AppConstants::Instance()->TournamentLeaderboardsUpdateBufferTime();
  // The buffer is a span: a correction of the game's clock neither withholds the refresh for the
  // jump's length nor lets it come early.
  if (!forceRefresh && _lastUpdateTime &&
      Time::Real() < *_lastUpdateTime + static_cast<double>(buffer))
    return false;
  // A request dropped by the handler's gap brings no answer, so it is no refresh either.
  return GetTournamentLeaderboardsApiRequestHandler::MakeRequest(
      New<GetTournamentLeaderboardsMessage>(), New<CallbackWrapper>(std::move(callback)));
}

void TournamentLeaderboardManager::HandleDataUpdated(
    const Ref<TournamentLeaderboardListMessage>& data) {
  // Cached rows and schedules come from the old data's messages, so they go before anything is
  // read from the new.
  _cachedData.clear();
  _cachedRankGuessSchedules.clear();
  _previousRankCache.clear();
  _lastUpdateTime = Time::Real();
  if (!data) return;
  for (const auto& board : data->values) {
    if (!board) continue;
    // 0 means that the player has no global rank on this board.
    _previousRankCache[board->tournamentId] =
        board->playerGlobalInfo ? board->playerGlobalInfo->rank : 0;
  }
}

// Returns the cached list itself, which lets UpdatePlayerRank edit it in place. Don't hold the
// reference across HandleDataUpdated, which clears the cache. An empty list isn't taken as cached
// and is built again on the next call.
TournamentLeaderboardRows& TournamentLeaderboardManager::GetLeaderboardForTournament(
    int tournamentId, bool isFriendList, bool ignoreFriendPermission) {
  const auto board = BoardOf(tournamentId);
  if (!board) {
    _noBoard.clear();
    return _noBoard;
  }
  const bool playerOnly = isFriendList && !ignoreFriendPermission && !HasFriendPermission();
  const std::string key = Key(!isFriendList ? 'g' : playerOnly ? 'u' : 'f', tournamentId);
  auto& list = _cachedData[key];
  if (!list.empty()) return list;
  if (playerOnly) {
    if (board->playerFriendInfo) {
      // Alone on the list, the player is first whatever rank the server sent.
      board->playerFriendInfo->rank = 1;
      list.push_back(New<UserTournamentLeaderboardData>(board->playerFriendInfo));
    }
  } else {
    // The board's first rows up to what it shows, and the player's own row where it comes past
    // them; a reply's further rows are none that the board holds.
    const int most = isFriendList ? kMostFriendRows : RanksShown();
    bool playerKept = false;
    for (const auto& row : isFriendList ? board->friendLeaderboard : board->globalLeaderboard) {
      if (!row) continue;
      const bool isPlayer = IsPlayerId(row->userId);
      // With 3 rows shown and the player fifth, rows 1 to 3 are kept, row 4 is passed over and row
      // 5 is added, so the list has 4. A player already among the first 3 isn't added again.
      if (std::ssize(list) >= most && (!isPlayer || playerKept)) continue;
      playerKept = playerKept || isPlayer;
      list.push_back(New<UserTournamentLeaderboardData>(row));
    }
  }
  return list;
}

void TournamentLeaderboardManager::UpdatePlayerRank(int tournamentId,
                                                    const std::vector<int>& scores,
                                                    int totalCardsPlayed) {
  const auto board = BoardOf(tournamentId);
  if (!board) return;
  // Stored before the score check, so a result that doesn't improve the total leaves previous and
  // current rank equal and shows no movement.
  _previousRankCache[tournamentId] = board->playerGlobalInfo ? board->playerGlobalInfo->rank : 0;
  const int total = Sum(scores);
  if (board->playerGlobalInfo && Sum(board->playerGlobalInfo->scores) >= total) return;

  // The global board's last shown row, where a reply sent more than it shows. The board is full
  // when it shows as many rows as the game's constant, or when the reply's further rows were not
  // kept: a match below its last shown row can't then be placed among rows, and is estimated.
  const auto& global = board->globalLeaderboard;
  const auto shown = std::min(std::ssize(global), std::ptrdiff_t{RanksShown()});
  Ref<UserTournamentLeaderboardMessage> last;
  if (shown) last = global[shown - 1];
  const bool full =
      shown >= AppConstants::Instance()->TournamentMaxRanksShown() || std::ssize(global) > shown;
  // With 50 ranks shown and 80 rows sent, the row compared with is the 50th, and a lower total is
  // estimated. With only 20 rows sent the board isn't full, so even the lowest total takes a place
  // among them. A tie with the last row is placed too.
  const bool estimate = last && total < Sum(last->scores) && full;

  const auto writeRow = [&](Ref<UserTournamentLeaderboardMessage>& row) {
    if (!row) row = New<UserTournamentLeaderboardMessage>();
    row->userId = Core::UserInfo::Instance()->Id();
    row->level = Core::UserInfo::Instance()->Level();
    row->cardsPlayed = totalCardsPlayed;
    row->scores.assign(scores.begin(), scores.end());
  };
  writeRow(board->playerGlobalInfo);
  if (estimate) {
    auto& schedule = _cachedRankGuessSchedules[Key('g', tournamentId)];
    if (!schedule) schedule = New<TournamentRankGuessScheduleManager>(board->rankSchedule);
    board->playerGlobalInfo->rank = schedule->GetValueForKey(total);
  } else {
    Core::IRankedDataExtensions::UpdateRankedEntry(
        GetLeaderboardForTournament(tournamentId, false, false),
        New<UserTournamentLeaderboardData>(board->playerGlobalInfo));
  }

  writeRow(board->playerFriendInfo);
  Core::IRankedDataExtensions::UpdateRankedEntry(
      GetLeaderboardForTournament(tournamentId, true, true),
      New<UserTournamentLeaderboardData>(board->playerFriendInfo));
  // The player-only list is rebuilt from the friend row on its next use, which sets its rank to 1
  // again.
  _cachedData.erase(Key('u', tournamentId));
  // Lifts the buffer, so the next UpdateLeaderboards may ask for the server's ranks at once.
  _lastUpdateTime.reset();
}

int TournamentLeaderboardManager::GetPreviousRankForTournament(int tournamentId) {
  const auto found = _previousRankCache.find(tournamentId);
  return found == _previousRankCache.end() ? 0 : found->second;
}

bool TournamentLeaderboardManager::HasCurrentLeaderboardForTournamentGroup(int tournamentGroupId) {
  return static_cast<bool>(CurrentBoard(tournamentGroupId));
}

bool TournamentLeaderboardManager::HasPreviousLeaderboardForTournamentGroup(int tournamentGroupId) {
  return static_cast<bool>(PreviousBoard(tournamentGroupId));
}

TournamentLeaderboardRows TournamentLeaderboardManager::GetCurrentLeaderboardForTournamentGroup(
    int tournamentGroupId, bool isFriendList) {
  const auto board = CurrentBoard(tournamentGroupId);
  if (!board) return {};
  // Returned by value, so the caller's list doesn't gain or lose rows when the cached one does.
  return GetLeaderboardForTournament(board->tournamentId, isFriendList, false);
}

TournamentLeaderboardRows TournamentLeaderboardManager::GetPreviousLeaderboardForTournamentGroup(
    int tournamentGroupId, bool isFriendList) {
  const auto board = PreviousBoard(tournamentGroupId);
  if (!board) return {};
  return GetLeaderboardForTournament(board->tournamentId, isFriendList, false);
}

Ref<UserTournamentLeaderboardData> TournamentLeaderboardManager::PlayerRow(
    const Ref<TournamentLeaderboardMessage>& board, bool isFriend) const {
  Ref<UserTournamentLeaderboardMessage> row;
  if (board) row = isFriend ? board->playerFriendInfo : board->playerGlobalInfo;
  if (!row) row = New<UserTournamentLeaderboardMessage>();
  // The id makes the row count as the player's, so name and level come from the live profile even
  // when the row was just made. Such a new row isn't stored in the board.
  row->userId = Core::UserInfo::Instance()->Id();
  return New<UserTournamentLeaderboardData>(row);
}

Ref<UserTournamentLeaderboardData> TournamentLeaderboardManager::GetCurrentLeaderboardPlayerData(
    int tournamentGroupId, bool isFriend) {
  return PlayerRow(CurrentBoard(tournamentGroupId), isFriend);
}

Ref<UserTournamentLeaderboardData> TournamentLeaderboardManager::GetPreviousLeaderboardPlayerData(
    int tournamentGroupId, bool isFriend) {
  return PlayerRow(PreviousBoard(tournamentGroupId), isFriend);
}

void TournamentLeaderboardManagerLocator::SetManager(Ref<ITournamentLeaderboardManager> manager) {
  *_instance = std::move(manager);
}

Ref<ITournamentLeaderboardManager> TournamentLeaderboardManagerLocator::GetManager() {
  return *_instance;
}

}  // namespace Tarnix::Game::Tournament

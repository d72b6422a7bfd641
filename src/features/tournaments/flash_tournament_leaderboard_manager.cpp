/*
 * Keeps the rows of two-team brackets by bracket and team, and answers who leads and where the
 * player stands. A server copy enters through HandleDataUpdated, which empties the cache, notes
 * the time and places the new rows. Between copies, UpdatePlayerRank moves the player's own row
 * after a round. Reads and writes of the rows first check whose account is signed in, so one
 * player's rows don't serve another. UpdateLeaderboard asks for a new copy once the buffer time
 * has passed or when forced.
 */
#include "features/tournaments/flash_tournament_leaderboard_manager.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/numbers.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "engine/runtime/time.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/social/facebook_manager.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/tournaments/tournament_match_user_data.h"

namespace Tarnix::Game::Tournament {
namespace {

// Compared on each call rather than stored in the row, so the answer follows the account signed in
// now.
bool IsPlayerId(int userId) {
  return userId == Core::UserInfo::Instance()->Id();
}

// Gives 0 when there is no manager or nothing is selected.
int SelectedCustomizationToDisplay() {
  const auto manager = GameCustomization::GameCustomizationManagerLocator::GetManager();
  const auto selected = manager ? manager->GetSelectedGameCustomizationToDisplay() : nullptr;
  return selected ? selected->Id() : 0;
}

}  // namespace

// The null row holds no state and refuses every update, so one shared object can stand in for any
// number of brackets.
Ref<NullUserFlashTournamentLeaderboardData> NullUserFlashTournamentLeaderboardData::Instance() {
  static Static<Ref<NullUserFlashTournamentLeaderboardData>> instance;
  if (!*instance) *instance = New<NullUserFlashTournamentLeaderboardData>();
  return *instance;
}

Ref<NullFlashTournamentLeaderboardManager> NullFlashTournamentLeaderboardManager::Instance() {
  static Static<Ref<NullFlashTournamentLeaderboardManager>> instance;
  if (!*instance) *instance = New<NullFlashTournamentLeaderboardManager>();
  return *instance;
}

template <class Message>
int BracketLeaderboardRow<Message>::UserLevel() const {
  return IsPlayer() ? Core::UserInfo::Instance()->Level() : _message->userLevel;
}

template <class Message>
std::optional<std::string> BracketLeaderboardRow<Message>::UserName() const {
  return IsPlayer() ? AppSharedStrings::GeneralMe() : _message->userName;
}

template <class Message>
std::optional<std::string> BracketLeaderboardRow<Message>::FbUserId() const {
  return IsPlayer() ? Social::FacebookManager::Instance()->GetMyUserId() : _message->fbuid;
}

template <class Message>
bool BracketLeaderboardRow<Message>::IsPlayer() const {
  return IsPlayerId(_message->userId);
}

template <class Message>
int BracketLeaderboardRow<Message>::SelectedGameCustomizationId() const {
  return IsPlayer() ? SelectedCustomizationToDisplay() : _message->selectedGameCustomizationId;
}

// The row's members are defined in this source file, so each message type needs its instantiation
// here; a row of another type would fail to link.
template class BracketLeaderboardRow<UserFlashTournamentLeaderboardMessage>;
template class BracketLeaderboardRow<UserSuperTournamentLeaderboardMessage>;

int UserFlashTournamentLeaderboardData::Score() const {
  return SumOfRounds(CachedRoundScores());
}

// The reference lasts until UpdateMatchData drops the cached copy, so don't hold it across an
// update.
const std::vector<int>& UserFlashTournamentLeaderboardData::CachedRoundScores() const {
  if (!_roundScores) _roundScores.emplace(_message->scores.begin(), _message->scores.end());
  return *_roundScores;
}

std::optional<int> UserFlashTournamentLeaderboardData::GetRoundScore(int round) const {
  const auto& scores = CachedRoundScores();
  // Rounds count from 0: with three scores, rounds 0 to 2 have a value, and 3 or -1 gives none.
  if (round < 0 || round >= static_cast<int>(scores.size())) return std::nullopt;
  return scores[round];
}

bool UserFlashTournamentLeaderboardData::UpdateMatchData(const std::vector<int>& scores,
                                                         int totalCardsPlayed) {
  // An equal total is taken, since the rounds may differ: over a shown 300, a new 100 and 200
  // pass, while 100 and 190 are refused.
  if (SumOfRounds(scores) < Score()) return false;
  _message->scores.assign(scores.begin(), scores.end());
  // The check above has just filled the cache with the old scores. Without this reset, Score and
  // the round getters would go on returning them.
  _roundScores.reset();
  _message->cardsPlayed = totalCardsPlayed;
  return true;
}

int BracketLeaderboardCache::GetUserTeamId(int bracketId) {
  // The null row's team is 0, which becomes 1, so a bracket without a player row still has an own
  // team and another one.
  return std::clamp(GetUserLeaderboardData(bracketId)->TeamId(), 1, 2);
}

int BracketLeaderboardCache::GetWinningTeamId(int bracketId) {
  const int own = GetUserTeamId(bracketId);
  const int other = GetOtherTeamId(bracketId);
  return GetTotalScoreForTeam(bracketId, other) > GetTotalScoreForTeam(bracketId, own) ? other
                                                                                       : own;
}

int BracketLeaderboardCache::GetTotalScoreForTeam(int bracketId, int teamId) {
  // The scores are the server's, each anywhere in an int's range: their total stays at the end of
  // the range rather than wrapping round to the other side.
  int64_t total = 0;
  for (const auto& row : GetLeaderboardData(bracketId, teamId)) {
    total = SaturatingAdd(total, row->Score());
  }
  return SaturateToInt(total);
}

void BracketLeaderboardCache::ForgetAnotherPlayersRows() {
  // An unknown player, id 0, changes nothing. Going from 0 to 7 keeps the rows and makes them 7's,
  // a spell back at 0 keeps them too, and going from 7 to 9 clears them.
  const int32_t player = Core::UserInfo::IsAvailable() ? Core::UserInfo::Instance()->Id() : 0;
  if (player == 0) return;
  if (_playerId != 0 && _playerId != player) Clear();
  _playerId = player;
}

Ref<IUserFlashTournamentLeaderboardData> BracketLeaderboardCache::GetUserLeaderboardData(
    int bracketId) {
  ForgetAnotherPlayersRows();
  // The lookup opens a slot for an unknown bracket, and the null row fills it until SetPlayerRow
  // puts a real one there.
  auto& row = _userLeaderboardData[bracketId];
  if (!row) row = NullUserFlashTournamentLeaderboardData::Instance();
  return row;
}

BracketLeaderboardRows& BracketLeaderboardCache::GetLeaderboardData(int bracketId, int teamId) {
  ForgetAnotherPlayersRows();
  // Missing lists are created empty, so there is always one to refer to. The reference ends when
  // the bracket is cleared, which a later read can also cause if the account has changed.
  return _cachedData[bracketId][teamId];
}

void BracketLeaderboardCache::Clear() {
  _cachedData.clear();
  _userLeaderboardData.clear();
}

void BracketLeaderboardCache::ClearBracket(int bracketId) {
  _cachedData.erase(bracketId);
  _userLeaderboardData.erase(bracketId);
}

void BracketLeaderboardCache::Place(const Ref<IUserFlashTournamentLeaderboardData>& row) {
  Core::IRankedDataExtensions::UpdateRankedEntry(
      GetLeaderboardData(row->BracketId(), row->TeamId()), row);
}

void BracketLeaderboardCache::PlaceAll(const BracketLeaderboardRows& rows) {
  // Each team's rows together, in the order they came: a copy of many rows is placed at once.
  std::map<std::pair<int, int>, BracketLeaderboardRows> teams;
  // Keyed by bracket, then team: rows for 5/1, 5/2 and 5/1 become two groups, the first with two
  // rows in their order of arrival.
  for (const auto& row : rows) teams[{row->BracketId(), row->TeamId()}].push_back(row);
  for (const auto& [team, arriving] : teams) {
    Core::IRankedDataExtensions::UpdateRankedEntries(GetLeaderboardData(team.first, team.second),
                                                     arriving);
  }
}

void BracketLeaderboardCache::SetPlayerRow(const Ref<IUserFlashTournamentLeaderboardData>& row) {
  // Written before anything has read the board for this account, it would go with the last
  // player's rows at the next read.
  ForgetAnotherPlayersRows();
  // The same row object goes to the player's slot and to the team's list, so a match later written
  // to it through the slot isn't lost on the board.
  _userLeaderboardData[row->BracketId()] = row;
  Place(row);
}

// With a buffer of 30 and a board that came at 100, an unforced refresh is refused at 129 and
// allowed from 130. Before the first board nothing holds it back.
bool CachedBracketLeaderboard::MayRefresh(bool forceRefresh) const {
  const int64_t buffer = AppConstants::Instance()->TournamentLeaderboardsUpdateBufferTime();
  // The buffer is a span: a correction of the game's clock neither withholds the refresh for the
  // jump's length nor lets it come early.
  return forceRefresh || !_lastUpdateTime ||
         Time::Real() >= *_lastUpdateTime + static_cast<double>(buffer);
}

void FlashTournamentLeaderboardManager::UpdatePlayerRank(int bracketId,
                                                         const std::vector<int>& scores,
                                                         int totalCardsPlayed) {
  // The null row, or a total that would fall, refuses the match and the ranking stays as it was.
  // The time of the last board isn't touched, so the next refresh still waits out its buffer.
  MovePlayerRow(bracketId, scores, totalCardsPlayed);
}

bool FlashTournamentLeaderboardManager::UpdateLeaderboard(Delegate<void()> callback,
                                                          bool forceRefresh) {
  return RequestRefresh<GetFlashTournamentLeaderboardApiRequestHandler,
                        GetFlashTournamentLeaderboardMessage>(std::move(callback), forceRefresh);
}

void FlashTournamentLeaderboardManager::HandleDataUpdated(
    const Ref<FlashTournamentLeaderboardMessage>& message) {
  // An absent message leaves the present board and its time in place rather than wiping them.
  if (!message) return;
  // A copy is the whole board, so rows it no longer names must go. Rows that a screen still holds
  // by ref live on, but no longer change with the board.
  Clear();
  // Stamped when a board arrives, not when one is asked for, so a request that fails doesn't start
  // the buffer time.
  _lastUpdateTime = Time::Real();
  PlaceRows<UserFlashTournamentLeaderboardData>(*message);
}

}  // namespace Tarnix::Game::Tournament

#include "features/tournaments/flash_tournament_leaderboard_manager.h"

#include <algorithm>
#include <numeric>

#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/models/user_info.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/social/facebook_manager.h"
#include "game/data/app_constants.h"
#include "game/data/app_shared_strings.h"
#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Game::Tournament {
namespace {

bool IsPlayerId(int userId) {
  return userId == Core::UserInfo::Instance()->Id();
}

int SelectedCustomizationToDisplay() {
  const auto manager = GameCustomization::GameCustomizationManagerLocator::GetManager();
  const auto selected = manager ? manager->GetSelectedGameCustomizationToDisplay() : nullptr;
  return selected ? selected->Id() : 0;
}

void LeaveErrorBreadcrumb(const Ref<ResponseMessage>& response) {
  const Ref<ErrorMessage> error = response ? response->GetErrorMessage() : nullptr;
  if (error)
    Core::CrashReporterController::Instance()->LeaveBreadcrumb("API Error:" + error->message);
}

/// When each kind of bracket board was last asked for.
template <class Request>
Static<int64_t> lastLeaderboardRequest;

}  // namespace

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

UserFlashTournamentLeaderboardData::UserFlashTournamentLeaderboardData(
    Ref<UserFlashTournamentLeaderboardMessage> message)
    : _message(message ? std::move(message) : New<UserFlashTournamentLeaderboardMessage>()) {}

int UserFlashTournamentLeaderboardData::Score() const {
  return std::accumulate(_message->scores.begin(), _message->scores.end(), 0);
}

int UserFlashTournamentLeaderboardData::UserLevel() const {
  return IsPlayer() ? Core::UserInfo::Instance()->Level() : _message->userLevel;
}

std::optional<std::string> UserFlashTournamentLeaderboardData::UserName() const {
  return IsPlayer() ? AppSharedStrings::GeneralMe() : _message->userName;
}

std::optional<std::string> UserFlashTournamentLeaderboardData::FbUserId() const {
  return IsPlayer() ? Social::FacebookManager::Instance()->GetMyUserId() : _message->fbuid;
}

bool UserFlashTournamentLeaderboardData::IsPlayer() const {
  return IsPlayerId(_message->userId);
}

int UserFlashTournamentLeaderboardData::SelectedGameCustomizationId() const {
  return IsPlayer() ? SelectedCustomizationToDisplay() : _message->selectedGameCustomizationId;
}

std::vector<int> UserFlashTournamentLeaderboardData::RoundScores() const {
  return {_message->scores.begin(), _message->scores.end()};
}

std::optional<int> UserFlashTournamentLeaderboardData::GetRoundScore(int round) const {
  if (round < 0 || round >= static_cast<int>(_message->scores.size())) return std::nullopt;
  return _message->scores[round];
}

bool UserFlashTournamentLeaderboardData::UpdateMatchData(const std::vector<int>& scores,
                                                         int totalCardsPlayed) {
  if (std::accumulate(scores.begin(), scores.end(), 0) < Score()) return false;
  _message->scores.assign(scores.begin(), scores.end());
  _message->cardsPlayed = totalCardsPlayed;
  return true;
}

int BracketLeaderboardCache::GetUserTeamId(int bracketId) {
  return std::clamp(GetUserLeaderboardData(bracketId)->TeamId(), 1, 2);
}

int BracketLeaderboardCache::GetWinningTeamId(int bracketId) {
  const int own = GetUserTeamId(bracketId);
  const int other = GetOtherTeamId(bracketId);
  return GetTotalScoreForTeam(bracketId, other) > GetTotalScoreForTeam(bracketId, own) ? other
                                                                                       : own;
}

int BracketLeaderboardCache::GetTotalScoreForTeam(int bracketId, int teamId) {
  int total = 0;
  for (const auto& row : GetLeaderboardData(bracketId, teamId)) total += row->Score();
  return total;
}

Ref<IUserFlashTournamentLeaderboardData> BracketLeaderboardCache::GetUserLeaderboardData(
    int bracketId) {
  auto& row = _userLeaderboardData[bracketId];
  if (!row) row = NullUserFlashTournamentLeaderboardData::Instance();
  return row;
}

BracketLeaderboardRows& BracketLeaderboardCache::GetLeaderboardData(int bracketId, int teamId) {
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

void BracketLeaderboardCache::SetPlayerRow(const Ref<IUserFlashTournamentLeaderboardData>& row) {
  _userLeaderboardData[row->BracketId()] = row;
  Place(row);
}

void FlashTournamentLeaderboardManager::UpdatePlayerRank(int bracketId,
                                                         const std::vector<int>& scores,
                                                         int totalCardsPlayed) {
  const int team = GetUserTeamId(bracketId);
  const auto row = GetUserLeaderboardData(bracketId);
  if (!row->UpdateMatchData(scores, totalCardsPlayed)) return;
  Core::IRankedDataExtensions::UpdateRankedEntry(GetLeaderboardData(bracketId, team), row);
}

bool FlashTournamentLeaderboardManager::UpdateLeaderboard(Delegate<void()> callback,
                                                          bool forceRefresh) {
  const int64_t buffer = AppConstants::Instance()->TournamentLeaderboardsUpdateBufferTime();
  if (Core::TimeUtils::Now() < _lastUpdateTime + buffer && !forceRefresh) return false;
  // A request dropped by the handler's gap brings no answer, so it is no refresh either.
  return GetFlashTournamentLeaderboardApiRequestHandler::MakeRequest(
      New<GetFlashTournamentLeaderboardMessage>(), New<CallbackWrapper>(std::move(callback)));
}

void FlashTournamentLeaderboardManager::HandleDataUpdated(
    const Ref<FlashTournamentLeaderboardMessage>& message) {
  if (!message) return;
  Clear();
  _lastUpdateTime = Core::TimeUtils::Now();
  PlaceRows<UserFlashTournamentLeaderboardData>(*message);
}

namespace FlashTournamentLeaderboardManagerLocator {
namespace {
Static<Ref<IFlashTournamentLeaderboardManager>> instance;
}
void SetManager(Ref<IFlashTournamentLeaderboardManager> manager) {
  *instance = std::move(manager);
}
Ref<IFlashTournamentLeaderboardManager> GetManager() {
  if (!*instance) *instance = New<NullFlashTournamentLeaderboardManager>();
  return *instance;
}
}  // namespace FlashTournamentLeaderboardManagerLocator

template <class Request>
bool BracketLeaderboardApiRequestHandler<Request>::MakeRequest(
    Ref<Request> msg, Ref<Core::IAPIRequestObserver> chainedObserver) {
  const int64_t now = Core::TimeUtils::Now();
  if (now - *lastLeaderboardRequest<Request> <= kTimeout) return false;
  Core::RequestBuilder(msg)
      .WithObserver(New<BracketLeaderboardApiRequestHandler>(std::move(chainedObserver)))
      .Perform();
  *lastLeaderboardRequest<Request> = now;
  return true;
}

template <class Request>
void BracketLeaderboardApiRequestHandler<Request>::ResetLastRequest() {
  *lastLeaderboardRequest<Request> = 0;
}

template <class Request>
void BracketLeaderboardApiRequestHandler<Request>::OnAPIRequestSuccess(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  if (_chainedObserver) _chainedObserver->OnAPIRequestSuccess(request, response);
}

template <class Request>
void BracketLeaderboardApiRequestHandler<Request>::OnAPIRequestError(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  LeaveErrorBreadcrumb(response);
  if (_chainedObserver) _chainedObserver->OnAPIRequestError(request, response);
}

template class BracketLeaderboardApiRequestHandler<GetFlashTournamentLeaderboardMessage>;
template class BracketLeaderboardApiRequestHandler<GetSuperTournamentLeaderboardMessage>;

}  // namespace Tarnix::Game::Tournament

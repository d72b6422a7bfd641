#include "features/tournaments/super/super_tournament_leaderboard.h"

#include "base/static.h"
#include "client/models/user_info.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/social/facebook_manager.h"
#include "features/tournaments/super_tournament_manager.h"
#include "game/data/app_constants.h"
#include "game/data/app_shared_strings.h"

namespace Tarnix::Game::Tournament {
UserSuperTournamentLeaderboardData::UserSuperTournamentLeaderboardData(
    Ref<UserSuperTournamentLeaderboardMessage> message)
    : _message(message ? std::move(message) : New<UserSuperTournamentLeaderboardMessage>()) {}

int UserSuperTournamentLeaderboardData::Score() const {
  return _message->progress ? _message->progress->score : 0;
}

int UserSuperTournamentLeaderboardData::GamesPlayed() const {
  return _message->progress ? _message->progress->gamesPlayed : 0;
}

int UserSuperTournamentLeaderboardData::UserLevel() const {
  return IsPlayer() ? Core::UserInfo::Instance()->Level() : _message->userLevel;
}

std::optional<std::string> UserSuperTournamentLeaderboardData::UserName() const {
  return IsPlayer() ? AppSharedStrings::GeneralMe() : _message->userName;
}

std::optional<std::string> UserSuperTournamentLeaderboardData::FbUserId() const {
  return IsPlayer() ? Social::FacebookManager::Instance()->GetMyUserId() : _message->fbuid;
}

bool UserSuperTournamentLeaderboardData::IsPlayer() const {
  return _message->userId == Core::UserInfo::Instance()->Id();
}

int UserSuperTournamentLeaderboardData::SelectedGameCustomizationId() const {
  if (!IsPlayer()) return _message->selectedGameCustomizationId;
  const auto manager = GameCustomization::GameCustomizationManagerLocator::GetManager();
  const auto selected = manager ? manager->GetSelectedGameCustomizationToDisplay() : nullptr;
  return selected ? selected->Id() : 0;
}

bool UserSuperTournamentLeaderboardData::UpdateMatchData(int totalScore, int totalGamesPlayed) {
  if (!_message->progress) _message->progress = New<UserSuperTournamentProgressMessage>();
  _message->progress->score = totalScore;
  _message->progress->gamesPlayed = totalGamesPlayed;
  return true;
}

void SuperTournamentLeaderboardManager::UpdatePlayerRank(int bracketId, int score,
                                                         int totalGamesPlayed) {
  const int team = GetUserTeamId(bracketId);
  const auto row = GetUserLeaderboardData(bracketId);
  if (!row->UpdateMatchData(score, totalGamesPlayed)) return;
  Core::IRankedDataExtensions::UpdateRankedEntry(GetLeaderboardData(bracketId, team), row);
}

bool SuperTournamentLeaderboardManager::UpdateLeaderboard(Delegate<void()> callback,
                                                          bool forceRefresh) {
  const int64_t buffer = AppConstants::Instance()->TournamentLeaderboardsUpdateBufferTime();
  if (Core::TimeUtils::Now() < _lastUpdateTime + buffer && !forceRefresh) return false;
  // A request dropped by the handler's gap brings no answer, so it is no refresh either.
  return GetSuperTournamentLeaderboardApiRequestHandler::MakeRequest(
      New<GetSuperTournamentLeaderboardMessage>(), New<CallbackWrapper>(std::move(callback)));
}

void SuperTournamentLeaderboardManager::HandleDataUpdated(
    const Ref<SuperTournamentLeaderboardMessage>& message) {
  if (!message) return;
  ClearBracket(message->bracketId);
  const auto super = SuperTournamentManager::Instance();
  if (super->IsUserParticipating() && super->BracketId() == message->bracketId) {
    _lastUpdateTime = Core::TimeUtils::Now();
  }
  PlaceRows<UserSuperTournamentLeaderboardData>(*message);
}

namespace SuperTournamentLeaderboardManagerLocator {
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
}  // namespace SuperTournamentLeaderboardManagerLocator

}  // namespace Tarnix::Game::Tournament

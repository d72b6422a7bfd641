#include "features/events/global/global_event_leaderboard.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "features/events/global/global_event_manager.h"
#include "features/events/global/global_event_rewards.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

int64_t PlayerId() {
  return static_cast<int64_t>(Core::UserInfo::Instance()->Id());
}

bool IsPlayer(const IGlobalEventLeaderboardUser& row) {
  return row.LeaderboardUserInfo()->UserId() == PlayerId();
}

}  // namespace

GlobalEventUser::GlobalEventUser(Ref<GlobalEventLeaderboardUserMessage> userMessage)
    : _userMessage(userMessage ? std::move(userMessage) : New<GlobalEventLeaderboardUserMessage>()),
      _foreignUserInfo(New<Social::ForeignUserInfo>(_userMessage->userInfo)) {}

int64_t GlobalEventUser::Points() const {
  return _userMessage->points;
}

bool GlobalEventLeaderboardUser::IsPlayer() const {
  return GlobalEvents::IsPlayer(*this);
}

int GlobalEventLeaderboardUser::Rank() const {
  if (IsPlayer() && _isLast) {
    const int serverRank = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress()->Rank();
    if (serverRank > _rank) return serverRank;
  }
  return _rank;
}

GlobalEventLeaderboardTeam::GlobalEventLeaderboardTeam(
    Ref<GlobalEventLeaderboardTeamMessage> teamMessage)
    : _teamMessage(teamMessage ? std::move(teamMessage)
                               : New<GlobalEventLeaderboardTeamMessage>()) {
  if (!_teamMessage->ticker) return;
  for (const auto& user : _teamMessage->ticker->values)
    _tickerList.push_back(New<GlobalEventUser>(user));
}

int64_t GlobalEventLeaderboardTeam::Points() const {
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  // Both come from the server's records: their sum stops at the end of the range.
  return SaturatingAdd(_teamMessage->points,
                       TeamId() == progress->TeamId() ? progress->Points() : 0);
}

int GlobalEventLeaderboardTeam::TeamId() const {
  return _teamMessage->teamId;
}
std::string GlobalEventLeaderboardTeam::Name() const {
  return _teamMessage->name;
}
std::string GlobalEventLeaderboardTeam::TeamColor() const {
  return _teamMessage->teamColor;
}

void GlobalEventLeaderboard::RankUserList() {
  _userList.clear();
  _playerUser = nullptr;
  if (!Data()) return;
  SetupUserList(Data()->userList, _userList, true, true);
  RankList(_userList);
  if (!_userList.empty()) _userList.back()->SetIsLast(true);
  AddRewards(_userList);
  AddPointDelimiterBars(
      _userList, Core::SharedConstants::Instance()->GlobalEventLeaderboardUserPointDelimiters());
}

void GlobalEventLeaderboard::RankTeamList() {
  _teamList.clear();
  if (!Data()) return;
  SetupTeamList(Data()->teamList, _teamList);
  RankList(_teamList);
}

int GlobalEventLeaderboard::RankForPlayerUser() const {
  return _playerUser ? _playerUser->Rank() : 0;
}

Ref<GlobalEventLeaderboardTeam> GlobalEventLeaderboard::TeamInfoForTeamId(int teamId) const {
  for (const auto& team : _teamList) {
    if (team->TeamId() == teamId) return team;
  }
  return nullptr;
}

int GlobalEventLeaderboard::TeamIndexForTeamId(int teamId) const {
  for (size_t i = 0; i < _teamList.size(); ++i) {
    if (_teamList[i]->TeamId() == teamId) return static_cast<int>(i);
  }
  return 0;
}

Ref<GlobalEventLeaderboardUser> GlobalEventLeaderboard::GetGlobalEventLeaderboardUserForSelf()
    const {
  const auto user = Core::UserInfo::Instance();
  auto info = New<ForeignUserInfoMessage>();
  info->userId = static_cast<int64_t>(user->Id());
  info->name = user->Name();
  info->fbuid = user->FacebookId();
  info->level = user->Level();
  auto record = New<GlobalEventLeaderboardUserMessage>();
  record->userInfo = info;
  record->points = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress()->Points();
  return New<GlobalEventLeaderboardUser>(record);
}

void GlobalEventLeaderboard::SetupUserList(
    const Ref<GlobalEventLeaderboardUserListMessage>& userList,
    std::vector<Ref<GlobalEventLeaderboardUser>>& leaderboardList, bool forceAddToBottom,
    bool addUserToLeaderboardIfNotPresent) {
  if (userList) {
    for (const auto& record : userList->values) {
      auto row = New<GlobalEventLeaderboardUser>(record);
      if (row->IsPlayer()) {
        // With the flag the server's row of the player gives way to a fresh local one.
        if (addUserToLeaderboardIfNotPresent) continue;
        _playerUser = row;
      }
      leaderboardList.push_back(row);
    }
  }
  if (addUserToLeaderboardIfNotPresent) {
    _playerUser = GetGlobalEventLeaderboardUserForSelf();
    leaderboardList.push_back(_playerUser);
  }

  // Among equal points the player comes first, except with no points when pushed to the bottom.
  const auto playerFirst = [forceAddToBottom](const GlobalEventLeaderboardUser& player) {
    return player.Points() != 0 || !forceAddToBottom;
  };
  std::stable_sort(
      leaderboardList.begin(), leaderboardList.end(),
      [&](const Ref<GlobalEventLeaderboardUser>& x, const Ref<GlobalEventLeaderboardUser>& y) {
        if (x->Points() != y->Points()) return x->Points() > y->Points();
        const bool xIsPlayer = x->IsPlayer();
        const bool yIsPlayer = y->IsPlayer();
        if (xIsPlayer == yIsPlayer) return false;
        return xIsPlayer ? playerFirst(*x) : !playerFirst(*y);
      });
}

void GlobalEventLeaderboard::SetupTeamList(
    const Ref<GlobalEventLeaderboardTeamListMessage>& teamList,
    std::vector<Ref<GlobalEventLeaderboardTeam>>& leaderboardList) {
  if (teamList) {
    for (const auto& record : teamList->values)
      leaderboardList.push_back(New<GlobalEventLeaderboardTeam>(record));
  }
  const int playerTeam = GlobalEventManager::Instance()->GetTeamIdForCurrentUser();
  std::stable_sort(leaderboardList.begin(), leaderboardList.end(),
                   [playerTeam](const Ref<GlobalEventLeaderboardTeam>& x,
                                const Ref<GlobalEventLeaderboardTeam>& y) {
                     if (x->Points() != y->Points()) return x->Points() > y->Points();
                     return x->TeamId() == playerTeam && y->TeamId() != playerTeam;
                   });
}

template <class T>
void GlobalEventLeaderboard::RankList(const std::vector<Ref<T>>& list) {
  if (list.empty()) return;
  int rank = 1;
  int run = 1;
  list.front()->SetRank(rank);
  for (size_t i = 1; i < list.size(); ++i) {
    const bool skipRanks =
        Core::SharedConstants::Instance()->ShouldSkipRanksForTiesInGlobalEventLeaderboard();
    const bool tied = list[i]->Points() == list[i - 1]->Points();
    if (skipRanks) {
      if (tied) {
        ++run;
      } else {
        rank += run;
        run = 1;
      }
    } else if (!tied) {
      ++rank;
    }
    list[i]->SetRank(rank);
  }
}

void GlobalEventLeaderboard::AddRewards(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& userList) {
  const auto rewards = GlobalEventRewardsLocator::GetGlobalEventRewards();
  for (const auto& row : userList)
    row->SetRewardsList(
        rewards->LeaderboardRewardsForTier(row->Rank()).value_or(Rewards::RewardList{}));
}

template <class T>
void GlobalEventLeaderboard::AddPointDelimiterBars(const std::vector<Ref<T>>& list,
                                                   std::vector<int> pointDelimiters) {
  if (pointDelimiters.empty() || list.empty()) return;
  std::stable_sort(pointDelimiters.begin(), pointDelimiters.end(), std::greater<>());
  size_t i = 0;
  size_t k = 0;
  Ref<T> previous;
  while (k < pointDelimiters.size() && i < list.size()) {
    if (list[i]->Points() >= pointDelimiters[k]) {
      previous = list[i];
      ++i;
      continue;
    }
    if (previous && previous->BarType() == LeaderboardBarType::None) {
      previous->SetPointDelimiter(pointDelimiters[k]);
      previous->SetBarType(LeaderboardBarType::PointDelimiter);
    }
    ++k;
  }
  if (k < pointDelimiters.size()) {
    list.back()->SetPointDelimiter(pointDelimiters[k]);
    list.back()->SetBarType(LeaderboardBarType::PointDelimiter);
  }
}

template void GlobalEventLeaderboard::RankList(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& list);
template void GlobalEventLeaderboard::RankList(
    const std::vector<Ref<GlobalEventLeaderboardTeam>>& list);
template void GlobalEventLeaderboard::AddPointDelimiterBars(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& list, std::vector<int> pointDelimiters);
template void GlobalEventLeaderboard::AddPointDelimiterBars(
    const std::vector<Ref<GlobalEventLeaderboardTeam>>& list, std::vector<int> pointDelimiters);

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

/*
 * Builds the user and team boards of a global event from the server's lists and the player's local
 * progress. Each board is first laid out as light places, sorted by points and cut by Keep to the
 * top rows plus the player's own; row objects are made only for what is left. RankList then
 * numbers the kept rows, and a player's row from below a gap gets its rank on the whole board
 * instead. User rows also get rewards and point delimiter bars, which rely on the ranks and the
 * order set before.
 */
#include "features/events/global/global_event_leaderboard.h"

#include <algorithm>
#include <cstddef>
#include <optional>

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

/// Ranks down a board: dense, or competition ranks when the server says that ties skip ranks.
class RankWalk {
 public:
  /// The rank of the next row, from its points and the previous row's.
  int Next(int64_t points) {
    // For points 50, 50, 40 the dense ranks are 1, 1, 2. With skipping they are 1, 1, 3: the
    // second 50 raises _run to 2, and the 40 adds that to the rank.
    const bool skipRanks =
        Core::SharedConstants::Instance()->ShouldSkipRanksForTiesInGlobalEventLeaderboard();
    // Rank 0 marks that no row has come yet. Without this case a first row with 0 points would
    // look like a tie with the initial _previous and keep rank 0.
    if (_rank == 0) {
      _rank = 1;
    } else if (points == _previous) {
      if (skipRanks) ++_run;
    } else if (skipRanks) {
      _rank += _run;
      _run = 1;
    } else {
      ++_rank;
    }
    _previous = points;
    return _rank;
  }

 private:
  int _rank = 0;
  // How many rows share the current rank so far; it is kept up only when ties skip ranks.
  int _run = 1;
  int64_t _previous = 0;
};

/// A row's place on a board before the row is made: a reply may send any number of rows, and only
/// those that the board keeps are made.
template <class Row, class Record>
struct Place {
  int64_t points = 0;
  /// The player's row, or the player's team.
  bool own = false;
  /// The reply's record of a row to make, or a row already made.
  Ref<Record> record;
  Ref<Row> row;
  /// Its place among the rows as they came.
  size_t order = 0;
};

/// Of a board's places, sorted best first, the first `most` and past them the first of the
/// player's own, in board order; `leftOut` says what that leaves out of the whole board.
template <class Row, class Record>
std::vector<size_t> Keep(const std::vector<Place<Row, Record>>& board, int most,
                         RowsLeftOut<Row>& leftOut) {
  // With 10 places, a `most` of 3 and the player's at index 6, this keeps 0, 1, 2 and 6, walks
  // places 0 to 6 for ownRank, and sets belowTheLast, as 7 is less than 10.
  const size_t top = std::min(board.size(), static_cast<size_t>(most));
  std::vector<size_t> kept(top);
  for (size_t i = 0; i < top; ++i) kept[i] = i;
  std::optional<size_t> own;
  // Starts past the top, so that a player's row already kept there isn't added twice.
  for (size_t i = top; i < board.size() && !own; ++i) {
    if (board[i].own) own = i;
  }
  leftOut = {};
  if (own) {
    kept.push_back(*own);
    // At exactly `top` there is no gap: numbering the kept rows already gives the right rank, and
    // ownRank stays unset.
    if (*own > top) {
      // Rows were left out above it: its rank is the one it holds on the whole board.
      RankWalk walk;
      for (size_t i = 0; i <= *own; ++i) leftOut.ownRank = walk.Next(board[i].points);
    }
  }
  leftOut.belowTheLast = kept.empty() ? !board.empty() : kept.back() + 1 < board.size();
  return kept;
}

template <class Row, class Record>
Ref<Row> RowAt(const Place<Row, Record>& place) {
  return place.row ? place.row : New<Row>(place.record);
}

}  // namespace

// A null message becomes an empty one, so the methods needn't check. The user info is read from
// _userMessage, which must therefore stay declared before _foreignUserInfo in the class.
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
  // The server's rank counts only for the player's row at the very end of the board, and only when
  // it is worse. A local 51 becomes 4200 if the server says so, but stays 51 if the server says
  // 40.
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
  for (const auto& user : _teamMessage->ticker->values) {
    if (std::ssize(_tickerList) == kMostTickerRows) break;
    _tickerList.push_back(New<GlobalEventUser>(user));
  }
}

int64_t GlobalEventLeaderboardTeam::Points() const {
  return PointsOf(_teamMessage.Get());
}

// The player's own points are added to those of their team: 900 from the server and 50 of progress
// give 950. It takes a record, not a row, so that the board can be sorted before rows are made, by
// the same sum that Points later returns.
int64_t GlobalEventLeaderboardTeam::PointsOf(const GlobalEventLeaderboardTeamMessage* teamMessage) {
  const int64_t points = teamMessage ? teamMessage->points : 0;
  const int teamId = teamMessage ? teamMessage->teamId : 0;
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  // Both come from the server's records: their sum stops at the end of the range.
  return SaturatingAdd(points, teamId == progress->TeamId() ? progress->Points() : 0);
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
  // Cleared first, because SetupUserList treats rows already in the list as part of the board.
  _userList.clear();
  _playerUser = nullptr;
  _usersLeftOut = {};
  if (!Data()) return;
  SetupUserList(Data()->userList, _userList, true, true);
  RankList(_userList);
  // RankList saw only the kept rows and numbered this one as if it followed the last of them
  // directly; the rank from the whole board replaces that.
  if (_usersLeftOut.ownRank) _usersLeftOut.ownRow->SetRank(_usersLeftOut.ownRank);
  // The board's last row, where it was kept.
  if (!_userList.empty() && !_usersLeftOut.belowTheLast) _userList.back()->SetIsLast(true);
  // Must come after the ranks and the last-row mark, since rewards are chosen by Rank(), which
  // depends on both.
  AddRewards(_userList);
  AddPointDelimiterBars(
      _userList, Core::SharedConstants::Instance()->GlobalEventLeaderboardUserPointDelimiters());
}

void GlobalEventLeaderboard::RankTeamList() {
  _teamList.clear();
  _teamsLeftOut = {};
  if (!Data()) return;
  SetupTeamList(Data()->teamList, _teamList);
  RankList(_teamList);
  // As on the user board, this has to follow RankList, which would otherwise overwrite it.
  if (_teamsLeftOut.ownRank) _teamsLeftOut.ownRow->SetRank(_teamsLeftOut.ownRank);
}

// 0 means that the board has no row for the player, as when there is no data; ranks themselves
// start at 1.
int GlobalEventLeaderboard::RankForPlayerUser() const {
  return _playerUser ? _playerUser->Rank() : 0;
}

Ref<GlobalEventLeaderboardTeam> GlobalEventLeaderboard::TeamInfoForTeamId(int teamId) const {
  for (const auto& team : _teamList) {
    if (team->TeamId() == teamId) return team;
  }
  return nullptr;
}

// An unknown id gives 0, which is also the first team's index; TeamInfoForTeamId gives null for
// it.
int GlobalEventLeaderboard::TeamIndexForTeamId(int teamId) const {
  for (size_t i = 0; i < _teamList.size(); ++i) {
    if (_teamList[i]->TeamId() == teamId) return static_cast<int>(i);
  }
  return 0;
}

Ref<GlobalEventLeaderboardUser> GlobalEventLeaderboard::GetGlobalEventLeaderboardUserForSelf()
    const {
  const auto user = Core::UserInfo::Instance();
  // Built from local data, so the row shows the player's present points even where the server's
  // list is older or lacks them.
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
  using UserPlace = Place<GlobalEventLeaderboardUser, GlobalEventLeaderboardUserMessage>;
  std::vector<UserPlace> board;
  for (const auto& row : leaderboardList)
    board.push_back({.points = row->Points(), .own = row->IsPlayer(), .row = row});
  if (userList) {
    for (const auto& record : userList->values) {
      // A record that is null or has no user info counts as user 0. It still takes a place on the
      // board, a null one with 0 points.
      const int64_t userId = record && record->userInfo ? record->userInfo->userId : 0;
      const bool isPlayer = userId == PlayerId();
      // With the flag the server's row of the player gives way to a fresh local one.
      if (isPlayer && addUserToLeaderboardIfNotPresent) continue;
      board.push_back({.points = record ? record->points : 0, .own = isPlayer, .record = record});
    }
  }
  Ref<GlobalEventLeaderboardUser> self;
  if (addUserToLeaderboardIfNotPresent) {
    self = GetGlobalEventLeaderboardUserForSelf();
    board.push_back({.points = self->Points(), .own = true, .row = self});
  }
  // Noted before the sort, because the choice of the player's row below goes by arrival and not by
  // points.
  for (size_t i = 0; i < board.size(); ++i) board[i].order = i;

  // Among equal points the player comes first, except with no points when pushed to the bottom.
  const auto playerFirst = [forceAddToBottom](int64_t points) {
    return points != 0 || !forceAddToBottom;
  };
  std::stable_sort(board.begin(), board.end(), [&](const UserPlace& x, const UserPlace& y) {
    if (x.points != y.points) return x.points > y.points;
    if (x.own == y.own) return false;
    // The two branches mirror each other, as a sort's comparison must. At 0 points with
    // forceAddToBottom, playerFirst is false: the player's row doesn't go before another's, and
    // another's goes before the player's, so the player ends up last.
    return x.own ? playerFirst(x.points) : !playerFirst(y.points);
  });

  // Only the rows kept are made; without the flag the player's row is the server's last one kept.
  leaderboardList.clear();
  std::optional<size_t> playerOrder;
  for (const size_t i : Keep(board, kMostUserRows, _usersLeftOut)) {
    leaderboardList.push_back(RowAt(board[i]));
    // Rows come here in board order, so the arrival order is compared: of two kept server rows of
    // the player that arrived as 4 and 9, number 9 wins wherever it was sorted.
    if (board[i].own && board[i].record && (!playerOrder || board[i].order > *playerOrder)) {
      playerOrder = board[i].order;
      _playerUser = leaderboardList.back();
    }
  }
  // This is the same object that RowAt put into the list, so the rank set on the list later shows
  // in RankForPlayerUser.
  if (self) _playerUser = self;
  // ownRank is set only when Keep appended the player's place after the top rows, so the last row
  // is theirs.
  _usersLeftOut.ownRow = _usersLeftOut.ownRank ? leaderboardList.back() : nullptr;
}

void GlobalEventLeaderboard::SetupTeamList(
    const Ref<GlobalEventLeaderboardTeamListMessage>& teamList,
    std::vector<Ref<GlobalEventLeaderboardTeam>>& leaderboardList) {
  const int playerTeam = GlobalEventManager::Instance()->GetTeamIdForCurrentUser();
  using TeamPlace = Place<GlobalEventLeaderboardTeam, GlobalEventLeaderboardTeamMessage>;
  std::vector<TeamPlace> board;
  for (const auto& row : leaderboardList)
    board.push_back({.points = row->Points(), .own = row->TeamId() == playerTeam, .row = row});
  if (teamList) {
    for (const auto& record : teamList->values) {
      board.push_back({.points = GlobalEventLeaderboardTeam::PointsOf(record.Get()),
                       .own = (record ? record->teamId : 0) == playerTeam,
                       .record = record});
    }
  }
  // On equal points the player's team comes first, at 0 points too, unlike on the user board.
  // Other ties keep the order in which they came.
  std::stable_sort(board.begin(), board.end(), [](const TeamPlace& x, const TeamPlace& y) {
    if (x.points != y.points) return x.points > y.points;
    return x.own && !y.own;
  });

  leaderboardList.clear();
  for (const size_t i : Keep(board, kMostTeamRows, _teamsLeftOut))
    leaderboardList.push_back(RowAt(board[i]));
  _teamsLeftOut.ownRow = _teamsLeftOut.ownRank ? leaderboardList.back() : nullptr;
}

template <class T>
void GlobalEventLeaderboard::RankList(const std::vector<Ref<T>>& list) {
  // Expects rows sorted by points: the walk compares each row only with the one before, so equal
  // points that aren't adjacent would get different ranks.
  RankWalk walk;
  for (const auto& row : list) row->SetRank(walk.Next(row->Points()));
}

void GlobalEventLeaderboard::AddRewards(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& userList) {
  const auto rewards = GlobalEventRewardsLocator::GetGlobalEventRewards();
  // A rank without rewards gets an empty list, so no row keeps an earlier one.
  for (const auto& row : userList)
    row->SetRewardsList(
        rewards->LeaderboardRewardsForTier(row->Rank()).value_or(Rewards::RewardList{}));
}

template <class T>
void GlobalEventLeaderboard::AddPointDelimiterBars(const std::vector<Ref<T>>& list,
                                                   std::vector<int> pointDelimiters) {
  if (pointDelimiters.empty() || list.empty()) return;
  // Both lists must fall for the single pass below. With rows 90, 60, 20 and delimiters 50, 80,
  // the 80 goes to row 90, the last one to reach it, and the 50 to row 60.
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
    // A delimiter above the first row's points has no row to go to and is dropped. When several
    // fall between the same two rows, the first and highest keeps the place.
    if (previous && previous->BarType() == LeaderboardBarType::None) {
      previous->SetPointDelimiter(pointDelimiters[k]);
      previous->SetBarType(LeaderboardBarType::PointDelimiter);
    }
    ++k;
  }
  // Here the rows ran out first, so the last row reaches this delimiter too. It takes the highest
  // one left: for rows 90, 60 and delimiters 50, 10 the last row shows 50, and 10 isn't shown.
  if (k < pointDelimiters.size()) {
    list.back()->SetPointDelimiter(pointDelimiters[k]);
    list.back()->SetBarType(LeaderboardBarType::PointDelimiter);
  }
}

// The template bodies live in this source file, so other sources can link only against the row
// types instantiated here; a new row type needs its own lines.
template void GlobalEventLeaderboard::RankList(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& list);
template void GlobalEventLeaderboard::RankList(
    const std::vector<Ref<GlobalEventLeaderboardTeam>>& list);
template void GlobalEventLeaderboard::AddPointDelimiterBars(
    const std::vector<Ref<GlobalEventLeaderboardUser>>& list, std::vector<int> pointDelimiters);
template void GlobalEventLeaderboard::AddPointDelimiterBars(
    const std::vector<Ref<GlobalEventLeaderboardTeam>>& list, std::vector<int> pointDelimiters);

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

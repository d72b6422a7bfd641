/*
 * Turns the leaderboard's served lists into ranked rows. Each ranking call empties its list and
 * builds new rows, sorts them by points, then numbers them by comparing neighbours; the bracket
 * and global lists also get bars at the point thresholds. The local player's points come live from
 * the event manager, so after they change a row shows the new figure but keeps its old place and
 * rank until the list is ranked again. The tracker at the end fills and sends the event's log
 * rows.
 */
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill_leaderboard.h"

#include <algorithm>

#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {
namespace {

// Without user data the id is 0, so a row whose user id is 0 then counts as the local player's.
int64_t LocalUserId() {
  const auto user = Core::UserInfo::Instance();
  return user->HasData() ? static_cast<int64_t>(user->Id()) : 0;
}

int CurrentPoints() {
  const auto progress = KingOfTheHillEventManager::Instance()->GetCurrentEventProgress();
  return progress ? progress->Points() : 0;
}

/// Where a row stands among rows of as many points: the local player first, or last with no
/// points where the list says so. A key, so that the sort's order is a strict weak one.
int PlaceAmongEquals(const KingOfTheHillLeaderboardUser& row, bool forceAddToBottom) {
  // The lower key sorts first. Among rows of 0 points with `forceAddToBottom` set, the local
  // player's 2 falls behind the others' 1; with 3 points their 0 goes ahead of the others who have
  // 3.
  if (!row.IsLocalPlayer()) return 1;
  return row.Points() == 0 && forceAddToBottom ? 2 : 0;
}

}  // namespace

// `_message` is declared before `_userInfo` and so is initialised first; the user info has to read
// the member, since the parameter has been moved from by then.
KingOfTheHillLeaderboardUser::KingOfTheHillLeaderboardUser(
    Ref<KingOfTheHillLeaderboardUserMessage> message)
    : _message(std::move(message)), _userInfo(New<Social::ForeignUserInfo>(_message->userInfo)) {}

bool KingOfTheHillLeaderboardUser::IsLocalPlayer() const {
  return _userInfo->UserId() == LocalUserId();
}

// The local player's served points are passed over here, so sorting, ranks and bars all follow the
// event's own progress.
int KingOfTheHillLeaderboardUser::Points() const {
  return IsLocalPlayer() ? CurrentPoints() : _message->points;
}

int KingOfTheHillLeaderboardUser::LifetimePoints() const {
  return IsLocalPlayer() ? KingOfTheHillEventManager::Instance()->GetUserLifetimePoints()
                         : _message->lifetimePoints;
}

void KingOfTheHillLeaderboard::RankBucketedList() {
  // Emptied before the check for data, so ranking without a record leaves an empty list rather
  // than the previous rows.
  _bucketedList.clear();
  if (!HasData()) return;
  SetupList(_bucketedList, Data()->bucketedList, true, true);
  RankList(_bucketedList);
  AddPointDelimiterBars(_bucketedList);
}

void KingOfTheHillLeaderboard::RankFriendList() {
  _friendList.clear();
  if (!HasData()) return;
  // Friends pass false for `forceAddToBottom`: even with 0 points the local player stands above
  // friends with 0.
  SetupList(_friendList, Data()->friendsList, false, true);
  RankList(_friendList);
}

void KingOfTheHillLeaderboard::RankGlobalList() {
  _globalList.clear();
  if (!HasData()) return;
  const auto& records = Data()->globalList;
  // The local player is added to the global list just when the served one is absent or empty. A
  // served list with other players in it is shown without them.
  SetupList(_globalList, records, true, !records || records->values.empty());
  RankList(_globalList);
  AddPointDelimiterBars(_globalList);
}

void KingOfTheHillLeaderboard::RankAllLists() {
  RankBucketedList();
  RankFriendList();
  RankGlobalList();
}

int KingOfTheHillLeaderboard::BucketRankForUser(int64_t userId) const {
  for (size_t index = 0; index < _bucketedList.size(); ++index) {
    // The place is counted along the list and is not the shared rank: with points 5, 5, 3 the
    // second player gets 2 here, though `RankList` gave them rank 1.
    if (_bucketedList[index]->LeaderboardUserInfo()->UserId() == userId)
      return static_cast<int>(index) + 1;
  }
  return 0;
}

Ref<KingOfTheHillLeaderboardUserMessage>
KingOfTheHillLeaderboard::GetKingOfTheHillLeaderboardUserForSelf() const {
  const auto user = Core::UserInfo::Instance();
  const auto row = New<KingOfTheHillLeaderboardUserMessage>();
  row->userInfo = New<ForeignUserInfoMessage>();
  if (user->HasData()) {
    row->userInfo->userId = user->Id();
    row->userInfo->name = user->Name();
    row->userInfo->fbuid = user->FacebookId();
    row->userInfo->level = user->Level();
  }
  row->points = CurrentPoints();
  row->lifetimePoints = KingOfTheHillEventManager::Instance()->GetUserLifetimePoints();
  return row;
}

void KingOfTheHillLeaderboard::SetupList(
    LeaderboardUserList& userList,
    const Ref<KingOfTheHillLeaderboardUserListMessage>& leaderboardList, bool forceAddToBottom,
    bool addUserToLeaderboardIfNotPresent) const {
  bool hasLocalPlayer = false;
  if (leaderboardList) {
    for (const auto& record : leaderboardList->values) {
      if (!record) continue;
      const auto row = New<KingOfTheHillLeaderboardUser>(record);
      hasLocalPlayer = hasLocalPlayer || row->IsLocalPlayer();
      userList.push_back(row);
    }
  }
  // Added before the sort, so the player's own row takes its place by points like the others.
  if (!hasLocalPlayer && addUserToLeaderboardIfNotPresent)
    userList.push_back(New<KingOfTheHillLeaderboardUser>(GetKingOfTheHillLeaderboardUserForSelf()));
  // Players of equal points otherwise keep the record's order.
  std::ranges::stable_sort(userList, [forceAddToBottom](const auto& x, const auto& y) {
    if (x->Points() != y->Points()) return x->Points() > y->Points();
    return PlaceAmongEquals(*x, forceAddToBottom) < PlaceAmongEquals(*y, forceAddToBottom);
  });
}

void KingOfTheHillLeaderboard::RankList(LeaderboardUserList& userList) {
  if (userList.empty()) return;
  // Chooses what follows a tie. Points 9, 9, 4 rank 1, 1, 3 when ranks are skipped and 1, 1, 2
  // when they are not.
  const bool skipRanks =
      Core::SharedConstants::Instance()->ShouldSkipRanksForTiesInKingOfTheHillLeaderboard();
  userList[0]->SetRank(1);
  // Counts the rows that hold the current rank, which is the step to the next rank when ranks are
  // skipped.
  int shared = 1;
  for (size_t index = 1; index < userList.size(); ++index) {
    const auto& previous = userList[index - 1];
    if (userList[index]->Points() == previous->Points()) {
      userList[index]->SetRank(previous->Rank());
      ++shared;
    } else {
      userList[index]->SetRank(previous->Rank() + (skipRanks ? shared : 1));
      shared = 1;
    }
  }
}

// Walks the rows and the thresholds downwards together, so the list must already be sorted. A bar
// goes on the last row that reaches its threshold: with points 50, 30, 10 and thresholds 40, 20,
// the row of 50 gets 40 and the row of 30 gets 20.
void KingOfTheHillLeaderboard::AddPointDelimiterBars(LeaderboardUserList& userList) {
  // Sorted in a copy: the constants keep the server's order, for their other readers and for the
  // next patch, which names the list's elements by their places.
  std::vector<int> delimiters =
      Core::SharedConstants::Instance()->KingOfTheHillLeaderboardPointDelimiters();
  if (delimiters.empty() || userList.empty()) return;
  std::ranges::sort(delimiters, std::greater<>());
  size_t k = 0;
  size_t u = 0;
  while (k < delimiters.size() && u < userList.size()) {
    if (userList[u]->Points() < delimiters[k]) {
      // A threshold above the first row's points gets no bar. When several fall between two rows
      // the highest keeps the bar: points 50, 10 with thresholds 40, 20 leave just 40 on the first
      // row.
      if (u > 0 && userList[u - 1]->BarType() == LeaderboardBarType::None) {
        userList[u - 1]->SetPointDelimiter(delimiters[k]);
        userList[u - 1]->SetBarType(LeaderboardBarType::PointDelimiter);
      }
      ++k;
    } else {
      ++u;
    }
  }
  // The rows ran out first, so the last one reaches the threshold still waiting and takes it as
  // its bar. The loop marks rows that have another after them, so this one has no bar yet.
  if (u >= userList.size() && k < delimiters.size()) {
    userList.back()->SetPointDelimiter(delimiters[k]);
    userList.back()->SetBarType(LeaderboardBarType::PointDelimiter);
  }
}

void KingOfTheHillTracker::LogKingOfTheHill(std::string channelName, std::string viewName,
                                            int funnelStep, std::string action, int bucketId,
                                            int rank, int crowns, int64_t quantity,
                                            std::string result) {
  const auto row = QzLog::RequestRow<KingOfTheHillTrackData>(CAT_KING_OF_THE_HILL);
  if (!row) return;
  row->ChannelName = std::move(channelName);
  row->ViewName = std::move(viewName);
  row->FunnelStep = funnelStep;
  row->Action = std::move(action);
  row->BucketId = bucketId;
  row->Rank = rank;
  row->Crowns = crowns;
  row->Quantity = quantity;
  row->Result = std::move(result);
  row->Send();
}

QzLog::Columns KingOfTheHillTracker::SchemaKeyArray() const {
  // The names stand in the same order as the fields in `Values`; a new column goes into both at
  // the same place.
  return {"ChannelName", "ViewName", "FunnelStep", "Action", "BucketId",
          "Rank",        "Crowns",   "Quantity",   "Result"};
}

QzLog::Columns KingOfTheHillTracker::Values(const KingOfTheHillTrackData& row) {
  return QzLog::ToColumns(row.ChannelName, row.ViewName, row.FunnelStep, row.Action, row.BucketId,
                          row.Rank, row.Crowns, row.Quantity, row.Result);
}

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill

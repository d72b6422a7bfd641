/*
 * Turns the three entry lists in the board's message into sorted, ranked lists. Each Rank method
 * clears its own list, wraps the non-null messages, sorts them by progress and numbers them, so it
 * can be run again after new data or new local progress. The player's own bucket entry takes the
 * locally cached progress before the sort, because the order depends on it. The bars come last,
 * since they are placed by the finished ranks.
 */
#include "dormant/puzzle/events/replay/replay_league.h"

#include <algorithm>

#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "dormant/puzzle/events/replay/replay_event.h"

namespace Tarnix::ReplayEvent {
namespace {

int LocalUserId() {
  const auto user = Core::UserInfo::Instance();
  return user->HasData() ? user->Id() : 0;
}

/// The player's own entries show the tokens they have earned here since the board came.
void ShowLocalProgress(ReplayEventLeaderboardUserMessage& message) {
  // The message is changed in place, so the friend entry and the bucket entry made from it both
  // read the new number.
  const auto manager = ReplayEventManager::Instance();
  message.progress = manager->GetCachedReplayEventProgress(manager->GetCurrentReplayEvent());
}

void SortAndRank(ReplayLeaderboardList& list) {
  // Entries with equal progress keep their incoming order. The player's entry is appended last to
  // the friends, so it stands after friends it ties with, though they share a rank.
  std::ranges::stable_sort(list, [](const auto& x, const auto& y) {
    return x->Message()->progress > y->Message()->progress;
  });
  ReplayEventProgressLeaderboard::RankList(list);
}

}  // namespace

void ReplayEventProgressLeaderboard::RankAllLists() {
  RankFriendList();
  RankBucketedList();
  RankHallOfFameList();
}

void ReplayEventProgressLeaderboard::RankFriendList() {
  _friendList.clear();
  if (!HasData() || !Data()->friendsList) return;
  for (const auto& message : Data()->friendsList->values) {
    if (message) _friendList.push_back(New<ReplayEventLeaderboardUser>(message));
  }
  if (_friendList.empty()) return;
  if (Data()->bucketedList) {
    for (const auto& message : Data()->bucketedList->values) {
      if (!message || message->userId != LocalUserId()) continue;
      ShowLocalProgress(*message);
      // A second wrapper over the same message: rank and bar type belong to the wrapper, so the
      // place among friends doesn't overwrite the place in the bucket.
      _friendList.push_back(New<ReplayEventLeaderboardUser>(message));
    }
  }
  SortAndRank(_friendList);
}

void ReplayEventProgressLeaderboard::RankBucketedList() {
  _bucketedList.clear();
  if (!HasData() || !Data()->bucketedList) return;
  for (const auto& message : Data()->bucketedList->values) {
    if (!message) continue;
    if (message->userId == LocalUserId()) ShowLocalProgress(*message);
    _bucketedList.push_back(New<ReplayEventLeaderboardUser>(message));
  }
  SortAndRank(_bucketedList);
  AddZoneBar();
}

void ReplayEventProgressLeaderboard::RankHallOfFameList() {
  _hallOfFameList.clear();
  if (!HasData() || !Data()->hallOfFameList) return;
  for (const auto& message : Data()->hallOfFameList->values) {
    if (message) _hallOfFameList.push_back(New<ReplayEventLeaderboardUser>(message));
  }
  SortAndRank(_hallOfFameList);
}

// Needs a sorted list, as an entry is compared only with the one before it. Ties share a rank and
// no number is skipped: progress 50, 50, 40 gives ranks 1, 1, 2.
void ReplayEventProgressLeaderboard::RankList(ReplayLeaderboardList& userList) {
  if (userList.empty()) return;
  userList[0]->rank = 1;
  for (size_t index = 1; index < userList.size(); ++index) {
    const auto& previous = userList[index - 1];
    userList[index]->rank = userList[index]->Message()->progress == previous->Message()->progress
                                ? previous->rank
                                : previous->rank + 1;
  }
}

void ReplayEventProgressLeaderboard::AddZoneBar() {
  auto& board = _bucketedList;
  if (board.empty()) return;
  const int league = board.front()->Message()->league;
  const auto constants = Core::SharedConstants::Instance();
  const int promotion = constants->ReplayEventPromotions().GetOr(league);
  const int demotion = constants->ReplayEventDemotions().GetOr(league);
  for (size_t index = 0; index < board.size(); ++index) {
    const bool last = index + 1 == board.size();
    const int rank = board[index]->rank;
    // The bar goes on the last entry ahead of the promotion rank: with promotion 3 and ranks 1, 2,
    // 2, 3 it is the second 2. Ranks rise by at most one per step, so testing the next for
    // equality can't jump past it. A board that ends sooner gets the bar on its last entry.
    if (rank < promotion && (last || board[index + 1]->rank == promotion)) {
      board[index]->barType = LeaderboardBarType::Promotion;
      continue;
    }
    if (rank == demotion) {
      // This bar parts two groups, so a board ending at the demotion rank gets none. With demotion
      // 5 and ranks 5, 5, 6 it lands on the second 5.
      if (last) return;
      if (board[index + 1]->rank > demotion) {
        board[index]->barType = LeaderboardBarType::Demotion;
        return;
      }
    }
  }
}

}  // namespace Tarnix::ReplayEvent

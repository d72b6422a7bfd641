#pragma once

#include <vector>

#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/puzzle/events/replay_event_progress.gen.h"

// The replay event's boards: the player's friends, the league bucket and the hall of fame, ranked
// by tokens, the bucket with the bars where promotion ends and demotion begins.
namespace Tarnix::ReplayEvent {

enum class LeaderboardBarType { None = 0, Promotion = 1, Demotion = 2 };

/// One entry, over the board's own record.
class ReplayEventLeaderboardUser final : public Object {
 private:
  Ref<ReplayEventLeaderboardUserMessage> _message;

 public:
  explicit ReplayEventLeaderboardUser(Ref<ReplayEventLeaderboardUserMessage> message)
      : _message(std::move(message)) {}

  const Ref<ReplayEventLeaderboardUserMessage>& Message() const { return _message; }

  int rank = 0;
  LeaderboardBarType barType = LeaderboardBarType::None;
};

using ReplayLeaderboardList = std::vector<Ref<ReplayEventLeaderboardUser>>;

class ReplayEventProgressLeaderboard final
    : public Core::SharedModel<ReplayEventProgressLeaderboardMessage,
                               ReplayEventProgressLeaderboard> {
 public:
  const ReplayLeaderboardList& FriendList() const { return _friendList; }
  const ReplayLeaderboardList& BucketedList() const { return _bucketedList; }
  const ReplayLeaderboardList& HallOfFameList() const { return _hallOfFameList; }

  void RankAllLists();
  /// Empty without friends; with some, the player's own bucket entry joins them.
  void RankFriendList();
  void RankBucketedList();
  void RankHallOfFameList();
  static void RankList(ReplayLeaderboardList& userList);
  /// The promotion and demotion bars of the bucket's league.
  void AddZoneBar();

 private:
  ReplayLeaderboardList _friendList;
  ReplayLeaderboardList _bucketedList;
  ReplayLeaderboardList _hallOfFameList;
};

class UserReplayEventLeaderboardInfo final
    : public Core::SharedModel<UserReplayEventLeaderboardInfoMessage,
                               UserReplayEventLeaderboardInfo> {
 public:
  /// 0 without data.
  int getUserLeague() const { return HasData() ? Data()->league : 0; }
};

}  // namespace Tarnix::ReplayEvent

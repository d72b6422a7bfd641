#pragma once

#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "features/social/foreign_user_info.h"
#include "platform/tracking/qz_log.h"
#include "protocol/messages/dormant/puzzle/events/king_of_the_hill.gen.h"

// The King of the Hill leaderboard: the crowns of the players of the player's bracket, of their
// friends and of everyone, each list ranked with the player above those with as many crowns, and
// the bars that mark the point thresholds; and the event's tracking rows.
namespace Tarnix::LimitedTimeEvents::KingOfTheHill {

enum class LeaderboardBarType { None = 0, PointDelimiter = 1 };

/// One row. The local player's points and lifetime points are read live from the event.
class KingOfTheHillLeaderboardUser final : public Object {
 public:
  explicit KingOfTheHillLeaderboardUser(Ref<KingOfTheHillLeaderboardUserMessage> message);

  const Ref<Social::ForeignUserInfo>& LeaderboardUserInfo() const { return _userInfo; }
  bool IsLocalPlayer() const;
  int Points() const;
  int LifetimePoints() const;
  int Rank() const { return _rank; }
  void SetRank(int rank) { _rank = rank; }
  int PointDelimiter() const { return _pointDelimiter; }
  void SetPointDelimiter(int delimiter) { _pointDelimiter = delimiter; }
  LeaderboardBarType BarType() const { return _barType; }
  void SetBarType(LeaderboardBarType type) { _barType = type; }

  const Ref<KingOfTheHillLeaderboardUserMessage>& Message() const { return _message; }

 private:
  Ref<KingOfTheHillLeaderboardUserMessage> _message;
  Ref<Social::ForeignUserInfo> _userInfo;
  int _rank = 0;
  int _pointDelimiter = 0;
  LeaderboardBarType _barType = LeaderboardBarType::None;
};

using LeaderboardUserList = std::vector<Ref<KingOfTheHillLeaderboardUser>>;

/// The leaderboard's record, and its three lists, which only ranking rebuilds.
class KingOfTheHillLeaderboard final
    : public Core::SharedModel<KingOfTheHillLeaderboardMessage, KingOfTheHillLeaderboard> {
 public:
  const LeaderboardUserList& BucketedList() const { return _bucketedList; }
  const LeaderboardUserList& FriendList() const { return _friendList; }
  const LeaderboardUserList& GlobalList() const { return _globalList; }

  void RankBucketedList();
  void RankFriendList();
  void RankGlobalList();
  void RankAllLists();
  /// The 1-based place of the user in the bracket's list; 0 when absent.
  int BucketRankForUser(int64_t userId) const;
  /// A row for the local player with the event's points.
  Ref<KingOfTheHillLeaderboardUserMessage> GetKingOfTheHillLeaderboardUserForSelf() const;

 private:
  void SetupList(LeaderboardUserList& userList,
                 const Ref<KingOfTheHillLeaderboardUserListMessage>& leaderboardList,
                 bool forceAddToBottom, bool addUserToLeaderboardIfNotPresent) const;
  static void RankList(LeaderboardUserList& userList);
  static void AddPointDelimiterBars(LeaderboardUserList& userList);

  LeaderboardUserList _bucketedList;
  LeaderboardUserList _friendList;
  LeaderboardUserList _globalList;
};

/// One tracking row of the event.
class KingOfTheHillTrackData final : public QzLog::QzLogTrackData {
 public:
  std::string ChannelName;
  std::string ViewName;
  int FunnelStep = 0;
  std::string Action;
  int BucketId = 0;
  int Rank = 0;
  int Crowns = 0;
  int64_t Quantity = 0;
  std::string Result;
};

class KingOfTheHillTracker final : public QzLog::CategoryTracker<KingOfTheHillTrackData> {
 public:
  static constexpr char CAT_KING_OF_THE_HILL[] = "com.tarnix.prod.kingOfTheHill";
  static constexpr char CHANNEL_NAME_MOTD[] = "MOTD";
  static constexpr char CHANNEL_NAME_MAIN_MENU_FTUE[] = "MainMenuFTUE";
  static constexpr char CHANNEL_NAME_MAIN_MAP_HUD[] = "MainMapHUD";
  static constexpr char CHANNEL_NAME_KOH_HUD[] = "KohHUD";
  static constexpr char CHANNEL_NAME_KOH_LEADERBOARD_TAB[] = "KohLeaderboardTab";
  static constexpr char CHANNEL_NAME_KOH_EVENT_STAGE[] = "KohEventStage";
  static constexpr char CHANNEL_NAME_KOH_MULTITASK_MID_LEVEL[] = "KohMultitaskMidLevel";
  static constexpr char CHANNEL_NAME_KOH_EVENT_END_BOOTED_OUT[] = "KohEventEndBootedOut";

  /// Sends a row when the logger gives one; the local sink gives none.
  static void LogKingOfTheHill(std::string channelName, std::string viewName, int funnelStep,
                               std::string action, int bucketId, int rank, int crowns,
                               int64_t quantity, std::string result);

  QzLog::Columns SchemaKeyArray() const override;

  std::string Channel;

 private:
  QzLog::Columns Values(const KingOfTheHillTrackData& row) override;
};

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill

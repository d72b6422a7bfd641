#pragma once

#include <cstdint>
#include <vector>

#include "client/context/game_context_model.h"
#include "features/social/foreign_user_info.h"
#include "game_data/currency/reward.h"

namespace Tarnix {
class GlobalEventLeaderboardMessage;
class GlobalEventLeaderboardUserMessage;
class GlobalEventLeaderboardUserListMessage;
class GlobalEventLeaderboardTeamMessage;
class GlobalEventLeaderboardTeamListMessage;
}  // namespace Tarnix

// The standings of the player's bracket, as display rows: ranked by points, with the player's own
// up-to-date row, each rank's rewards, and the rows below which a point delimiter falls.
namespace Tarnix::LimitedTimeEvents::GlobalEvents {

enum class LeaderboardBarType : int32_t { None = 0, PointDelimiter = 1 };

class IGlobalEventLeaderboardType : public virtual Object {
 public:
  virtual int64_t Points() const = 0;
  virtual int Rank() const = 0;
  virtual void SetRank(int rank) = 0;
  virtual int PointDelimiter() const = 0;
  virtual void SetPointDelimiter(int pointDelimiter) = 0;
  virtual LeaderboardBarType BarType() const = 0;
  virtual void SetBarType(LeaderboardBarType barType) = 0;
  virtual const Rewards::RewardList& RewardsList() const = 0;
  virtual void SetRewardsList(Rewards::RewardList rewards) = 0;
};

class IGlobalEventLeaderboardUser : public virtual IGlobalEventLeaderboardType {
 public:
  virtual const Ref<Social::ForeignUserInfo>& LeaderboardUserInfo() const = 0;
};

/// One player of a list, over the record in the model's data.
class GlobalEventUser : public virtual Object {
 public:
  explicit GlobalEventUser(Ref<GlobalEventLeaderboardUserMessage> userMessage);

  virtual const Ref<Social::ForeignUserInfo>& LeaderboardUserInfo() const {
    return _foreignUserInfo;
  }
  virtual int64_t Points() const;

 protected:
  Ref<GlobalEventLeaderboardUserMessage> _userMessage;
  Ref<Social::ForeignUserInfo> _foreignUserInfo;
};

/// A ranked player row.
class GlobalEventLeaderboardUser final : public GlobalEventUser,
                                         public IGlobalEventLeaderboardUser {
 public:
  using GlobalEventUser::GlobalEventUser;

  const Ref<Social::ForeignUserInfo>& LeaderboardUserInfo() const override {
    return GlobalEventUser::LeaderboardUserInfo();
  }
  int64_t Points() const override { return GlobalEventUser::Points(); }
  /// The bottom row of the player reads the server's rank when that is worse.
  int Rank() const override;
  void SetRank(int rank) override { _rank = rank; }
  int PointDelimiter() const override { return _pointDelimiter; }
  void SetPointDelimiter(int pointDelimiter) override { _pointDelimiter = pointDelimiter; }
  LeaderboardBarType BarType() const override { return _barType; }
  void SetBarType(LeaderboardBarType barType) override { _barType = barType; }
  const Rewards::RewardList& RewardsList() const override { return _rewards; }
  void SetRewardsList(Rewards::RewardList rewards) override { _rewards = std::move(rewards); }
  bool IsLast() const { return _isLast; }
  void SetIsLast(bool isLast) { _isLast = isLast; }
  /// The signed-in player's row.
  bool IsPlayer() const;

 private:
  int _rank = 0;
  int _pointDelimiter = 0;
  LeaderboardBarType _barType = LeaderboardBarType::None;
  Rewards::RewardList _rewards;
  bool _isLast = false;
};

/// A ranked team row; the player's team counts the player's latest points.
class GlobalEventLeaderboardTeam final : public IGlobalEventLeaderboardType {
 public:
  /// The most players of a team's ticker that its row keeps, in the order they came: a ticker is a
  /// few players shown beside their team.
  static constexpr int kMostTickerRows = 20;

  explicit GlobalEventLeaderboardTeam(Ref<GlobalEventLeaderboardTeamMessage> teamMessage);
  /// What a row over this record counts: the player's own latest points added to the player's team.
  static int64_t PointsOf(const GlobalEventLeaderboardTeamMessage* teamMessage);

  int64_t Points() const override;
  int Rank() const override { return _rank; }
  void SetRank(int rank) override { _rank = rank; }
  int PointDelimiter() const override { return _pointDelimiter; }
  void SetPointDelimiter(int pointDelimiter) override { _pointDelimiter = pointDelimiter; }
  LeaderboardBarType BarType() const override { return _barType; }
  void SetBarType(LeaderboardBarType barType) override { _barType = barType; }
  const Rewards::RewardList& RewardsList() const override { return _rewards; }
  void SetRewardsList(Rewards::RewardList rewards) override { _rewards = std::move(rewards); }

  int TeamId() const;
  std::string Name() const;
  std::string TeamColor() const;
  const std::vector<Ref<GlobalEventUser>>& TickerList() const { return _tickerList; }

 private:
  Ref<GlobalEventLeaderboardTeamMessage> _teamMessage;
  int _rank = 0;
  int _pointDelimiter = 0;
  LeaderboardBarType _barType = LeaderboardBarType::None;
  Rewards::RewardList _rewards;
  std::vector<Ref<GlobalEventUser>> _tickerList;
};

/// What the last setup of a list left out of the whole board: the player's row, or team, where it
/// was kept past rows left out, with its rank on the whole board; and whether rows were left out
/// below the last one kept.
template <class Row>
struct RowsLeftOut {
  Ref<Row> ownRow;
  int ownRank = 0;
  bool belowTheLast = false;
};

/// Model "GlobalEventLeaderboard". Its rows are built on demand, not on every update.
class GlobalEventLeaderboard final
    : public Core::SharedModel<GlobalEventLeaderboardMessage, GlobalEventLeaderboard> {
 public:
  static constexpr char kGameContextKey[] = "GlobalEventLeaderboard";
  /// The most rows of the board's best that a list keeps, and of its best teams: a bracket is a
  /// group of players, and a team event has a few teams, so a reply's rows past these are none
  /// that a board of one bracket shows. The player's own row, or team, is kept past them with its
  /// rank on the whole board.
  static constexpr int kMostUserRows = 1000;
  static constexpr int kMostTeamRows = 100;

  const std::vector<Ref<GlobalEventLeaderboardUser>>& UserList() const { return _userList; }
  const std::vector<Ref<GlobalEventLeaderboardTeam>>& TeamList() const { return _teamList; }

  /// Always holds the player's own row, ranked with the others.
  void RankUserList();
  void RankTeamList();
  /// 0 without a player row.
  int RankForPlayerUser() const;
  /// Empty when no team has it.
  Ref<GlobalEventLeaderboardTeam> TeamInfoForTeamId(int teamId) const;
  /// 0 when no team has it, as for the first one.
  int TeamIndexForTeamId(int teamId) const;
  /// A new row of the player with the player's progress points.
  Ref<GlobalEventLeaderboardUser> GetGlobalEventLeaderboardUserForSelf() const;

  /// Sets up the list sorted, holding at most `kMostUserRows` rows of the best and the player's
  /// own past them.
  void SetupUserList(const Ref<GlobalEventLeaderboardUserListMessage>& userList,
                     std::vector<Ref<GlobalEventLeaderboardUser>>& leaderboardList,
                     bool forceAddToBottom, bool addUserToLeaderboardIfNotPresent);
  /// Sets up the list sorted, holding at most `kMostTeamRows` teams of the best and the player's
  /// team past them.
  void SetupTeamList(const Ref<GlobalEventLeaderboardTeamListMessage>& teamList,
                     std::vector<Ref<GlobalEventLeaderboardTeam>>& leaderboardList);
  /// Dense ranks, or competition ranks when the server says that ties skip ranks.
  template <class T>
  static void RankList(const std::vector<Ref<T>>& list);
  static void AddRewards(const std::vector<Ref<GlobalEventLeaderboardUser>>& userList);
  /// A bar under the last row that reaches a delimiter, at most one per row. The delimiters are
  /// taken by value and sorted here, highest first, and the caller's list is left as it was: it is
  /// the server's shared constants, which stay in the order the server sent them for every other
  /// reader and for the next patch, which names the list's elements by their places. Sorting the
  /// record itself would have that patch write into the wrong delimiters.
  template <class T>
  static void AddPointDelimiterBars(const std::vector<Ref<T>>& list,
                                    std::vector<int> pointDelimiters);

 private:
  std::vector<Ref<GlobalEventLeaderboardUser>> _userList;
  std::vector<Ref<GlobalEventLeaderboardTeam>> _teamList;
  Ref<GlobalEventLeaderboardUser> _playerUser;
  RowsLeftOut<GlobalEventLeaderboardUser> _usersLeftOut;
  RowsLeftOut<GlobalEventLeaderboardTeam> _teamsLeftOut;
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

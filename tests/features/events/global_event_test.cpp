#include <filesystem>
#include <limits>

#include "client/context/user_info.h"
#include "features/events/global/global_event_leaderboard.h"
#include "features/events/global/global_event_level_beaten_count_manager.h"
#include "features/events/global/global_event_manager.h"
#include "features/events/global/global_event_progress.h"
#include "features/events/global/global_event_rewards.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

constexpr int kPlayer = 77;

Ref<GlobalEventLeaderboardUserMessage> Row(int64_t userId, int64_t points) {
  auto row = New<GlobalEventLeaderboardUserMessage>();
  row->userInfo = New<ForeignUserInfoMessage>();
  row->userInfo->userId = userId;
  row->userInfo->name = "Player " + std::to_string(userId);
  row->points = points;
  return row;
}

class GlobalEventTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    auto user = New<UserInfoMessage>();
    user->id = kPlayer;
    user->name = "Me";
    Core::UserInfo::Instance()->SetData(user);
  }

  /// The player's own progress: there is no global event running, so it is the placeholder's.
  static GlobalEventProgress& Progress() {
    return *GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  }

  /// Ranks the server's rows with the player's own, as a screen would ask.
  static std::string Ranked(std::vector<Ref<GlobalEventLeaderboardUserMessage>> rows) {
    auto data = New<GlobalEventLeaderboardMessage>();
    data->userList = New<GlobalEventLeaderboardUserListMessage>();
    data->userList->values = std::move(rows);
    const auto board = GlobalEventLeaderboard::Instance();
    board->SetData(data);
    board->RankUserList();
    std::string text;
    for (const auto& row : board->UserList()) {
      text += std::to_string(row->Rank()) + ":" +
              (row->IsPlayer() ? "me" : std::to_string(row->LeaderboardUserInfo()->UserId())) +
              "=" + std::to_string(row->Points());
      if (row->BarType() == LeaderboardBarType::PointDelimiter)
        text += "|" + std::to_string(row->PointDelimiter());
      text += " ";
    }
    return text;
  }
};

TEST_F(GlobalEventTest, ThePlayersOwnRowCarriesTheirLatestPointsAndTiesPutThemFirst) {
  Progress().SetPoints(950);
  EXPECT_EQ(Ranked({Row(1, 1000), Row(kPlayer, 900), Row(2, 950)}), "1:1=1000 2:me=950 2:2=950 ");
  EXPECT_EQ(GlobalEventLeaderboard::Instance()->RankForPlayerUser(), 2);

  // Without the flag the server's own row of the player stays, and with no push to the bottom
  // the player leads the rows tied at 0.
  {
    auto list = New<GlobalEventLeaderboardUserListMessage>();
    list->values = {Row(1, 0), Row(kPlayer, 0), Row(2, 5)};
    std::vector<Ref<GlobalEventLeaderboardUser>> rows;
    GlobalEventLeaderboard::Instance()->SetupUserList(list, rows, false, false);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->LeaderboardUserInfo()->UserId(), 2);
    EXPECT_TRUE(rows[1]->IsPlayer());
    EXPECT_EQ(rows[1]->Points(), 0) << "the server's row, not the progress's 950";
  }

  // With no points of their own, the player goes below the others with none.
  Progress().SetPoints(0);
  EXPECT_EQ(Ranked({Row(1, 100), Row(2, 0), Row(3, 0)}), "1:1=100 2:2=0 2:3=0 2:me=0 ");

  Testing::EditSharedConstants().shouldSkipRanksForTiesInGlobalEventLeaderboard = true;
  Progress().SetPoints(30);
  EXPECT_EQ(Ranked({Row(1, 50), Row(2, 40), Row(3, 40)}), "1:1=50 2:2=40 2:3=40 4:me=30 ");
}

TEST_F(GlobalEventTest, ABarStandsBelowTheLastRowThatReachesEachDelimiter) {
  struct Case {
    std::vector<int> delimiters;
    std::vector<int64_t> others;  // the player has 0 and is last
    std::string ranked;
  };
  for (const auto& [delimiters, others, ranked] : std::vector<Case>{
           {{100, 500, 1000},
            {1200, 800, 450, 90},
            "1:1=1200|1000 2:2=800|500 3:3=450|100 4:4=90 5:me=0 "},
           {{1000, 900}, {1200, 800}, "1:1=1200|1000 2:2=800 3:me=0 "},
           {{5000}, {1200, 800}, "1:1=1200 2:2=800 3:me=0 "},
       }) {
    Testing::EditSharedConstants().globalEventLeaderboardUserPointDelimiters = delimiters;
    std::vector<Ref<GlobalEventLeaderboardUserMessage>> rows;
    int64_t id = 1;
    for (const int64_t points : others) rows.push_back(Row(id++, points));
    Progress().SetPoints(0);
    EXPECT_EQ(Ranked(rows), ranked);
  }

  // Every row reaches both: the last row alone takes the higher one.
  Testing::EditSharedConstants().globalEventLeaderboardUserPointDelimiters = {10, 20};
  Progress().SetPoints(40);
  EXPECT_EQ(Ranked({Row(1, 50)}), "1:1=50 2:me=40|20 ");
}

TEST_F(GlobalEventTest, TheBottomRowOfThePlayerTakesTheServersWorseRank) {
  Progress().SetPoints(5);
  Progress().EventProgressMessage()->rank = 340;
  EXPECT_EQ(Ranked({Row(1, 100), Row(2, 50)}), "1:1=100 2:2=50 340:me=5 ");
  Progress().EventProgressMessage()->rank = 0;
}

// A reply of thousands of rows: the board keeps its best up to what a bracket holds, and the
// player's own row past them, each with the rank it holds on the whole board; and the teams the
// same, each ticker a few players.
TEST_F(GlobalEventTest, ABoardKeepsItsBestRowsAndThePlayersOwnWithTheirRanks) {
  using Board = GlobalEventLeaderboard;
  constexpr int kRows = 5000;
  // Pairs of rows tie, 2, 2, 4, 4, ... 5000, 5000, sent lowest first.
  std::vector<Ref<GlobalEventLeaderboardUserMessage>> rows;
  for (int i = kRows - 1; i >= 0; --i) rows.push_back(Row(1000 + i, 2 * (i / 2) + 2));
  Progress().SetPoints(2001);  // below the 3000 rows of 2002 and more, above the rest
  Progress().EventProgressMessage()->rank = 4000;
  for (const bool skipRanks : {false, true}) {
    Testing::EditSharedConstants().shouldSkipRanksForTiesInGlobalEventLeaderboard = skipRanks;
    auto data = New<GlobalEventLeaderboardMessage>();
    data->userList = New<GlobalEventLeaderboardUserListMessage>();
    data->userList->values = rows;
    const auto board = Board::Instance();
    board->SetData(data);
    board->RankUserList();
    const auto& list = board->UserList();
    ASSERT_EQ(std::ssize(list), Board::kMostUserRows + 1);
    // Row i holds 5000 - 2 * (i / 2) points: dense ranks go up once a pair, others once a row.
    for (const int i : {0, 1, 2, 998, 999}) {
      EXPECT_EQ(list[i]->Points(), 5000 - 2 * (i / 2));
      EXPECT_EQ(list[i]->Rank(), skipRanks ? 2 * (i / 2) + 1 : i / 2 + 1);
    }
    const auto& player = list.back();
    ASSERT_TRUE(player->IsPlayer());
    EXPECT_EQ(player->Rank(), skipRanks ? 3001 : 1501) << "its rank among all 5000 rows";
    EXPECT_FALSE(player->IsLast()) << "rows below it, so the server's rank is not taken";
    EXPECT_EQ(board->RankForPlayerUser(), player->Rank());
  }
  // Last of the whole board, the player's row takes the server's worse rank.
  Progress().SetPoints(1);
  Progress().EventProgressMessage()->rank = 6000;
  GlobalEventLeaderboard::Instance()->RankUserList();
  ASSERT_TRUE(GlobalEventLeaderboard::Instance()->UserList().back()->IsLast());
  EXPECT_EQ(GlobalEventLeaderboard::Instance()->RankForPlayerUser(), 6000);
  Testing::EditSharedConstants().shouldSkipRanksForTiesInGlobalEventLeaderboard = false;
  Progress().EventProgressMessage()->rank = 0;

  // Teams: the best ones and the player's team past them, ranked on the whole board.
  auto data = New<GlobalEventLeaderboardMessage>();
  data->teamList = New<GlobalEventLeaderboardTeamListMessage>();
  for (int id = 1; id <= kRows; ++id) {
    auto team = New<GlobalEventLeaderboardTeamMessage>();
    team->teamId = id;
    team->points = 100 * id;
    team->ticker = New<GlobalEventLeaderboardUserListMessage>();
    if (id == kRows) {
      for (int user = 0; user < kRows; ++user) team->ticker->values.push_back(Row(user, 1));
    }
    data->teamList->values.push_back(team);
  }
  Progress().EventProgressMessage()->teamId = 7;
  Progress().SetPoints(50);
  const auto board = Board::Instance();
  board->SetData(data);
  board->RankTeamList();
  const auto& teams = board->TeamList();
  ASSERT_EQ(std::ssize(teams), Board::kMostTeamRows + 1);
  EXPECT_EQ(teams.front()->TeamId(), kRows);
  EXPECT_EQ(teams[Board::kMostTeamRows - 1]->Rank(), Board::kMostTeamRows);
  EXPECT_EQ(teams.back()->TeamId(), 7);
  EXPECT_EQ(teams.back()->Points(), 750);
  EXPECT_EQ(teams.back()->Rank(), kRows - 6);
  EXPECT_EQ(board->TeamInfoForTeamId(kRows)->TickerList().size(),
            size_t{GlobalEventLeaderboardTeam::kMostTickerRows});
  EXPECT_EQ(board->TeamInfoForTeamId(kRows)->TickerList()[0]->LeaderboardUserInfo()->UserId(), 0);
  Progress().EventProgressMessage()->teamId = 0;
  Progress().SetPoints(0);
}

TEST_F(GlobalEventTest, ThePlayersTeamCountsTheirLatestPointsAndWinsItsTies) {
  const auto team = [](int id, int64_t points, std::vector<int64_t> ticker) {
    auto row = New<GlobalEventLeaderboardTeamMessage>();
    row->teamId = id;
    row->points = points;
    row->name = "Team " + std::to_string(id);
    if (!ticker.empty()) {
      row->ticker = New<GlobalEventLeaderboardUserListMessage>();
      for (const int64_t user : ticker) row->ticker->values.push_back(Row(user, 1));
    }
    return row;
  };
  const auto board = GlobalEventLeaderboard::Instance();
  board->SetData(nullptr);
  board->RankTeamList();
  EXPECT_TRUE(board->TeamList().empty());

  auto data = New<GlobalEventLeaderboardMessage>();
  data->teamList = New<GlobalEventLeaderboardTeamListMessage>();
  data->teamList->values = {team(1, 100, {}), team(2, 80, {5, 4}), team(3, 120, {})};
  board->SetData(data);
  Progress().EventProgressMessage()->teamId = 2;
  Progress().SetPoints(20);
  board->RankTeamList();

  std::string ranked;
  for (const auto& row : board->TeamList())
    ranked += std::to_string(row->Rank()) + ":" + std::to_string(row->TeamId()) + "=" +
              std::to_string(row->Points()) + " ";
  EXPECT_EQ(ranked, "1:3=120 2:2=100 2:1=100 ");
  EXPECT_EQ(board->TeamIndexForTeamId(1), 2);
  EXPECT_EQ(board->TeamIndexForTeamId(9), 0) << "an unknown team reads as the first";
  EXPECT_EQ(board->TeamInfoForTeamId(9), nullptr);
  const auto& ticker = board->TeamInfoForTeamId(2)->TickerList();
  ASSERT_EQ(ticker.size(), 2u);
  EXPECT_EQ(ticker[0]->LeaderboardUserInfo()->UserId(), 5);
  EXPECT_EQ(ticker[1]->LeaderboardUserInfo()->UserId(), 4);
  EXPECT_TRUE(board->TeamInfoForTeamId(1)->TickerList().empty());

  // The team follows the player's points without a rebuild; new data waits for the next one.
  Progress().SetPoints(50);
  EXPECT_EQ(board->TeamInfoForTeamId(2)->Points(), 130);
  // The team's points and the player's, both the server's, stop at the end of the range together.
  Progress().SetPoints(INT64_MAX - 70);
  EXPECT_EQ(board->TeamInfoForTeamId(2)->Points(), INT64_MAX);
  board->SetData(New<GlobalEventLeaderboardMessage>());
  EXPECT_EQ(board->TeamList().size(), 3u);
  board->RankTeamList();
  EXPECT_TRUE(board->TeamList().empty()) << "a board without teams has none";
  Progress().EventProgressMessage()->teamId = 0;
  Progress().SetPoints(0);
}

TEST_F(GlobalEventTest, AProgressWritesIntoItsRecordAndACopyIsApart) {
  auto list = New<GlobalEventProgressListMessage>();
  auto record = New<GlobalEventProgressMessage>();
  record->promotionEventId = 12;
  record->communityPoints = 1000;
  list->values.push_back(record);

  GlobalEventProgress progress(list->values[0]);
  progress.AddPoints(40);
  EXPECT_EQ(progress.CommunityPoints(), 1040);
  const auto copy = Clone(*progress.EventProgressMessage());
  progress.AddPoints(5);
  EXPECT_EQ(copy->points, 40);
  EXPECT_EQ(list->values[0]->points, 45) << "the wrapper writes into the model's own record";

  // The server's totals may be anything an int64 holds: the sums stop at its ends.
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  record->communityPoints = kMost;
  EXPECT_EQ(progress.CommunityPoints(), kMost);
  record->communityPoints = std::numeric_limits<int64_t>::min();
  progress.SetPoints(-1);
  EXPECT_EQ(progress.CommunityPoints(), std::numeric_limits<int64_t>::min());
  progress.SetPoints(kMost - 1);
  progress.AddPoints(5);
  EXPECT_EQ(progress.Points(), kMost);
}

TEST_F(GlobalEventTest, WithoutAGlobalEventNothingIsCurrentAndNoThresholdPays) {
  const auto manager = GlobalEventManager::Instance();
  EXPECT_EQ(manager->GetCurrentGlobalEventId(), 0);
  EXPECT_TRUE(manager->IsGlobalEventActive());
  EXPECT_FALSE(manager->IsValidUserProgress());
  Progress().SetPoints(1'000'000);
  EXPECT_EQ(manager->GrantThresholdRewards(Progress()), 0);
  manager->ShowGlobalEventDialog();  // no kind: no dialog, no request
  EXPECT_FALSE(manager->IsCheckingMatchmaking());
}

// Between a teardown and the start-up that configures the next run's delegate, the manager has no
// one to open its dialog; a player already placed asks to open it all the same, and nothing opens,
// where the ask ended in a null reference.
TEST_F(GlobalEventTest, APlacedPlayerAskingForTheDialogBeforeADelegateIsSetOpensNothing) {
  const auto manager = GlobalEventManager::Instance();
  Progress().EventProgressMessage()->promotionEventId = 5;
  Progress().EventProgressMessage()->bracketId = 3;
  ASSERT_TRUE(manager->IsValidUserProgress());
  EXPECT_NO_THROW(manager->ShowGlobalEventDialog());
  EXPECT_FALSE(manager->IsCheckingMatchmaking());
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

using GlobalEventCountsTest = Testing::EngineTest;

TEST_F(GlobalEventCountsTest, LevelCountsKeepOneEventInTheirFile) {
  std::filesystem::remove(GlobalEventClientLevelBeatenCountManager::CachePath());
  {
    GlobalEventClientLevelBeatenCountManager counts;
    counts.IncrementLevelBeatenCount(7, 3);
    counts.IncrementLevelBeatenCount(7, 3);
    EXPECT_EQ(counts.LevelBeatenCount(7, 3), 2);
    EXPECT_EQ(counts.LevelBeatenCount(7, 4), 0);
  }
  GlobalEventClientLevelBeatenCountManager reread;
  EXPECT_EQ(reread.LevelBeatenCount(7, 3), 2) << "read back from the file";
  EXPECT_EQ(reread.LevelBeatenCount(8, 3), 0);  // another event starts empty
  reread.IncrementLevelBeatenCount(8, 1);
  GlobalEventClientLevelBeatenCountManager third;
  EXPECT_EQ(third.LevelBeatenCount(8, 1), 1) << "the file now holds event 8 alone";

  // A count read back from the device at the most an int holds stays there.
  third.LevelBeatenCountMessage(8)->levelBeatenCountDictionary->data[1] =
      std::numeric_limits<int>::max();
  third.IncrementLevelBeatenCount(8, 1);
  EXPECT_EQ(third.LevelBeatenCount(8, 1), std::numeric_limits<int>::max());

  // Only counting for another event replaces the file's: asking of one first loses nothing of the
  // event that the file holds, which then counts on from what it kept.
  GlobalEventClientLevelBeatenCountManager fourth;
  EXPECT_EQ(fourth.LevelBeatenCount(9, 2), 0);
  fourth.IncrementLevelBeatenCount(8, 2);
  EXPECT_EQ(fourth.LevelBeatenCount(8, 1), std::numeric_limits<int>::max());
  EXPECT_EQ(fourth.LevelBeatenCount(8, 2), 1);
  GlobalEventClientLevelBeatenCountManager fifth;
  EXPECT_EQ(fifth.LevelBeatenCount(8, 1), std::numeric_limits<int>::max()) << "in the file";
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

/// The reward tiers, as the game installs and feeds them.
class GlobalEventRewardsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    rewards->InitGameContextModel(context, "GlobalEventRewards", Core::CacheDataType::System, true);
  }
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
  }

  /// The coins that a tier pays, or -1 for no rewards.
  static int Coins(const std::optional<Rewards::RewardList>& list) {
    if (!list || list->empty()) return -1;
    int coins = 0;
    for (const auto& reward : *list) coins += reward->Count();
    return coins;
  }

  Ref<GlobalEventRewardsV2> rewards = New<GlobalEventRewardsV2>();
};

TEST_F(GlobalEventRewardsTest, ATierPaysTheFirstKeyAtOrAboveIt) {
  DeliverModels({{"GlobalEventRewards", MessageYaml::Parse<GlobalEventRewardsV2Message>(R"(
    leaderboardRewards:
      10: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 100}]}}
      1: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 1000}]}}
      3: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 300}]}}
    thresholdRewards:
      500: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 50}]}}
  )")}});
  EXPECT_EQ(rewards->LeaderboardTiers(), (std::vector<int>{1, 3, 10}));
  // Keys 1, 3 and 10 are the last ranks of their bands.
  for (const auto& [rank, coins] : std::vector<std::pair<int, int>>{
           {1, 1000}, {2, 300}, {3, 300}, {4, 100}, {10, 100}, {11, -1}}) {
    EXPECT_EQ(Coins(rewards->LeaderboardRewardsForTier(rank)), coins) << "rank " << rank;
  }
  EXPECT_EQ(Coins(rewards->ThresholdRewardsForTier(200)), 50);
  // A table that the record lacks is empty, not absent.
  EXPECT_EQ(rewards->TeamLeaderboardTiers(), std::vector<int>{});
  EXPECT_EQ(Coins(rewards->TeamLeaderboardRewardsForTier(1)), -1);
}

/// The first form's tiers pay item lists through the game's delegate: this one tells what it was
/// asked for, as a reward of one coin per item id.
class ItemListDelegate final : public IGlobalEventDelegate {
 public:
  int GlobalEventPointsEarnedInGame() const override { return 0; }
  int GlobalEventPointsEarnedInMatch() const override { return 0; }
  int GlobalEventPointsMultiplier() const override { return 1; }
  void GainGlobalEventPoints() override {}
  bool TryUpdatePointsMultiplier(int) override { return false; }
  std::optional<Rewards::RewardList> CreateItemRewardList(
      const Ref<ItemQuantityListMessage>& items, bool applyItemRewards,
      const std::vector<int>& multipliers) override {
    asked.push_back(items);
    EXPECT_TRUE(applyItemRewards);
    EXPECT_TRUE(multipliers.empty());
    return std::nullopt;
  }
  void ShowGlobalEventDialog(int) override {}
  void ShowThresholdRewardsDialog(const Rewards::RewardList&, int, GlobalEventType) override {}
  void IncrementGlobalEventPointsEarnedInMatch(bool) override {}
  int GetGlobalEventMultiplierForTier(int) override { return 1; }
  void Dispose() override {}

  std::vector<Ref<ItemQuantityListMessage>> asked;
};

/// The first form of the tiers, which the game doesn't install, fed as the game context feeds it.
class FirstFormRewardsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    rewards->InitGameContextModel(context, "GlobalEventRewards", Core::CacheDataType::System, true);
  }
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    GlobalEventManager::Instance()->Configure(delegate);
  }

  Ref<GlobalEventRewards> rewards = New<GlobalEventRewards>();
  Ref<ItemListDelegate> delegate = New<ItemListDelegate>();
};

TEST_F(FirstFormRewardsTest, ATierAsksTheDelegateForItsItemList) {
  DeliverModels({{"GlobalEventRewards", MessageYaml::Parse<GlobalEventRewardsMessage>(R"(
    leaderboardRewards:
      10: [{itemId: 10, quantity: 1}]
      1: [{itemId: 1, quantity: 1}]
      3: [{itemId: 3, quantity: 2}]
  )")}});
  EXPECT_EQ(rewards->LeaderboardTiers(), (std::vector<int>{1, 3, 10}));
  EXPECT_EQ(rewards->ThresholdTiers(), std::vector<int>{}) << "a table the record lacks is empty";
  // Ranks 2 and 3 take key 3's items; beyond the last key nobody is asked.
  for (const auto& [rank, item] :
       std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {3, 3}, {4, 10}}) {
    delegate->asked.clear();
    EXPECT_EQ(rewards->LeaderboardRewardsForTier(rank), Rewards::RewardList{}) << "rank " << rank;
    ASSERT_EQ(delegate->asked.size(), 1u) << "rank " << rank;
    ASSERT_TRUE(delegate->asked[0]);
    ASSERT_EQ(delegate->asked[0]->values.size(), 1u);
    EXPECT_EQ(delegate->asked[0]->values[0]->itemId, item) << "rank " << rank;
  }
  delegate->asked.clear();
  EXPECT_EQ(rewards->LeaderboardRewardsForTier(11), Rewards::RewardList{});
  EXPECT_TRUE(delegate->asked.empty());
  GlobalEventManager::Instance()->Configure(nullptr);
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents

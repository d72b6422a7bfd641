// The replay event: its calendar, the tokens a replay earns and what they pay, the device's replay
// levels, and the league boards with their bars and the player's outlook.

#include "dormant/puzzle/events/replay/replay_event.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/replay/replay_league.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::ReplayEvent {
namespace {

using namespace Testing;

// Stands in for a real reward: applying it appends its name to a journal, so a test can read what
// was paid and in what order. The sprite and sound members are inert because the interface demands
// them.
class CountedReward final : public Rewards::IReward {
 public:
  CountedReward(std::vector<std::string>& journal, std::string name)
      : _journal(journal), _name(std::move(name)) {}
  void Apply() override { _journal.push_back(_name); }
  int Count() const override { return 1; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}

 private:
  // Held by reference, so the vector must outlive any reward that may still be applied. Here it is
  // the delegate's own `paid`.
  std::vector<std::string>& _journal;
  std::string _name;
};

/// Pays a reward named after the tokens reached by each gain.
class FixtureDelegate final : public IReplayEventDelegate {
 public:
  void CompleteReplayLevel(int, bool) override {}
  // The two update calls log their names into one list, so a test can check their order as well as
  // whether they came.
  void UpdateCooldowns() override { calls.push_back("cooldowns"); }
  void UpdateReplayLevelSet() override { calls.push_back("levels"); }
  std::string NameForLeagueId(int leagueId) override { return Format("League {0}", leagueId); }
  int TutorialIdToPlay() override { return 0; }
  int GiveFreeTokensTutorialIdToPlay() override { return 0; }
  bool ShouldShowReplayEventIntroDialog() override { return false; }
  void ReplayEventIntroDialogShown() override {}
  bool GetLeaderboardProgress(bool) override { return true; }
  // Answers every question with a single reward and ignores the event and the last count. The name
  // comes from the count reached, so gains that end at 5 and 8 leave "at 5" and "at 8", and a
  // repeated payment would show as an extra entry.
  std::optional<Rewards::RewardList> RewardsForProgress(const Ref<IReplayEvent>&, int current,
                                                        int) override {
    return Rewards::RewardList{New<CountedReward>(paid, Format("at {0}", current))};
  }

  std::vector<std::string> calls;
  std::vector<std::string> paid;
};

class ReplayEventTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
  }

  // Hands a message to a model the way an update would: the data is set first, then the update
  // handler runs if the model has one, which is decided at compile time. It returns the same
  // message, so a test can go on editing or reading what the model holds.
  template <class Model, class Message>
  static Ref<Message> Feed(const Ref<Model>& model, const Ref<Message>& data) {
    model->SetData(data);
    if constexpr (requires { model->HandleDataUpdated(data); }) model->HandleDataUpdated(data);
    return data;
  }

  /// An event from `start` to `end`, relative to now.
  static Ref<ReplayEventMessage> Event(int id, int64_t start, int64_t end, bool buckets = true) {
    // Event(1, -300, -200) began 300 seconds ago and ended 200 seconds ago. With `buckets` false
    // the payer buckets stay null, the case in which no level counts as a replay level.
    const auto message = New<ReplayEventMessage>();
    message->eventId = id;
    message->startTime = Core::TimeUtils::Now() + start;
    message->endTime = Core::TimeUtils::Now() + end;
    if (buckets) message->replayEventPayerBuckets = New<ReplayEventPayerBucketsMessage>();
    return message;
  }

  // Replaces the whole calendar rather than adding to it. The order given matters, because the
  // first listed event wins where two overlap.
  void Calendar(std::vector<Ref<ReplayEventMessage>> events) {
    const auto list = New<ReplayEventListMessage>();
    list->values = std::move(events);
    Feed(events_, list);
  }

  // Gives the live constants, not a copy, so a write here changes what the code under test reads.
  // Nothing is checked for null, so the client must have been started first, as SetUp does.
  SharedConstantsMessage& Constants() {
    return *Core::SharedConstants::Instance()->Data()->SharedConstants();
  }

  // These members are made with the fixture, in this order and before SetUp starts the client.
  Ref<ReplayEventDictionary> events_ = New<ReplayEventDictionary>();
  Ref<ReplayEventProgressDictionary> progress = New<ReplayEventProgressDictionary>();
  Ref<ReplayEventManager> manager = ReplayEventManager::Instance();
  Ref<FixtureDelegate> delegate = New<FixtureDelegate>();
};

TEST_F(ReplayEventTest, TheEventAtATimeIsTheFirstListedThatRunsThenAndThePreviousEndedLast) {
  Calendar({Event(1, -300, -200), Event(2, -200, -100)});
  const int64_t now = Core::TimeUtils::Now();
  // Event 1 ends and event 2 starts at now - 200, so both run at that second and the list order
  // decides for event 1.
  EXPECT_EQ(manager->GetReplayEvent(now - 200)->EventId(), 1) << "both ends count";
  EXPECT_EQ(manager->GetReplayEvent(now - 150)->EventId(), 2);
  // One second past the end of event 2, which is at now - 100, so nothing runs.
  EXPECT_FALSE(manager->GetReplayEvent(now - 99));
  EXPECT_FALSE(manager->GetCurrentReplayEvent());
  EXPECT_EQ(manager->GetPreviousReplayEvent()->EventId(), 2);
  EXPECT_EQ(manager->NumberOfEventsUntilNow(), 2);
}

TEST_F(ReplayEventTest, GainsAddUpInOneRecordAndPayOnlyWhatEachNewlyEarns) {
  Calendar({Event(7, -100, 100)});
  const auto replay = manager->GetCurrentReplayEvent();
  const auto data = Feed(progress, New<ReplayEventProgressListMessage>());
  const auto other = New<ReplayEventProgressMessage>();
  other->eventId = 3;
  // Filled after Feed, straight into the message the model already holds. The record for another
  // event is there to show that the new one goes in front of it and leaves it in place.
  data->values = {other};
  manager->SetupWithDelegate(delegate);

  // The first gain creates the record with 5 tokens and the second must find it again and raise it
  // to 8, rather than add a second record for event 7.
  manager->GainCachedReplayEventProgress(replay, 5);
  manager->GainCachedReplayEventProgress(replay, 3);
  EXPECT_EQ(manager->GetCachedReplayEventProgress(replay), 8);
  ASSERT_EQ(data->values.size(), 2u);
  EXPECT_EQ(data->values[0]->eventId, 7) << "the new record comes first";
  EXPECT_EQ(data->values[0]->currentNumberOfReplayEventTokens, 8);
  // The record keeps the start time of the event beside its id.
  EXPECT_EQ(data->values[0]->eventStartTime, replay->StartTime());
  EXPECT_EQ(delegate->paid, (std::vector<std::string>{"at 5", "at 8"})) << "nothing paid twice";
  EXPECT_EQ(manager->ReceivedRewards().size(), 2u);
}

TEST_F(ReplayEventTest, AGainOnAServedCountAtTheTopStaysThere) {
  Calendar({Event(7, -100, 100)});
  const auto replay = manager->GetCurrentReplayEvent();
  const auto data = New<ReplayEventProgressListMessage>();
  const auto served = New<ReplayEventProgressMessage>();
  served->eventId = 7;
  served->eventStartTime = replay->StartTime();
  // The largest 32-bit count: adding 5 in plain int arithmetic would overflow, so the gain has to
  // stop at the top, both in the cached count and in the served record.
  served->currentNumberOfReplayEventTokens = INT32_MAX;
  data->values = {served};
  Feed(progress, data);

  manager->GainCachedReplayEventProgress(replay, 5);
  EXPECT_EQ(manager->GetCachedReplayEventProgress(replay), INT32_MAX);
  EXPECT_EQ(served->currentNumberOfReplayEventTokens, INT32_MAX);
}

TEST_F(ReplayEventTest, TheDevicesReplayLevelsPairTheirArraysUpToTheShortest) {
  // The three arrays are parallel, one entry per level. The passes hold just two entries, so level
  // 9 is dropped although it has a key and a fail count, and level 7 pairs with the second pass
  // count, 2.
  Core::PlayerPrefsX::SetIntArray("userReplayProgressKeys", {4, 7, 9});
  Core::PlayerPrefsX::SetIntArray("userReplayProgressPassValues", {1, 2});
  Core::PlayerPrefsX::SetIntArray("userReplayProgressFailValues", {0, 0, 3});
  const auto& counts = manager->ReplayLevelProgress();
  EXPECT_EQ(counts.Keys(), (std::vector{4, 7}));
  EXPECT_EQ(counts.Find(7)->passCount, 2);

  OrderedMap<int, int64_t> cooldowns;
  // Too large for 32 bits, so a cooldown stored as an int would come back changed. The keys are
  // also added out of numeric order, 12 before 3, to show that they are saved in insertion order.
  cooldowns[12] = 5'000'000'000;
  cooldowns[3] = 60;
  manager->SetCooldownLevelDictionary(cooldowns);
  EXPECT_EQ(Core::PlayerPrefsX::GetIntArray("userCooldownLevelsKeys"), (std::vector{12, 3}));
  EXPECT_EQ(*Core::PlayerPrefsX::GetLongArray("userCooldownLevelsValues"),
            (std::vector<int64_t>{5'000'000'000, 60}));

  // Event 1 runs now but has no payer buckets, and event 2 has them but starts in 20 seconds.
  // Level 5 therefore counts for event 2 before it has begun, and not for event 1.
  Calendar({Event(1, -10, 10, false), Event(2, 20, 30)});
  manager->SetCurrentReplayLevels({5, 6});
  EXPECT_EQ(Core::PlayerPrefsX::GetIntArray("userReplayLevels"), (std::vector{5, 6}));
  EXPECT_FALSE(manager->IsReplayLevel(events_->LoadByEventId(1), 5)) << "no payer buckets";
  EXPECT_TRUE(manager->IsReplayLevel(events_->LoadByEventId(2), 5));
  EXPECT_FALSE(manager->IsReplayLevel(events_->LoadByEventId(2), 7));

  // Without a delegate this call must do nothing. The single pair of entries at the end comes from
  // the call after SetupWithDelegate, with cooldowns updated before the level set.
  manager->UpdateReplayLevelSet();
  manager->SetupWithDelegate(delegate);
  manager->UpdateReplayLevelSet();
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cooldowns", "levels"}));
}

class ReplayLeagueTest : public ReplayEventTest {
 protected:
  // Builds a served list from pairs of user id and progress, in the order given and all in one
  // league.
  static Ref<ReplayEventLeaderboardUserListMessage> Rows(std::vector<std::pair<int, int>> rows,
                                                         int league = 2) {
    const auto list = New<ReplayEventLeaderboardUserListMessage>();
    for (const auto& [id, progress] : rows) {
      const auto row = New<ReplayEventLeaderboardUserMessage>();
      row->userId = id;
      row->progress = progress;
      row->league = league;
      list->values.push_back(row);
    }
    return list;
  }

  // Writes a board as its ranks, with "+" after a row that carries the promotion bar and "-" after
  // one with the demotion bar. "1 2+ " is two rows with the promotion bar on the second.
  static std::string Board(const ReplayLeaderboardList& list) {
    std::string text;
    for (const auto& entry : list) {
      text += std::to_string(entry->rank);
      if (entry->barType == LeaderboardBarType::Promotion) text += "+";
      if (entry->barType == LeaderboardBarType::Demotion) text += "-";
      text += " ";
    }
    return text;
  }

  // Installs fresh dictionaries, so this league is the only one with thresholds afterwards.
  void Thresholds(int league, int promotion, int demotion) {
    Constants().replayEventPromotions = New<IntToIntDictionaryMessage>();
    Constants().replayEventPromotions->data[league] = promotion;
    Constants().replayEventDemotions = New<IntToIntDictionaryMessage>();
    Constants().replayEventDemotions->data[league] = demotion;
  }

  static int Self() { return Core::UserInfo::Instance()->Id(); }

  Ref<ReplayEventProgressLeaderboard> leaderboard = ReplayEventProgressLeaderboard::Instance();
};

TEST_F(ReplayLeagueTest, TheBucketRanksDenselyAndBarsItsPromotionAndDemotionZones) {
  Thresholds(2, 3, 4);
  const auto data = New<ReplayEventProgressLeaderboardMessage>();
  // Equal progress shares a rank and the next value takes the next number: 90, 80, 80, 70, 60, 60,
  // 50 gives 1, 2, 2, 3, 4, 4, 5. With thresholds 3 and 4, the promotion bar falls on the last row
  // ranked better than 3, and the demotion bar on the last row ranked 4.
  data->bucketedList =
      Rows({{101, 90}, {102, 80}, {103, 80}, {104, 70}, {105, 60}, {106, 60}, {107, 50}});
  // The same league and similar ranks, yet no bars: they belong to the bucket alone.
  data->hallOfFameList = Rows({{101, 90}, {102, 90}, {103, 70}, {104, 50}, {105, 50}, {106, 40}});
  data->friendsList = Rows({});
  Feed(leaderboard, data);
  leaderboard->RankAllLists();
  EXPECT_EQ(Board(leaderboard->BucketedList()), "1 2 2+ 3 4 4- 5 ");
  EXPECT_EQ(Board(leaderboard->HallOfFameList()), "1 1 2 3 3 4 ");
  EXPECT_TRUE(leaderboard->FriendList().empty());

  // Both ranks are better than 3, so the promotion bar falls on the last row, and no row reaches
  // rank 4 to carry a demotion bar.
  data->bucketedList = Rows({{101, 9}, {102, 8}});
  leaderboard->RankBucketedList();
  EXPECT_EQ(Board(leaderboard->BucketedList()), "1 2+ ") << "all above the promotion rank";
}

TEST_F(ReplayLeagueTest, ThePlayersEntriesShowTheirLocalTokensAndJoinTheirFriends) {
  Calendar({Event(7, -100, 100)});
  Feed(progress, New<ReplayEventProgressListMessage>());
  manager->GainCachedReplayEventProgress(manager->GetCurrentReplayEvent(), 65);
  const auto data = New<ReplayEventProgressLeaderboardMessage>();
  // The served 10 is behind the 65 tokens gained on the device. With 65 the player belongs between
  // 90 and 50, and with 10 would belong below both.
  data->bucketedList = Rows({{101, 90}, {Self(), 10}, {102, 50}});
  data->friendsList = Rows({{103, 70}});
  Feed(leaderboard, data);
  leaderboard->RankAllLists();
  // The friends were served without the player, who is added and placed by the local count, 65
  // after 70.
  ASSERT_EQ(leaderboard->FriendList().size(), 2u);
  EXPECT_EQ(leaderboard->FriendList()[0]->Message()->userId, 103);
  EXPECT_EQ(leaderboard->FriendList()[1]->Message()->progress, 65);
  EXPECT_EQ(leaderboard->BucketedList()[1]->Message()->userId, Self());
  EXPECT_EQ(data->bucketedList->values[1]->progress, 65) << "the board's own record";
}

TEST_F(ReplayLeagueTest, AnOutlookChangesWithinAWeekWhenTheRanksAdvancementDiffers) {
  Thresholds(4, 3, 6);
  const auto info = New<UserReplayEventLeaderboardInfoMessage>();
  info->league = 4;
  Feed(UserReplayEventLeaderboardInfo::Instance(), info);
  // The promotion threshold is exclusive and the demotion threshold inclusive: with 3 and 6, ranks
  // 1 and 2 go up, 3 to 5 stay, and 6 goes down.
  EXPECT_EQ(manager->GetLeagueAdvancementForRank(2), LeagueAdvancement::LeaguePromotion);
  EXPECT_EQ(manager->GetLeagueAdvancementForRank(3), LeagueAdvancement::LeagueSame);
  EXPECT_EQ(manager->GetLeagueAdvancementForRank(5), LeagueAdvancement::LeagueSame);
  EXPECT_EQ(manager->GetLeagueAdvancementForRank(6), LeagueAdvancement::LeagueDemotion);

  const auto data = New<ReplayEventProgressLeaderboardMessage>();
  data->bucketedList = Rows({{101, 90}, {102, 80}, {103, 70}, {Self(), 60}, {104, 50}}, 4);
  Feed(leaderboard, data);
  // The player now stands fourth, which means staying. Rank 2 meant promotion, so the outlook
  // changed, while rank 5 below also means staying, so a different rank alone is no change.
  manager->SetLastViewedRank(2);
  manager->SetLastViewedWeek(30);
  EXPECT_TRUE(manager->LeagueAdvancementChanged(30)) << "promoted then, staying now";
  EXPECT_FALSE(manager->LeagueAdvancementChanged(31)) << "another week";
  manager->SetLastViewedRank(5);
  EXPECT_FALSE(manager->LeagueAdvancementChanged(30));
  EXPECT_FALSE(manager->ShouldShowLeagueNotice(30)) << "no event runs";
}

}  // namespace
}  // namespace Tarnix::ReplayEvent

#include <gtest/gtest.h>

#include <chrono>

#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "features/tournaments/data/tournament_room_data_map.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/reward.h"
#include "game_data/events/schedule_events.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/game/failing_listener.h"
#include "tests/support/game/tournament_fixture.h"

namespace Tarnix::Game::Tournament {
namespace {

namespace Fixture = Testing::TournamentFixture;

TournamentId Regular(int id) {
  return {id, std::nullopt};
}

/// What the catalogue announced, in order.
class Announcements final : public Tarnix::Events::IEventListener<Events::TournamentExpiredEvent>,
                            public Tarnix::Events::IEventListener<Events::TournamentChangedEvent> {
 public:
  void OnEventReceived(const Events::TournamentExpiredEvent& event) override {
    log.push_back({"expired", event.ExpiredTournamentIds()});
  }
  void OnEventReceived(const Events::TournamentChangedEvent& event) override {
    log.push_back({"changed", event.NewTournamentIds()});
  }
  void AttachToEvents() override {}
  void DetachFromEvents() override {}
  std::vector<std::pair<std::string, std::vector<TournamentId>>> log;
};

class CatalogueTest : public Testing::EngineTest {
 protected:
  CatalogueTest() {
    Tarnix::Events::EventManager::AttachListener<Events::TournamentExpiredEvent>(heard);
    Tarnix::Events::EventManager::AttachListener<Events::TournamentChangedEvent>(heard);
  }
  ~CatalogueTest() override {
    Tarnix::Events::EventManager::DetachListener<Events::TournamentExpiredEvent>(heard);
    Tarnix::Events::EventManager::DetachListener<Events::TournamentChangedEvent>(heard);
  }

  /// A catalogue whose timer runs on the engine's routines, as the game's does.
  Ref<TournamentRoomDataMap> Load(Ref<TournamentDataMessage> data) {
    auto map = New<TournamentRoomDataMap>(std::move(data), [](Routine routine) {
      return Ref<Core::ICoroutineHelper>(Core::CoroutineHelper::StartCoroutine(std::move(routine)));
    });
    map->HandleGameContextUpdated({});
    return map;
  }

  Ref<Announcements> heard = New<Announcements>();
};

TEST_F(CatalogueTest, CostsAndRewardsFollowTheirScheduleKeys) {
  const auto tournament = Load(Fixture::Catalogue(Core::TimeUtils::Now()))
                              ->LoadTournamentRoomByTournamentId(Regular(Fixture::kTournamentId));
  ASSERT_TRUE(IsValid(tournament));
  const auto ticketsFor = [&](int match) {
    const auto cost = tournament->CostSchedule().GetCurrentValue(match);
    return cost ? Currency::GetCurrencyAmount(*cost, Fixture::kTickets)->Amount() : -1;
  };
  EXPECT_EQ(ticketsFor(1), 20);
  EXPECT_EQ(ticketsFor(2), 20);
  EXPECT_EQ(ticketsFor(3), 40);
  EXPECT_EQ(ticketsFor(9), 40);

  const auto coinsFor = [&](int rank) -> int64_t {
    const auto rewards = tournament->RewardForPosition(rank);
    if (!rewards) return -1;
    int64_t coins = 0;
    for (const auto& reward : *rewards) {
      if (reward->DisplaySpriteName() != TournamentPowerUpReward::kSpriteName)
        coins = reward->Count();
    }
    return coins;
  };
  EXPECT_EQ(coinsFor(7), 1500) << "rank 7 is paid key 3's reward";
  EXPECT_EQ(coinsFor(10), 1500);
  EXPECT_EQ(coinsFor(11), 500);
  EXPECT_EQ(coinsFor(40), 500);
  EXPECT_TRUE(tournament->RewardForPosition(0)->empty());
  EXPECT_TRUE(tournament->RewardForPosition(-1)->empty());
  // Key 3 pays two random power-ups, shown as one crate until they are drawn.
  const auto third = *tournament->RewardForPosition(3);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third.back()->Count(), 2);
  EXPECT_EQ(third.back()->DisplaySpriteName(), "boost_crate_tournament_reward.png");
}

TEST_F(CatalogueTest, ARoomAnswersItsRunningTournamentAndAGroupItsLatestActiveOne) {
  auto data = Fixture::Catalogue(Core::TimeUtils::Now());
  // A second running tournament of the group, in another room: the later one wins the group.
  data->tournamentRoomData.push_back(
      Fixture::Tournament(9, Core::TimeUtils::Now() - 10, Core::TimeUtils::Now() + 100, 103));
  // A tournament whose group the catalogue doesn't have is left out.
  auto stray =
      Fixture::Tournament(11, Core::TimeUtils::Now() - 10, Core::TimeUtils::Now() + 100, 104);
  stray->tournamentGroupId = 77;
  data->tournamentRoomData.push_back(stray);
  const auto map = Load(data);

  EXPECT_EQ(map->LoadTournamentRoomByRoomId(Fixture::kRoomId)->GetTournamentId(),
            Regular(Fixture::kTournamentId))
      << "the running tournament wins its room over the ended one";
  EXPECT_EQ(map->LoadTournamentRoomByGroupId(Fixture::kGroupId)->GetTournamentId(), Regular(9));
  EXPECT_EQ(map->GetActiveTournaments().size(), 2u);
  EXPECT_FALSE(IsValid(map->LoadTournamentRoomByRoomId(104)));
  EXPECT_FALSE(IsValid(map->LoadTournamentRoomByRoomId(1)));
  EXPECT_FALSE(IsValid(map->LoadTournamentRoomByGroupId(5)));
}

// A reply that sends a tournament twice, running and then not yet begun: the later record is the
// tournament, so neither its group, its room nor the running list keeps the one it replaced.
TEST_F(CatalogueTest, ATournamentSentTwiceIsItsLaterRecordEverywhere) {
  auto data = Fixture::Catalogue(Core::TimeUtils::Now());
  data->tournamentRoomData.push_back(
      Fixture::Tournament(40, Core::TimeUtils::Now() - 10, Core::TimeUtils::Now() + 100, 103));
  data->tournamentRoomData.push_back(
      Fixture::Tournament(40, Core::TimeUtils::Now() + 500, Core::TimeUtils::Now() + 900, 103));
  const auto map = Load(data);

  EXPECT_EQ(map->LoadTournamentRoomByGroupId(Fixture::kGroupId)->GetTournamentId(),
            Regular(Fixture::kTournamentId));
  EXPECT_FALSE(map->LoadTournamentRoomByRoomId(103)->IsActive(0));
  ASSERT_EQ(map->GetActiveTournaments().size(), 1u);
  EXPECT_EQ(map->GetActiveTournaments()[0]->GetTournamentId(), Regular(Fixture::kTournamentId));
  EXPECT_EQ(heard->log.back().second, std::vector{Regular(Fixture::kTournamentId)});
}

TEST_F(CatalogueTest, AChangeOfTheRunningSetIsAnnouncedOnceByUpdateAndByTheClock) {
  const auto map = Load(Fixture::Catalogue(Core::TimeUtils::Now(), /*endsIn=*/3));
  ASSERT_EQ(heard->log.size(), 2u);
  EXPECT_EQ(heard->log[0].first, "expired");
  EXPECT_TRUE(heard->log[0].second.empty());
  EXPECT_EQ(heard->log[1].second, std::vector{Regular(Fixture::kTournamentId)});

  // The same set again announces nothing.
  heard->log.clear();
  map->SetData(Fixture::Catalogue(Core::TimeUtils::Now(), 3));
  map->HandleDataUpdated(map->Data());
  map->HandleGameContextUpdated({});
  EXPECT_TRUE(heard->log.empty());

  // The clock passes the end: the timer notices within a second, without any data.
  Testing::RunSeconds(4.5);
  ASSERT_EQ(heard->log.size(), 2u);
  EXPECT_EQ(heard->log[0].second, std::vector{Regular(Fixture::kTournamentId)});
  EXPECT_TRUE(heard->log[1].second.empty());
  EXPECT_TRUE(map->GetActiveTournaments().empty());
  EXPECT_TRUE(map->LoadTournamentRoomByTournamentId(Regular(Fixture::kTournamentId))->IsExpired(0));

  // An update without data empties the catalogue.
  heard->log.clear();
  map->SetData(nullptr);
  map->HandleDataUpdated(nullptr);
  map->HandleGameContextUpdated({});
  EXPECT_FALSE(IsValid(map->LoadTournamentRoomByRoomId(Fixture::kRoomId)));
}

// A reply of many groups, each with its running tournament, is compared with the last in time with
// its length: each id of the new set is looked up among the old, where it was sought through all
// of them, which held the frame for seconds when the two sets were the same in another order.
TEST_F(CatalogueTest, ManyRunningTournamentsAreComparedInTimeWithTheirNumber) {
  constexpr int kGroups = 20000;
  const auto catalogue = [](bool reversed, int lastId) {
    auto data = New<TournamentDataMessage>();
    for (int i = 1; i <= kGroups; ++i) {
      const int n = reversed ? kGroups + 1 - i : i;
      auto group = New<TournamentGroupDataMessage>();
      group->tournamentGroupId = n;
      data->tournamentGroupData.push_back(group);
      auto room = New<TournamentRoomDataMessage>();
      room->tournamentId = n == kGroups ? lastId : n;
      room->tournamentGroupId = n;
      room->roomId = n;
      room->startTime = Core::TimeUtils::Now() - 60;
      room->endTime = Core::TimeUtils::Now() + 3600;
      data->tournamentRoomData.push_back(room);
    }
    return data;
  };
  const auto map = Load(catalogue(false, kGroups));
  ASSERT_EQ(heard->log.size(), 2u);
  heard->log.clear();
  const auto update = [&](Ref<TournamentDataMessage> data) {
    map->SetData(data);
    map->HandleDataUpdated(data);
    const auto began = Tarnix::Testing::WorkClock::now();
    map->HandleGameContextUpdated({});
    return std::chrono::duration<double>(Tarnix::Testing::WorkClock::now() - began).count();
  };

  EXPECT_LT(update(catalogue(true, kGroups)), 1.0);
  EXPECT_TRUE(heard->log.empty()) << "the same set in another order is no change";
  EXPECT_LT(update(catalogue(true, kGroups + 1)), 1.0);
  ASSERT_EQ(heard->log.size(), 2u) << "one tournament replaced by another is";
  EXPECT_EQ(heard->log[1].second.size(), static_cast<size_t>(kGroups));
}

// A listener of the ends that throws is reported: the new set is still announced, and the clock
// still watches for the next change.
TEST_F(CatalogueTest, AListenerThatThrowsStopsNeitherTheAnnouncementNorTheClock) {
  Testing::ExpectLoggedError("broken");
  const auto broken = New<Testing::FailingListener<Events::TournamentExpiredEvent>>();
  Tarnix::Events::EventManager::AttachListener<Events::TournamentExpiredEvent>(broken);
  const auto map = Load(Fixture::Catalogue(Core::TimeUtils::Now(), /*endsIn=*/3));
  ASSERT_EQ(heard->log.size(), 2u);
  EXPECT_EQ(heard->log[1].second, std::vector{Regular(Fixture::kTournamentId)});

  heard->log.clear();
  Testing::RunSeconds(4.5);
  ASSERT_EQ(heard->log.size(), 2u) << "the clock noticed the end";
  EXPECT_TRUE(heard->log[1].second.empty());
  Tarnix::Events::EventManager::DetachListener<Events::TournamentExpiredEvent>(broken);
}

// After a restart's clean-up the last run's manager holds its catalogue until the next start
// replaces it, and a screen going away may still ask it.
TEST_F(CatalogueTest, AfterItsEndTheCatalogueStillAnswersButNeitherAnnouncesNorWakes) {
  auto map = Load(Fixture::Catalogue(Core::TimeUtils::Now(), /*endsIn=*/3));
  heard->log.clear();
  map->Dispose();
  Testing::RunSeconds(4.5);
  EXPECT_TRUE(map->GetActiveTournaments().empty()) << "it still knows the tournament has ended";
  EXPECT_TRUE(IsValid(map->LoadTournamentRoomByRoomId(Fixture::kRoomId)));
  Testing::RunSeconds(2.5);
  EXPECT_TRUE(heard->log.empty()) << "the next run's listeners hear only the next run's catalogue";
  // Nor does a timer of its own keep it for the rest of the run.
  const Weak<TournamentRoomDataMap> ended(map.Get());
  map = nullptr;
  Testing::RunSeconds(1.5);
  EXPECT_FALSE(ended.Lock());
}

// A catalogue let go of without its end, as a test or a screen might, doesn't live on in its own
// timer, which then ends without a word.
TEST_F(CatalogueTest, ACatalogueLetGoWithoutItsEndIsNotKeptByItsTimer) {
  auto map = Load(Fixture::Catalogue(Core::TimeUtils::Now(), /*endsIn=*/3));
  heard->log.clear();
  const Weak<TournamentRoomDataMap> dropped(map.Get());
  map = nullptr;
  Testing::RunSeconds(1.5);
  EXPECT_FALSE(dropped.Lock());
  Testing::RunSeconds(3);
  EXPECT_TRUE(heard->log.empty());
}

TEST(TournamentPowerUpRewardTest, AddsOnlyItsOwnKind) {
  const auto two = New<TournamentPowerUpReward>(2);
  EXPECT_EQ(two->Add(New<TournamentPowerUpReward>(3))->Count(), 5);
  // The server's counts: a sum past an int stays at its end, where it wrapped to no prize.
  EXPECT_EQ(two->Add(New<TournamentPowerUpReward>(INT_MAX))->Count(), INT_MAX);
  // Another kind, or a count below zero, doesn't merge: the answer is the null reward, and a list
  // of prizes keeps both in their places, where the null reward once took the first one's.
  const Ref<Rewards::IReward> gems = New<Rewards::CurrencyReward>(2, 20);
  EXPECT_EQ(two->Add(gems), Rewards::NullReward::Instance());
  EXPECT_EQ(two->Add(New<TournamentPowerUpReward>(-1)), Rewards::NullReward::Instance());
  for (const Ref<Rewards::IReward>& other :
       {gems, Ref<Rewards::IReward>(New<TournamentPowerUpReward>(-1))}) {
    const auto combined = Rewards::CombineRewards(Rewards::RewardList{two, other});
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined[0], two);
    EXPECT_EQ(combined[1], other);
  }
}

TEST(TournamentRewardUtilsTest, FlashRewardsAreSortedByCurrencyAndRegularOnesAreNot) {
  auto schedule = New<TournamentRewardScheduleMessage>();
  schedule->data[1] = Fixture::Reward({{3, 5}, {1, 7}, {2, 9}, {1, 8}}, 0);
  const auto regular = ITournamentRoomDataUtils::CreateReward(schedule->data[1]);
  ASSERT_EQ(regular.size(), 4u);
  EXPECT_EQ(regular[0]->Count(), 5) << "the regular catalogue keeps the server's order";
  ITournamentRoomDataUtils::SortRewardCurrencies(schedule);
  std::vector<int> ids;
  for (const auto& amount : schedule->data[1]->currencyReward->currencyAmounts) {
    ids.push_back(static_cast<int>(amount->amount));
  }
  EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 5})) << "by currency, equal ones in their order";
}

}  // namespace
}  // namespace Tarnix::Game::Tournament

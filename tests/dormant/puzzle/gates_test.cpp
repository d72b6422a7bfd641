#include "dormant/puzzle/gates/gates.h"

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Gate {
namespace {

using Lines = std::vector<std::string>;

/// Keeps the gate change events as "reach 5" and "pass 5 for 30 (gems time)".
class GateJournal final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    if (const auto reach = As<ReachGateChangeEventMessage>(changeEvent)) {
      lines.push_back(Format("reach {0}", reach->sourceId));
    } else if (const auto pass = As<PassGateChangeEventMessage>(changeEvent)) {
      std::string ways;
      if (pass->optionsMessage->passWithGems) ways += " gems";
      if (pass->optionsMessage->passWithTime) ways += " time";
      if (pass->optionsMessage->passWithFriends) ways += " friends";
      lines.push_back(Format("pass {0} for {1} ({2})", pass->sourceId, pass->favorCost,
                             ways.empty() ? "" : ways.substr(1)));
    }
  }
};

/// A gem purse that refuses a spend it can't cover.
class GemPurse final : public Currency::ILegacyCurrencyManager {
 public:
  int gems = 0;

  bool CheckIfUserCanAfford(int cost, Currency::CurrencyType) const override {
    return gems >= cost;
  }
  int CurrencyMissing(int cost, Currency::CurrencyType) const override { return cost - gems; }
  bool SpendCurrency(int cost, Currency::CurrencyType) override {
    if (gems < cost) return false;
    gems -= cost;
    return true;
  }
  void AddCurrency(int value, Currency::CurrencyType) override { gems += value; }
  int CurrencyAmount(Currency::CurrencyType) const override { return gems; }
  void Dispose() override {}
  Core::QzEvent<Currency::CurrencyType>& OnUserCurrencyChanged() override { return changed; }
  std::string FormatCurrencyString(int amount) const override { return std::to_string(amount); }
  Core::QzEvent<Currency::CurrencyType> changed;
};

/// The game's rules in small: the gates it has been told are passed, every gate reachable.
class TestRules final : public GateDelegate {
 public:
  std::set<int> passed;
  bool throwOnDestroy = false;

  void SetupGateChecker() override {}
  void DestroyGateChecker() override {
    if (throwOnDestroy) throw std::runtime_error("the game's checker failed to go");
  }
  bool CanReachGate(const Ref<IGate>& gate) override { return gate != nullptr; }
  bool HasPassedGate(const Ref<IGate>& gate) override {
    return gate && passed.contains(gate->SourceId());
  }
  bool IsLockedByGate(int sourceId) override { return !passed.contains(sourceId); }
};

int Now() {
  return static_cast<int>(Core::TimeUtils::Now());
}

/// Gates 5 (30 gems, or an hour), 3 (two friends) and 9 (nothing asked), in that order.
class GatesTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::ChangeEventControllerLocator::Set(journal);
    Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(purse);
    gates = New<GateDictionary>();
    gates->SetData(MessageYaml::Parse<GateListMessage>(R"(
      - {sourceId: 5, requiredGems: 30, maturityTime: 3600}
      - {sourceId: 3, requiredFriends: 2}
      - {sourceId: 9}
    )"));
    gates->HandleDataUpdated(gates->Data());
    progress->SetData(New<GateProgressListMessage>());
    progress->HandleDataUpdated(progress->Data());
    GateProgressDictionaryFactory::SetGateProgressDictionary(progress);
    manager->SetupWithDelegate(rules);
    updates = GateManager::OnGateProgressUpdate().Subscribe(Closure([this] { ++updateCount; }));
    passes =
        GateManager::OnGatePassed().Subscribe(Closure([this](const Ref<IGate>& gate, int cost) {
          passedFor.push_back(Format("{0} for {1}", gate->SourceId(), cost));
        }));
  }

  void TearDown() override {
    manager->SetupWithDelegate(nullptr);
    GateDictionaryFactory::SetGateDictionary(nullptr);
    GateProgressDictionaryFactory::SetGateProgressDictionary(nullptr);
    Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(nullptr);
    EngineTest::TearDown();
  }

  Ref<GateJournal> journal = New<GateJournal>();
  Ref<GemPurse> purse = New<GemPurse>();
  Ref<TestRules> rules = New<TestRules>();
  Ref<GateDictionary> gates;
  Ref<GateProgressDictionary> progress = New<GateProgressDictionary>();
  Ref<GateManager> manager = GateManager::Instance();
  Subscription updates;
  Subscription passes;
  int updateCount = 0;
  Lines passedFor;
};

TEST_F(GatesTest, TheNextLockedGateIsTheLowestNotPassed) {
  rules->passed = {3};
  EXPECT_EQ(manager->NextLockedGate()->SourceId(), 5);
  EXPECT_TRUE(manager->IsLockedByGate(5));

  rules->passed = {3, 5, 9};
  manager->DirtyCachedGateSourceId();
  EXPECT_EQ(manager->NextLockedGate(), nullptr);
  EXPECT_EQ(manager->CachedGateSourceId(), 0);
}

TEST_F(GatesTest, AGateAskingNothingPassesWithNoOptionsOnceReachedAndReportsItsReachOnce) {
  const auto gate = manager->GateForSourceId(9);
  EXPECT_TRUE(GateUtils::HasNoRequirements(gate));
  EXPECT_TRUE(manager->CanReachGate(gate));
  EXPECT_TRUE(manager->CanReachGate(gate));
  EXPECT_TRUE(manager->HasReachedGate(gate));
  EXPECT_TRUE(manager->PassGate(gate, GatePassOptions::EmptyOptions));
  EXPECT_EQ(journal->lines, (Lines{"reach 9", "pass 9 for 0 ()"}));
  EXPECT_EQ(passedFor, Lines{"9 for 0"});
  EXPECT_EQ(updateCount, 1);
  // The new record joined the model's data.
  ASSERT_EQ(progress->Data()->values.size(), 1u);
  EXPECT_EQ(progress->Data()->values[0]->sourceId, 9);
}

TEST_F(GatesTest, MaturityCountsFromTheReachAndNeverBelowZero) {
  const auto gate = manager->GateForSourceId(5);
  EXPECT_EQ(GateUtils::MaturityTimeRemaining(gate), 3600);
  EXPECT_FALSE(GateUtils::IsGateMature(gate));

  manager->ReachGateIfNecessary(gate);
  progress->LoadBySourceId(5)->SetTimeReached(Now() - 600);
  EXPECT_NEAR(GateUtils::MaturityTimeRemaining(gate), 3000, 1);
  progress->LoadBySourceId(5)->SetTimeReached(Now() - 7200);
  EXPECT_EQ(GateUtils::MaturityTimeRemaining(gate), 0);
  EXPECT_TRUE(GateUtils::IsGateMature(gate));
}

// A clock whose low 32 bits read below 0 (from 2038 on, or as a server's correction puts it) still
// marks the reach: it was taken again and reported again at every ask, and so never matured. One
// reached before those bits turned over matures after it, where it waited for ever.
TEST_F(GatesTest, AReachUnderAClockPastTheTopOfThirtyTwoBitsIsKeptAndMatures) {
  const int64_t skew = Core::TimeUtils::TimeSkew();
  Core::TimeUtils::SetTimeSkew(skew + (int64_t{1} << 31) + 1000 - Core::TimeUtils::Now());
  const auto gate = manager->GateForSourceId(5);
  EXPECT_TRUE(manager->CanReachGate(gate));
  const int reached = progress->LoadBySourceId(5)->TimeReached();
  EXPECT_LT(reached, 0);
  EXPECT_TRUE(manager->HasReachedGate(gate));
  Core::TimeUtils::SetTimeSkew(Core::TimeUtils::TimeSkew() + 7200);
  EXPECT_TRUE(manager->CanReachGate(gate));
  EXPECT_EQ(progress->LoadBySourceId(5)->TimeReached(), reached) << "the reach was taken again";
  EXPECT_TRUE(GateUtils::IsGateMature(gate));
  EXPECT_EQ(journal->lines, Lines{"reach 5"});

  // Reached just before those bits turn over, it still matures an hour after its reach.
  Core::TimeUtils::SetTimeSkew(Core::TimeUtils::TimeSkew() + (int64_t{1} << 31) - 100 -
                               Core::TimeUtils::Now());
  progress->LoadBySourceId(5)->SetTimeReached(Now());
  Core::TimeUtils::SetTimeSkew(Core::TimeUtils::TimeSkew() + 1000);
  EXPECT_NEAR(GateUtils::MaturityTimeRemaining(gate), 2600, 1);
  Core::TimeUtils::SetTimeSkew(Core::TimeUtils::TimeSkew() + 2600);
  EXPECT_TRUE(GateUtils::IsGateMature(gate));
  Core::TimeUtils::SetTimeSkew(skew);
}

TEST_F(GatesTest, PassingReportsOnlyTheGemsActuallySpent) {
  const auto gate = manager->GateForSourceId(5);
  const GatePassOptions gemsOrTime{.canPassWithGems = true, .canPassWithTime = true};
  EXPECT_FALSE(manager->PassGate(gate, gemsOrTime));

  // Mature, but the purse is short: it passes by time and no gem is charged or reported.
  manager->ReachGateIfNecessary(gate);
  progress->LoadBySourceId(5)->SetTimeReached(Now() - 7200);
  purse->gems = 10;
  EXPECT_TRUE(manager->PassGate(gate, gemsOrTime));
  EXPECT_EQ(purse->gems, 10);

  purse->gems = 50;
  EXPECT_TRUE(manager->PassGate(gate, {.canPassWithGems = true}));
  EXPECT_EQ(purse->gems, 20);
  EXPECT_EQ(journal->lines, (Lines{"reach 5", "pass 5 for 0 (gems time)", "pass 5 for 30 (gems)"}));
  EXPECT_EQ(passedFor, (Lines{"5 for 0", "5 for 30"}));
}

TEST_F(GatesTest, AFriendCountsOnceAndOnlyAtTheNextGate) {
  rules->passed = {};
  manager->AddFriend("ann", 5);
  EXPECT_TRUE(GateUtils::FriendsCollectedForGate(3).empty());

  manager->AddFriend("ann", 3);
  manager->AddFriend("ann", 3);
  manager->AddFriend("", 3);
  EXPECT_EQ(GateUtils::FriendsCollectedForGate(3), std::vector<std::string>{"ann"});
  EXPECT_EQ(updateCount, 1);
  EXPECT_FALSE(GateUtils::CanPassGateWithFriends(manager->GateForSourceId(3)));
  manager->AddFriend("bob", 3);
  EXPECT_TRUE(manager->CanPassGate(manager->GateForSourceId(3), {.canPassWithFriends = true}));
  EXPECT_EQ(journal->lines, Lines{"reach 3"});
}

TEST_F(GatesTest, AGateProgressUpdateIsAnnouncedAndWithoutRulesNothingIsLockedOrPassed) {
  Core::GameContextData updated;
  updated.Add(GateProgressDictionary::kGameContextKey, Core::GameContextValue{});
  manager->HandleOnGameContextUpdated(updated);
  EXPECT_EQ(updateCount, 1);

  manager->SetupWithDelegate(nullptr);
  const auto gate = manager->GateForSourceId(9);
  EXPECT_FALSE(manager->IsLockedByGate(9));
  EXPECT_FALSE(manager->CanReachGate(gate));
  EXPECT_FALSE(manager->PassGate(gate, GatePassOptions::EmptyOptions));
  EXPECT_EQ(manager->FavorCostToPassGate(manager->GateForSourceId(5)), 0);
  EXPECT_TRUE(journal->lines.empty());
}

// Each new progress record's message joins the model's data, after those before it in the order
// of the records. The data was made anew for each, so that many new gates cost the square of their
// number; a record made again for a gate it has keeps that gate's place, with the new message.
TEST_F(GatesTest, NewProgressRecordsJoinTheDataInOrderAndInTimeWithTheirNumber) {
  progress->SetData(MessageYaml::Parse<GateProgressListMessage>(R"(
    - {sourceId: 7, timeReached: 40}
    - {sourceId: 2, timeReached: 50}
  )"));
  progress->HandleDataUpdated(progress->Data());
  const auto& values = progress->Data()->values;
  constexpr int kGates = 20000;
  const auto began = Tarnix::Testing::WorkClock::now();
  for (int id = 100; id < 100 + kGates; ++id) progress->CreateNewGateProgressForSourceId(id);
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(2));
  ASSERT_EQ(values.size(), static_cast<size_t>(kGates + 2));
  EXPECT_EQ(values[0]->sourceId, 7);
  EXPECT_EQ(values[0]->timeReached, 40);
  EXPECT_EQ(values[1]->sourceId, 2);
  for (int index = 0; index < kGates; ++index) {
    ASSERT_EQ(values[index + 2], progress->LoadBySourceId(index + 100)->Message());
  }

  const auto again = progress->CreateNewGateProgressForSourceId(2);
  ASSERT_EQ(values.size(), static_cast<size_t>(kGates + 2));
  EXPECT_EQ(values[1], again->Message());
  EXPECT_EQ(values[1]->timeReached, 0);
  progress->CreateNewGateProgressForSourceId(5);
  EXPECT_EQ(values.back(), progress->LoadBySourceId(5)->Message());

  // Data that comes again is made from its own messages before a record joins it.
  progress->SetData(MessageYaml::Parse<GateProgressListMessage>("[{sourceId: 3}, {sourceId: 3}]"));
  progress->HandleDataUpdated(progress->Data());
  progress->CreateNewGateProgressForSourceId(4);
  const auto& fresh = progress->Data()->values;
  ASSERT_EQ(fresh.size(), 2u) << "the twice-sent gate once";
  EXPECT_EQ(fresh[0]->sourceId, 3);
  EXPECT_EQ(fresh[1]->sourceId, 4);
}

// The game's old rules whose checker throws as it goes still give way to the new ones.
TEST_F(GatesTest, OldRulesWhoseCheckerThrowsAsItGoesStillGiveWay) {
  rules->throwOnDestroy = true;
  const auto next = New<TestRules>();
  next->passed = {5};
  Testing::ExpectLoggedError("the game's checker failed to go");
  manager->SetupWithDelegate(next);
  EXPECT_FALSE(manager->IsLockedByGate(5)) << "the old rules still hold";

  // Nor does a manager that goes with such rules installed take the program with it.
  Ref<GateManager> own = New<GateManager>();
  own->SetupWithDelegate(rules);
  Testing::ExpectLoggedError("the game's checker failed to go");
  own = nullptr;
}

}  // namespace
}  // namespace Tarnix::Gate

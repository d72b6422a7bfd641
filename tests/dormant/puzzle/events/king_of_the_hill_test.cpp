// King of the Hill against the local server: matching, the crown, the poll that finds it lost, the
// pay for a reign, and the leaderboard's ranks and bars.

#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill.h"

#include <climits>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill_leaderboard.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/ui/view_test.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {
namespace {

using namespace Testing;

constexpr int kEvent = 9101;

/// Writes what it pays into the delegate's journal.
class FixtureReward final : public Rewards::IReward {
 public:
  FixtureReward(std::vector<std::string>& journal, std::string text)
      : _journal(journal), _text(std::move(text)) {}
  void Apply() override { _journal.push_back(_text); }
  int Count() const override { return 1; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}

 private:
  std::vector<std::string>& _journal;
  std::string _text;
};

/// Recognises event 9101, and turns each reward into "item x quantity", times its multipliers.
class FixtureDelegate : public IKingOfTheHillEventDelegate {
 public:
  Rewards::RewardList CreateItemRewardList(const Ref<PuzzleItemRewardListMessage>& rewards, bool,
                                           const std::vector<int>& multipliers) override {
    Rewards::RewardList list;
    if (!rewards) return list;
    for (const auto& reward : rewards->values) {
      std::string text = Format("{0}x{1}", reward->itemId, reward->itemQuantity);
      for (const int times : multipliers) text += Format(" *{0}", times);
      list.push_back(New<FixtureReward>(paid, text));
    }
    return list;
  }
  void HandleEnthronementError() override { ++enthronementErrors; }
  bool ShouldShowKingOfTheHillWorldMapTutorial() override { return false; }
  bool ShouldShowKingOfTheHillSpecialWorldTutorial() override { return false; }
  void ShowKingOfTheHillWorldMapTutorialIfNecessary() override {}
  void ShowKingOfTheHillSpecialWorldTutorialIfNecessary() override {}
  int GetUserLifetimePoints() override { return lifetimePoints; }
  void SetUserLifetimePoints(int points) override { lifetimePoints = points; }
  bool IsKingOfTheHillEvent(const ILimitedTimeEvent& myEvent) override {
    return myEvent.EventId() == kEvent;
  }
  void CheckUserMultitaskQuitDuringPlay() override { ++checks; }
  void TrackApplicationPause(bool) override {}
  void Dispose() override { ++disposed; }

  std::vector<std::string> paid;
  int lifetimePoints = 0;
  int enthronementErrors = 0;
  int checks = 0;
  int disposed = 0;
};

class EventList final : public ILimitedTimeEventList {
 public:
  std::vector<Ref<ILimitedTimeEvent>> Events() const override { return events; }
  Ref<ILimitedTimeEvent> GetEventById(int eventId) const override {
    for (const auto& each : events)
      if (each->EventId() == eventId) return each;
    return nullptr;
  }
  /// Runs from `start` to `end`, relative to now.
  void Add(int eventId, int64_t start, int64_t end) {
    const auto message = New<LimitedTimeEventMessage>();
    message->eventId = eventId;
    message->startTime = static_cast<int32_t>(Core::TimeUtils::Now() + start);
    message->endTime = static_cast<int32_t>(Core::TimeUtils::Now() + end);
    events.push_back(New<LimitedTimeEvent>(message));
  }
  std::vector<Ref<ILimitedTimeEvent>> events;
};

class Loads final : public IKingOfTheHillLoadLeaderboardDelegate {
 public:
  void LoadedLeaderboard(bool success, bool fresh) override {
    answers.push_back(Format("{0} {1}", success, fresh));
  }
  std::vector<std::string> answers;
};

class KingOfTheHillTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    KingOfTheHillEventProgressDictionary::Instance()->InitGameContextModel(
        context, "KingOfTheHillEventProgress", Core::CacheDataType::User, true);
    KingOfTheHillBracketDictionary::Instance()->InitGameContextModel(
        context, "KingOfTheHillBrackets", Core::CacheDataType::User, true);
    KingOfTheHillLeaderboard::Instance()->InitGameContextModel(context, "KingOfTheHillLeaderboard",
                                                               Core::CacheDataType::User, true);
  }

  void Start() {
    StartClient();
    events->Add(kEvent, -3600, 86400);
    LimitedTimeEventListFactory::SetEventsList(events);
    manager->Configure(delegate);
  }

  void TearDown() override {
    LimitedTimeEventListFactory::SetEventsList(nullptr);
    ClientTest::TearDown();
  }

  SharedConstantsMessage& Constants() {
    return *Core::SharedConstants::Instance()->Data()->SharedConstants();
  }

  template <class Model, class Message>
  static Ref<Message> Feed(const Ref<Model>& model, const Ref<Message>& data) {
    model->SetData(data);
    if constexpr (requires { model->HandleDataUpdated(data); }) model->HandleDataUpdated(data);
    return data;
  }

  static Ref<KingOfTheHillEventProgressListMessage> ProgressList(int bracketId, int64_t enthroned,
                                                                 int64_t dethroned) {
    const auto progress = New<KingOfTheHillEventProgressMessage>();
    progress->promotionEventId = kEvent;
    progress->bracketId = bracketId;
    progress->enthronementTime = enthroned;
    progress->dethronementTime = dethroned;
    const auto list = New<KingOfTheHillEventProgressListMessage>();
    list->values = {progress};
    return list;
  }

  Ref<KingOfTheHillEventProgressMessage> ServerProgress() {
    return server.Stored<KingOfTheHillEventProgressListMessage>("KingOfTheHillEventProgress")
        ->values.front();
  }

  Ref<KingOfTheHillEventManager> manager = KingOfTheHillEventManager::Instance();
  Ref<FixtureDelegate> delegate = New<FixtureDelegate>();
  Ref<EventList> events = New<EventList>();
};

TEST_F(KingOfTheHillTest, WithoutADelegateNoEventIsRecognisedAndNothingHappens) {
  StartClient();
  events->Add(kEvent, -3600, 86400);
  LimitedTimeEventListFactory::SetEventsList(events);
  EXPECT_EQ(manager->GetCurrentOrPreviousKingOfTheHillEventId(), 0);
  EXPECT_FALSE(manager->GetCurrentEventProgress());
  EXPECT_FALSE(manager->IsCurrentKing());
  EXPECT_FALSE(manager->MatchmakeUser());
  manager->HandleCompleteLastLevel();
  EXPECT_TRUE(manager->DethronementQuantities().empty());
  EXPECT_FALSE(manager->CreateItemRewardList(New<PuzzleItemRewardListMessage>(), true, {}));
}

// The manager hears the game context and the pause for as long as it lives, and leaves them in its
// disposal; one let go without that disposal goes with its last holder all the same, where the two
// notices kept it, and it went on hearing beside its successor.
TEST_F(KingOfTheHillTest, AManagerLetGoWithoutItsDisposalGoes) {
  StartClient();
  manager->Configure(delegate);
  const Weak<KingOfTheHillEventManager> first = manager;
  manager = nullptr;
  Core::ManagedSingletonDictionary::Instances().Remove(typeid(KingOfTheHillEventManager));
  CollectReleasedObjects();
  EXPECT_FALSE(first);
}

// Its poll holds it no more than the notices do: let go while a poll waits, it goes, and the poll
// wakes to find it gone.
TEST_F(KingOfTheHillTest, AManagerLetGoWhileItsPollWaitsGoesAndThePollWithIt) {
  Start();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  Constants().kingOfTheHillDethronementPollInterval = 300;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  RunSeconds(1.2);
  manager->HandleCompleteLastLevel();
  Settle();
  ASSERT_TRUE(manager->IsPolling());
  const Weak<KingOfTheHillEventManager> first = manager;
  manager = nullptr;
  Core::ManagedSingletonDictionary::Instances().Remove(typeid(KingOfTheHillEventManager));
  RunFrames(2);
  CollectReleasedObjects();
  EXPECT_FALSE(first);
  const int polls = server.CountCalls<KingOfTheHillDethronementPollMessage>();
  RunSeconds(310);
  Settle();
  EXPECT_EQ(server.CountCalls<KingOfTheHillDethronementPollMessage>(), polls);
}

// A matching that the server refuses, and one that it answers without ever placing the player,
// each end in the connection dialog, and nothing more is asked.
TEST_F(KingOfTheHillTest, AMatchingRefusedOrNeverPlacedEndsAndAsksNoMore) {
  Start();
  const auto asked = [&] {
    return server.CountCalls<KingOfTheHillMatchmakeUserMessage>() +
           server.CountCalls<KingOfTheHillGetPotentialBracketMessage>();
  };

  std::vector<Ref<KingOfTheHillBracketMessage>> brackets;
  server.EditStored<KingOfTheHillBracketListMessage>(
      "KingOfTheHillBrackets",
      [&](KingOfTheHillBracketListMessage& list) { brackets = std::exchange(list.values, {}); });
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  RunSeconds(3);
  EXPECT_FALSE(manager->IsMatchmaking());
  EXPECT_EQ(asked(), 1) << "a refused matching asks no more";

  // Taken by the server, which then never places the player: it asks until its time-out of 5 s.
  Constants().kingOfTheHillMatchmakerPollingTimeout = 5;
  server.EditStored<KingOfTheHillBracketListMessage>(
      "KingOfTheHillBrackets",
      [&](KingOfTheHillBracketListMessage& list) { list.values = brackets; });
  const int before = asked();
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  server.EditStored<KingOfTheHillEventProgressListMessage>(
      "KingOfTheHillEventProgress",
      [](KingOfTheHillEventProgressListMessage& list) { list.values.front()->bracketId = 0; });
  Feed(KingOfTheHillEventProgressDictionary::Instance(), ProgressList(0, 0, 0));
  ASSERT_TRUE(manager->IsMatchmaking());
  RunSeconds(12);
  EXPECT_FALSE(manager->IsMatchmaking());
  const int polls = asked() - before;
  EXPECT_GE(polls, 3);
  EXPECT_LE(polls, 8);
  RunSeconds(10);
  EXPECT_EQ(asked() - before, polls) << "asked again after its time-out";
}

TEST_F(KingOfTheHillTest, AnActiveEventWinsOverExpiredOnesAndOfEqualEndsTheFirstListedStays) {
  Start();
  events->events.clear();
  events->Add(kEvent, -7200, -3600);
  EXPECT_EQ(manager->GetCurrentOrPreviousKingOfTheHillEventId(), kEvent);
  EXPECT_EQ(delegate->checks, 1);

  // Every event is King of the Hill to this delegate.
  struct AllEvents final : FixtureDelegate {
    bool IsKingOfTheHillEvent(const ILimitedTimeEvent&) override { return true; }
  };
  manager->Configure(New<AllEvents>());
  EXPECT_EQ(delegate->disposed, 1) << "the delegate it replaced";
  events->events.clear();
  events->Add(1, -7200, -100);
  events->Add(2, -7200, -100);
  events->Add(3, -7200, -200);
  EXPECT_EQ(manager->GetCurrentOrPreviousKingOfTheHillEventId(), 1);
  events->Add(4, -60, 60);
  EXPECT_EQ(manager->GetCurrentOrPreviousKingOfTheHillEventId(), 4);
}

TEST_F(KingOfTheHillTest, EnthronementAddsAPointSendsItsRequestAndPollsUntilTheCrownIsLost) {
  Start();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  Constants().kingOfTheHillDethronementPollInterval = 300;
  ASSERT_TRUE(manager->GetCurrentEventProgress());
  EXPECT_EQ(manager->GetCurrentBracketId(), 0);

  ASSERT_TRUE(manager->MatchmakeUser());
  EXPECT_TRUE(manager->IsMatchmaking());
  Settle();
  RunSeconds(1.2);
  EXPECT_FALSE(manager->IsMatchmaking());
  EXPECT_EQ(manager->GetCurrentBracketId(), 4101);
  EXPECT_EQ(manager->CurrentKingUserInfo()->Name(), "Rosalind");
  EXPECT_FALSE(manager->IsCurrentKing());

  delegate->lifetimePoints = 3;
  int kingChanges = 0;
  const Subscription kingChanged = KingOfTheHillEventManager::OnCurrentKingChanged().Subscribe(
      Closure([&](const Ref<KingOfTheHillBracket>&) { ++kingChanges; }));
  manager->HandleCompleteLastLevel();
  EXPECT_EQ(manager->GetCurrentEventProgress()->Points(), 1);
  EXPECT_TRUE(manager->IsCurrentKing());
  EXPECT_EQ(delegate->lifetimePoints, 4);
  EXPECT_EQ(delegate->paid, std::vector<std::string>{"1x250"});
  EXPECT_EQ(kingChanges, 1);
  EXPECT_EQ(manager->CurrentKingUserInfo()->UserId(), Core::UserInfo::Instance()->Id());
  const auto recent = *manager->RecentKingUserInfos();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0]->Name(), "Rosalind");
  EXPECT_TRUE(manager->IsPolling());
  const auto rows = KingOfTheHillLeaderboard::Instance()->BucketedList();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(
      KingOfTheHillLeaderboard::Instance()->BucketRankForUser(Core::UserInfo::Instance()->Id()), 4);

  EXPECT_TRUE(RunUntil([&] { return ServerProgress()->points == 1; }))
      << "the enthronement reached the server";
  EXPECT_GT(ServerProgress()->enthronementTime, 0);

  // The bracket's rival takes the crown back at the first poll after 600 s of reign.
  RunSeconds(310);
  Settle();
  EXPECT_TRUE(manager->IsCurrentKing());
  EXPECT_TRUE(manager->IsPolling());
  RunSeconds(310);
  Settle();
  EXPECT_TRUE(RunUntil([&] { return !manager->IsCurrentKing(); }, 5));
  EXPECT_EQ(manager->GetCurrentEventProgress()->DethronedByUserInfo()->Name(), "Marguerite");
  RunSeconds(1);
  EXPECT_FALSE(manager->IsPolling());

  // A reign of about 600 s, at intervals of 60 and 300 s.
  const auto quantities = manager->DethronementQuantities();
  ASSERT_EQ(quantities.size(), 2u);
  EXPECT_GE(quantities[0], 10);
  EXPECT_EQ(quantities[1], 2);
  delegate->paid.clear();
  manager->OnDethronementSeen();
  EXPECT_EQ(delegate->paid, (std::vector<std::string>{
                                Format("1x20 *{0} *2", quantities[0]),
                                Format("3x1 *{0} *2", quantities[0]),
                            }));
  Flush();
  EXPECT_EQ(ServerProgress()->dialogSeenFlag, DialogSeenFlagDethronement);
  delegate->paid.clear();
  manager->OnDethronementSeen();
  EXPECT_TRUE(delegate->paid.empty()) << "the same loss seen again pays nothing more";
}

// A poll waits out the interval that it began with, and no other starts meanwhile: a served
// interval of years left the king unpolled for good, so no poll waits longer than an hour.
TEST_F(KingOfTheHillTest, AServedPollIntervalOfYearsStillPollsTheKingWithinAnHour) {
  Start();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  Constants().kingOfTheHillDethronementPollInterval = INT_MAX;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  RunSeconds(1.2);
  manager->HandleCompleteLastLevel();
  ASSERT_TRUE(manager->IsCurrentKing());

  // The bracket's rival takes the crown at the first poll after 600 s of reign.
  RunSeconds(KingOfTheHillEventManager::kLongestDethronementPollInterval + 5);
  Settle();
  EXPECT_TRUE(RunUntil([&] { return !manager->IsCurrentKing(); }, 5));
}

// A server that sends no poll interval gives 0: the king then asked again at every answer, a
// blocking request a frame or two apart for as long as the reign lasted. No poll follows the last
// sooner than a second, whatever the interval, 0 or one below none.
TEST_F(KingOfTheHillTest, AKingWithoutAServedPollIntervalPollsOnceASecond) {
  Start();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  Constants().kingOfTheHillDethronementPollInterval = 0;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  RunSeconds(1.2);
  manager->HandleCompleteLastLevel();
  ASSERT_TRUE(manager->IsCurrentKing());

  for (const int interval : {0, -30}) {
    SCOPED_TRACE(interval);
    Constants().kingOfTheHillDethronementPollInterval = interval;
    const int before = server.CountCalls<KingOfTheHillDethronementPollMessage>();
    RunSeconds(10);
    const int polls = server.CountCalls<KingOfTheHillDethronementPollMessage>() - before;
    EXPECT_GE(polls, 5);
    EXPECT_LE(polls, 11);
    EXPECT_TRUE(manager->IsCurrentKing());
  }
}

// The host's delegate whose disposal throws at a restart: the manager's own teardown still runs,
// so the entry into the world that a matching answer put off doesn't run in the game that follows.
TEST_F(KingOfTheHillTest, ADelegateThatThrowsAsItIsDisposedStillEndsTheManager) {
  struct ThrowsOnDispose final : FixtureDelegate {
    void Dispose() override { throw std::runtime_error("the host's teardown failed"); }
  };
  StartClient();
  events->Add(kEvent, -3600, 86400);
  LimitedTimeEventListFactory::SetEventsList(events);
  manager->Configure(New<ThrowsOnDispose>());
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  ASSERT_TRUE(manager->IsMatchmaking()) << "the entry is still put off";

  ExpectLoggedError("the host's teardown failed");
  Core::ManagedSingletonDictionary::DestroyAllManagedSingletons();
  RunSeconds(1.5);
  EXPECT_TRUE(manager->IsMatchmaking()) << "the put-off entry ran after the end";
  UI::ProcessingViewController::Dismiss();
}

TEST_F(KingOfTheHillTest, AReignPaysOncePerWholeIntervalAndAtLeastOnce) {
  Start();
  struct Case {
    int64_t reign;
    std::vector<int32_t> intervals;
    std::vector<int> quantities;
  };
  const auto progress =
      Feed(KingOfTheHillEventProgressDictionary::Instance(), ProgressList(4101, 1'000'000, 0))
          ->values.front();
  for (const auto& [reign, intervals, quantities] : {
           Case{250, {60, 300}, {4, 1}},
           Case{59, {60}, {1}},
           Case{0, {60}, {1}},
           Case{600, {0, -5}, {1, 1}},
       }) {
    SCOPED_TRACE(Format("{0} s", reign));
    const auto bracket = New<KingOfTheHillBracketMessage>();
    bracket->id = 4101;
    bracket->dethronementIntervals = intervals;
    const auto brackets = New<KingOfTheHillBracketListMessage>();
    brackets->values = {bracket};
    Feed(KingOfTheHillBracketDictionary::Instance(), brackets);
    progress->dethronementTime = progress->enthronementTime + reign;
    EXPECT_EQ(manager->DethronementQuantities(), quantities);
  }
  progress->dethronementTime = 0;
  EXPECT_TRUE(manager->DethronementQuantities().empty()) << "not dethroned";
}

TEST_F(KingOfTheHillTest, AReignFromFarAheadOfAClockFarBehindHasNotBegun) {
  Start();
  const auto progress = New<KingOfTheHillEventProgressMessage>();
  progress->enthronementTime = INT64_MAX;
  // A spoiled server time sets the clock back to before 1970.
  Core::TimeUtils::SetTimeSkew(-Core::TimeUtils::UnixTime() - (int64_t{1} << 31));
  EXPECT_LT(KingOfTheHillEventProgress(progress).GetEnthronementDuration(), 0);
  Core::TimeUtils::SetTimeSkew(0);
}

TEST_F(KingOfTheHillTest, PointsAlreadyAtTheTopOfTheirRangeStayThereOnAnotherCrown) {
  Start();
  const auto progress =
      Feed(KingOfTheHillEventProgressDictionary::Instance(), ProgressList(4101, 0, 0))
          ->values.front();
  progress->points = INT_MAX;
  const auto bracket = New<KingOfTheHillBracketMessage>();
  bracket->id = 4101;
  const auto brackets = New<KingOfTheHillBracketListMessage>();
  brackets->values = {bracket};
  Feed(KingOfTheHillBracketDictionary::Instance(), brackets);
  delegate->lifetimePoints = INT_MAX;

  manager->HandleCompleteLastLevel();
  EXPECT_EQ(manager->GetCurrentEventProgress()->Points(), INT_MAX);
  EXPECT_EQ(delegate->lifetimePoints, INT_MAX);
}

TEST_F(KingOfTheHillTest, ARankEarnsTheRewardsOfTheFirstTierThatReachesIt) {
  Start();
  const auto bracket = New<KingOfTheHillBracketMessage>();
  bracket->id = 4101;
  bracket->leaderboardRewards = New<KingOfTheHillLeaderboardRewardDictionaryMessage>();
  for (const int rank : {10, 1, 3}) {
    const auto rewards = New<PuzzleItemRewardListMessage>();
    rewards->values = {New<PuzzleItemRewardMessage>()};
    rewards->values[0]->itemId = rank;
    rewards->values[0]->itemQuantity = 1;
    bracket->leaderboardRewards->data[rank] = rewards;
  }
  const auto made = New<KingOfTheHillBracket>(bracket);
  EXPECT_EQ(made->LeaderboardRanks(), (std::vector{1, 3, 10}));
  const auto tierOf = [&](int rank) {
    const auto rewards = made->LeaderboardRewardsForRank(rank);
    if (!rewards) return std::string("none");
    delegate->paid.clear();
    for (const auto& reward : *rewards) reward->Apply();
    return delegate->paid.front();
  };
  EXPECT_EQ(tierOf(1), "1x1");
  EXPECT_EQ(tierOf(2), "3x1");
  EXPECT_EQ(tierOf(3), "3x1");
  EXPECT_EQ(tierOf(4), "10x1");
  EXPECT_EQ(tierOf(11), "none");
}

TEST_F(KingOfTheHillTest, ALeaderboardLoadWaitsOutItsIntervalUnlessForced) {
  Start();
  Constants().kingOfTheHillLeaderboardMinRefreshInterval = 120;
  const auto loads = New<Loads>();
  manager->LoadLeaderboard(loads, false);
  Settle();
  manager->LoadLeaderboard(loads, false);
  manager->LoadLeaderboard(loads, true);
  Settle();
  EXPECT_EQ(loads->answers, (std::vector<std::string>{"True True", "True False", "True True"}));
  ASSERT_TRUE(KingOfTheHillLeaderboard::Instance()->HasData()) << "the answer's data arrived";
}

// The manager lives as long as the game; the screen that asked for the leaderboard doesn't: once
// closed and let go, it goes, and a later answer reaches nobody.
TEST_F(KingOfTheHillTest, ALeaderboardScreenLetGoAfterItsLoadGoes) {
  Start();
  auto loads = New<Loads>();
  manager->LoadLeaderboard(loads, true);
  Settle();
  ASSERT_EQ(loads->answers, std::vector<std::string>{"True True"});
  EXPECT_TRUE(GoesWhenLetGo(loads));
  manager->LoadedLeaderboard(true);
}

// Two screens that load the leaderboard one after the other, the second before the first has its
// answer: each hears of its own load once. The manager kept only the latest asker, so the first
// waited for good while the second heard twice.
TEST_F(KingOfTheHillTest, EachLeaderboardLoadIsAnsweredToItsOwnScreenOnce) {
  Start();
  const auto first = New<Loads>();
  const auto second = New<Loads>();
  manager->LoadLeaderboard(first, true);
  manager->LoadLeaderboard(second, true);
  Settle();
  EXPECT_EQ(first->answers, std::vector<std::string>{"True True"});
  EXPECT_EQ(second->answers, std::vector<std::string>{"True True"});

  // The second waits behind the first, and fails with it.
  server.FailNext<KingOfTheHillGetPotentialBracketMessage>(Fault::Refuse);
  manager->LoadLeaderboard(first, true);
  manager->LoadLeaderboard(second, true);
  Settle();
  EXPECT_EQ(first->answers, (std::vector<std::string>{"True True", "False False"}));
  EXPECT_EQ(second->answers, (std::vector<std::string>{"True True", "False False"}));
}

// Matching and the leaderboard ask with the same request: leaderboard loads that were under way
// when the matching began, the latest and an older one, are still answered to their screen, and
// neither counts as a matching answer.
TEST_F(KingOfTheHillTest, LeaderboardLoadsUnderWayWhenMatchingBeginsAreStillAnswered) {
  Start();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  const auto loads = New<Loads>();
  manager->LoadLeaderboard(loads, true);
  manager->LoadLeaderboard(loads, true);
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  RunSeconds(1.5);
  Settle();
  EXPECT_EQ(loads->answers, (std::vector<std::string>{"True True", "True True"}));
  EXPECT_FALSE(manager->IsMatchmaking()) << "the matching's own answer still ends it";
  UI::ProcessingViewController::Dismiss();
}

// Once the manager has been disposed of (a restart), the entry into the world that a matching
// answer put off doesn't run: it would find no event and put the connection dialog up over the game
// that follows, ending its matching. Nor does a leaderboard screen hear an answer still under way.
// The matching's spinner goes with the manager, and leaves the next flow free to show its own.
TEST_F(KingOfTheHillTest, AfterItsEndNoDelayedEntryOrLateAnswerReachesThePlayer) {
  Start();
  LoadStage();
  Constants().kingOfTheHillMatchmakerPollingTimeout = 30;
  ASSERT_TRUE(manager->MatchmakeUser());
  Settle();
  ASSERT_TRUE(manager->IsMatchmaking()) << "the entry is still put off";
  manager->Dispose();
  EXPECT_EQ(delegate->disposed, 1);
  RunSeconds(1.5);
  EXPECT_TRUE(manager->IsMatchmaking()) << "the put-off entry ran after the end";
  UI::ProcessingSpinner next;
  next.Show();
  EXPECT_TRUE(next.IsUp()) << "the ended matching's spinner is still up";
  next.Hide();
}

// A host's old delegate that throws as a new one replaces it still gives way: the new one is
// installed and checks for a game left mid-level, and the pause reaches it.
TEST_F(KingOfTheHillTest, AnOldDelegateThatThrowsAsItIsReplacedStillGivesWay) {
  struct ThrowsOnDispose final : FixtureDelegate {
    void Dispose() override { throw std::runtime_error("the host's teardown failed"); }
  };
  struct HearsThePause final : FixtureDelegate {
    void TrackApplicationPause(bool pause) override { pauses.push_back(pause); }
    std::vector<bool> pauses;
  };
  StartClient();
  events->Add(kEvent, -3600, 86400);
  LimitedTimeEventListFactory::SetEventsList(events);
  manager->Configure(New<ThrowsOnDispose>());
  const auto next = New<HearsThePause>();
  ExpectLoggedError("the host's teardown failed");
  EXPECT_NO_THROW(manager->Configure(next));
  EXPECT_EQ(next->checks, 1);
  EXPECT_TRUE(manager->IsValid(*events->events.front()));
  manager->TrackApplicationPause(true);
  EXPECT_EQ(next->pauses, std::vector<bool>{true});
}

TEST_F(KingOfTheHillTest, AfterItsEndALeaderboardLoadUnderWayIsAnsweredToNoOne) {
  Start();
  const auto loads = New<Loads>();
  manager->LoadLeaderboard(loads, true);
  manager->Dispose();
  Settle();
  EXPECT_TRUE(loads->answers.empty());
}

class KingOfTheHillLeaderboardTest : public KingOfTheHillTest {
 protected:
  static Ref<KingOfTheHillLeaderboardUserListMessage> Rows(
      std::vector<std::pair<int64_t, int>> rows) {
    const auto list = New<KingOfTheHillLeaderboardUserListMessage>();
    for (const auto& [id, points] : rows) {
      const auto row = New<KingOfTheHillLeaderboardUserMessage>();
      row->userInfo = New<ForeignUserInfoMessage>();
      row->userInfo->userId = id;
      row->points = points;
      list->values.push_back(row);
    }
    return list;
  }

  static std::string Ranked(const LeaderboardUserList& rows) {
    std::string text;
    for (const auto& row : rows) {
      text += Format("{0}:{1}:{2}",
                     row->LeaderboardUserInfo()->UserId() == Self()
                         ? std::string("me")
                         : std::to_string(row->LeaderboardUserInfo()->UserId()),
                     row->Points(), row->Rank());
      if (row->BarType() == LeaderboardBarType::PointDelimiter)
        text += Format("|{0}", row->PointDelimiter());
      text += " ";
    }
    return text;
  }

  static int64_t Self() { return Core::UserInfo::Instance()->Id(); }

  Ref<KingOfTheHillLeaderboard> leaderboard = KingOfTheHillLeaderboard::Instance();
};

TEST_F(KingOfTheHillLeaderboardTest, TiesShareARankAndSkippingCountsThem) {
  Start();
  const auto data = New<KingOfTheHillLeaderboardMessage>();
  data->globalList = Rows({{101, 10}, {102, 8}, {103, 10}});
  Feed(leaderboard, data);
  leaderboard->RankGlobalList();
  EXPECT_EQ(Ranked(leaderboard->GlobalList()), "101:10:1 103:10:1 102:8:2 ");
  Constants().shouldSkipRanksForTiesInKingOfTheHillLeaderboard = true;
  leaderboard->RankGlobalList();
  EXPECT_EQ(Ranked(leaderboard->GlobalList()), "101:10:1 103:10:1 102:8:3 ");
  data->globalList = Rows({{101, 7}, {102, 7}, {103, 7}, {104, 3}});
  leaderboard->RankGlobalList();
  EXPECT_EQ(Ranked(leaderboard->GlobalList()), "101:7:1 102:7:1 103:7:1 104:3:4 ");
}

TEST_F(KingOfTheHillLeaderboardTest, ThePlayerStandsAboveTheirEqualsButBelowThemWithNoCrowns) {
  Start();
  const auto data = New<KingOfTheHillLeaderboardMessage>();
  data->bucketedList = Rows({{101, 0}, {102, 0}});
  Feed(leaderboard, data);
  leaderboard->RankAllLists();
  EXPECT_EQ(Ranked(leaderboard->BucketedList()), "101:0:1 102:0:1 me:0:1 ");
  EXPECT_EQ(Ranked(leaderboard->FriendList()), "me:0:1 ") << "no friends: the player alone";
  EXPECT_EQ(Ranked(leaderboard->GlobalList()), "me:0:1 ") << "an empty list gets the player";
  EXPECT_EQ(leaderboard->BucketRankForUser(Self()), 3);
  EXPECT_EQ(leaderboard->BucketRankForUser(177), 0);

  data->friendsList = Rows({{101, 0}, {102, 0}});
  data->globalList = Rows({{101, 4}});
  leaderboard->RankAllLists();
  EXPECT_EQ(Ranked(leaderboard->FriendList()), "me:0:1 101:0:1 102:0:1 ");
  EXPECT_EQ(Ranked(leaderboard->GlobalList()), "101:4:1 ") << "not added to a list of others";

  // The player's row shows the event's live points.
  Feed(KingOfTheHillEventProgressDictionary::Instance(), ProgressList(4101, 0, 0))
      ->values.front()
      ->points = 2;
  data->bucketedList = Rows({{101, 5}, {102, 2}, {Self(), 0}});
  leaderboard->RankBucketedList();
  EXPECT_EQ(Ranked(leaderboard->BucketedList()), "101:5:1 me:2:2 102:2:2 ");
}

TEST_F(KingOfTheHillLeaderboardTest, ABarSitsBelowTheLastRowThatReachesEachThreshold) {
  Start();
  const auto data = New<KingOfTheHillLeaderboardMessage>();
  Feed(leaderboard, data);
  struct Case {
    std::vector<std::pair<int64_t, int>> rows;
    std::vector<int> delimiters;
    std::string ranked;
  };
  for (const auto& [rows, delimiters, ranked] : {
           Case{{{101, 10}, {102, 5}}, {106, 8}, "101:10:1|8 102:5:2 "},
           Case{{{101, 10}, {102, 9}}, {5}, "101:10:1 102:9:2|5 "},
           Case{{{101, 3}}, {5}, "101:3:1 "},
           Case{{{101, 8}, {102, 4}}, {8}, "101:8:1|8 102:4:2 "},
           Case{{{101, 8}, {102, 4}}, {}, "101:8:1 102:4:2 "},
       }) {
    data->globalList = Rows(rows);
    Constants().kingOfTheHillLeaderboardPointDelimiters = delimiters;
    leaderboard->RankGlobalList();
    EXPECT_EQ(Ranked(leaderboard->GlobalList()), ranked);
  }
}

TEST(KingOfTheHillTrackerTest, ARowsValuesComeInTheSchemasOrder) {
  KingOfTheHillTracker tracker;
  const auto row = New<KingOfTheHillTrackData>();
  row->ChannelName = KingOfTheHillTracker::CHANNEL_NAME_KOH_HUD;
  row->ViewName = "Crown";
  row->FunnelStep = 2;
  row->Action = "tap";
  row->BucketId = 4101;
  row->Rank = 3;
  row->Crowns = 7;
  row->Quantity = 5'000'000'000;
  EXPECT_EQ(tracker.SchemaKeyArray().size(), 9u);
  EXPECT_EQ(tracker.ConstructArrayWithTrackData(row.Get()),
            (QzLog::Columns{"KohHUD", "Crown", "2", "tap", "4101", "3", "7", "5000000000", ""}));
  // The local sink gives no row, so nothing is sent.
  EXPECT_NO_THROW(KingOfTheHillTracker::LogKingOfTheHill("MOTD", "", 0, "", 0, 0, 0, 0, ""));
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill

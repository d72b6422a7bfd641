#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/models/quest_progress_dictionary.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/quests/installed_binary_list.h"
#include "features/quests/quest_chain.h"
#include "features/quests/quest_group_matcher.h"
#include "features/quests/quest_list.h"
#include "features/quests/quest_manager.h"
#include "features/quests/quest_task_factory.h"
#include "features/social/facebook_manager.h"
#include "features/social/quests/user_fb_connect_quest_task.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/quests/bingo_quest_tasks.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/events/game_events.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"
#include "tests/game/bingo/quests/quest_map_test.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"

namespace Tarnix::Quests {
namespace {

using Game::Events::CardsPlayedEvent;

using Testing::MakeQuest;

class QuestFlowTest : public Testing::QuestMapTest {};

TEST_F(QuestFlowTest, APlayFourCardsQuestCompletesOnceAndStartsItsChild) {
  Rebuild({MakeQuest(1, 285, 4, {}, {2}), MakeQuest(2, 285, 10, {1})});
  // A new player's lifetime count is 0; the start reading is reported all the same.
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"start 1", "task 1/0=0"}));
  EXPECT_TRUE(manager->IsActiveQuest(1));
  EXPECT_FALSE(manager->IsActiveQuest(2));

  int completions = 0;
  const auto heard = QuestManager::OnQuestComplete().Subscribe(
      Closure([&completions](const Ref<IQuest>&) { ++completions; }));
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  // The completion waits for the next frame.
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=2", "task 1/0=4"}));
  EXPECT_EQ(completions, 0);

  Testing::RunFrames(2);
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=2", "task 1/0=4", "complete 1",
                                                      "start 2", "task 2/0=0"}));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_TRUE(manager->IsActiveQuest(2));

  // The completed quest's task has stopped; only the child counts now.
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(1, 1));
  Testing::RunFrames(2);
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 2/0=1"}));
  EXPECT_EQ(completions, 1);

  // A rebuild from the same progress keeps it complete and resumes the child without a new start.
  journal->lines.clear();
  Rebuild({MakeQuest(1, 285, 4, {}, {2}), MakeQuest(2, 285, 10, {1})});
  EXPECT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_TRUE(manager->IsActiveQuest(2));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 2/0=0"}));
}

/// A server client with a blocking request out for as long as the test says.
class BusyServerClient final : public Core::ITarnAPI {
 public:
  Core::APIRequestEvent& APIRequestSuccess() override { return _success; }
  Core::APIRequestEvent& APIRequestError() override { return _error; }
  Core::APIRequestEvent& SyncError() override { return _syncError; }
  bool IsBlockingCallInProgress() const override { return busy; }
  std::string SessionToken() const override { return {}; }
  Ref<Core::IAPIConfig> ApiConfig() const override { return nullptr; }
  bool IsSessionEstablished() const override { return true; }
  void Init(Ref<Core::IChangeEventControllerInternal>, Ref<Core::TarnAPISettings>) override {}
  void PerformRequest(const Ref<Core::IRequestInternal>&) override {}

  bool busy = true;

 private:
  Core::APIRequestEvent _success;
  Core::APIRequestEvent _error;
  Core::APIRequestEvent _syncError;
};

// A goal met while a blocking request is out is completed, and told, in the first frame after the
// request has come back, so that its completion never rides ahead of what the request carries.
TEST_F(QuestFlowTest, AGoalMetDuringABlockingRequestCompletesOnlyOnceItIsBack) {
  const auto client = New<BusyServerClient>();
  Core::TarnAPILocator::SetAPI(client);
  Rebuild({MakeQuest(1, 285, 2)});
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(5);
  EXPECT_FALSE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(journal->lines, std::vector<std::string>{"task 1/0=2"});

  client->busy = false;
  Testing::RunFrames(1);
  EXPECT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=2", "complete 1"}));
  Core::TarnAPILocator::SetAPI(nullptr);
}

// A boot that runs again on the same manager, as the reload after a sync error does, leaves none of
// the last boot's tasks listening: a round counts once, for the quests of the new boot.
TEST_F(QuestFlowTest, ABootRunAgainStopsTheQuestsThatItForgets) {
  Rebuild({MakeQuest(1, 285, 10)});
  ASSERT_TRUE(manager->IsActiveQuest(1));
  const auto before = manager->LoadQuestById(1);

  manager->Initialize();
  Rebuild({MakeQuest(1, 285, 10)});
  ASSERT_NE(manager->LoadQuestById(1), before);
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=2"}))
      << "the forgotten quest's task still counts";
}

// A listener of a quest's start that throws leaves the rest of the map to start and the reset to
// be heard, and the quest it threw over stays in the maps, counting, until the next reset stops
// it; so does a listener of a task's stop that throws, for the other quests' stops, and one of the
// reset itself, for the others of the reset.
TEST_F(QuestFlowTest, AListenerThatThrowsLeavesTheRestOfTheMapToStartAndStop) {
  Testing::ExpectLoggedError("the start of quest 2");
  Testing::ExpectLoggedError("the stop of a task");
  Testing::ExpectLoggedError("the reset");
  const Subscription started = Quests::QuestManager::OnQuestStarted().Subscribe(
      Closure([](const Ref<Quests::IQuest>& quest) {
        if (quest->Id() == 2) throw Error("the start of quest 2");
      }));
  const auto failReset = [] { throw Error("the reset"); };
  const Subscription resetFails =
      Quests::QuestManager::OnQuestMapReset().Subscribe(Closure(failReset));
  const Subscription managersResetFails = manager->QuestMapReset().Subscribe(Closure(failReset));
  int resets = 0;
  const Subscription reset =
      Quests::QuestManager::OnQuestMapReset().Subscribe(Closure([&resets] { ++resets; }));
  const Subscription managersReset =
      manager->QuestMapReset().Subscribe(Closure([&resets] { ++resets; }));
  Rebuild({MakeQuest(1, 285, 10), MakeQuest(2, 285, 10), MakeQuest(3, 285, 10)});
  EXPECT_EQ(resets, 2);
  for (const int questId : {1, 2, 3}) EXPECT_TRUE(manager->IsActiveQuest(questId)) << questId;
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  EXPECT_EQ(journal->lines.size(), 3u) << "each quest's task counts";

  bool thrown = false;
  const Subscription stopped = Quests::QuestManager::OnQuestTaskStopped().Subscribe(
      Closure([&thrown](const Ref<Quests::IQuestTask>&) {
        if (!std::exchange(thrown, true)) throw Error("the stop of a task");
      }));
  Rebuild({MakeQuest(4, 285, 10)});
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 4/0=2"}))
      << "every quest of the last map has stopped";
}

TEST_F(QuestFlowTest, AChildWhoseStartAListenerThrowsOverLeavesTheCompletionWhole) {
  Testing::ExpectLoggedError("the start of quest 2");
  Rebuild(
      {MakeQuest(1, 285, 2, {}, {2, 3}), MakeQuest(2, 285, 10, {1}), MakeQuest(3, 285, 10, {1})});
  const Subscription started = Quests::QuestManager::OnQuestStarted().Subscribe(
      Closure([](const Ref<Quests::IQuest>& quest) {
        if (quest->Id() == 2) throw Error("the start of quest 2");
      }));
  int completions = 0;
  const Subscription completed = QuestManager::OnQuestComplete().Subscribe(
      Closure([&completions](const Ref<IQuest>&) { ++completions; }));

  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(2);
  EXPECT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(completions, 1) << "the completion is told, and paid, all the same";
  EXPECT_TRUE(manager->IsActiveQuest(3)) << "the next child starts too";
  EXPECT_TRUE(manager->IsActiveQuest(2)) << "the child whose start was heard badly still counts";
}

// A listener of a task's stop that throws leaves the quest's later tasks to stop all the same, so
// that none of them goes on counting, and holding its quest, after the quest has gone.
TEST_F(QuestFlowTest, AListenerOfATasksStopThatThrowsLeavesTheQuestsOtherTasksToStop) {
  Testing::ExpectLoggedError("the stop of a task");
  auto quest = MakeQuest(1, 285, 10);
  auto second = New<QuestTaskMessage>();
  second->questId = 1;
  second->taskIndex = 1;
  second->taskType = 285;
  second->value = 10;
  quest->tasks.push_back(second);
  Rebuild({quest});
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  ASSERT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=2", "task 1/1=2"}));

  bool thrown = false;
  const Subscription stopped = Quests::QuestManager::OnQuestTaskStopped().Subscribe(
      Closure([&thrown](const Ref<Quests::IQuestTask>&) {
        if (!std::exchange(thrown, true)) throw Error("the stop of a task");
      }));
  Rebuild({MakeQuest(4, 285, 10)});
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 4/0=2"}))
      << "a task of the quest that went still counts";
}

/// A task that throws as it starts, as one whose listening can't be set up would, or as its count
/// is read.
class TaskThatThrows final : public QuestTaskBase<Events::IEvent> {
 public:
  TaskThatThrows(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest, bool asItStarts)
      : QuestTaskBase<Events::IEvent>(std::move(message), quest), _asItStarts(asItStarts) {}

  void Start() override {
    if (_asItStarts) throw Error("the start of a task");
    QuestTaskBase<Events::IEvent>::Start();
  }
  bool UpdateProgress() override {
    if (!_asItStarts) throw Error("the count of a task");
    return false;
  }
  void AttachToEvents() override {}

 protected:
  bool HandleReceivedEvent(const Events::IEvent&) override { return true; }

 private:
  bool _asItStarts;
};

/// A quest whose first task throws.
class QuestWithABrokenTask final : public Quest {
 public:
  using Quest::Quest;

  static Ref<QuestWithABrokenTask> Make(Ref<QuestMessage> message, bool asItStarts) {
    auto quest = New<QuestWithABrokenTask>(std::move(message));
    quest->SetQuestTasks();
    auto record = New<QuestTaskMessage>(*quest->_message->tasks.front());
    record->taskIndex = 1;
    quest->_questTasks.insert(quest->_questTasks.begin(),
                              New<TaskThatThrows>(std::move(record), quest, asItStarts));
    quest->SetMatchers();
    quest->SetRewards();
    return quest;
  }
};

// A task that throws as it starts, or as its count is read once its quest has started, leaves the
// quest's other tasks to start and the quest to be told started, rather than half of it counting
// and the start never heard.
TEST_F(QuestFlowTest, ATaskThatThrowsAsItStartsLeavesTheQuestsOtherTasksToStart) {
  Testing::AllowLoggedError("the start of a task");
  Testing::AllowLoggedError("the count of a task");
  for (const bool asItStarts : {true, false}) {
    SCOPED_TRACE(asItStarts ? "as it starts" : "as its count is read");
    int questsStarted = 0;
    const Subscription questStarts = Quests::QuestManager::OnQuestStarted().Subscribe(
        Closure([&questsStarted](const Ref<Quests::IQuest>&) { ++questsStarted; }));
    const int before =
        Testing::CountLogged(asItStarts ? "the start of a task" : "the count of a task");
    manager->PreQuestMapUpdate();
    // Another quest each time: one already started is told started no more.
    const int id = asItStarts ? 1 : 2;
    manager->AddQuestToMap(QuestWithABrokenTask::Make(MakeQuest(id, 285, 10), asItStarts));
    manager->ResetQuestMaps();
    EXPECT_GT(Testing::CountLogged(asItStarts ? "the start of a task" : "the count of a task"),
              before);
    EXPECT_EQ(questsStarted, 1);
    journal->lines.clear();
    Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
    EXPECT_EQ(journal->lines, (std::vector<std::string>{Format("task {0}/0=2", id)}));
    Rebuild({});
  }
}

// Nor does a completion that the last boot left waiting go on in the new one, where the server's
// word on the quest is all that counts.
TEST_F(QuestFlowTest, ABootRunAgainDropsTheCompletionsThatTheLastOneLeftWaiting) {
  const auto client = New<BusyServerClient>();
  Core::TarnAPILocator::SetAPI(client);
  Rebuild({MakeQuest(1, 285, 2)});
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(2);
  ASSERT_FALSE(manager->IsQuestIdCompleted(1));

  manager->Initialize();
  Rebuild({MakeQuest(2, 285, 10)});
  journal->lines.clear();
  client->busy = false;
  Testing::RunFrames(3);
  EXPECT_FALSE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(journal->lines, std::vector<std::string>{}) << "the last boot's quest completed";
  Core::TarnAPILocator::SetAPI(nullptr);
}

// Nor one that a new quest list from the server has dropped: the quest that it would complete,
// and pay for, is no longer the player's. One that the new list keeps completes as its new self.
TEST_F(QuestFlowTest, ANewQuestListDropsTheCompletionsOfTheQuestsThatItLeavesOut) {
  const auto client = New<BusyServerClient>();
  Core::TarnAPILocator::SetAPI(client);
  Rebuild({MakeQuest(1, 285, 2), MakeQuest(2, 285, 2)});
  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(2);
  ASSERT_FALSE(manager->IsQuestIdCompleted(1));

  Rebuild({MakeQuest(2, 285, 2), MakeQuest(3, 285, 10)});
  journal->lines.clear();
  client->busy = false;
  Testing::RunFrames(3);
  EXPECT_FALSE(manager->IsQuestIdCompleted(1)) << "a quest the new list dropped completed";
  EXPECT_TRUE(manager->IsQuestIdCompleted(2));
  EXPECT_EQ(journal->lines, std::vector<std::string>{"complete 2"});
  Core::TarnAPILocator::SetAPI(nullptr);
}

TEST_F(QuestFlowTest, AQuestWithoutTasksOrOfAnUnknownTypeStartsAsItShould) {
  auto empty = New<QuestMessage>();
  empty->questId = 5;
  Rebuild({empty, MakeQuest(6, 152, 1)});
  Testing::RunFrames(2);
  EXPECT_TRUE(manager->IsQuestIdCompleted(5));
  // A type that the client can't run never completes.
  EXPECT_TRUE(manager->IsActiveQuest(6));
  EXPECT_FALSE(manager->LoadQuestById(6)->CanComplete());
}

TEST_F(QuestFlowTest, OneStartedQuestOfAnExclusiveGroupKeepsTheOthersWaiting) {
  auto a = MakeQuest(1, 285, 99);
  auto b = MakeQuest(2, 285, 99);
  auto c = MakeQuest(3, 285, 99);
  for (const auto& quest : {a, b, c}) quest->mutuallyExclusiveGroupId = 7;
  Rebuild({a, b, c});
  std::vector<int> active;
  for (const int id : {1, 2, 3}) {
    if (manager->IsActiveQuest(id)) active.push_back(id);
  }
  ASSERT_EQ(active.size(), 1u) << "the whole group started";

  Core::MutuallyExclusiveQuestGroupMatcher matcher;
  matcher.SetGroupId(7);
  for (const int id : {1, 2, 3}) {
    matcher.SetQuestId(id);
    EXPECT_EQ(matcher.Matches(), id == active.front()) << id;
  }
  // Without a group nothing stands in the way.
  matcher.SetGroupId(0);
  EXPECT_TRUE(matcher.Matches());
  matcher.SetGroupId(8);
  EXPECT_TRUE(matcher.Matches());
}

// A reply whose quests all share one exclusive group, the first half not yet released, starts one
// quest of it in a rebuild's time: each of the rest asks its group, and the asking once copied and
// walked the whole group at every quest, the square of the reply's length.
TEST_F(QuestFlowTest, OneExclusiveGroupOfAWholeReplyIsAskedInTimeWithItsLength) {
  constexpr int kQuests = 40000;
  manager->PreQuestMapUpdate();
  for (int id = 1; id <= kQuests; ++id) {
    auto quest = MakeQuest(id, 285, 99);
    quest->mutuallyExclusiveGroupId = 7;
    if (id <= kQuests / 2) quest->releaseTime = std::numeric_limits<int32_t>::max();
    manager->AddQuestToMap(Game::Quests::AppQuest::Create(quest));
  }
  const auto began = Tarnix::Testing::WorkClock::now();
  manager->ResetQuestMaps();
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 20.0) << "it took a minute and a half";
  EXPECT_EQ(manager->GetActiveQuests().size(), 1u);
  EXPECT_TRUE(manager->IsActiveQuest(kQuests / 2 + 1));
  EXPECT_EQ(manager->GetQuestIdsForMutuallyExclusiveGroupId(7).size(), size_t{kQuests});
}

TEST_F(QuestFlowTest, ChainsFormFromAnyOrderOfArrival) {
  auto a = MakeQuest(1, 285, 99, {}, {2});
  auto b = MakeQuest(2, 285, 99, {1}, {3});
  auto c = MakeQuest(3, 285, 99, {2});
  auto lone = MakeQuest(4, 285, 99);
  for (const auto& quest : {a, b, c}) quest->chainName = "starter";
  lone->chainName = "alone";
  Rebuild({c, b, a, lone});
  const auto chain = manager->FindQuestChain(*manager->LoadQuestById(2));
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->ChainQuestLength(), 3);
  EXPECT_EQ(chain->FirstQuest()->Id(), 1);
  EXPECT_EQ(chain->GetQuestByIndex(1)->Id(), 2);
  EXPECT_EQ(chain->FinalQuest()->Id(), 3);
  EXPECT_EQ(chain->GetQuestByIndex(7)->Id(), 0);
  EXPECT_FALSE(manager->IsChainQuest(*manager->LoadQuestById(4)));
  EXPECT_TRUE(manager->IsQuestIdInRecursiveParentsForQuestId(1, 3));

  // A chain with a quest of two parents, or one that isn't the child of the quest before it, goes
  // whole, whatever the order of arrival.
  auto f1 = MakeQuest(11, 285, 99);
  auto f2 = MakeQuest(12, 285, 99, {11});
  auto f3 = MakeQuest(13, 285, 99, {12, 11});
  auto g1 = MakeQuest(21, 285, 99);
  auto g2 = MakeQuest(22, 285, 99, {21});
  auto g3 = MakeQuest(23, 285, 99, {40});
  for (const auto& quest : {f1, f2, f3}) quest->chainName = "forked";
  for (const auto& quest : {g1, g2, g3}) quest->chainName = "broken";
  for (const bool forkFirst : {true, false}) {
    if (forkFirst)
      Rebuild({f3, f1, f2, g3, g1, g2});
    else
      Rebuild({f1, f2, f3, g1, g2, g3});
    for (const int id : {11, 12, 13, 21, 22, 23})
      EXPECT_FALSE(manager->IsChainQuest(*manager->LoadQuestById(id))) << id << ' ' << forkFirst;
  }
}

// A reply's long chain forms in time with its length, in whichever order its quests come, where
// each quest looked for its parent, and for the quest that waited for it, through all before it.
TEST_F(QuestFlowTest, ALongChainFormsAtOnceInAnyOrderOfArrival) {
  constexpr int kQuests = 30000;
  for (const bool childFirst : {false, true}) {
    manager->PreQuestMapUpdate();
    for (int i = 1; i <= kQuests; ++i) {
      const int id = childFirst ? kQuests + 1 - i : i;
      auto quest =
          Testing::MakeQuest(id, 285, 99, id > 1 ? std::vector{id - 1} : std::vector<int>{});
      quest->chainName = "long";
      manager->AddQuestToMap(Game::Quests::AppQuest::Create(quest));
    }
    const auto began = Tarnix::Testing::WorkClock::now();
    manager->ResetQuestMaps();
    const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
    EXPECT_LT(took.count(), 3.0) << childFirst;
    const auto chain = manager->FindQuestChain(*manager->LoadQuestById(kQuests / 2));
    ASSERT_TRUE(chain) << childFirst;
    ASSERT_EQ(chain->ChainQuestLength(), kQuests);
    for (int index : {0, 1, kQuests / 2, kQuests - 1}) {
      EXPECT_EQ(chain->GetQuestByIndex(index)->Id(), index + 1) << childFirst;
    }
    EXPECT_EQ(chain->IndexInChainQuest(kQuests), kQuests - 1);
  }

  // Short chains of every shape come out as they did when each quest was looked for in turn: a
  // quest goes behind the first quest in that is its parent, or to the front, and then the first
  // quest that waited for it moves in behind it, alone.
  const auto lookedForInTurn = [](const std::vector<Ref<IQuest>>& arriving) {
    std::vector<Ref<IQuest>> list, unparented;
    for (const auto& quest : arriving) {
      auto parent = std::ranges::find_if(
          list, [&](const Ref<IQuest>& listed) { return quest->IsMyParent(listed->Id()); });
      if (parent == list.end()) unparented.push_back(quest);
      const auto inserted = list.insert(parent == list.end() ? list.begin() : parent + 1, quest);
      const auto waiting = std::ranges::find_if(unparented, [&](const Ref<IQuest>& candidate) {
        return candidate != quest && candidate->IsMyParent(quest->Id());
      });
      if (waiting == unparented.end()) continue;
      const Ref<IQuest> child = *waiting;
      unparented.erase(waiting);
      const auto at = inserted - list.begin();
      const auto childAt = std::ranges::find(list, child) - list.begin();
      list.erase(list.begin() + childAt);
      list.insert(list.begin() + (childAt < at ? at : at + 1), child);
    }
    return list;
  };
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const int count = 1 + static_cast<int>(random() % 8);
    std::vector<Ref<IQuest>> arriving;
    for (int id = 1; id <= count; ++id) {
      // A parent among the chain's quests, itself, one that isn't in it, or none.
      const int pick = static_cast<int>(random() % (count + 3));
      std::vector<int> parents;
      if (pick < count) parents = {pick + 1};
      if (pick == count) parents = {40};
      auto message = Testing::MakeQuest(id, 285, 99);
      (random() % 2 ? message->parentIds : message->orParentIds) = parents;
      arriving.push_back(Quest::Create(message));
    }
    std::ranges::shuffle(arriving, random);
    const auto chain = New<QuestChain>();
    for (const auto& quest : arriving) chain->InsertQuest(quest);
    std::vector<int> formed, expected;
    for (int i = 0; i < chain->ChainQuestLength(); ++i)
      formed.push_back(chain->GetQuestByIndex(i)->Id());
    for (const auto& quest : lookedForInTurn(arriving)) expected.push_back(quest->Id());
    ASSERT_EQ(formed, expected) << "trial " << trial;
  }
}

// The quest screens' list: the started quests that show, rebuilt as quests start and complete and
// as the map is rebuilt; a quest counts as shown while it or one of its ancestors is listed.
TEST_F(QuestFlowTest, TheVisibleListFollowsTheStartedQuestsAndAnAncestorStandsForItsLine) {
  auto hidden = MakeQuest(4, 285, 99);
  hidden->customType = 5;
  Rebuild({MakeQuest(1, 285, 2, {}, {2}), MakeQuest(2, 285, 99, {1}, {3}),
           MakeQuest(3, 285, 99, {2}), hidden});
  const auto visible = VisibleQuestList::Instance();
  const auto listed = [&] {
    std::vector<int> ids;
    for (const auto& quest : visible->QuestList()) ids.push_back(quest->Id());
    return ids;
  };
  ASSERT_TRUE(manager->IsActiveQuest(4));
  EXPECT_EQ(listed(), std::vector<int>{1});
  int shown = -1;
  EXPECT_TRUE(visible->IsQuestIdOrParentVisible(3, shown));
  EXPECT_EQ(shown, 1) << "the grandparent stands for it";
  EXPECT_FALSE(visible->IsQuestIdOrParentVisible(4, shown));
  EXPECT_EQ(shown, 0);

  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(2);
  ASSERT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(listed(), std::vector<int>{2});

  int resets = 0;
  const auto heard =
      VisibleQuestList::OnVisibleQuestListReset().Subscribe(Closure([&] { ++resets; }));
  Rebuild({MakeQuest(5, 285, 99)});
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(listed(), std::vector<int>{5}) << "no quest of the earlier map is held";
}

// A reply of many quests that all start at once is listed in a frame's time, where the list was
// rebuilt and sorted at each start and a thousand quests held the game for over four minutes.
TEST_F(QuestFlowTest, ManyQuestsStartedByOneRebuildAreListedAtOnce) {
  constexpr int kQuests = 3000;
  const auto visible = VisibleQuestList::Instance();
  manager->PreQuestMapUpdate();
  for (int id = kQuests; id >= 1; --id) {
    auto quest = Testing::MakeQuest(id, 285, 99);
    quest->displayPriority = id % 7;
    manager->AddQuestToMap(Game::Quests::AppQuest::Create(quest));
  }
  const auto began = Tarnix::Testing::WorkClock::now();
  manager->ResetQuestMaps();
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 5.0);

  const auto& listed = visible->QuestList();
  ASSERT_EQ(static_cast<int>(listed.size()), kQuests);
  for (size_t i = 1; i < listed.size(); ++i) {
    ASSERT_LE(QuestInterfaceComparer::QuestInterfaceCompare(*listed[i - 1], *listed[i]), 0) << i;
  }
  EXPECT_EQ(listed.front()->Id(), 7) << "priority 0 first, then the lower id";
}

// Quests that complete in one frame, here a reply's thousands of goals already met, leave the list
// to be rebuilt once when it is next read, where it was rebuilt and sorted at each completion and
// two thousand held the game for twenty seconds.
TEST_F(QuestFlowTest, ManyQuestsCompletedInOneFrameAreTakenOffTheListAtOnce) {
  constexpr int kQuests = 2000;
  const auto visible = VisibleQuestList::Instance();
  manager->PreQuestMapUpdate();
  for (int id = 1; id <= kQuests; ++id) {
    manager->AddQuestToMap(
        Game::Quests::AppQuest::Create(Testing::MakeQuest(id, 285, id == kQuests ? 99 : 0)));
  }
  manager->ResetQuestMaps();
  ASSERT_EQ(static_cast<int>(visible->QuestList().size()), kQuests);
  const auto began = Tarnix::Testing::WorkClock::now();
  Testing::RunFrames(3);
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 3.0);
  EXPECT_EQ(static_cast<int>(manager->GetCompletedQuests().size()), kQuests - 1);
  ASSERT_EQ(visible->QuestList().size(), 1u);
  EXPECT_EQ(visible->QuestList().front()->Id(), kQuests);
  int shown = 0;
  EXPECT_FALSE(visible->IsQuestIdOrParentVisible(1, shown))
      << "a completed quest is listed no more";
}

// A filter that a reply's many newly hidden quests meet takes them all off in one pass: they sort
// ahead of the quests still shown, and taking them off one at a time moved every quest behind them
// at each, the square of their number.
TEST_F(QuestFlowTest, ManyQuestsHiddenAtOnceAreFilteredOffInOnePassAndTheRestKeepTheirOrder) {
  constexpr int kQuests = 60000;
  const auto visible = VisibleQuestList::Instance();
  std::vector<Ref<QuestMessage>> records;
  manager->PreQuestMapUpdate();
  for (int id = 1; id <= kQuests; ++id) {
    records.push_back(Testing::MakeQuest(id, 285, 99));
    manager->AddQuestToMap(Game::Quests::AppQuest::Create(records.back()));
  }
  manager->ResetQuestMaps();
  ASSERT_EQ(static_cast<int>(visible->QuestList().size()), kQuests);
  // The first half by order is hidden, all but every thousandth, which shows as guided.
  for (int id = 1; id <= kQuests / 2; ++id) records[id - 1]->customType = id % 1000 == 0 ? 3 : 5;

  const auto began = Tarnix::Testing::WorkClock::now();
  visible->FilterCurrentQuestList();
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 3.0);

  std::vector<int> expected;
  for (int id = 1000; id <= kQuests / 2; id += 1000) expected.push_back(id);
  for (int id = kQuests / 2 + 1; id <= kQuests; ++id) expected.push_back(id);
  std::vector<int> listed;
  for (const auto& quest : visible->QuestList()) listed.push_back(quest->Id());
  EXPECT_EQ(listed, expected);
}

// Ancestors through either kind of parent, past a loop and without the ids that no quest has; an
// answer that the caller keeps stays good while others are worked out and the maps rebuilt.
TEST_F(QuestFlowTest, AncestorsWalkBothKindsOfParentEndOnLoopsAndStayGoodWhenKept) {
  auto a = MakeQuest(1, 285, 99, {2});
  auto b = MakeQuest(2, 285, 99, {1});
  auto c = MakeQuest(3, 285, 99, {2, 40});
  c->orParentIds = {4};
  auto d = MakeQuest(4, 285, 99);
  Rebuild({a, b, c, d});
  const std::set<int>& kept = manager->AllParentsForQuestId(3);
  EXPECT_EQ(kept, (std::set<int>{1, 2, 4}));
  for (int id = 1; id <= 40; ++id) manager->AllParentsForQuestId(id);
  EXPECT_EQ(manager->AllParentsForQuestId(4), std::set<int>{});
  EXPECT_EQ(manager->AllParentsForQuestId(40), std::set<int>{});
  Rebuild({a, b, c, d});
  EXPECT_EQ(kept, (std::set<int>{1, 2, 4}));
  EXPECT_TRUE(manager->IsQuestIdInRecursiveParentsForQuestId(4, 3));
  EXPECT_FALSE(manager->IsQuestIdInRecursiveParentsForQuestId(40, 3));
}

// Children that name each other, or a quest itself, as a spoiled answer can: each quest still
// finds its children, and the quests go with the map that held them.
TEST_F(QuestFlowTest, ChildrenThatLoopAreFoundAndLeaveNoCycleBehind) {
  Rebuild({MakeQuest(1, 285, 99, {}, {2}), MakeQuest(2, 285, 99, {}, {3}),
           MakeQuest(3, 285, 99, {}, {1, 3})});
  for (const int id : {1, 2, 3}) {
    const auto children = manager->LoadQuestById(id)->Children();
    ASSERT_FALSE(children.empty()) << id;
    EXPECT_EQ(children.front()->Id(), id % 3 + 1);
  }
  Rebuild({});
}

// The scene's level listener: a level that opens a goal starts it at once and tells the server; new
// experience reaches the goals that count it, and completes one whose target it meets.
TEST_F(QuestFlowTest, ALevelUpStartsTheGoalsItOpensAndExperienceReachesTheirTasks) {
  const auto user = Core::UserInfo::Instance();
  user->SetData(New<UserInfoMessage>());
  user->SetLevel(2);
  auto opened = MakeQuest(1, 285, 99);
  opened->minLevel = 3;
  auto experience = MakeQuest(2, QuestTaskType::QuestTaskHaveExp.GetIntValue(), 50);
  Rebuild({opened, experience});
  ASSERT_FALSE(manager->IsActiveQuest(1));
  ASSERT_TRUE(manager->IsActiveQuest(2));
  SceneObject::Create("Quests")->AddComponent<QuestUserLevelListener>();
  Testing::RunFrames(1);

  journal->lines.clear();
  user->SetLevel(3);
  EXPECT_TRUE(manager->IsActiveQuest(1));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"start 1", "task 1/0=0"}));

  journal->lines.clear();
  user->SetExperience(20);
  EXPECT_DOUBLE_EQ(manager->LoadQuestById(2)->Tasks().front()->GetProgress(), 20);
  user->SetExperience(60);
  Testing::RunFrames(2);
  EXPECT_TRUE(manager->IsQuestIdCompleted(2));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 2/0=60", "complete 2"}));
}

/// A criterion of a task: its exact target and its level.
struct Criterion {
  std::string exactTarget;
  int level = 0;
};

/// One goal of one task of that type, whose events the round broadcasts in turn; after each, the
/// task's progress.
struct Case {
  const char* name;
  int taskType;
  std::vector<Criterion> criteria;
  std::vector<std::function<void()>> events;
  std::vector<double> progress;
  /// What the server is told, from the quest's start on.
  std::vector<std::string> reported;
};

template <class T, class... Args>
std::function<void()> Send(Args... args) {
  return [=] { Events::EventManager::Broadcast(T(args...)); };
}

// Each kind of round task counts what its criteria let through, as the round's events come in: a
// power-up of any level for a level of 0 on either side, a rank at or above each criterion's, the
// best single round's cash, a special tile counted but not reported for none daubed, a room
// compared by its text, and a cross-promotion done with the first round.
TEST_F(QuestFlowTest, EachRoundTaskCountsWhatItsCriteriaLetThrough) {
  using namespace Game::Events;
  const std::vector<Case> cases = {
      {"power-up, any level",
       283,
       {{"5", 0}},
       {Send<PowerUpUseByTypeEvent>(5, 2, 1, false), Send<PowerUpUseByTypeEvent>(6, 0, 1, false),
        Send<PowerUpUseByTypeEvent>(5, 0, 2, true)},
       {1, 1, 3},
       {"task 1/0=1", "task 1/0=3"}},
      {"power-up, one level",
       283,
       {{"5", 2}},
       {Send<PowerUpUseByTypeEvent>(5, 3, 1, false), Send<PowerUpUseByTypeEvent>(5, 0, 1, false),
        Send<PowerUpUseByTypeEvent>(5, 2, 0, false)},
       {0, 1, 1},
       {"task 1/0=1"}},
      {"rank 1 and 3",
       287,
       {{"", 1}, {"", 3}},
       {Send<BingoWinCalledRankEvent>(1), Send<BingoWinCalledRankEvent>(2),
        Send<BingoWinCalledRankEvent>(1)},
       {1, 1, 2},
       {}},
      {"best round's cash",
       286,
       {},
       {Send<CashPerGameEvent>(100, 1), Send<CashPerGameEvent>(50, 1),
        Send<CashPerGameEvent>(100, 1), Send<CashPerGameEvent>(-5, 1),
        Send<CashPerGameEvent>(150, 1)},
       {100, 100, 100, 100, 150},
       {"task 1/0=0", "task 1/0=100", "task 1/0=150"}},
      {"special tiles",
       282,
       {{"7", 0}, {"x", 0}},
       {Send<Events::BonusDaubByTypeEvent>(7, 0), Send<Events::BonusDaubByTypeEvent>(7, 2),
        Send<Events::BonusDaubByTypeEvent>(8, 1)},
       {0, 2, 2},
       {"task 1/0=2"}},
      {"bingos in room 7",
       293,
       {{"7", 0}},
       {Send<TotalBingoEvent>(2, 7), Send<TotalBingoEvent>(1, 8), Send<TotalBingoEvent>(0, 7)},
       {2, 2, 2},
       {"task 1/0=2"}},
      {"room 07 is no room 7", 293, {{"07", 0}}, {Send<TotalBingoEvent>(2, 7)}, {0}, {}},
      {"cross-promotion",
       292,
       {},
       {Send<Game::CrossPromo::BingoCrossPromoGamePlayedEvent>()},
       {1000},
       {"task 1/0=1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto quest = Testing::MakeQuest(1, c.taskType, 1000);
    for (const Criterion& criterion : c.criteria) {
      auto message = New<QuestCriterionMessage>();
      message->exactTarget = criterion.exactTarget;
      message->level = criterion.level;
      quest->tasks.front()->criteria.push_back(message);
    }
    // A fresh progress record, so that every case starts its quest anew.
    Core::QuestProgressDictionary::Instance()->SetData(New<SharedQuestProgressMapMessage>());
    Rebuild({quest});
    journal->lines.erase(journal->lines.begin());  // its start
    const auto task = manager->LoadQuestById(1)->Tasks().front();
    for (size_t i = 0; i < c.events.size(); ++i) {
      c.events[i]();
      EXPECT_DOUBLE_EQ(task->GetProgress(), c.progress[i]) << "after event " << i;
    }
    std::vector<std::string> reported = journal->lines;
    std::erase_if(reported, [](const std::string& line) { return line.starts_with("complete"); });
    EXPECT_EQ(reported, c.reported);
    journal->lines.clear();
    Rebuild({});
  }
}

// The lifetime figures and a room's mastery come from the server's record, each anywhere in an
// int's range: a task that sums two near the top holds at the top, and one that adds a round's
// mastery to a total at the top takes the total the mastery keeps.
TEST_F(QuestFlowTest, ALifetimeSumOrMasteryAtTheTopOfTheRangeNeitherOverflows) {
  constexpr int kTop = std::numeric_limits<int>::max();
  auto achievements = New<BingoUserAchievementsMessage>();
  achievements->winPatternGainedList = New<IntToIntDictionaryMessage>();
  achievements->winPatternGainedList->data[1] = kTop;
  achievements->winPatternGainedList->data[2] = kTop;
  Game::Bingo::BingoUserAchievements::Instance()->SetData(achievements);
  auto patterns = MakeQuest(1, 284, 1000);
  auto mastery = MakeQuest(2, 290, 1000);
  for (const char* id : {"1", "2"}) {
    auto criterion = New<QuestCriterionMessage>();
    criterion->exactTarget = id;
    patterns->tasks.front()->criteria.push_back(criterion);
  }
  auto room = New<QuestCriterionMessage>();
  room->exactTarget = "7";
  mastery->tasks.front()->criteria.push_back(room);
  Rebuild({patterns, mastery});
  EXPECT_EQ(manager->LoadQuestById(1)->Tasks().front()->GetProgress(), kTop);

  Events::EventManager::Broadcast(Game::Events::RoomMasteryGainedEvent(kTop, 5, 7));
  EXPECT_EQ(manager->LoadQuestById(2)->Tasks().front()->GetProgress(), kTop);
  Game::Bingo::BingoUserAchievements::Instance()->SetData(nullptr);
  Rebuild({});
}

// A task that reads its progress from the lifetime figures compares it with the server's kept
// progress, which a spoiled answer can make no number or far past what an int holds: one below
// every int gives way to the lifetime figure, one above completes the task, and no number is
// taken as none, which is what the figure says too.
TEST_F(QuestFlowTest, ALifetimeTaskStartsOverAKeptProgressOfAnyNumber) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const auto [kept, after] : {std::pair{-1e300, 0.0}, {1e300, 1e300}, {kNaN, kNaN}}) {
    SCOPED_TRACE(kept);
    auto record = New<QuestProgressMessage>();
    record->startTime = Core::TimeUtils::Now();
    record->SetProgressForTaskIndex(0, kept);
    auto records = New<SharedQuestProgressMapMessage>();
    records->data[1] = record;
    Core::QuestProgressDictionary::Instance()->SetData(records);
    Rebuild({MakeQuest(1, 283, 1000, {}, {})});
    const double progress = manager->LoadQuestById(1)->Tasks().front()->GetProgress();
    EXPECT_TRUE(progress == after || (std::isnan(progress) && std::isnan(after))) << progress;
    Rebuild({});
  }
}

TEST_F(QuestFlowTest, TheCraftQueriesFindTheStartedCraftTasksThatNameTheCraftTypeByType) {
  const auto registry = QuestTaskRegistry::Instance();
  const auto naming = [](int questId, int taskType, std::optional<int> itemId) {
    auto quest = MakeQuest(questId, taskType, 3);
    if (itemId) {
      auto criterion = New<QuestCriterionMessage>();
      criterion->itemId = *itemId;
      quest->tasks.front()->criteria.push_back(criterion);
    }
    return quest;
  };
  // Starts and harvests of craft 41, a start of 42, and a start that names nothing.
  Rebuild({naming(7, 240, 41), naming(8, 241, 41), naming(9, 240, 42), naming(10, 240, {})});
  const QuestTaskType types[] = {QuestTaskType::QuestTaskHarvestCraft,
                                 QuestTaskType::QuestTaskStartCraft};
  using namespace QuestTaskRegistryCraftExtensions;
  std::vector<int> found;
  for (const auto& task : GetActiveCraftTasksRequiringCraftId(*registry, types, 41))
    found.push_back(task->QuestId());
  EXPECT_EQ(found, (std::vector<int>{8, 7})) << "the first type's tasks first";
  ASSERT_EQ(GetActiveCraftTasksRequiringProductItemId(*registry, types, 42).size(), 1u);
  EXPECT_TRUE(GetActiveCraftTasksRequiringCraftId(*registry, types, 43).empty());

  // A completed quest's task has stopped, and leaves the registry.
  Events::EventManager::Broadcast(Events::StartCraftEvent(41));
  Events::EventManager::Broadcast(Events::StartCraftEvent(41));
  Events::EventManager::Broadcast(Events::StartCraftEvent(41));
  Testing::RunFrames(2);
  ASSERT_TRUE(manager->IsQuestIdCompleted(7));
  found.clear();
  for (const auto& task : GetActiveCraftTasksRequiringCraftId(*registry, types, 41))
    found.push_back(task->QuestId());
  EXPECT_EQ(found, (std::vector<int>{8}));
}

/// A purse of coins: whatever currency a cost names, it pays from these.
class Purse final : public Currency::ICurrencyManager {
 public:
  int64_t coins = 0;

  Currency::CurrencyChangedEvent& OnUserCurrencyChanged() override { return _changed; }
  std::vector<Ref<Currency::ICurrency>> GetAvailableCurrencies() const override { return {}; }
  Ref<Currency::ICurrency> GetCurrency(int) const override { return nullptr; }
  Ref<Currency::ICurrencyAmount> GetUserCurrency(int) const override { return nullptr; }
  Currency::AmountList GetUserCurrencyList() const override { return {}; }
  bool CheckIfUserCanAfford(const Currency::ICurrencyCost& cost, int) const override {
    return CheckIfUserCanAffordAll(cost);
  }
  bool SpendCurrency(const Currency::ICurrencyCost& cost, int) override {
    return SpendAllCurrency(cost);
  }
  bool CheckIfUserCanAffordAll(const Currency::ICurrencyCost& cost) const override {
    return Total(cost) <= coins;
  }
  bool SpendAllCurrency(const Currency::ICurrencyCost& cost) override {
    if (!CheckIfUserCanAffordAll(cost)) return false;
    coins -= Total(cost);
    return true;
  }
  bool GainCurrency(const Currency::ICurrencyReward&) override { return false; }
  bool GainCurrency(const Currency::ICurrencyAmount&) override { return false; }
  double GetFavorExchangeRateForCurrencyAtLevel(int, int) const override { return 0; }

 private:
  static int64_t Total(const Currency::ICurrencyCost& cost) {
    int64_t total = 0;
    for (const auto& amount : cost.CurrencyAmounts()) total += amount->Amount();
    return total;
  }
  Currency::CurrencyChangedEvent _changed;
};

TEST_F(QuestFlowTest, OnlyCoinsThatWereSpentCountForASpendingTask) {
  const auto purse = New<Purse>();
  purse->coins = 30;
  Currency::CurrencyManagerFactory::SetCurrencyManager(purse);
  Rebuild({MakeQuest(7, 100, 50)});
  journal->lines.clear();

  Events::EventManager::Broadcast(Events::SpendCoinsOnQuestEvent{50, 7, 0});  // can't afford it
  Events::EventManager::Broadcast(Events::SpendCoinsOnQuestEvent{20, 7, 1});  // another task
  EXPECT_TRUE(journal->lines.empty());
  EXPECT_EQ(purse->coins, 30);

  purse->coins = 60;
  Events::EventManager::Broadcast(Events::SpendCoinsOnQuestEvent{50, 7, 0});
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 7/0=50"}));
  EXPECT_EQ(purse->coins, 10);
  Currency::CurrencyManagerFactory::SetCurrencyManager(nullptr);
}

/// Favour points alone, kept here.
class FavorWallet final : public Currency::ILegacyCurrencyManager {
 public:
  int favor = 0;

  void Dispose() override {}
  Core::QzEvent<Currency::CurrencyType>& OnUserCurrencyChanged() override { return changed; }
  std::string FormatCurrencyString(int amount) const override { return std::to_string(amount); }
  Core::QzEvent<Currency::CurrencyType> changed;
  bool CheckIfUserCanAfford(int cost, Currency::CurrencyType type) const override {
    return type == Currency::CurrencyType::FAVORPOINTS && cost <= favor;
  }
  int CurrencyMissing(int cost, Currency::CurrencyType) const override { return cost - favor; }
  bool SpendCurrency(int cost, Currency::CurrencyType type) override {
    if (!CheckIfUserCanAfford(cost, type)) return false;
    favor -= cost;
    return true;
  }
  void AddCurrency(int value, Currency::CurrencyType type) override {
    if (type == Currency::CurrencyType::FAVORPOINTS) favor += value;
  }
  int CurrencyAmount(Currency::CurrencyType) const override { return favor; }
};

TEST_F(QuestFlowTest, AnExpiredChainStopsCountingAndEndsWithItsFinalRewardOnlyWhenBought) {
  const auto wallet = New<FavorWallet>();
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(wallet);
  // A chain of three timed goals that stay listed once expired; its last pays 3 favour points, and
  // its final reward costs 5 to take after the time is up.
  std::vector<Ref<QuestMessage>> chain{MakeQuest(1, 285, 9, {}, {2}),
                                       MakeQuest(2, 285, 9, {1}, {3}), MakeQuest(3, 285, 9, {2})};
  for (const auto& quest : chain) {
    quest->chainName = "evening";
    quest->timeLimit = 60;
    quest->expirationView = New<ExpirationViewMessage>();
    quest->expirationView->showExpirationView = true;
  }
  chain.back()->expirationRewardFavorCost = 5;
  chain.back()->rewardFavorPoints = 3;
  Rebuild({chain[0], chain[1], chain[2]});
  ASSERT_TRUE(manager->IsActiveQuest(1));

  Core::TimeUtils::SetTimeSkew(61);
  Rebuild({chain[0], chain[1], chain[2]});
  const auto first = manager->LoadQuestById(1);
  EXPECT_TRUE(first->IsExpired());
  EXPECT_FALSE(manager->IsActiveQuest(1)) << "listed, but no longer running";
  EXPECT_TRUE(Core::QuestProgressDictionary::Instance()->GetProgressForQuest(1)->isExpired);
  journal->lines.clear();
  Events::EventManager::Broadcast(CardsPlayedEvent(4, 1));
  Testing::RunFrames(2);
  EXPECT_TRUE(journal->lines.empty()) << "an expired goal counts nothing";

  // The final reward is for sale only to a player who holds its price.
  wallet->favor = 4;
  EXPECT_FALSE(manager->CanCompleteExpiredQuest(*first, true));
  EXPECT_FALSE(manager->CompleteExpiredQuest(1, true));
  EXPECT_TRUE(journal->lines.empty());
  EXPECT_TRUE(manager->CanCompleteExpiredQuest(*first, false));
  EXPECT_FALSE(manager->CompleteExpiredQuest(99, false)) << "an unknown goal";

  wallet->favor = 7;
  int ended = 0;
  const auto heard = QuestManager::OnExpiredQuestComplete().Subscribe(
      Closure([&ended](const Ref<IQuest>&) { ++ended; }));
  EXPECT_TRUE(manager->CompleteExpiredQuest(1, true));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"expired 1 for 5"}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(wallet->favor, 7 - 5 + 3) << "paid, and the chain's last reward given";
  for (const int id : {1, 2, 3}) EXPECT_TRUE(manager->IsQuestIdCompleted(id)) << id;
  // The reward is bought once: a second purchase, of this quest or another of its chain, neither
  // pays nor pays out, nor is told.
  EXPECT_FALSE(manager->CompleteExpiredQuest(1, true));
  EXPECT_FALSE(manager->CompleteExpiredQuest(2, true));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"expired 1 for 5"}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(wallet->favor, 7 - 5 + 3);

  // Ending one without buying gives nothing and costs nothing.
  auto lone = MakeQuest(4, 285, 9);
  lone->timeLimit = 60;
  lone->rewardFavorPoints = 3;
  Core::TimeUtils::SetTimeSkew(0);
  Rebuild({chain[0], chain[1], chain[2], lone});
  Core::TimeUtils::SetTimeSkew(61);
  journal->lines.clear();
  EXPECT_TRUE(manager->CompleteExpiredQuest(4, false));
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"expired 4 for 0"}));
  EXPECT_EQ(wallet->favor, 5);
  EXPECT_TRUE(manager->IsQuestIdCompleted(4));
  Core::TimeUtils::SetTimeSkew(0);
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(nullptr);
}

/// A board whose items the test places; none are in storage.
class PlacedItems final : public Core::IDormantGame {
 public:
  OrderedMap<int, int> onBoard;
  OrderedMap<int, int> ItemCountsOnAndOffBoard() const override { return onBoard; }
  OrderedMap<int, int> ItemCountsOnBoard() const override { return onBoard; }
};

/// Quest 7, whose first task of `type` asks for three of item 5, and whose second stays open and
/// keeps the quest going once the first is done.
Ref<QuestMessage> QuestForThreeOfItem5(QuestTaskType type) {
  auto quest = MakeQuest(7, type.GetIntValue(), 3);
  auto criterion = New<QuestCriterionMessage>();
  criterion->itemId = 5;
  quest->tasks[0]->criteria.push_back(criterion);
  auto open = New<QuestTaskMessage>();
  open->questId = 7;
  open->taskIndex = 1;
  open->taskType = QuestTaskType::QuestTaskGiftSend.GetIntValue();
  open->value = 9;
  quest->tasks.push_back(open);
  return quest;
}

// A task that is done, by its count or by a skip, has nothing left to skip: skipping it again
// pays nothing, queues no skip and tells no second completion.
TEST_F(QuestFlowTest, ATaskThatIsDoneIsNotSkippedAgain) {
  const auto wallet = New<FavorWallet>();
  wallet->favor = 20;
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(wallet);
  auto quest = MakeQuest(1, 285, 8);
  quest->tasks.front()->skipCost = 10;
  auto second = New<QuestTaskMessage>();
  second->questId = 1;
  second->taskIndex = 1;
  second->taskType = 285;
  second->value = 4;
  quest->tasks.push_back(second);  // keeps the quest open once the first is skipped
  Rebuild({quest});
  ASSERT_TRUE(manager->IsActiveQuest(1));

  std::vector<int> completed;
  const auto heard = QuestManager::OnQuestTaskComplete().Subscribe(Closure(
      [&completed](const Ref<IQuestTask>& task) { completed.push_back(task->TaskIndex()); }));
  journal->lines.clear();
  ASSERT_TRUE(manager->SkipQuestTask(1, 0));
  EXPECT_EQ(wallet->favor, 10);
  EXPECT_FALSE(manager->SkipQuestTask(1, 0)) << "skipped already";
  Events::EventManager::Broadcast(CardsPlayedEvent(4, 1));  // the second task's target
  Testing::RunFrames(2);
  EXPECT_FALSE(manager->SkipQuestTask(1, 1)) << "counted to its end";
  EXPECT_EQ(wallet->favor, 10);
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"skip 1/0 for 10", "task 1/1=4", "complete 1"}));
  EXPECT_EQ(completed, (std::vector<int>{0, 1}));
  EXPECT_EQ(Core::QuestProgressDictionary::Instance()->GetProgressForQuest(1)->skippedTaskIds,
            std::vector<int>{0});
}

/// Energy, kept here.
class EnergyTank final : public Core::IDormantGame {
 public:
  int energy = 0;
  void AddEnergy(int amount) override { energy += amount; }
};

// A quest's record from the server may name stars, a reward that this game can't pay and whose
// apply throws: the favour before it and the energy after it are paid all the same, as the server
// pays them, and the completion is told.
TEST_F(QuestFlowTest, AQuestThatNamesStarsPaysItsOtherRewardsAndIsToldComplete) {
  Testing::ExpectLoggedError("StarsReward#Apply is not implemented");
  const auto wallet = New<FavorWallet>();
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(wallet);
  const auto tank = New<EnergyTank>();
  Core::DormantGameLocator::Set(tank);
  auto quest = MakeQuest(1, 285, 2);
  quest->rewardFavorPoints = 3;
  quest->rewardStars = 4;
  quest->rewardEnergy = 5;
  Rebuild({quest});
  int completions = 0;
  const auto heard = QuestManager::OnQuestComplete().Subscribe(
      Closure([&completions](const Ref<IQuest>&) { ++completions; }));

  Events::EventManager::Broadcast(CardsPlayedEvent(2, 1));
  Testing::RunFrames(2);
  EXPECT_TRUE(manager->IsQuestIdCompleted(1));
  EXPECT_EQ(wallet->favor, 3);
  EXPECT_EQ(tank->energy, 5) << "the reward after the one that failed";
  EXPECT_EQ(completions, 1);
  Core::DormantGameLocator::Set(nullptr);
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(nullptr);
}

TEST_F(QuestFlowTest, AnOnBoardTaskCountsAgainAsItemsComeOnOrOffTheBoardAndNotAsTheyAreGained) {
  const auto board = New<PlacedItems>();
  Core::DormantGameLocator::Set(board);
  Rebuild({QuestForThreeOfItem5(QuestTaskType::QuestTaskOnBoardCompleteItemHave)});
  ASSERT_TRUE(manager->GetActiveQuests().Contains(7));
  const auto task = manager->GetActiveQuests().At(7)->Tasks().at(0);
  EXPECT_EQ(task->GetProgress(), 0);

  // A gained item goes to storage, so the count waits for the item to be placed.
  board->onBoard = {{5, 2}};
  Events::EventManager::Broadcast(Events::GainItemEvent(5, 2));
  EXPECT_EQ(task->GetProgress(), 0);
  Events::EventManager::Broadcast(Events::ItemAddedOrRemovedFromBoardEvent(5));
  EXPECT_EQ(task->GetProgress(), 2);
  board->onBoard = {{5, 3}};
  Events::EventManager::Broadcast(Events::ItemAddedOrRemovedFromBoardEvent(5));
  EXPECT_TRUE(task->IsComplete());
  board->onBoard = {{5, 1}};
  Events::EventManager::Broadcast(Events::ItemAddedOrRemovedFromBoardEvent(5));
  EXPECT_EQ(task->GetProgress(), 1) << "it follows the board down until its quest is done";
  Core::DormantGameLocator::Set(nullptr);
}

TEST_F(QuestFlowTest, AHaveItemTaskFollowsTheCountDownUntilItsQuestIsDoneAndAHaveOnceOneKeepsIt) {
  const auto board = New<PlacedItems>();
  board->onBoard = {{5, 3}};
  Core::DormantGameLocator::Set(board);
  for (const auto type : {QuestTaskType::QuestTaskItemHave, QuestTaskType::QuestTaskItemHaveOnce}) {
    Rebuild({QuestForThreeOfItem5(type)});
    ASSERT_TRUE(manager->GetActiveQuests().Contains(7));
    const auto task = manager->GetActiveQuests().At(7)->Tasks().at(0);
    EXPECT_TRUE(task->IsComplete()) << type.GetIntValue() << ": three held at the start";

    board->onBoard = {{5, 2}};
    Events::EventManager::Broadcast(Events::UpdateHaveItemEvent(5));
    const bool once = type == QuestTaskType::QuestTaskItemHaveOnce;
    EXPECT_EQ(task->GetProgress(), once ? 3 : 2) << type.GetIntValue();
    EXPECT_EQ(task->IsComplete(), once) << type.GetIntValue();
    board->onBoard = {{5, 3}};
    Rebuild({});
  }
  Core::DormantGameLocator::Set(nullptr);
}

TEST_F(QuestFlowTest, AnInstalledAppsUpdateCompletesTheTasksOfTheAppsItListsAtTheLevelsItGives) {
  const auto levelUp = [](int questId, int appId, int level) {
    auto quest = MakeQuest(questId, QuestTaskType::QuestTaskLevelUpBinary.GetIntValue(), appId);
    quest->tasks[0]->delta = level;
    return quest;
  };
  const int install = QuestTaskType::QuestTaskInstallBinary.GetIntValue();
  Rebuild({MakeQuest(1, install, 42), MakeQuest(2, install, 43), levelUp(3, 42, 10),
           levelUp(4, 42, 11)});
  journal->lines.clear();

  const auto installed = InstalledBinaryList::Instance();
  auto apps = New<InstalledBinaryListMessage>();
  apps->ids = {42};
  apps->idToUserLevelMap = New<IntToIntDictionaryMessage>();
  apps->idToUserLevelMap->data[42] = 10;
  installed->SetData(apps);
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Rooms", std::string()}});
  EXPECT_TRUE(journal->lines.empty()) << "an update without the list tells no task";
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{"InstalledBinaryList", std::string()}});
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"task 1/0=42", "task 3/0=42"}));
  installed->Dispose();
}

TEST_F(QuestFlowTest, ASocialConnectionTaskListensForTheLoginAndStaysOpenWhileNotConnected) {
  auto message = New<QuestTaskMessage>();
  message->taskType = QuestTaskType::QuestTaskUserFBConnect.GetIntValue();
  const auto task = As<UserFBConnectQuestTask>(QuestTaskFactory::MakeQuestTask(message, nullptr));
  ASSERT_TRUE(task) << "the social features register it";
  task->AttachToEvents();
  EXPECT_FALSE(task->UpdateProgress());
  Social::FacebookManager::OnLoginSuccess().Invoke();
  EXPECT_EQ(task->GetProgress(), 0) << "the game's social network is never connected";
  task->DetachFromEvents();
}

TEST_F(QuestFlowTest, EveryTaskClassReportsTheTypeItIsMadeFor) {
  const auto& table = QuestTaskFactory::RegisteredTaskTypes();
  for (const auto& [type, make] : table) {
    auto message = New<QuestTaskMessage>();
    message->taskType = type.GetIntValue();
    message->criteria.push_back(New<QuestCriterionMessage>());
    const auto task = QuestTaskFactory::MakeQuestTask(message, nullptr);
    ASSERT_TRUE(task) << type.GetIntValue();
    EXPECT_EQ(task->GetTaskType(), type) << type.GetIntValue();
  }
  for (const int unrun : {152, 153, 680, 681}) {
    auto message = New<QuestTaskMessage>();
    message->taskType = unrun;
    EXPECT_FALSE(QuestTaskFactory::MakeQuestTask(message, nullptr)) << unrun;
  }
  EXPECT_EQ(QuestTaskType(290), AppQuestTaskType::QuestTaskBingoRoomMastery);
}

}  // namespace
}  // namespace Tarnix::Quests

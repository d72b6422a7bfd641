/*
 * Exercises the quest code piece by piece: skip prices, list order, time limits, rewards, queued
 * dialogs, action strings and the goal row's tick. Quests are built from bare messages and wrapped
 * by Quest::Create, while their progress sits in the QuestProgressDictionary singleton under the
 * quest's id, so the tests that start a quest first give it a fresh map. Time moves without
 * waiting, through Time::Skip for touches and SetTimeSkew for limits and fixed ends. Managers,
 * bridge, skew and listeners are shared state, which the tests put back or reset before they end.
 */
#include <chrono>

#include "assets/templates/prefab_loader.h"
#include "client/models/quest_progress_dictionary.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/quests/quest.h"
#include "features/quests/quest_actions.h"
#include "features/quests/quest_chain.h"
#include "features/quests/quest_present_view_action.h"
#include "game_data/events/game_events.h"
#include "platform/device/device_bridge.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/link_bridge.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Quests {
namespace {

using QuestPartsTest = Testing::EngineTest;

/// A task whose progress the test sets.
class ProbeTask final : public QuestTaskBase<Events::GainItemEvent> {
 public:
  // The record comes first because _progress, which the base class owns, is built around it. Both
  // use task index 0, so what Set writes is what the base reads when it works out SkipCost and
  // IsComplete.
  explicit ProbeTask(Ref<QuestTaskMessage> message) : QuestTaskBase(std::move(message), nullptr) {
    _record = New<QuestProgressMessage>();
    _progress = New<UserQuestProgress>(_record, 0);
  }
  void Set(double progress) { _record->SetProgressForTaskIndex(0, progress); }

 private:
  Ref<QuestProgressMessage> _record;
};

// Three ints in a row, easy to swap: the target, the full price, then the step, where 0 means no
// step.
Ref<QuestTaskMessage> SkippableTask(int target, int skipCost, int delta) {
  auto task = New<QuestTaskMessage>();
  task->value = target;
  task->skipCost = skipCost;
  task->delta = delta;
  return task;
}

// The rows fit cost × remaining / divisor, rounded up, with delta as the divisor, or the target
// when delta is 0. So 10 × 5 / 8 = 6.25 gives 7, 12 × 2 / 4 gives 6, and 10 × 5 / 2 = 25 is cut to
// the full 10. Were 3.9 not cut to 3, its row would give 10 × 4.1 / 8 = 5.125, so 6 instead of 7.
TEST_F(QuestPartsTest, TheSkipPriceIsTheShareStillToGoRoundedUp) {
  struct Case {
    int target, skipCost, delta;
    double progress;
    int price;
  } cases[] = {
      {8, 10, 0, 3, 7},    // 5 / 8 of 10 is 6.25
      {8, 10, 0, 3.9, 7},  // the progress counts whole
      {8, 10, 2, 3, 10},   // 25 by steps of 2, capped at the full price
      {8, 10, 4, 4, 10},  {8, 12, 4, 6, 6}, {8, 0, 0, 3, 0},  // not for sale
      {8, 10, 0, 8, 0},                                       // done
  };
  for (const Case& c : cases) {
    const auto task = New<ProbeTask>(SkippableTask(c.target, c.skipCost, c.delta));
    task->Set(c.progress);
    // The row is streamed out because the line number of a failure is the same for every case.
    EXPECT_EQ(task->SkipCost(), c.price)
        << c.target << " " << c.skipCost << " " << c.delta << " " << c.progress;
  }
}

TEST_F(QuestPartsTest, ATaskOfTargetZeroIsDoneAtOnceAndAQuestWithoutDataIsEmpty) {
  // No progress is set, so the task is done by 0 reaching 0. The share still to go has no divisor
  // here, and the price must come out as 0 although the full price is 10.
  const auto task = New<ProbeTask>(SkippableTask(0, 10, 0));
  EXPECT_TRUE(task->IsComplete());
  EXPECT_EQ(task->SkipCost(), 0);

  const auto quest = New<NullQuest>();
  EXPECT_EQ(quest->GetData()->questId, 0);
  EXPECT_EQ(quest->GetTaskWithIndex(0)->GetTaskType(), QuestTaskType::QuestTaskNone);
  EXPECT_FALSE(quest->GetTaskWithIndex(0)->IsComplete());
}

// A timeLimit of 0 leaves the quest untimed, which is why such quests sort behind the timed ones
// below.
Ref<QuestMessage> Listed(int id, int customType, int64_t timeLimit = 0, int priority = 0) {
  auto message = New<QuestMessage>();
  message->questId = id;
  message->customType = customType;
  message->timeLimit = timeLimit;
  message->displayPriority = priority;
  return message;
}

// Larger flags lead. Custom type 3 puts 4 first and type 11 puts 6 second, then 3 with 120 s left
// comes before 2 with 300 s. The rest are ordinary, and there the smaller priority leads: 5 with
// 1, then 1 with 5.
TEST_F(QuestPartsTest, QuestsAreListedByFlagsThenTimeThenPriorityThenId) {
  // Each is seen, so that none counts as new.
  std::vector<Ref<IQuest>> quests;
  for (const auto& message : {Listed(1, 0, 0, 5), Listed(2, 0, 300), Listed(3, 0, 120),
                              Listed(4, 3), Listed(5, 0, 0, 1), Listed(6, 11)}) {
    const auto quest = Quest::Create(message);
    quest->SetIsNew(false);
    quests.push_back(quest);
  }
  QuestInterfaceComparer::SortQuests(quests);
  std::vector<int> order;
  for (const auto& quest : quests) order.push_back(quest->Id());
  // Guided (64), featured (8), the timed by time left, then the ordinary by priority.
  EXPECT_EQ(order, (std::vector<int>{4, 6, 3, 2, 5, 1}));
  // A comparer object answers the same order.
  const QuestInterfaceComparer comparer;
  // The list is sorted by now, so indexes are places: 0 and 1 hold ids 4 and 6, while 5 and 2 hold
  // ids 1 and 3. A negative answer means that the first argument leads.
  EXPECT_LT(comparer.Compare(*quests[0], *quests[1]), 0);
  EXPECT_GT(comparer.Compare(*quests[5], *quests[2]), 0);
  // A quest must tie with itself, or a sort built on this comparison would have no consistent
  // order to reach.
  EXPECT_EQ(comparer.Compare(*quests[3], *quests[3]), 0);

  const auto fresh = Quest::Create(Listed(7, 11, 60));
  fresh->SetIsNew(true);
  // The flags add up: 16 for new, 8 for featured, 2 for timed. Timed has to be the small one,
  // since in the list above the featured quest leads the timed ones.
  EXPECT_EQ(fresh->DisplayOrderFlag(), 16 + 8 + 2);
  fresh->SetIsNew(false);
  // A second object with the same id reads what the first one stored, so the flag is kept by quest
  // id and not in the object.
  EXPECT_FALSE(Quest::Create(Listed(7, 11, 60))->IsNew()) << "the flag outlives the object";
}

// Among equals the more recently touched goal leads; an hour or more ago, or never, all count
// alike.
TEST_F(QuestPartsTest, RecentlyTouchedQuestsLeadAndAnHourAgoIsAsLongAgoAsNever) {
  std::vector<Ref<IQuest>> quests;
  // The ids go in as 9, 3, 5, so 3 can only get ahead of 9 through the comparison and not by
  // keeping its place.
  for (const int id : {9, 3, 5}) {
    const auto quest = Quest::Create(Listed(id, 0));
    quest->SetIsNew(false);
    quests.push_back(quest);
  }
  quests[0]->Touch();
  // With the 10 s below, 9 ends up touched 4000 s ago, past the 3600 s where ages stop counting.
  // Without that cap 9 would lead 3, which was never touched; with it they tie and the smaller id
  // wins.
  Time::Skip(3990);
  quests[2]->Touch();
  Time::Skip(10);
  QuestInterfaceComparer::SortQuests(quests);
  std::vector<int> order;
  for (const auto& quest : quests) order.push_back(quest->Id());
  // 5 was touched 10 s ago; 9 4000 s ago, which counts as the hour of 3, never touched.
  EXPECT_EQ(order, (std::vector<int>{5, 3, 9}));
}

TEST_F(QuestPartsTest, ATimeLimitRunsFromTheStartAndAnEndedGoalIsMarkedOnlyIfItStarted) {
  const auto progress = Core::QuestProgressDictionary::Instance();
  progress->SetData(New<SharedQuestProgressMapMessage>());
  const auto timed = Quest::Create(Listed(9, 0, 300));
  EXPECT_EQ(timed->GetTimeRemaining(), 300) << "the limit doesn't run before the goal starts";
  EXPECT_FALSE(timed->IsExpired());
  progress->StartQuest(9);

  // At a skew of 299 one second of the 300 is left. The tolerance of 1 allows for the clock
  // ticking over between StartQuest and the reading.
  Core::TimeUtils::SetTimeSkew(299);
  EXPECT_TRUE(timed->CanStart());
  EXPECT_NEAR(timed->GetTimeRemaining(), 1, 1);
  Core::TimeUtils::SetTimeSkew(301);
  EXPECT_TRUE(timed->IsExpired());
  EXPECT_FALSE(progress->GetProgressForQuest(9)->isExpired) << "asking doesn't mark it";
  // CanStart writes the expired mark as a side effect of refusing, whereas IsExpired only answers.
  // The check that the record is still unmarked therefore has to stand before this call.
  EXPECT_FALSE(timed->CanStart());
  EXPECT_TRUE(progress->GetProgressForQuest(9)->isExpired);
  // Compared as a whole value, not as a bit, so an ended quest's flag must be Expired with nothing
  // added for its time limit.
  EXPECT_EQ(timed->DisplayOrderFlag(), Quest::QuestDisplayOrder::Expired);

  // A goal whose fixed end has passed before it began is left without a record.
  auto message = Listed(10, 0);
  // The skew is still 301 here, and Now is read under it, so one second earlier is already past
  // for the quest as well.
  message->expirationTime = Core::TimeUtils::Now() - 1;
  const auto ended = Quest::Create(message);
  EXPECT_FALSE(ended->CanStart());
  EXPECT_FALSE(progress->HasQuestIdBeenStarted(10));
  // The skew belongs to no object of this test, so it has to be taken back by hand or later code
  // would run 301 s ahead.
  Core::TimeUtils::SetTimeSkew(0);
}

// Only the last of the four combinations may start: begun and showing its expired view. Visibility
// follows the view alone, so a quest that was never begun can be visible and still be refused.
TEST_F(QuestPartsTest, AnEndedGoalStartsOnlyIfItBeganAndStillShowsItsExpiredView) {
  const auto progress = Core::QuestProgressDictionary::Instance();
  struct Case {
    bool started, showsExpiredView, canStart;
  } cases[] = {
      {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  int id = 20;
  for (const Case& c : cases) {
    progress->SetData(New<SharedQuestProgressMapMessage>());
    // The id is raised before use, so the cases run as 21 to 24. Separate ids keep state stored by
    // quest id from passing from one case to the next.
    auto message = Listed(++id, 0);
    message->expirationTime = Core::TimeUtils::Now() + 60;
    if (c.showsExpiredView) {
      message->expirationView = New<ExpirationViewMessage>();
      message->expirationView->showExpirationView = true;
    }
    // The quest has to be started before the skew moves past its end, since this case is about one
    // that began while it was still open.
    if (c.started) progress->StartQuest(id);
    const auto quest = Quest::Create(message);
    // The end lies 60 s ahead, so a skew of 61 passes it by one second.
    Core::TimeUtils::SetTimeSkew(61);
    EXPECT_EQ(quest->CanStart(), c.canStart) << c.started << " " << c.showsExpiredView;
    EXPECT_EQ(progress->HasQuestIdBeenStarted(id), c.started) << "no record for one never begun";
    // Guarded because a quest that was never begun has no record to look at.
    if (c.started) EXPECT_TRUE(progress->GetProgressForQuest(id)->isExpired);
    EXPECT_EQ(quest->IsVisible(), c.showsExpiredView);
    Core::TimeUtils::SetTimeSkew(0);
  }
}

// The message is filled with favour, experience, cash, and the expected order differs from that,
// so the order cannot come from the order of assignment.
TEST_F(QuestPartsTest, RewardsPayFavourFirstAndExperienceLast) {
  auto message = Listed(30, 0);
  message->rewardFavorPoints = 5;
  message->rewardExperience = 10;
  message->rewardCash = 20;
  std::vector<std::string> order;
  for (const auto& reward : Quest::Create(message)->Rewards()) {
    // The type of each reward is turned into a word, and "other" catches the rest, so an
    // unexpected extra reward fails the comparison instead of being skipped.
    order.push_back(Is<Rewards::FavorReward>(reward)        ? "favour"
                    : Is<Rewards::ExperienceReward>(reward) ? "experience"
                    : Is<Rewards::CashReward>(reward)       ? "cash"
                                                            : "other");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"favour", "cash", "experience"}));
}

// A quest whose reply lists many rewards orders them in n log n comparisons, where each of the
// insertion sort's square of comparisons formatted two texts and a few thousand held the game for
// seconds at each rebuild of the quests.
TEST_F(QuestPartsTest, AQuestOfManyRewardsOrdersThemAtOnce) {
  constexpr int kRewards = 4000;
  auto message = Listed(30, 0);
  message->rewardExperience = 10;
  message->rewardCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
  for (int i = 0; i < kRewards; ++i) {
    // The currencies cycle through 3 to 7. As 7919 shares no factor with 4000, the amounts are 1
    // to 4000, each once and out of order: i = 0, 1, 2 give 1, 3920, 3839. The largest product,
    // 3999 × 7919, still fits an int.
    message->rewardCurrencyGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(3 + i % 5, 1 + (i * 7919) % kRewards));
  }
  const auto began = Tarnix::Testing::WorkClock::now();
  const auto rewards = Quest::Create(message)->Rewards();
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  // A loose bound that still tells the two growths apart: 4000 × 12 is about 48,000 comparisons,
  // 4000 squared is 16 million.
  EXPECT_LT(took.count(), 3.0);
  // Stops the test here if the list is too short, since back() on an empty vector is undefined.
  ASSERT_GT(rewards.size(), 1u);
  EXPECT_TRUE(Is<Rewards::ExperienceReward>(rewards.back()));
  // Starts at 1 because each reward is compared with the one before it. Ties are allowed, and the
  // assert stops at the first bad pair rather than reporting thousands.
  for (size_t i = 1; i < rewards.size(); ++i)
    ASSERT_LE(Quest::SortRewards(rewards[i - 1], rewards[i]), 0) << i;
}

TEST_F(QuestPartsTest, AQuestPaysTheCurrenciesOfItsGroupOrTheSharedEmptyReward) {
  auto message = Listed(30, 0);
  // With no currency group set, the answer is the shared null reward, not a null reference, so
  // callers may use it directly.
  EXPECT_EQ(QuestMessageExtensions::GetCurrencyReward(*message),
            Currency::NullCurrencyReward::Instance());

  message->rewardCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
  message->rewardCurrencyGroup->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(3, 40));
  const auto reward = Quest::Create(message)->GetCurrencyReward();
  ASSERT_EQ(reward->CurrencyAmounts().size(), 1u);
  EXPECT_EQ(reward->CurrencyAmounts()[0]->Amount(), 40);
}

TEST_F(QuestPartsTest, ANewerDialogForAQuestIsEqualToTheOlderAndQuestsKeepTheirOrder) {
  const auto first = Quest::Create(Listed(1, 3));
  const auto second = Quest::Create(Listed(2, 0));
  // Each action gets a closure of its own, so a and b can only be equal through the quest they
  // share.
  const auto a = New<QuestPresentViewAction>(Closure([] {}), first);
  const auto b = New<QuestPresentViewAction>(Closure([] {}), first);
  const auto c = New<QuestPresentViewAction>(Closure([] {}), second);
  EXPECT_TRUE(a->Equals(b));
  EXPECT_FALSE(a->Equals(c));
  EXPECT_FALSE(a->Equals(nullptr));
  // Comparing with null gives 0 although Equals(nullptr) is false, so a 0 from CompareTo doesn't
  // mean equality.
  EXPECT_EQ(a->CompareTo(nullptr), 0);
  // The order is that of the quests: custom type 3 makes the first one guided, ahead of an
  // ordinary quest.
  EXPECT_LT(a->CompareTo(c), 0);
}

// A newer dialog for a quest takes the place of the queued one, never of the one that is showing.
TEST_F(QuestPartsTest, ANewerDialogForAQuestReplacesOnlyTheQueuedOne) {
  const auto quest = Quest::Create(Listed(1, 3));
  const auto manager = UI::ViewPresentationManager::Instance();
  manager->Initialize();
  int shown = 0;
  // Each call makes a new action for the same quest. They are equal to one another but distinct
  // objects, so Find can be asked with a fresh one and its answer shows which pushed object is
  // held.
  const auto make = [&] { return New<QuestPresentViewAction>(Closure([&] { ++shown; }), quest); };
  const auto showing = make();
  const auto older = make();
  const auto newer = make();
  manager->Push(showing, UI::ViewPresentation::Immediate);
  manager->Push(older, UI::ViewPresentation::Background);
  manager->Push(newer, UI::ViewPresentation::Background);
  // Only the immediate push has run its closure; both background ones wait behind the action that
  // is showing.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(manager->Find(make(), UI::ViewPresentation::Immediate), showing);
  EXPECT_EQ(manager->Find(make(), UI::ViewPresentation::Background), newer);
  // The pushed closures hold the local counter by reference and the manager is a singleton, so it
  // is reset while the counter still exists.
  manager->Reset();
}

TEST_F(QuestPartsTest, ActionStringsKeepEveryPieceAndSpendCashNeedsAllItsNumbers) {
  // The text is cut at every colon and empty pieces stay, so there is one piece more than there
  // are colons: three colons give four pieces here, and "room::" gives three.
  EXPECT_EQ(QuestActions::QuestActionManager::GetCommandComponents("goToUrl:https://a.b:8080/x"),
            (std::vector<std::string>{"goToUrl", "https", "//a.b", "8080/x"}));
  EXPECT_EQ(QuestActions::QuestActionManager::GetCommandComponents("room::"),
            (std::vector<std::string>{"room", "", ""}));

  const auto actions = QuestActions::QuestActionManager::Instance();
  actions->Initialize();
  for (const char* command :
       {"room", "goToUrl", "goToUrlWithTracking", "goToAppleAppId", "goToAppIdWithTracking",
        "highLightItem", "highLightUpgradedItem", "spendCash"}) {
    // Bare commands pass, so validity looks at the command's name and not at whether its parts are
    // there.
    EXPECT_TRUE(actions->IsValidAction(command)) << command;
  }
  EXPECT_FALSE(actions->IsValidAction(""));
  EXPECT_FALSE(actions->IsValidAction("dance:1"));

  // The attach and detach hooks are empty because the test attaches and detaches this listener
  // itself.
  struct Heard final : Events::IEventListener<Events::SpendCoinsOnQuestEvent> {
    void AttachToEvents() override {}
    void DetachFromEvents() override {}
    void OnEventReceived(const Events::SpendCoinsOnQuestEvent& event) override {
      text += std::to_string(event.coinsSpent) + "/" + std::to_string(event.questId) + "/" +
              std::to_string(event.taskIndex) + " ";
    }
    std::string text;
  };
  const auto heard = New<Heard>();
  Events::EventManager::AttachListener<Events::SpendCoinsOnQuestEvent>(heard);
  actions->PerformAction("spendCash:50:7:2");
  actions->PerformAction("spendCash:50:7");
  actions->PerformAction("spendCash:fifty:7:2");
  // One entry from three commands: the one lacking a task index and the one whose amount isn't a
  // number must raise no event. The parts are coins, quest id, task index, in that order.
  EXPECT_EQ(heard->text, "50/7/2 ");
  Events::EventManager::DetachListener<Events::SpendCoinsOnQuestEvent>(heard);
}

/// One command answered at both priorities, which note their turns; the game's own does its work
/// when `willDo` is set.
std::string priorityTurns;
template <QuestActions::QuestActionPriority kPriority>
class TurnAction final : public QuestActions::IQuestAction {
 public:
  // Each instantiation of the template has its own copy, so setting the game action's flag leaves
  // the shared action's untouched.
  static inline bool willDo = false;
  bool Perform(const std::vector<std::string>&) override {
    const bool own = kPriority == QuestActions::QuestActionPriority::GameSpecific;
    priorityTurns += own ? "game " : "shared ";
    // The result tells the manager whether the work was done; false from the game's action is what
    // lets the shared one have its turn.
    return own ? willDo : true;
  }
  std::string GetCommand() const override { return "testTurns"; }
  QuestActions::QuestActionPriority GetPriority() const override { return kPriority; }
};
using SharedTurnAction = TurnAction<QuestActions::QuestActionPriority::Shared>;
using GameTurnAction = TurnAction<QuestActions::QuestActionPriority::GameSpecific>;
// The shared one first, so that the order comes from the priorities, not from the registration.
REGISTER_QUEST_ACTION(SharedTurnAction);
// Both answer to the same command, so registering the second must not push out the first.
REGISTER_QUEST_ACTION(GameTurnAction);

TEST_F(QuestPartsTest, TheGamesOwnActionGoesFirstAndTheSharedOneOnlyWhenItCannot) {
  const auto actions = QuestActions::QuestActionManager::Instance();
  actions->Initialize();
  for (const bool gameDoesIt : {true, false}) {
    // The note of turns lives outside the test and only grows, so it is emptied for each pass.
    priorityTurns.clear();
    GameTurnAction::willDo = gameDoesIt;
    actions->PerformAction("testTurns:1");
    EXPECT_EQ(priorityTurns, gameDoesIt ? "game " : "game shared ");
  }
}

// An address keeps every colon it has, its port's too: "goToUrl" opens it whole rather than cut at
// the port, and the tracking action opens its own address two frames after it pings, though the
// ping fails. An action short of its parts opens nothing.
TEST_F(QuestPartsTest, TheLinkActionsOpenTheirWholeAddresses) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  const auto actions = QuestActions::QuestActionManager::Instance();
  actions->Initialize();

  // The address is itself cut at its colons into pieces, which must be joined again with the
  // colons put back, port included.
  actions->PerformAction("goToUrl:https://a.example:8080/goals?x=1");
  actions->PerformAction("goToUrl:https");
  // The pieces after the command are "42" and "//apps.example/glimmerhall"; the address opened is
  // the second with "http:" before it.
  actions->PerformAction("goToAppleAppId:42://apps.example/glimmerhall");
  actions->PerformAction("goToAppleAppId:42");
  EXPECT_EQ(bridge->opened, (std::vector<std::string>{"https://a.example:8080/goals?x=1",
                                                      "http://apps.example/glimmerhall"}));

  bridge->opened.clear();
  // A comma parts the two addresses: the first is opened, the second is pinged. The next command
  // has no comma, so it lacks its second address and must open nothing.
  actions->PerformAction("goToUrlWithTracking:https://a.example:8080/sale,http://127.0.0.1:9/ping");
  actions->PerformAction("goToUrlWithTracking:https://a.example/alone");
  Testing::RunFrames(1);
  EXPECT_TRUE(bridge->opened.empty()) << "not before its second frame";
  Testing::RunFrames(2);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{"https://a.example:8080/sale"});
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

using QuestRowViewTest = Testing::ViewTest;

// A goal's row that its list takes again, or puts away while the tick of a goal just completed
// stamps on, shows the tick of a completed goal whole.
TEST_F(QuestRowViewTest, ARowPutAwayAsItsTickStampsOnShowsItWholeForACompletedGoal) {
  Ref<SceneObject> row;
  Core::PrefabLoader::Instantiate("achievements_row_view",
                                  Closure([&](const Ref<SceneObject>& made) { row = made; }));
  // The prefab is handed over through the callback, which may come in a later frame, so the test
  // runs frames until it has the row.
  ASSERT_TRUE(Testing::RunUntil([&] { return row != nullptr; }));
  const Ref<Animator> animator = row->GetComponent<Animator>();
  const Ref<SceneObject> tick = row->FindChild("Done");
  ASSERT_TRUE(animator && tick);
  Testing::RunFrames(2);
  // The size at rest, taken before any trigger, is the measure for the end of the test.
  const Vector3 size = tick->LocalScale();

  // After 0.1 s the stamp is under way and the scale is off its resting value. Hiding the row at
  // that moment is what could leave the tick at a wrong size.
  animator->SetTrigger("JustCompleted");
  player.Wait(0.1);
  ASSERT_NE(tick->LocalScale(), size) << "the tick never stamped";
  row->SetActive(false);
  Testing::RunFrames();
  row->SetActive(true);
  animator->SetTrigger("Completed");
  Testing::RunFrames(3);
  EXPECT_TRUE(tick->IsActiveInHierarchy());
  EXPECT_EQ(tick->LocalScale(), size);
  Destroy(*row);
}

}  // namespace
}  // namespace Tarnix::Quests

#include <set>

#include "base/format.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/random/random_providers.h"
#include "core/random/seeded_hash.h"
#include "core/random/subtractive_generator.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "features/events/task_chains/hud/task_chain_hud_icon.h"
#include "features/events/task_chains/screen/task_chain_token.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/task_chain_tasks.h"
#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game_data/events/game_events.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "tests/support/client/change_event_journal.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::TaskChain {
namespace {

/// Keeps the chain's change events as "draw 1: task 101 target 9 group 2" and
/// "collect to 2: task 0 target 0 group 0".
class ChainJournal final : public Testing::ChangeEventJournal {
 public:
  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override {
    const auto update = As<UpdateTaskChainChangeEventMessage>(changeEvent);
    if (!update) return;
    lines.push_back(Tarnix::Format("{0} {1}: task {2} target {3} group {4}",
                                   update->shouldAdvanceToNextTask ? "collect to" : "draw",
                                   update->taskIndex, update->taskId, update->target,
                                   update->rewardGroupId));
  }
};

/// Two templates of cards played, one with three reward groups and one without any, an automatic
/// one, and a chain of them.
class TaskChainModelTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::ChangeEventControllerLocator::Set(journal);
    templates->HandleDataUpdated(MessageYaml::Parse<TaskTemplateListMessage>(R"(
      - {id: 1, taskType: 6, target: 10, targetDelta: 2,
         rewardGroups: {1: {}, 2: {}, 3: {}}}
      - {id: 2, taskType: 6, target: 5}
      - {id: 3, taskType: 99, target: 1, values: [4, 5]}
    )"));
    manager = New<TaskChainManager>(templates, progress, display);
    TaskChainManagerLocator::SetManager(manager);
  }

  void TearDown() override {
    manager->Dispose();
    TaskChainManagerLocator::SetManager(nullptr);
    EngineTest::TearDown();
  }

  void Chain(const std::string& yaml) {
    progress->SetData(MessageYaml::Parse<UserTaskChainProgressMessage>(yaml));
    progress->HandleDataUpdated(progress->Data());
  }

  Ref<ChainJournal> journal = New<ChainJournal>();
  Ref<Game::TaskChain::TaskTemplateList> templates = New<Game::TaskChain::TaskTemplateList>();
  Ref<UserTaskChainProgress> progress = New<UserTaskChainProgress>();
  Ref<TaskChainDisplayInfo> display = New<TaskChainDisplayInfo>();
  Ref<TaskChainManager> manager;
};

TEST_F(TaskChainModelTest, ATargetIsDrawnBelowTheUpperEndOfItsSpread) {
  struct Case {
    int templateId;
    std::set<int> drawn;
  };
  for (const Case& each : {Case{1, {8, 9, 10, 11}}, Case{2, {5}}}) {
    const auto taskTemplate = templates->LoadByTaskId(each.templateId);
    std::set<int> seen;
    for (int seed = 0; seed < 400; ++seed) {
      Core::UniformlyDistributedSystemRandomProvider random(seed);
      seen.insert(taskTemplate->PickPossibleTarget(random));
    }
    EXPECT_EQ(seen, each.drawn) << "template " << each.templateId;
  }
}

// The templates are the server's: a target or a spread at the ends of an int draws within an int's
// range, at the end it would pass.
TEST_F(TaskChainModelTest, ATargetAtTheEndsOfAnIntIsDrawnWithinItsRange) {
  templates->HandleDataUpdated(MessageYaml::Parse<TaskTemplateListMessage>(R"(
    - {id: 1, taskType: 6, target: 2147483646, targetDelta: 3}
    - {id: 2, taskType: 6, target: -2147483648, targetDelta: -2147483648}
  )"));
  struct Case {
    int templateId;
    int64_t low, high;
  };
  for (const Case& each : {Case{1, 2147483643, 2147483647}, Case{2, INT32_MIN, -1}}) {
    std::set<int> seen;
    for (int seed = 0; seed < 400; ++seed) {
      Core::UniformlyDistributedSystemRandomProvider random(seed);
      seen.insert(templates->LoadByTaskId(each.templateId)->PickPossibleTarget(random));
    }
    EXPECT_GE(*seen.begin(), each.low) << "template " << each.templateId;
    EXPECT_LE(*seen.rbegin(), each.high) << "template " << each.templateId;
    EXPECT_EQ(*seen.begin() == each.low || *seen.rbegin() == each.high, true) << each.templateId;
  }
}

TEST_F(TaskChainModelTest, EveryRewardGroupCanBeDrawnAndNoneFromATemplateWithout) {
  std::set<int> seen;
  for (int seed = 0; seed < 200; ++seed) {
    Core::UniformlyDistributedSystemRandomProvider random(seed);
    seen.insert(templates->LoadByTaskId(1)->PickRandomRewardGroupId(random));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  Core::UniformlyDistributedSystemRandomProvider random(1);
  EXPECT_FALSE(templates->LoadByTaskId(2)->GetRewardGroupMessage(
      templates->LoadByTaskId(2)->PickRandomRewardGroupId(random)));
  EXPECT_FALSE(IsValid(templates->LoadByTaskId(77)));
  EXPECT_EQ(templates->LoadByTaskId(77)->PickPossibleTarget(random), -1);
}

TEST_F(TaskChainModelTest, ATasksDrawIsSeededByItsChainItsPlaceAndThePlayer) {
  // The server draws again from the same text and key: the target first, then the group, from one
  // generator, the groups in ascending order whatever order the map holds them in.
  templates->HandleDataUpdated(MessageYaml::Parse<TaskTemplateListMessage>(R"(
    - {id: 1, taskType: 6, target: 10, targetDelta: 2, rewardGroups: {3: {}, 1: {}, 2: {}}}
    - {id: 2, taskType: 6, target: 5}
  )"));
  const auto draw = [&](int eventId, int userId) {
    const auto user = New<UserInfoMessage>();
    user->id = userId;
    Core::UserInfo::Instance()->SetData(user);
    Chain("{eventId: " + std::to_string(eventId) + ", taskIndex: 0, taskProgress: [{taskId: 1}]}");
    const size_t before = journal->lines.size();
    progress->TryFillCurrentTask();
    return journal->lines.size() == before + 1 ? journal->lines.back() : std::string("no draw");
  };
  const auto expected = [](int eventId, int userId) {
    Core::SubtractiveGenerator random(
        Core::MathUtils::ComputeHash(Tarnix::Format("TaskChain:{0}:0:1", eventId), userId));
    const int target = 10 + random.Next(-2, 2);
    const int group = 1 + random.Next(0, 3);
    return Tarnix::Format("draw 0: task 1 target {0} group {1}", target, group);
  };

  std::set<std::string> seen;
  for (const auto& [eventId, userId] : std::vector<std::pair<int, int>>{
           {7, 41}, {7, 42}, {7, 43}, {8, 41}, {40001, 17}, {40002, 17}}) {
    Random::Seed(eventId + userId);
    const std::string first = draw(eventId, userId);
    EXPECT_EQ(first, expected(eventId, userId)) << eventId << " " << userId;
    // Drawn again, as after a restart or a report that was lost, whatever the engine's generator
    // holds, it is the same draw.
    Random::Seed(99);
    EXPECT_EQ(draw(eventId, userId), first);
    seen.insert(first);
  }
  EXPECT_GT(seen.size(), 2u) << "players and runs differ";
}

TEST_F(TaskChainModelTest, AnEmptyListOfValuesAllowsEveryOne) {
  EXPECT_TRUE(templates->LoadByTaskId(1)->AllowsValue(9));
  EXPECT_TRUE(templates->LoadByTaskId(3)->AllowsValue(5));
  EXPECT_FALSE(templates->LoadByTaskId(3)->AllowsValue(6));
  EXPECT_FALSE(NullTaskTemplate::Instance()->AllowsValue(1));
}

TEST_F(TaskChainModelTest, TheFirstFillDrawsOnceAndAFixedRewardIsNotDrawnAgain) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 1}, {taskId: 2, rewardGroup: {}}]})");
  progress->TryFillCurrentTask();
  progress->TryFillCurrentTask();
  ASSERT_EQ(journal->lines.size(), 1u);
  const auto first = progress->GetTaskProgress(0);
  EXPECT_GE(first->Target(), 8);
  EXPECT_LE(first->Target(), 11);
  EXPECT_TRUE(first->RewardGroup());
  EXPECT_FALSE(first->IsLocked());
  EXPECT_EQ(journal->lines[0].substr(0, 14), "draw 0: task 1");

  // Collecting without progress is the screen's business: the model grants and moves on, and
  // draws the next task's target only, as its reward is fixed.
  progress->AdvanceToNextTask();
  ASSERT_EQ(journal->lines.size(), 2u);
  EXPECT_EQ(journal->lines[1], "collect to 1: task 2 target 5 group 0");
  EXPECT_EQ(progress->TaskIndex(), 1);
}

TEST_F(TaskChainModelTest, CollectingTheLastTaskCompletesTheChainWithNothingDrawn) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 2, target: 5, progress: 5}]})");
  EXPECT_TRUE(progress->GetTaskProgress(0)->IsReadyToCollect());
  EXPECT_FALSE(manager->IsComplete());
  manager->AdvanceToNextTask();
  EXPECT_TRUE(manager->IsComplete());
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"collect to 1: task 0 target 0 group 0"}));
  manager->AdvanceToNextTask();  // nothing is left to collect
  EXPECT_EQ(journal->lines.size(), 1u);
}

TEST_F(TaskChainModelTest, ProgressBeyondTheTargetReadsAsTheTarget) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 2, target: 10, progress: 15},
                                                     {taskId: 2, target: 0}]})");
  const auto first = progress->GetTaskProgress(0);
  EXPECT_EQ(first->Progress(), 10);
  EXPECT_TRUE(first->IsCompleted());
  EXPECT_EQ(progress->GetProgress(), 10);
  EXPECT_TRUE(progress->GetTaskProgress(1)->IsLocked());
  EXPECT_FALSE(progress->GetTaskProgress(5));
  EXPECT_TRUE(manager->GetTaskUIDataSourceAtIndex(5)->IsLocked());
}

TEST_F(TaskChainModelTest, WithoutDataTheChainIsNeitherStartedNorComplete) {
  EXPECT_EQ(manager->CurrentTaskIndex(), -1);
  EXPECT_FALSE(manager->IsComplete());
  EXPECT_EQ(manager->GrandPrizeIndex(), 0);
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 2}]})");
  EXPECT_EQ(manager->GrandPrizeIndex(), 0);
}

TEST_F(TaskChainModelTest, TheTraysIconShowsProgressUntilTheChainIsCompleteAndWithoutAManager) {
  const auto icon = New<TaskChainHUDIconViewController>();
  EXPECT_TRUE(icon->ShouldShowTaskProgress());
  EXPECT_EQ(icon->TaskTarget(), 0);
  // With no chain at all there is nothing completed to show.
  TaskChainManagerLocator::SetManager(nullptr);
  EXPECT_TRUE(icon->ShouldShowTaskProgress());
  EXPECT_EQ(icon->TaskTarget(), 0);
  TaskChainManagerLocator::SetManager(manager);
}

// A count below none, as a spoiled record may hold, reads as none on the tray's icon, as the bar's
// fill shows it.
TEST_F(TaskChainModelTest, TheTraysIconReadsACountBelowNoneAsNone) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 2, target: 40, progress: -3}]})");
  const Ref<SceneObject> tray = SceneObject::Create("Tray");
  tray->AddComponent<RectTransform>();
  const auto icon = New<TaskChainHUDIconViewController>();
  icon->SetParentContainer(tray);
  icon->Present();
  Testing::RunSeconds(0.5);
  const Ref<CanvasGroup> view = icon->GetCanvasGroup();
  ASSERT_TRUE(view) << "the icon's view has loaded";
  const Ref<SceneObject> label = view->Owner().FindChild("Progress/Bar/Label");
  ASSERT_TRUE(label);
  const Ref<UI::FontController> text = label->GetComponent<UI::FontController>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "0/40");
  icon->Dismiss();
  DestroyImmediate(*tray);
}

// The tray's scene can go without dismissing its icons; the chain's manager, which lives on, must
// not keep them.
TEST_F(TaskChainModelTest, AnIconWhoseTrayWentWithoutDismissingItIsNotKeptByTheChain) {
  const Ref<SceneObject> tray = SceneObject::Create("Tray");
  tray->AddComponent<RectTransform>();
  auto icon = New<TaskChainHUDIconViewController>();
  icon->SetParentContainer(tray);
  icon->Present();
  Testing::RunSeconds(0.5);
  ASSERT_TRUE(icon->GetCanvasGroup()) << "the icon's view has loaded";
  const Weak<TaskChainHUDIconViewController> gone(icon);
  DestroyImmediate(*tray);
  icon = nullptr;
  Testing::RunSeconds(0.1);
  EXPECT_FALSE(gone.Lock());
}

TEST_F(TaskChainModelTest, ARebuildWithoutARunningChainEventStartsNoTask) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 1}]})");
  int refreshed = 0;
  const auto subscription =
      manager->OnCurrentTaskRefreshed().Subscribe(Closure([&refreshed] { ++refreshed; }));
  manager->RefreshCurrentTask();
  EXPECT_FALSE(manager->CurrentTask());
  EXPECT_EQ(refreshed, 0);
  EXPECT_TRUE(journal->lines.empty());
}

TEST_F(TaskChainModelTest, APackedColourUnpacksFromTheTopByteDown) {
  display->HandleDataUpdated(MessageYaml::Parse<TaskChainDisplayInfoMessage>(R"(
    {taskDisplayInfo: [{packedColor: -16777088}]}
  )"));
  EXPECT_EQ(display->GetDisplayInfoForIndex(0)->Color(), (Color32{255, 0, 0, 128}));
  EXPECT_FALSE(IsValid(display->GetDisplayInfoForIndex(1)));

  // An entry missing from the list keeps its place, so the tasks after it keep their own looks.
  auto withAGap = MessageYaml::Parse<TaskChainDisplayInfoMessage>(R"(
    {taskDisplayInfo: [{packedColor: 255}, {packedColor: -16777088}]}
  )");
  withAGap->taskDisplayInfo[0] = nullptr;
  display->HandleDataUpdated(withAGap);
  EXPECT_FALSE(IsValid(display->GetDisplayInfoForIndex(0)));
  EXPECT_EQ(display->GetDisplayInfoForIndex(1)->Color(), (Color32{255, 0, 0, 128}));
}

TEST_F(TaskChainModelTest, ATokenThatCannotLoadStillEndsEveryMove) {
  // What waits for the token, the grand prize among it, must come without one too.
  for (const std::string name : {"task_chain_token", "no_such_token", ""}) {
    display->SetData(MessageYaml::Parse<TaskChainDisplayInfoMessage>(
        Tarnix::FormatRuntime("{{tokenPrefabName: \"{0}\"}}", name)));
    const Ref<SceneObject> row = SceneObject::Create("Row");
    row->AddComponent<RectTransform>();
    const Ref<SceneObject> item = SceneObject::Create("Item", row.Get());
    RectTransform& target = *item->AddComponent<RectTransform>();
    int moves = 0;
    const auto token = New<TaskChainTokenViewController>(*row, Closure([&moves] { ++moves; }));
    token->Show();
    token->Move(target, false);  // while it loads
    Testing::RunSeconds(0.5);
    EXPECT_EQ(moves, 1) << name;
    token->Move(target, false);
    EXPECT_EQ(moves, 2) << name;
    token->Dismiss();
    Testing::RunSeconds(0.1);
    EXPECT_EQ(row->ChildCount(), 1) << name << ": what a failed load left stays in the row";
  }
}

// A token stands on the middle of its target's top edge, wherever that target's pivot stands: the
// grand prize's bar keeps its token's place at its start, pivoted on its left side.
TEST_F(TaskChainModelTest, ATokenStandsOnTheMiddleOfItsTargetsTopEdge) {
  display->SetData(
      MessageYaml::Parse<TaskChainDisplayInfoMessage>("{tokenPrefabName: task_chain_token}"));
  const Ref<SceneObject> row = SceneObject::Create("Row");
  row->AddComponent<RectTransform>();
  const Ref<SceneObject> item = SceneObject::Create("Start", row.Get());
  RectTransform& target = *item->AddComponent<RectTransform>();
  target.SetPivot({0, 0.5f});
  target.SetSizeDelta({56, 34});
  item->SetPosition({100, 0, 0});
  const auto token = New<TaskChainTokenViewController>(*row);
  token->Show();
  token->Move(target, false);
  Testing::RunSeconds(0.2);
  SceneObject* placed = nullptr;
  for (SceneObject* child : row->Children()) {
    if (child->Name().starts_with("task_chain_token") && child->IsActiveSelf()) placed = child;
  }
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->Position().x, 128, 0.01) << "the middle of the edge, not the pivot";
  EXPECT_NEAR(placed->Position().y, 17, 0.01) << "on the top edge";
  token->Dismiss();
}

// A token given back to the pool in the middle of its glide doesn't finish that glide for whoever
// takes it next: placed at once, it stays where it was put, and reports that placement alone; and
// each of its glides runs from the start, the second as the first.
TEST_F(TaskChainModelTest, ATokenPooledMidGlideStaysWhereItsNextOwnerPlacesItAndEveryGlideGlides) {
  display->SetData(
      MessageYaml::Parse<TaskChainDisplayInfoMessage>("{tokenPrefabName: task_chain_token}"));
  const Ref<SceneObject> row = SceneObject::Create("Row");
  row->AddComponent<RectTransform>();
  const auto place = [&](const char* name, float x) -> RectTransform& {
    const Ref<SceneObject> item = SceneObject::Create(name, row.Get());
    item->SetPosition({x, 0, 0});
    return *item->AddComponent<RectTransform>();
  };
  RectTransform& first = place("First", 0);
  RectTransform& second = place("Second", 300);
  const auto tokenObject = [&]() -> Ref<SceneObject> {
    for (SceneObject* child : row->Children()) {
      if (child->Name().starts_with("task_chain_token") && child->IsActiveSelf()) return child;
    }
    return nullptr;
  };

  int earlierMoves = 0;
  const auto earlier = New<TaskChainTokenViewController>(*row, Closure([&] { ++earlierMoves; }));
  earlier->Show();
  earlier->Move(first, false);
  Testing::RunSeconds(0.2);
  ASSERT_TRUE(tokenObject());
  earlier->Move(second, true);
  Testing::RunSeconds(0.2);  // a third of the way
  earlier->Dismiss();

  int laterMoves = 0;
  const auto later = New<TaskChainTokenViewController>(*row, Closure([&] { ++laterMoves; }));
  later->Show();
  later->Move(first, false);
  Testing::RunSeconds(1);
  EXPECT_EQ(earlierMoves, 1);
  EXPECT_EQ(laterMoves, 1) << "the placement, and no glide's end";
  ASSERT_TRUE(tokenObject());
  EXPECT_NEAR(tokenObject()->Position().x, 0, 0.01);

  // Every glide takes its time, the second as the first.
  for (RectTransform* target : {&second, &first}) {
    const float from = tokenObject()->Position().x;
    later->Move(*target, true);
    Testing::RunSeconds(0.15);
    const float x = tokenObject()->Position().x;
    EXPECT_GT(std::abs(x - from), 1) << "it set off";
    EXPECT_GT(std::abs(x - target->Owner().Position().x), 1) << "it didn't jump there";
    Testing::RunSeconds(1);
    EXPECT_NEAR(tokenObject()->Position().x, target->Owner().Position().x, 0.01);
  }
  EXPECT_EQ(laterMoves, 3);
  later->Dismiss();
}

/// Stores the progress of the chain's current task, and notes each report.
class TaskJournal final : public Tasks::ITaskDelegate {
 public:
  void OnTaskProgressUpdate(Tasks::ITask& task) override {
    reports += std::to_string(task.GetProgressAsInt());
  }
  void OnTaskComplete(Tasks::ITask&) override { reports += '!'; }
  std::string reports;
};

TEST_F(TaskChainModelTest, TasksCountOnlyTheirOwnEvents) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 1, target: 10}]})");
  const auto tasks = New<TaskJournal>();
  const auto exp = New<GainExpTask>(progress, tasks);
  exp->Start();
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(4, 1, true));
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(50, 1, false));  // from a chest
  Events::EventManager::Broadcast(Events::ExperienceGainedEvent(7, 1, true));
  EXPECT_EQ(tasks->reports, "410!");
  exp->Stop();

  const auto automatic =
      TaskChainTaskFactory::MakeTaskChainTask(templates->LoadByTaskId(3), progress, tasks);
  EXPECT_TRUE(automatic->IsComplete());
  EXPECT_EQ(TaskChainTaskFactory::MakeTaskChainTask(templates->LoadByTaskId(77), progress, tasks),
            NullTaskChainTask::Instance());
}

// A template that comes after the chain's progress, or in place of the one that was there, is the
// one that the task draws from and shows.
TEST_F(TaskChainModelTest, TemplatesThatComeAfterTheProgressDrawAndShowTheTask) {
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 4}]})");
  progress->TryFillCurrentTask();
  EXPECT_TRUE(journal->lines.empty()) << "no template yet";
  EXPECT_TRUE(progress->GetTaskProgress(0)->IsLocked());

  templates->HandleDataUpdated(MessageYaml::Parse<TaskTemplateListMessage>(R"(
      - {id: 4, taskType: 6, target: 5, image: "task_cards"})"));
  progress->TryFillCurrentTask();
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"draw 0: task 4 target 5 group 0"}));
  const auto task = progress->GetTaskProgress(0);
  EXPECT_FALSE(task->IsLocked());
  EXPECT_EQ(task->TaskImage(), "task_cards");

  templates->HandleDataUpdated(MessageYaml::Parse<TaskTemplateListMessage>(R"(
      - {id: 4, taskType: 6, target: 5, image: "task_bingo_cards"})"));
  EXPECT_EQ(task->TaskImage(), "task_bingo_cards");
}

/// Runs one event, whatever is asked for: a chain's task starts under it.
class OneEventRunning final : public LimitedTimeEvents::ILimitedTimeEventManager {
 public:
  using Event = Ref<LimitedTimeEvents::ILimitedTimeEvent>;
  using Filter = Ref<LimitedTimeEvents::ILimitedTimeEventFilter>;
  using Notice = LimitedTimeEvents::LimitedTimeEventNoticeType;
  using Seen = LimitedTimeEvents::DialogSeenState;

  std::vector<Event> ActiveEventsUserCanParticipateIn() override { return {running}; }
  Event ActiveEventUserCanParticipateIn(int) override { return running; }
  Event EventWithId(int) override { return running; }
  Event ActiveEventUserIsEligibleForForFilter(const Filter&) override { return running; }
  Event ActiveEventUserCanParticipateInForFilter(const Filter&) override { return running; }
  void HandleTimerIconViewHudIconTapped(int) override {}
  void HandleTimerIconViewEndTimeReached(int) override {}
  void AddNoticeDialogForEvent(const Event&, Notice) override {}
  void AddLockedDialogForEvent(const Event&) override {}
  void AddEventCompleteDialogForEvent(const Event&) override {}
  void AddConnectionDialogForEvent(const Event&) override {}
  void ResetOnLogin() override {}
  void HandleEventCompleted(const Event&) override {}
  void HandleTaskCompletedInEvent(const Event&) override {}
  void CollectEventCompletedRewards(int) override {}
  void UpdateEventProgress(const Event&, Seen) override {}
  void SendSeenStateChangeEventMessage(int, int) override {}
  void RefreshEventsAndNoticeOnGameContextUpdate() override {}
  bool RefreshEvents(bool) override { return false; }
  void UpdateEventHUD(bool) override {}
  void OnEventNoticeOKButtonPressed(const Event&) override {}
  void OnEventIntroDialogSeen(const Event&) override {}
  void OnEventMainDialogSeen(const Event&) override {}
  void OnEventAlmostExpiredDialogSeen(const Event&) override {}
  void OnEventExpiredDialogSeen(const Event&) override {}
  void OnEventCompleteDialogSeen(const Event&) override {}
  bool CanParticipateInEvent(const Event&) override { return true; }
  bool CanCompleteEvent(const Event&) override { return false; }
  bool CanShowEventIcon(const Event&) override { return true; }
  bool CanCompleteCurrentTaskOfEvent(const Event&) override { return false; }
  bool IsEligibleForEvent(const Event&) override { return true; }
  bool EventEnabledForCurrentUserLevel(const Event&) override { return true; }
  void Dispose() override {}

  Event running = New<LimitedTimeEvents::LimitedTimeEvent>(
      MessageYaml::Parse<LimitedTimeEventMessage>("{eventId: 7}"));
};

// An account without a chain, after one with a chain, stops the last account's task: it would go
// on counting the new player's cards into the old player's chain until the events next changed.
TEST_F(TaskChainModelTest, AChainThatGoesStopsItsTask) {
  LimitedTimeEvents::LimitedTimeEventManagerLocator::SetManager(New<OneEventRunning>());
  Chain(R"({eventId: 7, taskIndex: 0, taskProgress: [{taskId: 2, target: 5}]})");
  ASSERT_TRUE(manager->CurrentTask());
  ASSERT_FALSE(Is<NullTaskChainTask>(manager->CurrentTask()));
  const Ref<ITaskChainTask> last = manager->CurrentTask();

  progress->SetData(nullptr);
  progress->HandleDataUpdated(nullptr);
  EXPECT_NE(manager->CurrentTask(), last) << "the last account's task still runs";
  LimitedTimeEvents::LimitedTimeEventManagerLocator::SetManager(nullptr);
}

}  // namespace
}  // namespace Tarnix::Game::TaskChain

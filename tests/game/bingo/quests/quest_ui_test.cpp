#include <limits>

#include "base/strings.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/models/quest_progress_dictionary.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/quests/quest_list_models.h"
#include "features/quests/quest_manager.h"
#include "game/bingo/quests/bingo_quest_tasks.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "tests/game/bingo/quests/quest_map_test.h"
#include "tests/support/base/expected_log.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Quests {
namespace {

using Game::Events::CardsPlayedEvent;

/// A quest to play that many cards.
Ref<QuestMessage> PlayCards(int questId, int target, int priority = 0, int64_t timeLimit = 0) {
  auto quest = Testing::MakeQuest(questId, 285, target);
  quest->displayPriority = priority;
  quest->timeLimit = timeLimit;
  return quest;
}

class QuestUITest : public Testing::QuestMapTest {
 protected:
  void SetUp() override {
    QuestMapTest::SetUp();
    ui->PreInitialzeSetup();
    disposer = ui->Initialize();
  }
  void TearDown() override {
    disposer->Dispose();
    QuestMapTest::TearDown();
  }

  Ref<QuestUIManager> ui = QuestUIManager::Instance();
  Ref<Core::IDisposable> disposer;
};

TEST_F(QuestUITest, AShownCompletionCountsOnceAndOutlivesAQuestUpdateUntilTheListCloses) {
  Rebuild({PlayCards(1, 4)});
  std::vector<int> heard;
  const auto listener = QuestUIManager::OnQuestNewlyCompleted().Subscribe(
      Closure([&heard](const Ref<IQuest>& quest) { heard.push_back(quest->Id()); }));

  Events::EventManager::Broadcast(CardsPlayedEvent(4, 1));
  Testing::RunFrames(2);
  ASSERT_TRUE(manager->IsQuestIdCompleted(1));
  const Ref<IQuest> completed = *manager->GetCompletedQuests().Find(1);
  // A quest without a mandatory intro goes to the banner queue, which hands it on at once.
  EXPECT_TRUE(ui->CompleteSliderQueue().empty());

  // What the banner does as it appears; an incomplete quest is heard but not counted.
  ui->MarkQuestCompleteSeen(completed);
  ui->MarkQuestCompleteSeen(completed);
  ui->MarkQuestCompleteSeen(Game::Quests::AppQuest::Create(PlayCards(9, 4)));
  EXPECT_TRUE(completed->SeenComplete());
  EXPECT_EQ(ui->NewlyCompletedQuests().size(), 1u);
  EXPECT_EQ(heard, (std::vector<int>{1, 1, 9}));

  // An update replaces every quest object; the set keeps the one that was shown.
  Rebuild({PlayCards(1, 4), PlayCards(2, 10)});
  ASSERT_EQ(ui->NewlyCompletedQuests().size(), 1u);
  EXPECT_EQ(*ui->NewlyCompletedQuests().begin(), completed);

  ui->ClearCompletedQuests();
  EXPECT_TRUE(ui->NewlyCompletedQuests().empty());
  EXPECT_EQ(heard.back(), 0) << "the clear is announced with a null quest";

  // Once disposed, the tracker hears nothing more.
  disposer->Dispose();
  ui->MarkQuestCompleteSeen(completed);
  EXPECT_TRUE(ui->NewlyCompletedQuests().empty());
  disposer = ui->Initialize();
}

/// How many dialogs of that controller wait in the background queue, and in what place each.
std::vector<size_t> Queued(std::string_view controller) {
  const std::string text = UI::ViewPresentationManager::Instance()->ToString();
  const std::string queue = text.substr(text.find("Queue:"));
  std::vector<size_t> places;
  size_t line = 0;
  for (const std::string& row : Split(queue, '\n')) {
    if (row.find(controller) != std::string::npos) places.push_back(line);
    if (row.starts_with("[")) ++line;
  }
  return places;
}

// At start-up a quest with a mandatory intro gets it while it is younger than the cut-off, and an
// older one gets none; a completed quest with a mandatory intro gets the completion dialog, one
// without gets a banner, and banners wait behind every other dialog.
TEST_F(QuestUITest, TheIntroTheCompletionDialogOrTheBannerAndTheBannersPlace) {
  disposer->Dispose();
  const auto constants = New<AppConstantsMessage>();
  constants->questIntroPopupTimeCutoff = 600;
  Game::AppConstants::Instance()->SetData(constants);
  const auto withIntro = [](int questId, int target = 4) {
    auto quest = PlayCards(questId, target);
    quest->introView = New<IntroViewMessage>();
    quest->introView->mandatory = true;
    return quest;
  };
  Rebuild({withIntro(1), withIntro(2), PlayCards(3, 4), PlayCards(4, 4), withIntro(5, 10)});
  const auto started = [](int questId, int64_t ago) {
    Core::QuestProgressDictionary::Instance()->StartQuest(questId);
    Core::QuestProgressDictionary::Instance()->GetProgressForQuest(questId)->startTime =
        Core::TimeUtils::Now() - ago;
  };
  started(1, 599);
  started(2, 600);
  // A start time at the far end of the past, from a damaged record, is simply old.
  Core::QuestProgressDictionary::Instance()->StartQuest(5);
  Core::QuestProgressDictionary::Instance()->GetProgressForQuest(5)->startTime =
      std::numeric_limits<int64_t>::min();
  disposer = ui->Initialize();
  EXPECT_EQ(Queued("QuestIntroViewController").size(), 1u) << "only the young quest's intro";
  EXPECT_TRUE(manager->LoadQuestById(2)->SeenComplete()) << "the old quest's intro is passed over";
  EXPECT_TRUE(manager->LoadQuestById(5)->SeenComplete());
  EXPECT_FALSE(manager->LoadQuestById(1)->SeenComplete());

  Events::EventManager::Broadcast(CardsPlayedEvent(4, 1));
  Testing::RunFrames(2);
  ASSERT_TRUE(manager->IsQuestIdCompleted(1) && manager->IsQuestIdCompleted(3));
  EXPECT_EQ(Queued("QuestCompleteViewController").size(), 2u) << "the two with an intro";
  const std::vector<size_t> banners = Queued("QuestCompleteSliderViewController");
  ASSERT_EQ(banners.size(), 2u) << "a banner for each of the two without";
  const std::vector<size_t> intros = Queued("QuestIntroViewController");
  ASSERT_EQ(intros.size(), 1u);
  EXPECT_GT(banners.front(), intros.front()) << "a banner went before a dialog queued earlier";
  for (const size_t place : Queued("QuestCompleteViewController")) {
    EXPECT_GT(banners.front(), place) << "a banner went before a completion dialog";
  }
  // A round's race begins while the banners wait their turn behind the dialogs: each still shows,
  // since for a goal without a dialog it is the only word of what it paid.
  ui->ClearCompleteSliderViewQueue();
  EXPECT_EQ(Queued("QuestCompleteSliderViewController").size(), 2u)
      << "a paid goal's banner was dropped as the race began";
}

// A goal's intro asked for again before it has shown (the quest data comes again while it waits)
// stays one dialog: a second would come up again after its button had sent the player on.
TEST_F(QuestUITest, AnIntroAskedForTwiceBeforeItShowsWaitsOnce) {
  const auto withIntro = [](int questId, int taskType) {
    auto quest = Testing::MakeQuest(questId, taskType, 4);
    quest->introView = New<IntroViewMessage>();
    quest->introView->mandatory = true;
    return quest;
  };
  const int crossPromo = QuestTaskType::QuestTaskInstallBinary.GetIntValue();
  disposer->Dispose();
  const auto constants = New<AppConstantsMessage>();
  constants->questIntroPopupTimeCutoff = 600;
  Game::AppConstants::Instance()->SetData(constants);
  Rebuild({withIntro(1, 285), withIntro(2, crossPromo)});
  disposer = ui->Initialize();
  ASSERT_EQ(Queued("QuestIntroViewController").size(), 1u) << "the cross-promoted one waits";
  // The data comes twice: the cross-promoted goal is asked for on each.
  Rebuild({withIntro(1, 285), withIntro(2, crossPromo)});
  Rebuild({withIntro(1, 285), withIntro(2, crossPromo)});
  EXPECT_EQ(Queued("QuestIntroViewController").size(), 2u) << "an intro queued per update";
}

TEST_F(QuestUITest, TheListShowsJustCompletedThenTimedThenStartedThenIdleThenCompleted) {
  Rebuild({PlayCards(1, 4, 5), PlayCards(2, 10, 1), PlayCards(3, 10, 1), PlayCards(4, 10, 0, 600),
           PlayCards(5, 10, 0), PlayCards(6, 1, 0)});
  Events::EventManager::Broadcast(CardsPlayedEvent(4, 1));
  Testing::RunFrames(2);
  ASSERT_TRUE(manager->IsQuestIdCompleted(1));
  ASSERT_TRUE(manager->IsQuestIdCompleted(6));

  std::vector<Ref<IQuest>> active;
  for (const auto& [id, quest] : manager->GetActiveQuests()) active.push_back(quest);
  QuestSet newly{*manager->GetCompletedQuests().Find(1)};
  const auto rows =
      QuestStateListModel().GenerateQuestList(active, newly, manager->GetCompletedQuests());
  std::vector<std::string> listed;
  for (const auto& row : rows) listed.push_back(std::to_string(row.quest->Id()) + row.stateTrigger);
  // Quest 1 is both newly completed and completed: it is listed once. 2 and 3 have equal
  // priorities and go by id; every active quest has 4 of 10 but 4 is timed.
  EXPECT_EQ(listed, (std::vector<std::string>{"1JustCompleted", "4LimitedTimeActive", "5Active",
                                              "2Active", "3Active", "6Completed"}));
  EXPECT_DOUBLE_EQ(QuestStateListModel::TaskProgress(*rows[2].quest), 4);
  EXPECT_DOUBLE_EQ(QuestStateListModel::TaskTargetProgress(*rows[2].quest), 10);

  QuestSet none;
  EXPECT_TRUE(QuestStateListModel().GenerateQuestList({}, none, {}).empty());
  EXPECT_DOUBLE_EQ(QuestStateListModel::TaskProgress(*New<NullQuest>()), 0)
      << "a quest without tasks has no progress";
}

TEST_F(QuestUITest, EqualPrioritiesGoByIdOverTheWholeRangeOfIds) {
  constexpr int kLowest = std::numeric_limits<int>::min();
  constexpr int kHighest = std::numeric_limits<int>::max();
  const struct {
    int a, b, sign;
  } cases[] = {{kHighest, -1, 1},      {kLowest, 1, -1}, {kLowest, kHighest, -1},
               {kHighest, kLowest, 1}, {2, 3, -1},       {7, 7, 0}};
  for (const auto& c : cases) {
    const auto a = Game::Quests::AppQuest::Create(PlayCards(c.a, 4));
    const auto b = Game::Quests::AppQuest::Create(PlayCards(c.b, 4));
    const int order = QuestStateListModel::QuestDisplayComparison(*a, *b);
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " against " << c.b;
  }
}

TEST_F(QuestUITest, TheFrameworksOwnModelsRebuildPlainQuestsAndAnEmptyDictionaryIsAnError) {
  Core::UserInfo::Instance()->SetData(New<UserInfoMessage>());
  const auto data = New<QuestListMessage>();
  data->values.push_back(PlayCards(3, 4));
  QuestList::Instance()->SetData(data);
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{"Quests", Ref<ProtobufMessage>(data)}});
  ASSERT_TRUE(manager->GetActiveQuests().Contains(3));
  EXPECT_FALSE(As<Game::Quests::AppQuest>(*manager->GetActiveQuests().Find(3)));
  QuestList::Instance()->Dispose();

  const auto object = SceneObject::Create("QuestData");
  const auto quests = object->AddComponent<Quests>();
  Testing::RunFrames(1);
  Testing::ExpectLoggedError(
      "InvalidOperationError: Received quests but the data was not in the expected format");
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{"QuestProgress", Ref<ProtobufMessage>()}});
  const auto byId = New<QuestDictionaryMessage>();
  byId->data[5] = PlayCards(5, 2);
  quests->SetData(byId);
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{"QuestProgress", Ref<ProtobufMessage>()}});
  EXPECT_TRUE(manager->GetActiveQuests().Contains(5));
  EXPECT_FALSE(manager->GetActiveQuests().Contains(3));
}

}  // namespace
}  // namespace Tarnix::Quests

/*
 * Checks the puzzle's level graph together with the player's results: which levels are open, which
 * is the furthest, and how pages and regions are listed. Load builds a graph from short
 * descriptions, while Beat and UpdateLevelProgressForLevel write results into a puzzle user
 * record. The graph holds no results of its own, so questions that depend on them take the
 * progress model as an argument. Gates are asked through a delegate that a test can install. A
 * last fixture registers the graph with a running game context to check that destroying it ends
 * its observation.
 */
#include "dormant/puzzle/levels/puzzle_levels.h"

#include <climits>
#include <set>
#include <vector>

#include "client/context/game_context_controller.h"
#include "dormant/puzzle/gates/gates.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Puzzle {
namespace {

using Ids = std::vector<int>;

// Supplies the empty result for a level that has none yet. Without a factory the progress model
// cannot begin a result, as the test without data shows.
class FreshResults final : public ILevelProgressFactory {
 public:
  Ref<ILevelProgressMessage> MakeLevelProgress() override { return New<LevelProgressMessage>(); }
};

/// Gates that lock the levels listed.
class LockingGates final : public Gate::GateDelegate {
 public:
  // A test fills this before asking. IsLockedByGate is the only answer here that varies, as the
  // others hold no state.
  std::set<int> locked;
  void SetupGateChecker() override {}
  void DestroyGateChecker() override {}
  bool CanReachGate(const Ref<Gate::IGate>&) override { return false; }
  bool HasPassedGate(const Ref<Gate::IGate>&) override { return false; }
  bool IsLockedByGate(int sourceId) override { return locked.contains(sourceId); }
};

// Written as a positional list in the tests, so the order of the fields matters: {3, {4}, {}, 2,
// 4} is level 3 with child 4, no parents, page 2 and region 4.
struct Level {
  int id;
  Ids children;
  Ids parents;
  int page = 1;
  int region = 1;
  bool sidePath = false;
};

/// A level graph in the order given, and the player's results in a puzzle user record.
class PuzzleLevelsTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    levels = PuzzleLevelDataDictionary::Instance();
    progress->SetData(user);
    progress->SetLevelProgressFactory(New<FreshResults>());
    // Set after the record was handed over: the progress model works on the same record, so the
    // map, and what a test writes into it directly, is seen there.
    user->levelProgress = New<LevelProgressDictionaryMessage>();
    updates = PuzzleLevelProgressDictionary::OnLevelProgressUpdated().Subscribe(
        Closure([this](int levelId) { updated.push_back(levelId); }));
  }

  void TearDown() override {
    // The gate manager is shared between tests, and a delegate left in it would go on locking
    // levels.
    Gate::GateManager::Instance()->SetupWithDelegate(nullptr);
    progress->Dispose();
    EngineTest::TearDown();
  }

  // Levels enter the dictionary in the order given, which the hierarchy test relies on. The new
  // data is set first and then announced as an update.
  void Load(const std::vector<Level>& graph) {
    auto dictionary = New<LevelDataDictionaryMessage>();
    for (const auto& level : graph) {
      auto record = New<LevelDataMessage>();
      record->levelId = level.id;
      record->childIds = level.children;
      record->parentIds = level.parents;
      record->pageId = level.page;
      record->regionId = level.region;
      record->sidePathLevel = level.sidePath;
      dictionary->data[level.id] = record;
    }
    levels->SetData(dictionary);
    levels->HandleDataUpdated(dictionary);
  }

  // One star or more is a win. A result with 0 stars, as the tests write directly, leaves a record
  // of the level without beating it.
  void Beat(int levelId, int stars) { progress->UpdateLevelProgressForLevel(levelId, 100, stars); }

  Ref<PuzzleLevelDataDictionary> levels;
  Ref<PuzzleLevelProgressDictionary> progress = PuzzleLevelProgressDictionary::Instance();
  Ref<PuzzleUserInfoMessage> user = New<PuzzleUserInfoMessage>();
  Subscription updates;
  Ids updated;
};

TEST_F(PuzzleLevelsTest, IdsAscendAndTheRegularLevelsEndAtTheFirstGap) {
  Load({{8, {}, {}}, {1, {}, {}}, {7, {}, {}}, {2, {}, {}}, {3, {}, {}}});
  EXPECT_EQ(levels->AllLevelIds(), (Ids{1, 2, 3, 7, 8}));
  EXPECT_EQ(levels->HighestLevelId(), 8);
  // Regular levels are counted up from 1 to the first missing id: 4 is absent, so 3 is the last,
  // although 7 and 8 exist.
  EXPECT_EQ(levels->HighestRegularLevelId(), 3);
  Load({{1, {}, {}}, {2, {}, {}}});
  EXPECT_EQ(levels->HighestRegularLevelId(), 2);
}

TEST_F(PuzzleLevelsTest, ALevelOpensWhenEveryParentIsBeatenUnlessAGateHoldsIt) {
  Load({{5, {7}, {}}, {6, {7}, {}}, {7, {}, {5, 6}}});
  Beat(6, 2);
  // Level 5 now has a result but no star, so one of the two parents of 7 is still unbeaten.
  progress->UpdateLevelProgressForLevel(5, 0, 0);
  EXPECT_FALSE(levels->IsUnlocked(7, *progress));
  Beat(5, 1);
  EXPECT_TRUE(levels->IsUnlocked(7, *progress));

  auto gates = New<LockingGates>();
  gates->locked = {7};
  Gate::GateManager::Instance()->SetupWithDelegate(gates);
  EXPECT_FALSE(levels->IsUnlocked(7, *progress));
  // A level that already has a result stays open even while a gate holds it, so a gate only keeps
  // back levels not yet reached.
  progress->UpdateLevelProgressForLevel(7, 0, 0);
  EXPECT_TRUE(levels->IsUnlocked(7, *progress));
  EXPECT_FALSE(levels->IsUnlocked(99, *progress));
}

TEST_F(PuzzleLevelsTest, AttemptsCountUntilTheFirstWinAndTheBestResultStays) {
  // The best score and the best stars stay when later results are lower. The attempt count stops
  // at the win, so the results of 800 and 0 after it add nothing and it ends at 1.
  for (const auto [score, stars] : {std::pair{900, 0}, {1200, 2}, {800, 1}, {0, 0}}) {
    progress->UpdateLevelProgressForLevel(4, score, stars);
  }
  const auto& result = progress->LevelProgressForLevel(4)->LevelProgress();
  EXPECT_EQ(result.highScore, 1200);
  EXPECT_EQ(result.stars, 2);
  EXPECT_EQ(result.attemptsToWin, 1);
  // The update is raised for each result, including those that improve nothing.
  EXPECT_EQ(updated, (Ids{4, 4, 4, 4}));
  EXPECT_EQ(progress->TotalStars(), 2);
  EXPECT_EQ(progress->MaxHighScore(), 1200);

  // Level 9 has no result. These three calls raise two updates, so only one of the two calls for
  // level 9 raises one.
  progress->ResetLevelProgressForLevel(9);
  progress->DeleteLevelProgressForLevel(9);
  progress->ResetLevelProgressForLevel(4);
  EXPECT_EQ(updated, (Ids{4, 4, 4, 4, 9, 4}));
  EXPECT_EQ(progress->StarsForLevel(4), 0);
}

TEST_F(PuzzleLevelsTest, StoredResultsAtTheTopOfTheRangeNeitherWrapTheTotalNorTheAttempts) {
  std::vector<Ref<LevelProgressMessage>> records;
  for (const int level : {1, 2}) {
    records.push_back(New<LevelProgressMessage>());
    records.back()->stars = INT_MAX;
    records.back()->attemptsToWin = INT_MAX;
    user->levelProgress->data[level] = records.back();
  }
  // The two levels add up to twice INT_MAX, so the sum must stop at the top instead of
  // overflowing.
  EXPECT_EQ(progress->TotalStars(), INT_MAX);

  // Without stars the level counts as unbeaten again, so the next result would add an attempt to a
  // count that is already at its limit.
  records.front()->stars = 0;
  progress->UpdateLevelProgressForLevel(1, 0, 0);
  EXPECT_EQ(progress->LevelProgressForLevel(1)->LevelProgress().attemptsToWin, INT_MAX);
}

TEST_F(PuzzleLevelsTest, ARegionIsListedUnderThePageOfItsFirstLevelInArrivalOrder) {
  // Region 4 has level 3 on page 2 and level 1 on page 1. Level 3 arrives first, so the whole
  // region is listed under page 2 and is missing from page 1.
  Load({{3, {4}, {}, 2, 4}, {1, {2}, {}, 1, 4}, {2, {3}, {}, 1, 5}, {9, {}, {}, 1, 6}});
  OrderedMap<int, Ids> pages;
  OrderedMap<int, Ids> regions;
  levels->LevelHierarchy(pages, regions);
  EXPECT_EQ(pages[2], Ids{4});
  // A level without children, as the last of a path, has its place like any other.
  EXPECT_EQ(pages[1], (Ids{5, 6}));
  EXPECT_EQ(regions[4], (Ids{3, 1}));
  EXPECT_EQ(regions[6], Ids{9});
  EXPECT_EQ(levels->GetLevelIdsInRegion(6), Ids{9});
  EXPECT_EQ(levels->GetFirstLevelIdOfPage(2), 3);
  // An unknown page gives 0, whereas an unknown region gives an empty reference, so callers have
  // to check the two differently.
  EXPECT_EQ(levels->GetFirstLevelIdOfPage(8), 0);
  EXPECT_FALSE(levels->GetLevelIdsInRegion(7));
}

// The page and region lists go when the level graph is updated; a region's levels that a caller
// kept from before stay its own.
TEST_F(PuzzleLevelsTest, ARegionsLevelsKeptAcrossAnUpdateOfTheGraphStayWhole) {
  Load({{3, {4}, {}, 2, 4}, {1, {2}, {}, 1, 4}});
  const auto kept = levels->GetLevelIdsInRegion(4);
  Load({{5, {6}, {}, 1, 8}});
  // Announces the update by the graph's key, which makes it drop its lists. They are built again
  // from the new graph when next asked for.
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{PuzzleLevelDataDictionary::kGameContextKey, std::string()}});
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (Ids{3, 1}));
  EXPECT_FALSE(levels->GetLevelIdsInRegion(4));
  ASSERT_TRUE(levels->GetLevelIdsInRegion(8));
  EXPECT_EQ(*levels->GetLevelIdsInRegion(8), Ids{5});
}

TEST_F(PuzzleLevelsTest, FurthestLevelsFallBackToTheFirstAndSidePathsKeepTheirOwn) {
  Load({{7, {8}, {}, 1}, {8, {9}, {7}, 1}, {12, {13}, {}, 3, 1, true}});
  ASSERT_NE(levels->FurthestLevels(*progress), nullptr);
  // With no results the list falls back to level 1, even though this graph has no level 1, while
  // the normal world answers 0.
  EXPECT_EQ(*levels->FurthestLevels(*progress), Ids{1});
  EXPECT_EQ(levels->FurthestLevelInNormalWorld(*progress), 0);

  Beat(7, 1);
  Beat(12, 3);
  // One entry stands for the normal world and one for the side path on page 3. Beating 8 below
  // moves the first and leaves 12 as it was.
  EXPECT_EQ(*levels->FurthestLevels(*progress), (Ids{7, 12}));
  EXPECT_EQ(levels->FurthestLevelInNormalWorld(*progress), 7);
  EXPECT_EQ(levels->FurthestLevelInSidePath(*progress, 3), 12);
  Beat(8, 1);
  EXPECT_EQ(*levels->FurthestLevels(*progress), (Ids{8, 12}));

  // The last level of a path, which has no children, is the furthest once it is reached.
  Load({{1, {2}, {}}, {2, {}, {1}}});
  Beat(1, 1);
  progress->UpdateLevelProgressForLevel(2, 0, 0);
  EXPECT_EQ(*levels->FurthestLevels(*progress), Ids{2});
}

TEST_F(PuzzleLevelsTest, UnlockingOpensOnlyWhatIsPlayableNow) {
  Load({{1, {2}, {}}, {2, {3}, {1}}, {3, {}, {2}}});
  // Opening a level gives it a first result with one attempt. Level 2 gets none while its parent
  // is unbeaten; after the win on 1 it opens, but 3 still waits for 2.
  progress->UnlockLevels(*levels);
  EXPECT_EQ(progress->LevelProgressForLevel(1)->LevelProgress().attemptsToWin, 1);
  EXPECT_FALSE(progress->HasProgress(2));
  Beat(1, 1);
  progress->UnlockLevels(*levels);
  EXPECT_TRUE(progress->HasProgress(2));
  EXPECT_FALSE(progress->HasProgress(3));
}

TEST_F(PuzzleLevelsTest, WithoutDataNothingIsKeptAndNoMapIsShared) {
  progress->SetData(nullptr);
  progress->UpdateLevelProgressForLevel(4, 100, 1);
  EXPECT_FALSE(progress->HasProgress(4));
  // Each call without data returns a map of its own, so what one caller writes into it cannot show
  // up for another.
  EXPECT_NE(progress->LevelProgressDictionary(), progress->LevelProgressDictionary());
  EXPECT_EQ(progress->TotalStars(), 0);

  levels->SetData(nullptr);
  EXPECT_FALSE(levels->HasLevels());
  EXPECT_EQ(levels->FurthestLevels(*progress), nullptr);
  EXPECT_TRUE(levels->AllLevelIds().empty());
  EXPECT_FALSE(levels->IsUnlocked(1, *progress));

  progress->SetLevelProgressFactory(nullptr);
  // Cleared so that only an update raised after the factory was taken away would be seen.
  updated.clear();
  progress->UpdateLevelProgressForLevel(4, 100, 1);
  EXPECT_TRUE(updated.empty());
}

/// The level graph registered with a running game context.
class RegisteredLevelsTest : public Testing::ClientTest {
 protected:
  // Registers the graph under its key, which gives the context the observer whose removal is
  // counted below.
  void LoadModels(Core::GameContextController& context) override {
    PuzzleLevelDataDictionary::Instance()->InitGameContextModel(
        context, PuzzleLevelDataDictionary::kGameContextKey, Core::CacheDataType::System, true);
  }
};

// Once the level graph is destroyed, nothing of it observes the game context, which would hand its
// records to a model that is gone.
TEST_F(RegisteredLevelsTest, ADestroyedLevelGraphNoLongerObservesTheGameContext) {
  StartClient();
  // Compared as a difference, so the number of other observers in the client does not matter.
  const size_t observers = Context().Observers().size();
  Destroy(PuzzleLevelDataDictionary::Instance()->Owner());
  // The count is taken after a frame has run, which gives the destruction time to be carried out.
  Testing::RunFrames(1);
  EXPECT_EQ(Context().Observers().size(), observers - 1);
  DeliverModels({{PuzzleLevelDataDictionary::kGameContextKey, New<LevelDataDictionaryMessage>()}});
  // Asked without calling Instance(), so the check itself does not touch the singleton. The
  // delivery above must not have brought the graph back.
  EXPECT_FALSE(PuzzleLevelDataDictionary::IsInstantiated());
}

}  // namespace
}  // namespace Tarnix::Puzzle

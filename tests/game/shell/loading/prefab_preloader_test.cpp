#include "game/shell/loading/prefab_preloader.h"

#include <limits>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "protocol/messages/core/assets/prefab_preload.gen.h"
#include "tests/engine/animation/animation_fixture.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Core::Initialization {
namespace {

class PrefabPreloaderTest : public Testing::AnimationTest {
 protected:
  /// The server's settings, as an answer brings them to the model that the game installed.
  static void Publish(const Ref<PrefabPreloadMapMessage>& map) {
    PrefabPreloadInfoMap::Instance();
    GameContextData updated;
    updated[PrefabPreloadInfoMap::kGameContextKey] = Ref<ProtobufMessage>(map);
    GameContextController::OnGameContextUpdated().Invoke(updated);
  }

  /// A preloader of the tile under two pool keys, `first` and `second` copies, its requests spread
  /// over `budget` milliseconds; each time it tells of its end counts in `completions`.
  Ref<PrefabPreloader> TwoEntries(int budget, int first, int second) {
    object = Instantiate(*Load(Format(R"(
PrefabPreloader:
  preloadData:
    amortizeOverMiliseconds: {0}
    preloadedPrefabs:
      - {{name: tile, preloadedAmount: {1}, poolKey: first_}}
      - {{name: tile, preloadedAmount: {2}, poolKey: second_}}
)",
                                      budget, first, second),
                               {{"test/tile.yaml", ""}}));
    const auto preloader = object->GetComponent<PrefabPreloader>();
    completed = preloader->ProgressCompleteEvent.Subscribe(
        Closure([this](IProgressNotifier&) { ++completions; }));
    return preloader;
  }

  void TearDown() override {
    completed = {};
    object = nullptr;
    AnimationTest::TearDown();
  }

  /// The preloader's object.
  Ref<SceneObject> object;
  int completions = 0;
  Subscription completed;
};

// A state of a graph can fill a pool while it lasts: the graph hears when every copy is in, and
// the preloader goes with the state, finished or not.
TEST_F(PrefabPreloaderTest, AStatePreloadsWhileItLastsAndTellsTheGraphWhenTheCopiesAreIn) {
  const auto subject = Instantiate(*Load("Animator: {graph: warmup}", {{"test/tile.yaml", ""},
                                                                       {"test/warmup.graph.yaml",
                                                                        R"(
triggers: [Leave, Again]
parameters: {Preloaded: bool}
states:
  Warming:
    behaviours:
      PrefabPreloaderStateMachineBehaviour:
        preloadData:
          amortizeOverMiliseconds: 0
          preloadedPrefabs: [{name: tile, preloadedAmount: 3, poolKey: warm_}]
        parameterName: Preloaded
    to: {Done: Leave}
  Done: {to: {Slow: Again}}
  Slow:
    behaviours:
      PrefabPreloaderStateMachineBehaviour:
        preloadData:
          delayMiliseconds: 60000
          preloadedPrefabs: [{name: tile, preloadedAmount: 3}]
    to: {Done: Leave}
)"}}));
  const auto animator = subject->GetComponent<Animator>();
  AnimatorExtensions::LateInitialize(*animator);
  ASSERT_TRUE(Testing::RunUntil([&] { return animator->GetBool("Preloaded"); }, 2));
  const Ref<PrefabPreloader> preloader = subject->GetComponent<PrefabPreloader>();
  ASSERT_TRUE(preloader);
  EXPECT_GE(preloader->Progress(), 1);
  EXPECT_EQ(preloader->GetTotalPreloadCount(), 3);

  animator->SetTrigger("Leave");
  Testing::RunFrames(2);
  EXPECT_FALSE(subject->GetComponent<PrefabPreloader>());

  // One that is still waiting to begin goes too, and nothing that it would have set is set.
  animator->SetBool("Preloaded", false);
  animator->SetTrigger("Again");
  Testing::RunFrames(2);
  ASSERT_TRUE(subject->GetComponent<PrefabPreloader>());
  EXPECT_LT(subject->GetComponent<PrefabPreloader>()->Progress(), 1);
  animator->SetTrigger("Leave");
  Testing::RunFrames(2);
  EXPECT_FALSE(subject->GetComponent<PrefabPreloader>());
  EXPECT_FALSE(animator->GetBool("Preloaded"));
}

// The requests are spread over the budget by each entry's share of the copies: of 5 s, 10 copies
// and then 30 wait 1.25 s and 3.75 s. Every copy is counted once, and the end is told once.
TEST_F(PrefabPreloaderTest, TheRequestsAreSpreadOverTheBudgetByEachEntrysShare) {
  const auto preloader = TwoEntries(5000, 10, 30);
  Testing::RunSeconds(1.15);
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.25f) << "only the first entry has been asked for";
  Testing::RunSeconds(0.2);
  ASSERT_TRUE(Testing::RunUntil([&] { return preloader->Progress() >= 1; }, 2));
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// Put away midway, or before its wait has begun, it goes on when its object is back: the entries
// it had not asked for yet are asked for, and it completes, once, with every copy counted once.
TEST_F(PrefabPreloaderTest, PutAwayMidwayItGoesOnWhenItsObjectIsBack) {
  const auto preloader = TwoEntries(1000, 1, 1);
  Testing::RunSeconds(0.2);
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.5f) << "the second waits for its share of the budget";

  object->SetActive(false);
  Testing::RunSeconds(1);
  object->SetActive(true);
  ASSERT_TRUE(Testing::RunUntil([&] { return preloader->Progress() >= 1; }, 2));
  Testing::RunSeconds(1);
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(ObjectPoolFactory::GetObjectPool({})->ObjectCount("second_tile"), 1);

  // Asked while its object is away, it begins when the object is back.
  object->SetActive(false);
  preloader->SetAmortizeOverMiliseconds(0);
  preloader->PreloadPrefabs();
  object->SetActive(true);
  ASSERT_TRUE(Testing::RunUntil([&] { return preloader->Progress() >= 2; }, 2));
  EXPECT_FLOAT_EQ(preloader->Progress(), 2) << "the copies in the pool count again";
}

// Nothing to do completes at once, and the routine says so again a frame later. The server's
// settings for the key take the place of the template's.
TEST_F(PrefabPreloaderTest, AnEmptyListCompletesAtOnceAndTheServersSettingsWinForTheirKey) {
  const auto original = Load(R"(
active: false
PrefabPreloader:
  preloadData:
    gcPreloadKey: warmup
    preloadedPrefabs: [{name: tile, preloadedAmount: 3}]
)",
                             {{"test/tile.yaml", ""}});
  const auto info = New<PrefabPreloadInfoMessage>();
  info->amortizeOverMiliseconds = 0;
  const auto map = New<PrefabPreloadMapMessage>();
  map->data["warmup"] = info;
  Publish(map);
  const auto subject = Instantiate(*original);
  const auto preloader = subject->GetComponent<PrefabPreloader>();
  int updates = 0;
  int completions = 0;
  const auto updated =
      preloader->ProgressUpdatedEvent.Subscribe(Closure([&](IProgressNotifier&) { ++updates; }));
  const auto completed = preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  EXPECT_EQ(preloader->Progress(), 0) << "nothing before it has started";

  subject->SetActive(true);
  Testing::RunFrames(1);
  EXPECT_EQ(preloader->GetTotalPreloadCount(), 0) << "the server's empty list replaced the three";
  EXPECT_EQ(preloader->AmortizeOverMiliseconds(), 0);
  EXPECT_EQ(preloader->Progress(), 1);
  EXPECT_GE(completions, 1);
  Testing::RunFrames(2);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completions, 2);
}

// Each answer that brings the settings replaces all of them; one that doesn't bring them leaves
// them as they are.
TEST_F(PrefabPreloaderTest, EachAnswerWithTheSettingsReplacesThemAll) {
  const auto info = New<PrefabPreloadInfoMessage>();
  info->delayMiliseconds = 7;
  const auto first = New<PrefabPreloadMapMessage>();
  first->data["warmup"] = info;
  Publish(first);
  const Ref<PrefabPreloadInfoMap> infos = PrefabPreloadInfoMap::Instance();
  ASSERT_TRUE(infos->GetPreloadInfo("warmup"));
  EXPECT_EQ(infos->GetPreloadInfo("warmup")->DelayMiliseconds(), 7);

  GameContextController::OnGameContextUpdated().Invoke(GameContextData{});
  EXPECT_TRUE(infos->GetPreloadInfo("warmup")) << "an answer without them keeps them";

  const auto second = New<PrefabPreloadMapMessage>();
  second->data["cooldown"] = info;
  Publish(second);
  EXPECT_FALSE(infos->GetPreloadInfo("warmup"));
  EXPECT_TRUE(infos->GetPreloadInfo("cooldown"));
}

// A count from the server starts no more copies than one pool is given to hold, however many it
// names; and no count, the server's or the file's, carries the total past an int.
TEST_F(PrefabPreloaderTest, NoCountSetsMoreCopiesThanAPoolHoldsNorPassesAnInt) {
  constexpr int kMost = std::numeric_limits<int>::max();
  const auto subject = Instantiate(*Load(R"(
active: false
PrefabPreloader:
  preloadData:
    preloadedPrefabs:
      - {name: tile, preloadedAmount: 2147483647}
      - {name: tile, preloadedAmount: 2147483647}
)",
                                         {{"test/tile.yaml", ""}}));
  const auto entry = New<PreloadedPrefabEntryMessage>();
  entry->prefabName = "tile";
  entry->preloadedAmount = kMost;
  const auto info = New<PrefabPreloadInfoMessage>();
  info->preloadedPrefabEntries = {entry, entry};
  const auto map = New<PrefabPreloadMapMessage>();
  map->data["warmup"] = info;
  Publish(map);
  const auto loaded = PrefabPreloadInfoMap::Instance()->GetPreloadInfo("warmup");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->PreloadedPrefabEntries().size(), 1u) << "the second has nothing left to ask";
  EXPECT_EQ(loaded->PreloadedPrefabEntries()[0].preloadedAmount,
            PreloadedPrefabEntry::kMostServerCopies);

  EXPECT_EQ(subject->GetComponent<PrefabPreloader>()->GetTotalPreloadCount(), kMost);
}

// With no budget every copy is a load started in one frame, so the server's list starts no more
// than the content can use, however many entries it has: a name that no template has counts for
// nothing, and the entries of one template share its cap, whatever pool or prefix they name. What
// is left is preloaded as asked, in order.
TEST_F(PrefabPreloaderTest, AServedListStartsNoMoreLoadsThanItsTemplatesCanTake) {
  const auto original = Load(R"(
active: false
PrefabPreloader:
  preloadData:
    gcPreloadKey: warmup
)",
                             {{"test/tile.yaml", ""}, {"test/badge.yaml", ""}});
  const auto info = New<PrefabPreloadInfoMessage>();
  info->amortizeOverMiliseconds = 0;
  const auto add = [&](std::string name, int amount, std::string poolKey) {
    const auto entry = New<PreloadedPrefabEntryMessage>();
    entry->prefabName = std::move(name);
    entry->preloadedAmount = amount;
    entry->poolKey = std::move(poolKey);
    info->preloadedPrefabEntries.push_back(entry);
  };
  add("badge", 3, "");
  add("tile", 60, "first_");
  add("tile", 60, "second_");
  for (int i = 0; i < 100'000; ++i)
    add(i % 2 ? "tile" : "missing_" + std::to_string(i), 1, "more_" + std::to_string(i % 7));
  const auto map = New<PrefabPreloadMapMessage>();
  map->data["warmup"] = info;
  Publish(map);

  const auto subject = Instantiate(*original);
  const auto preloader = subject->GetComponent<PrefabPreloader>();
  subject->SetActive(true);
  Testing::RunFrames(1);
  EXPECT_EQ(preloader->GetTotalPreloadCount(), 3 + PreloadedPrefabEntry::kMostServerCopies);
  ASSERT_TRUE(Testing::RunUntil([&] { return preloader->Progress() >= 1; }, 2));
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);
  const Ref<IObjectPool> pool = ObjectPoolFactory::GetObjectPool({});
  EXPECT_EQ(pool->ObjectCount("badge"), 3);
  EXPECT_EQ(pool->ObjectCount("first_tile"), 60);
  EXPECT_EQ(pool->ObjectCount("second_tile"), 40);
  EXPECT_EQ(pool->ObjectCount("more_1tile"), 0);
}

// The loading waits for a preload: a served wait before it or a spread of days would hold it that
// long. Those up to a minute are kept; longer ones are refused, logged, and none, and the copies
// come at once.
TEST_F(PrefabPreloaderTest, AServedWaitOrSpreadLongerThanAnyPauseIsRefused) {
  const auto original = Load(R"(
active: false
PrefabPreloader:
  preloadData:
    gcPreloadKey: warmup
    preloadPrefabsOnStart: true
)",
                             {{"test/tile.yaml", ""}});
  const auto entry = New<PreloadedPrefabEntryMessage>();
  entry->prefabName = "tile";
  entry->preloadedAmount = 2;
  const auto info = New<PrefabPreloadInfoMessage>();
  info->preloadedPrefabEntries = {entry};
  const auto map = New<PrefabPreloadMapMessage>();
  map->data["warmup"] = info;
  Publish(map);
  for (const auto& [served, kept] :
       std::vector<std::pair<int, int>>{{60'000, 60'000}, {std::numeric_limits<int>::max(), 0}}) {
    info->delayMiliseconds = served;
    info->amortizeOverMiliseconds = served;
    Publish(map);
    const auto subject = Instantiate(*original);
    const auto preloader = subject->GetComponent<PrefabPreloader>();
    subject->SetActive(true);
    Testing::RunFrames(4);
    EXPECT_EQ(preloader->DelayMiliseconds(), kept);
    EXPECT_EQ(preloader->AmortizeOverMiliseconds(), kept);
    EXPECT_EQ(preloader->Progress() >= 1, kept == 0) << served;
    EXPECT_EQ(Testing::CountLogged("before a preload") > 0, kept == 0) << served;
    EXPECT_EQ(Testing::CountLogged("over which a preload spreads") > 0, kept == 0) << served;
    Destroy(*subject);
  }
}

}  // namespace
}  // namespace Tarnix::Core::Initialization

/*
 * Drives singletons, application events, plugin callbacks, scene-change resets and restarts
 * through the engine that the fixture brings up. A test registers handlers or creates objects,
 * moves time on with RunFrames, SetPaused or the end of the engine, and then checks which objects
 * are left or what the handlers wrote. Services and captureless lambdas write to the shared
 * `heard`, closures to a local `order`, so one string shows both the sequence and the number of
 * calls. Errors that are to reach the log are announced with ExpectLoggedError before they are
 * provoked.
 */
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "core/lifecycle/singleton.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/scene_manager_utils.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {

class TestManager final : public Singleton<TestManager> {};

class TestOwner final {
 public:
  // The alias names the enclosing class, which the expected object name TestOwner+Nested needs
  // besides the class's own.
  class Nested final : public Singleton<Nested> {
   public:
    using OuterClass = TestOwner;
  };
};

namespace {

using Testing::RunFrames;
using Testing::Spawn;

// Answers to the one name Empty with a newly made asset, and to other names with null.
const NameTable<Scenes::Source>::Entry kEmptyScenes{
    "empty",
    {.find = [](std::string_view name) { return name == "Empty" ? New<SceneAsset>() : nullptr; },
     .builtInNames = [] { return std::vector<std::string>{"Empty"}; }}};

// Tests compare the whole string and none clears it, so each relies on finding it empty at its
// start.
Static<std::string> heard;

// Each letter makes a type of its own and so a singleton of its own, whose letter in `heard` tells
// when it was disposed.
template <char kName>
struct Service final : ManagedSingleton<Service<kName>> {
  void Dispose() override {
    *heard += kName;
    // Makes another singleton while the teardown is under way, to show that a latecomer is
    // disposed in the same pass.
    if constexpr (kName == 'b') Service<'c'>::Instance();
    // The letter is written before the throw, so x shows in `heard` although its teardown fails.
    if constexpr (kName == 'x') throw InvalidOperationError("its teardown failed");
  }
  void Ping() { *heard += "ping "; }
  void Refuse() { throw InvalidOperationError("no safe area"); }
};

class LifecycleTest : public Testing::EngineTest {
 protected:
  // The frames let the load finish, since callers check straight afterwards what outlived it.
  static void LoadEmptyScene() {
    SceneManagerUtils::LoadScene("Empty");
    RunFrames(2);
  }
};

TEST_F(LifecycleTest, ASingletonIsMadeOnceUnderARootThatSurvivesLoads) {
  EXPECT_FALSE(TestManager::IsInstantiated());
  const auto manager = TestManager::Instance();
  EXPECT_EQ(manager->Owner().Path(), "Singletons/(singleton) Tarnix.Core.TestManager");
  EXPECT_EQ(CoroutineHelper::CoroutineManager::Instance()->Owner().Parent(),
            manager->Owner().Parent());
  LoadEmptyScene();
  EXPECT_EQ(TestManager::Instance(), manager);

  // A nested class's object names its outer class before a plus sign.
  EXPECT_EQ(TestOwner::Nested::Instance()->Owner().Path(),
            "Singletons/(singleton) Tarnix.Core.TestOwner+Nested");

  // Takes effect without a frame in between, so the next check already finds the manager gone.
  DestroyImmediate(manager->Owner().Root());
  EXPECT_FALSE(TestManager::IsInstantiated());
  // With its root gone too, the next one goes under a root made again.
  EXPECT_EQ(TestManager::Instance()->Owner().Path(),
            "Singletons/(singleton) Tarnix.Core.TestManager");
}

TEST_F(LifecycleTest, ASingletonPlacedInTheSceneIsUsedAsItIs) {
  // Spawned as an ordinary object of the scene rather than under the lasting root, so the load
  // takes it away.
  const auto placed = Spawn<TestManager>();
  EXPECT_EQ(TestManager::Instance(), placed);
  LoadEmptyScene();
  EXPECT_FALSE(placed);
}

TEST_F(LifecycleTest, ManagedSingletonsAreDisposedOldestFirstAndThenMadeAfresh) {
  const auto first = Service<'b'>::Instance();
  Service<'a'>::Instance();
  EXPECT_EQ(Service<'b'>::Instance(), first);
  ManagedSingletonDictionary::DestroyAllManagedSingletons();
  // b goes first and creates c, a follows as the next oldest, and c, made last, ends the pass.
  EXPECT_EQ(*heard, "bac");
  EXPECT_NE(Service<'b'>::Instance(), first);
}

// One singleton whose teardown fails keeps the others from none of theirs, and none of them is
// kept for the next start.
TEST_F(LifecycleTest, AManagedSingletonThatFailsToGoStopsNoneOfTheOthers) {
  // Made first, so it is also disposed first: had its exception ended the pass, `heard` would hold
  // just "x".
  const auto failing = Service<'x'>::Instance();
  const auto after = Service<'a'>::Instance();
  Testing::ExpectLoggedError("its teardown failed");
  ManagedSingletonDictionary::DestroyAllManagedSingletons();
  EXPECT_EQ(*heard, "xa");
  EXPECT_NE(Service<'x'>::Instance(), failing);
  EXPECT_NE(Service<'a'>::Instance(), after);
}

TEST_F(LifecycleTest, FrameEventsComeOnceAFrameEvenWithTwoDispatchers) {
  // Registered ahead of the update handler yet expected after it: the phase of the frame decides,
  // not the order of registration.
  EngineLifecycleHelper::RegisterForLateUpdate([] { *heard += "late "; });
  EngineLifecycleHelper::RegisterForUpdate([] { *heard += "update "; });
  Spawn<EngineLifecycleHelper>();
  Spawn<EngineLifecycleHelper>();
  RunFrames();
  EXPECT_EQ(*heard, "update late ");
}

TEST_F(LifecycleTest, PluginCallbacksArriveAsMessages) {
  Spawn<EngineLifecycleHelper>();
  // Each call binds the instance and method anew, so what is registered and what is unregistered
  // are separate objects with the same target.
  const auto ping = [] { return Bind(Service<'a'>::Instance(), &Service<'a'>::Ping); };
  const auto send = [] {
    SceneObject::Find(EngineLifecycleHelper::GameObjectName())
        ->SendMessage("HandlePluginCallback", std::string("safeAreaUpdated"));
  };
  EngineLifecycleHelper::RegisterForPluginCallback("safeAreaUpdated", ping());
  // The repeat must not count. Were both kept and one removed later, the two sends would give
  // three pings instead of one.
  EngineLifecycleHelper::RegisterForPluginCallback("safeAreaUpdated", ping());
  send();
  EngineLifecycleHelper::UnregisterForPluginCallback("safeAreaUpdated", ping());
  send();
  EXPECT_EQ(*heard, "ping ");
  EXPECT_THROW(EngineLifecycleHelper::RegisterForPluginCallback("x", [] {}), ArgumentError);
}

TEST_F(LifecycleTest, APluginCallbackThatThrowsIsLoggedAndTheOthersStillHear) {
  Spawn<EngineLifecycleHelper>();
  Testing::ExpectLoggedError("no safe area In a plugin callback");
  // Registered before Ping, so the exception comes while another callback is still waiting for its
  // turn.
  EngineLifecycleHelper::RegisterForPluginCallback(
      "safeAreaUpdated", Bind(Service<'q'>::Instance(), &Service<'q'>::Refuse));
  EngineLifecycleHelper::RegisterForPluginCallback(
      "safeAreaUpdated", Bind(Service<'a'>::Instance(), &Service<'a'>::Ping));
  SceneObject::Find(EngineLifecycleHelper::GameObjectName())
      ->SendMessage("HandlePluginCallback", std::string("safeAreaUpdated"));
  EXPECT_EQ(*heard, "ping ");
}

TEST_F(LifecycleTest, WillEventsComeFirstAndQuitHandlersSeeTheQuit) {
  using Lifecycle = ApplicationLifecycleUtils;
  std::string order;
  // The pause handler is registered before the will-pause one, so "will pause" can't come from the
  // order of registration.
  Lifecycle::RegisterForApplicationPause(
      Closure([&](bool paused) { order += paused ? "pause " : "resume "; }));
  Lifecycle::RegisterForApplicationWillPause(Closure([&](bool) { order += "will "; }));
  Lifecycle::RegisterForApplicationQuit(Closure([&] { order += "quit"; }));
  // Adds nothing if the flag isn't set yet, which would leave "quitting " out of the result.
  Lifecycle::RegisterForApplicationWillQuit(
      Closure([&] { order += Lifecycle::IsQuitting() ? "quitting " : ""; }));
  EXPECT_FALSE(Lifecycle::IsQuitting());
  engine->SetPaused(true);
  engine->SetPaused(false);
  // Ending the engine is what sends the quit events. It happens here, while `order` is still in
  // scope, because the closures hold a reference to it.
  engine.reset();
  EXPECT_EQ(order, "will pause will resume quitting quit");
}

TEST_F(LifecycleTest, AHandlerThatThrowsKeepsNeitherTheOthersNorTheNextEventFromComing) {
  using Lifecycle = ApplicationLifecycleUtils;
  // One announcement covers four throws: one in each of the two frames, one at the pause and one
  // at the quit.
  Testing::ExpectLoggedError("broken");
  const auto broken = [] { throw InvalidOperationError("broken"); };
  std::string order;
  Lifecycle::Initialize();
  Spawn<EngineLifecycleHelper>();
  // In each phase with two handlers the failing one is registered first, so the other is heard
  // only if the dispatch goes on after the throw.
  EngineLifecycleHelper::RegisterForUpdate(Closure(broken));
  EngineLifecycleHelper::RegisterForUpdate(Closure([&] { order += "frame "; }));
  Lifecycle::RegisterForApplicationWillPause(Closure([&](bool) { broken(); }));
  Lifecycle::RegisterForApplicationWillPause(Closure([&](bool) { order += "will "; }));
  Lifecycle::RegisterForApplicationPause(Closure([&](bool) { order += "pause "; }));
  Lifecycle::RegisterForApplicationWillQuit(Closure(broken));
  Lifecycle::RegisterForApplicationQuit(Closure([&] { order += "quit"; }));
  RunFrames(2);
  engine->SetPaused(true);
  engine.reset();
  EXPECT_EQ(order, "frame frame will pause quit");
}

// Registers its own address and takes it back on destruction, so the manager knows it just as long
// as it lives.
struct CountingHolder final : ISceneChangeResettable {
  explicit CountingHolder(bool throws = false) : throws(throws) {
    SceneChangeResettableManager::Register(this);
  }
  ~CountingHolder() override { SceneChangeResettableManager::Unregister(this); }
  void ResetOnSceneChange() override {
    // Counted before the throw, so a failing holder still shows how often it was called.
    ++resets;
    if (throws) throw InvalidOperationError("broken holder");
  }
  bool throws;
  int resets = 0;
};

TEST_F(LifecycleTest, EverySceneLoadResetsTheLivingHoldersOnce) {
  Spawn<EngineLifecycleHelper>();
  SceneChangeResettableManager::Initialize();
  // The second call must not hook up the resets twice, or `resets` would come to 2 after one load.
  SceneChangeResettableManager::Initialize();
  // One whose reset fails is reported, and the others are reset all the same.
  Testing::ExpectLoggedError("broken holder");
  CountingHolder broken(true);
  CountingHolder counted;
  SceneChangeResettableInt number(5);
  SceneChangeResettableDictionary<int, int> map;
  // Nothing keeps this holder, so the load has to cope with one that has come and gone.
  New<SceneChangeResettableBool>(true);
  number.SetValue(9);
  map[1] = 2;
  // An additive load counts as a scene change too: the number goes from 9 back to its initial 5
  // and the map loses its entry.
  SceneManagerUtils::LoadSceneAdditive("Empty");
  RunFrames(2);
  EXPECT_EQ(number.Value(), 5);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(counted.resets, 1);
  EXPECT_EQ(broken.resets, 1);
}

TEST_F(LifecycleTest, ARestartKeepsOnlyTheRoutineRunnerAndTheDownloads) {
  const auto manager = TestManager::Instance();
  const auto runner = CoroutineHelper::CoroutineManager::Instance();
  // The handle is to the child, Job, so the check shows that what hangs under DownloadManager
  // stays with it.
  const auto download = SceneObject::Create("Job", SceneObject::Create("DownloadManager").Get());
  const auto hidden = SceneObject::Create("Hidden");
  // An inactive object must be swept up as well, not just those that are showing.
  hidden->SetActive(false);
  // The runner outlives the restart but its waiting routines don't: "late" must never reach
  // `heard`.
  CoroutineHelper::DoAfterDelay(0, [](bool) { *heard += "late"; });

  GameObjectExtensions::DestroyAllObjectsInScene();
  SceneManagerUtilsExtensions::LoadSceneDelayed("Empty");
  RunFrames();
  EXPECT_TRUE(runner && download);
  EXPECT_FALSE(manager || hidden);
  RunFrames(2);
  EXPECT_EQ(SceneManagerUtils::LoadedScenePath(), "Empty");
  EXPECT_EQ(*heard, "");
}

// The life-cycle manager lasts as long as the program: the connection-error scene is paused,
// resumed and quit as any other, and whoever listens there (the crash breadcrumbs, the trackers)
// hears it.
TEST_F(LifecycleTest, ARestartKeepsTheLifecycleEventsComing) {
  using Lifecycle = ApplicationLifecycleUtils;
  std::string order;
  Lifecycle::Initialize();
  Lifecycle::RegisterForApplicationPause(
      Closure([&](bool paused) { order += paused ? "pause " : "resume "; }));
  // Registered before the restart, so hearing "quit" at the end shows that both the handler and
  // the quitting flag work after it.
  Lifecycle::RegisterForApplicationQuit(
      Closure([&] { order += Lifecycle::IsQuitting() ? "quit" : "not quitting"; }));

  GameObjectExtensions::DestroyAllObjectsInScene();
  SceneManagerUtilsExtensions::LoadSceneDelayed("Empty");
  // Gives the destruction and the delayed load time to finish, so that the pause falls in the new
  // scene.
  RunFrames(3);
  engine->SetPaused(true);
  engine->SetPaused(false);
  // The player quits from the connection-error scene.
  engine.reset();
  EXPECT_EQ(order, "pause resume quit");
}

}  // namespace
}  // namespace Tarnix::Core

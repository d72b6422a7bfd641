#include <limits>
#include <string>

#include "assets/cache/asset_bundle_cache_primer.h"
#include "assets/downloads/download.h"
#include "assets/downloads/downloads_container.h"
#include "assets/manager/asset_manager.h"
#include "base/build_config.h"
#include "base/format.h"
#include "client/context/login_controller.h"
#include "client/init/boot_events.h"
#include "engine/ui/canvas.h"
#include "game/shell/loading/feature_preloader.h"
#include "game/shell/loading/login_progress.h"
#include "game/shell/loading/reusable_view_preloader.h"
#include "game/shell/loading/scene_preloaders.h"
#include "platform/performance/time_trackers.h"
#include "tests/engine/content/content_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using namespace Initialization;
using PerformanceTracking::LoadTimeTracker;

using PreloaderTest = EngineTest;

template <class Preloader>
void ExpectAMissingSceneIsReported() {
  AllowLoggedError("no_such_scene");
  const Ref<Preloader> preloader = Spawn<Preloader>();
  preloader->resourcesPreloadScene = "no_such_scene";
  preloader->streamingAssetsPreloadScene = "";
  preloader->Initialize();
  AssetManager::OnClientManifestPreloaded()();

  ASSERT_TRUE(
      RunUntil([&] { return preloader->IsInitialized() || preloader->InitializedFailed(); }, 1));
  EXPECT_TRUE(preloader->InitializedFailed());
  EXPECT_NE(preloader->InitializeErrorMessage().find("no_such_scene"), std::string::npos);
  EXPECT_GE(CountLogged("Preloading failed"), 1);
}

TEST_F(PreloaderTest, AMissingPreloadSceneFailsTheInitialiserInsteadOfHangingTheBoot) {
  ExpectAMissingSceneIsReported<PreloginPreloadScenes>();
  ExpectAMissingSceneIsReported<PreloginPreloadScenesAsync>();
}

TEST_F(PreloaderTest, TheCachePrimerIsHeldBackUntilThePreloadSceneHasFailedOrGone) {
  AllowLoggedError("no_such_scene");
  CriteriaNotifier& gate = AssetBundleCachePrimer::CachePrimingStartInterceptor();
  const Ref<PreloginPreloadScenes> preloader = Spawn<PreloginPreloadScenes>();
  preloader->resourcesPreloadScene = "no_such_scene";
  preloader->streamingAssetsPreloadScene = "";
  RunFrames();
  EXPECT_FALSE(gate.IsCriteriaMet());

  preloader->Initialize();
  AssetManager::OnClientManifestPreloaded()();
  EXPECT_TRUE(RunUntil([&] { return gate.IsCriteriaMet(); }, 1));

  const Ref<PreloginPreloadScenes> waiting = Spawn<PreloginPreloadScenes>();
  RunFrames();
  EXPECT_FALSE(gate.IsCriteriaMet());
  Destroy(waiting->Owner());
  RunFrames();
  EXPECT_TRUE(gate.IsCriteriaMet());
}

/// Progress that a test sets, telling its listeners as a preparer would.
struct Step final : IProgressNotifier {
  explicit Step(float start = 0) : progress(start) {}
  float Progress() const override { return progress; }
  void Reach(float value) {
    progress = value;
    ProgressUpdatedEvent(*this);
    if (value >= 1) ProgressCompleteEvent(*this);
  }
  float progress;
};

// The loading screen stays until the slowest feature is in, then goes with the preloader's
// completion, which the start-up hears once; sources added after the start are not waited for.
TEST_F(PreloaderTest, TheFeaturesCompleteOnceTheSlowestHasAndTakeTheirScreenWithThem) {
  const auto done = New<Step>(1);
  const auto half = New<Step>(0.5f);
  const auto preloader = New<FeaturePreloader>();
  const Ref<SceneObject> cover = SceneObject::Create("Cover");
  preloader->PreloadCanvas = cover->AddComponent<Canvas>();
  preloader->AddProgressNotifiers({done, half, done});
  EXPECT_EQ(preloader->Progress(), 0) << "nothing is heard before it listens";

  int updates = 0;
  int completions = 0;
  int allLoaded = 0;
  Subscriptions heard;
  heard += preloader->ProgressUpdatedEvent.Subscribe(Closure([&](IProgressNotifier& sender) {
    ++updates;
    EXPECT_EQ(&sender, preloader.Get());
  }));
  heard += preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  heard += SharedInitEvents::AllFeaturesLoaded().Subscribe(Closure([&] { ++allLoaded; }));
  preloader->StartListening();
  preloader->AddProgressNotifier(New<Step>());
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.75f);
  EXPECT_EQ(updates, 1) << "the feature that was in already counts as heard";
  EXPECT_EQ(completions, 0);

  half->Reach(0.8f);
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.9f);
  half->Reach(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(allLoaded, 1);
  RunFrames();
  EXPECT_FALSE(cover);
  half->Reach(1);
  EXPECT_EQ(completions, 1) << "it no longer listens";

  // Features that are all ready as it starts complete the run once.
  const auto ready = New<FeaturePreloader>();
  ready->AddProgressNotifiers({done, New<Step>(1), New<Step>(1.5f)});
  heard +=
      ready->ProgressCompleteEvent.Subscribe(Closure([&](IProgressNotifier&) { ++completions; }));
  ready->StartListening();
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(allLoaded, 2);

  // What the bar and its label show, squeezed above a starting percentage.
  EXPECT_FLOAT_EQ(IProgressNotifierExtensions::GetProgress(*New<Step>(0.5f), 20), 0.6f);
  EXPECT_EQ(IProgressNotifierExtensions::GetProgressPercentString(*New<Step>(0.5f), 20), "60%");
}

// A progress that is no number, as nothing of nothing done gives, reads as not begun, and one past
// either end as that end: the label showed "NaN%", or more than the whole.
TEST_F(PreloaderTest, AProgressThatIsNoNumberOrPastAnEndShowsAsAPercentageOfTheWhole) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float progress;
    float start;
    std::string shown;
  };
  for (const Case& each : {Case{kNaN, 20, "20%"}, Case{kNaN, 0, "0%"}, Case{2, 0, "100%"},
                           Case{-1, 20, "20%"}, Case{0.5f, kNaN, "50%"}, Case{0.5f, 300, "100%"}}) {
    SCOPED_TRACE(each.shown);
    EXPECT_EQ(IProgressNotifierExtensions::GetProgressPercentString(*New<Step>(each.progress),
                                                                    each.start),
              each.shown);
  }
}

// A feature whose progress is no number, nothing over nothing say, is not done: it holds the run
// back, where the mean that it spoiled compared as no less than done and completed the run.
TEST_F(PreloaderTest, AFeatureWhoseProgressIsNoNumberHoldsTheRunBack) {
  const auto unknown = New<Step>(std::numeric_limits<float>::quiet_NaN());
  const auto preloader = New<FeaturePreloader>();
  preloader->AddProgressNotifiers({New<Step>(1), unknown});
  int completions = 0;
  Subscriptions heard;
  heard += preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  preloader->StartListening();
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.5f);
  unknown->Reach(1);
  EXPECT_EQ(completions, 1);
}

// A feature that was gathered and then destroyed before the preloader listens holds nothing back,
// as it holds nothing back once it is listening.
TEST_F(PreloaderTest, AFeatureDestroyedBeforeTheListeningHoldsNothingBack) {
  const auto half = New<Step>(0.5f);
  Ref<SceneObject> feature = SceneObject::Create("Feature");
  const auto preloader = New<FeaturePreloader>();
  preloader->AddProgressNotifiers({half, feature->AddComponent<ReusableViewPreloader>()});
  Destroy(feature);
  RunFrames();
  int completions = 0;
  const Subscription heard = preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  preloader->StartListening();
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.75f);
  half->Reach(1);
  EXPECT_EQ(completions, 1);
}

// One destroyed while it is heard says no more, and the preloader completes without it, once.
TEST_F(PreloaderTest, AFeatureDestroyedWhileHeardHoldsNothingBack) {
  // Put away, it never wakes to make its view, and so waits.
  Ref<SceneObject> feature = SceneObject::Create("Feature");
  feature->SetActive(false);
  const auto waiting = feature->AddComponent<ReusableViewPreloader>();
  waiting->preloadedViews = {"message_dialog"};
  const auto preloader = New<FeaturePreloader>();
  preloader->AddProgressNotifiers({New<Step>(1), waiting});
  int completions = 0;
  const Subscription heard = preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  preloader->StartListening();
  RunFrames();
  EXPECT_EQ(completions, 0);
  Destroy(feature);
  RunFrames(3);
  EXPECT_EQ(completions, 1);
  RunFrames(3);
  EXPECT_EQ(completions, 1);
}

// A listener to a step's progress, or to the preloader's completion, that fails is logged: the
// preloader still hears the step, and its screen and the start that waits on it still go on, where
// the failure stopped the start on the loading screen for good.
TEST_F(PreloaderTest, AListenerThatFailsHoldsNeitherTheStepNorTheStart) {
  ExpectLoggedError("The listener failed");
  const auto step = New<Step>();
  const auto fails = Closure([](IProgressNotifier&) { throw Error("The listener failed"); });
  Subscriptions heard;
  heard += step->ProgressUpdatedEvent.Subscribe(fails);
  heard += step->ProgressCompleteEvent.Subscribe(fails);
  const auto preloader = New<FeaturePreloader>();
  const Ref<SceneObject> cover = SceneObject::Create("Cover");
  preloader->PreloadCanvas = cover->AddComponent<Canvas>();
  preloader->AddProgressNotifiers({step});
  int completions = 0;
  heard += preloader->ProgressCompleteEvent.Subscribe(fails);
  heard += preloader->ProgressCompleteEvent.Subscribe(
      Closure([&](IProgressNotifier&) { ++completions; }));
  preloader->StartListening();
  EXPECT_NO_THROW(step->Reach(1));
  EXPECT_EQ(completions, 1);
  RunFrames();
  EXPECT_FALSE(cover);
}

class ScenePreloadTest : public ContentTest {
 protected:
  void SetUp() override { Build({{"a/hall.scene.yaml", "children: {Hall: }"}}); }

  template <class Preloader>
  Ref<Preloader> Preload(bool connectionErrorFirst = false) {
    const Ref<Preloader> preloader = Spawn<Preloader>();
    preloader->resourcesPreloadScene = "hall";
    preloader->streamingAssetsPreloadScene = "";
    preloader->Initialize();
    if (connectionErrorFirst) SharedInitEvents::OnConnectionError().Invoke();
    AssetManager::OnClientManifestPreloaded()();
    EXPECT_TRUE(RunUntil([&] { return preloader->IsInitialized(); }, 1));
    EXPECT_FALSE(preloader->InitializedFailed());
    return preloader;
  }
};

// The scene joins those open; after a connection error the second kind skips it, so that the
// error scene isn't kept waiting.
TEST_F(ScenePreloadTest, ThePreloadSceneOpensBesideTheOthersUnlessAConnectionErrorCameFirst) {
  Preload<PreloginPreloadScenes>();
  ASSERT_TRUE(SceneObject::Find("Hall"));
  Destroy(SceneObject::Find("Hall"));
  RunFrames();

  Preload<PreloginPreloadScenesAsync>();
  ASSERT_TRUE(SceneObject::Find("Hall"));
  Destroy(SceneObject::Find("Hall"));
  RunFrames();

  Preload<PreloginPreloadScenesAsync>(/*connectionErrorFirst=*/true);
  RunFrames(3);
  EXPECT_FALSE(SceneObject::Find("Hall"));
}

// The start waits on the load of either kind, so the load must not go with an object of the boot
// that goes inactive midway.
TEST_F(ScenePreloadTest, ThePreloadSceneStillOpensWhenThePreloadersObjectGoesInactive) {
  const auto inactiveMidway = [&]<class Preloader>() {
    SCOPED_TRACE(typeid(Preloader).name());
    const Ref<Preloader> preloader = Spawn<Preloader>();
    preloader->resourcesPreloadScene = "hall";
    preloader->streamingAssetsPreloadScene = "";
    preloader->Initialize();
    AssetManager::OnClientManifestPreloaded()();
    ASSERT_FALSE(preloader->IsInitialized());
    preloader->Owner().SetActive(false);
    EXPECT_TRUE(RunUntil([&] { return preloader->IsInitialized(); }, 1));
    EXPECT_TRUE(SceneObject::Find("Hall"));
    if (const auto hall = SceneObject::Find("Hall")) Destroy(hall);
    RunFrames();
  };
  inactiveMidway.operator()<PreloginPreloadScenes>();
  inactiveMidway.operator()<PreloginPreloadScenesAsync>();
}

class StepBarTest : public ContentTest {
 protected:
  void SetUp() override {
    Build({{"test/step_bar.yaml", R"(
rect: true
size: [400, 40]
LoadTimeTrackerProgressBar: {fill: Fill, container: ., stepText: Step}
children:
  Fill: {anchor: left, size: [0, 40]}
  Step: {FontController: {}, SdfText: {}}
)"}});
  }

  static void CompleteStep(std::string name) {
    LoadTimeTracker::GameLoadingStepCompleted()({"GAME_LOAD_TIME", std::move(name), 5});
  }
};

TEST_F(StepBarTest, StepsAdvanceTheBarAndItLetsGoOfTheTrackerWhenDestroyed) {
  const size_t before = LoadTimeTracker::GameLoadingStepCompleted().Size();
  const Ref<SceneObject> bar = Make("step_bar");
  const auto step = [&] {
    return bar->FindChild("Step")->GetComponent<UI::FontController>()->Text();
  };
  RunFrames();
  EXPECT_EQ(step(), "Initializing Managers...");
  EXPECT_EQ(LoadTimeTracker::GameLoadingStepCompleted().Size(), before + 1);

  for (const char* name : {"InitializeManagers", "CacheLoader", "CallLoginAndFinishSharedInit"})
    CompleteStep(name);
  RunSeconds(1);
  EXPECT_FALSE(bar->IsActiveSelf());
  CompleteStep("NotifyObserversOnLevelLoad");
  EXPECT_EQ(step(), "Done");

  Destroy(bar);
  RunFrames();
  EXPECT_EQ(LoadTimeTracker::GameLoadingStepCompleted().Size(), before);
  CompleteStep("FeaturePreload");
}

// A loading screen put away mid-step and shown again still finishes its bar and hides it.
TEST_F(StepBarTest, ABarPutAwayAndBackGoesOnToItsEnd) {
  const Ref<SceneObject> bar = Make("step_bar");
  RunFrames();
  bar->SetActive(false);
  RunFrames();
  bar->SetActive(true);
  for (const char* name : {"InitializeManagers", "CacheLoader", "CallLoginAndFinishSharedInit"})
    CompleteStep(name);
  RunSeconds(1);
  EXPECT_FALSE(bar->IsActiveSelf()) << "the bar stood still where it was put away";
  EXPECT_NEAR(bar->FindChild("Fill")->GetRectTransform()->Size().x, 400, 0.1);
  EXPECT_EQ(bar->FindChild("Step")->GetComponent<UI::FontController>()->Text(),
            "Loading levels... almost done!");

  // Once finished it stays finished, even when shown again.
  bar->SetActive(true);
  RunFrames();
  EXPECT_TRUE(bar->IsActiveSelf());
}

class CreepingBarTest : public ContentTest {
 protected:
  void SetUp() override {
    static constexpr char bar[] = R"(
EngineLifecycleHelper: {{}}
children:
  Bar:
    LoginSceneProgressBar: {{onProgressBarUpdated: Percent.SetText, speedMultiplier: {0}}}
  Percent: {{FontController: {{}}, SdfText: {{}}}}
)";
    Build({{"test/creeping_bar.yaml", Format(bar, 1)}, {"test/still_bar.yaml", Format(bar, 0)}});
  }

  /// The percent shown after that many seconds.
  std::string ShownAfter(double seconds, std::string_view bar = "creeping_bar") {
    const Ref<SceneObject> instance = Make(bar);
    RunSeconds(seconds + 0.05);  // the marks are where a percent is just reached
    const std::string shown =
        instance->FindChild("Percent")->GetComponent<UI::FontController>()->Text();
    Destroy(instance);
    RunFrames();
    return shown;
  }
};

TEST_F(CreepingBarTest, TheLoginBarSlowsDownAndNeverReachesItsMaximum) {
  EXPECT_EQ(ShownAfter(2), "15%");
  EXPECT_EQ(ShownAfter(4), "20%");
  EXPECT_EQ(ShownAfter(18), "27%");
  EXPECT_EQ(ShownAfter(120), "29%");
  EXPECT_EQ(ShownAfter(5, "still_bar"), "0%");
}

TEST_F(ContentTest, TheStatusLineFollowsTheLoginAndOnlyTheDownloadsAfterIt) {
  Build(
      {{"test/status_line.yaml", "FontController: {}\nSdfText: {}\nLoginStatusText: {text: .}\n"}});
  const Ref<SceneObject> line = Make("status_line");
  const auto shown = [&] { return line->GetComponent<UI::FontController>()->Text(); };
  const auto startDownload = [](std::string url) {
    Download download(std::move(url));
    AssetManagement::DownloadsContainer::DownloadStarted().Invoke(download);
  };

  LoginController::OnLoginStart()();
  EXPECT_EQ(shown(), "Connecting to server...");
  startDownload("bundles/early");
  EXPECT_EQ(shown(), "Connecting to server...") << "a download before the login says nothing";
  LoginController::OnLoginSuccess()(nullptr, nullptr);
  EXPECT_EQ(shown(), "Preparing game assets...");

  LoginController::Instance()->isLoggedIn = true;
  startDownload("bundles/late");
  EXPECT_EQ(shown(), kDebugBuild ? "Updating game data...\nbundles/late" : "Updating game data...");
  LoginController::OnLoginStart()();
  EXPECT_EQ(shown(), "Connecting to server...") << "a second login is followed too";
}

}  // namespace
}  // namespace Tarnix::Core

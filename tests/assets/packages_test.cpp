#include "assets/loaders/async_processor.h"
#include "assets/loaders/batch_async_request.h"
#include "assets/packages/package_manager.h"
#include "core/routines/coroutine_helper.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PackagesTest : public AssetsTest {
 protected:
  PackagesTest() { ServerPackages().clear(); }

  void LoadModels(GameContextController& context) override {
    ContentPackages::Instance()->InitGameContextModel(context, "ContentPackages",
                                                      CacheDataType::SDV, false);
    Manager().RegisterPackageReporter(
        New<Packages::CriteriaFilteredPackageReporter>(ContentPackages::Instance()));
    Manager().RegisterPackageManagerAssistant(New<DefaultPackageManagerAssistant>());
  }

  /// A package of the one bundle of the same name.
  PackageMessage& Publish(const std::string& name, int priority) {
    PackageMessage& package = *ServerPackages().emplace_back(New<PackageMessage>());
    package.name = name;
    package.bundles = {name};
    package.priority = priority;
    return package;
  }

  static void FinishPass() {
    RunFrames(2);
    EXPECT_TRUE(RunUntil([] { return !Manager().IsDownloading(); }));
  }

  static PackageManager& Manager() { return *PackageManager::Instance(); }
  std::vector<Ref<PackageMessage>>& ServerPackages() {
    return server.GameModel<ContentPackagesMessage>("ContentPackages").packages;
  }
};

TEST_F(PackagesTest, ComeByPriorityAndOnlyOnce) {
  Publish("garden", 5);
  Publish("shared", 1);
  Publish("harbour", 1);
  Boot();
  FinishPass();
  EXPECT_THAT(TakeDownloads(),
              ElementsAre("Android", "assetBundleManifest", "shared", "harbour", "garden"));

  RestartEngine();
  Boot();
  FinishPass();
  EXPECT_TRUE(Manager().IsDownloaded("garden"));
  EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("quay", false))->Asset<SceneObject>());
  EXPECT_THAT(TakeDownloads(), IsEmpty());
}

// A package's bundles are downloads begun in one frame, so a served list starts no more than the
// manifest has bundles: a name that it lacks, or one named again, starts nothing.
TEST_F(PackagesTest, APackageStartsOneLoadForEachBundleItNames) {
  PackageMessage& package = Publish("garden", 1);
  for (int i = 0; i < 20'000; ++i)
    package.bundles.push_back(i % 2 ? "garden" : "missing_" + std::to_string(i));
  CoroutineHelper::EnableCoroutineTracking(true);
  Boot();
  FinishPass();
  EXPECT_LE(CoroutineHelper::GetTrackedCoroutines().size(), 20u);
  EXPECT_THAT(TakeDownloads(), ElementsAre("Android", "assetBundleManifest", "garden"));
  EXPECT_TRUE(Assets().IsLoaderFinishedDownloading("garden"));
}

TEST_F(PackagesTest, WaitForARequestOrTheirGroupAndAreTriedAgainAfterAFailure) {
  Publish("garden", 1).requiresForceDownload = true;
  Publish("harbour", 2).groupKey = "rooms";
  Publish("shared", 3);
  Answer("shared", HttpResponse::Reply(404));
  Boot();
  Manager().PauseDownloadsForGroupKey("rooms");
  TakeDownloads();
  FinishPass();
  EXPECT_THAT(TakeDownloads(), ElementsAre("shared"));
  EXPECT_EQ(Manager().PackageDownloadProgress("shared"), 0);

  server.interceptDownload = nullptr;
  Manager().AddPackageNameAndStartDownloading("garden");
  FinishPass();
  EXPECT_THAT(TakeDownloads(), ElementsAre("garden", "shared"));
}

TEST_F(PackagesTest, StartingTwiceInAFrameRunsOnePass) {
  Publish("garden", 1);
  int started = 0;
  PackageManager::PackageDownloadStarted() += Closure([&](const std::string&) { ++started; });
  Boot();
  Manager().StartDownloading();
  FinishPass();
  EXPECT_EQ(started, 1);
}

// The pass runs on the asset manager, and ends with it, as in the teardown that a connection
// error brings: nothing of it stays counted, where the manager went on reporting the package as
// downloading, and itself as busy, until the next pass came that far.
TEST_F(PackagesTest, APassThatEndsWithTheAssetManagerLeavesNothingCounted) {
  Publish("garden", 1);
  Boot();
  server.SetLatency(60);
  ASSERT_TRUE(RunUntil([] { return Manager().IsDownloading("garden"); }));
  Destroy(Assets().Owner());
  RunFrames(2);
  EXPECT_FALSE(Manager().IsDownloading());
  EXPECT_FALSE(Manager().IsDownloading("garden"));
  EXPECT_TRUE(Manager().ActiveRequests().empty());
  EXPECT_EQ(Manager().Progress(), 1);
  server.SetLatency(0);
}

// A pass cut off by the asset manager put away goes on once it is back: the packages that it had
// not reached still come, where they waited for the next manifest of the server.
TEST_F(PackagesTest, APassCutOffByTheAssetManagerPutAwayGoesOnWhenItIsBack) {
  Publish("garden", 1);
  Publish("harbour", 2);
  Boot();
  server.SetLatency(1);
  ASSERT_TRUE(RunUntil([] { return Manager().IsDownloading("garden"); }));
  Assets().Owner().SetActive(false);
  RunFrames(2);
  EXPECT_FALSE(Manager().IsDownloading());
  EXPECT_EQ(Manager().Progress(), 1);
  server.SetLatency(0);
  Assets().Owner().SetActive(true);
  EXPECT_TRUE(RunUntil([] { return Manager().IsDownloaded("harbour"); }));
  FinishPass();
  EXPECT_TRUE(Manager().IsDownloaded("garden"));
}

// The same within one frame, where the routine has ended but its frames are not yet freed.
TEST_F(PackagesTest, APassCutOffByTheAssetManagerPutAwayAndBackInOneFrameGoesOn) {
  Publish("garden", 1);
  Publish("harbour", 2);
  Boot();
  server.SetLatency(1);
  ASSERT_TRUE(RunUntil([] { return Manager().IsDownloading("garden"); }));
  Assets().Owner().SetActive(false);
  Assets().Owner().SetActive(true);
  server.SetLatency(0);
  EXPECT_TRUE(RunUntil([] { return Manager().IsDownloaded("harbour"); }));
  FinishPass();
}

// A listener to a package's start or end that fails is reported, and the pass goes on to the
// packages after it and ends, where the failure ended the pass there and left it downloading.
TEST_F(PackagesTest, AListenerThatFailsLeavesThePassToGoOn) {
  Publish("garden", 1);
  Publish("harbour", 2);
  Publish("shared", 3);
  ExpectLoggedError("A listener to the start of the package garden failed");
  ExpectLoggedError("A listener to the end of the package harbour failed");
  std::vector<std::string> ended;
  Subscriptions listening;
  listening +=
      PackageManager::PackageDownloadStarted().Subscribe(Closure([](const std::string& name) {
        if (name == "garden") throw Error("The listener failed");
      }));
  listening +=
      PackageManager::PackageDownloadCompleted().Subscribe(Closure([](const std::string& name) {
        if (name == "harbour") throw Error("The listener failed");
      }));
  listening += PackageManager::PackageDownloadCompleted().Subscribe(
      Closure([&](const std::string& name) { ended.push_back(name); }));
  Boot();
  FinishPass();
  EXPECT_THAT(ended, ElementsAre("garden", "harbour", "shared"));
  EXPECT_TRUE(Manager().IsDownloaded("shared"));
}

// A listener to a package's start that asks for another package, or changes the paused groups,
// restarts the pass from inside it: the pass that told it stops there, and the new one fetches
// every package, the asked one too, and ends.
TEST_F(PackagesTest, AListenerThatRestartsThePassLeavesTheNewOneToFinish) {
  Publish("garden", 1);
  Publish("harbour", 2).requiresForceDownload = true;
  Publish("shared", 3);
  std::vector<std::string> started;
  Subscriptions listening;
  listening +=
      PackageManager::PackageDownloadStarted().Subscribe(Closure([&](const std::string& name) {
        started.push_back(name);
        if (started.size() == 1) Manager().AddPackageNameAndStartDownloading("harbour");
        if (name == "shared" && started.size() == 4) Manager().ResumeDownloadsForGroupKey("none");
      }));
  Boot();
  EXPECT_TRUE(RunUntil([&] { return started.size() >= 7 && !Manager().IsDownloading(); }));
  EXPECT_THAT(started,
              ElementsAre("garden", "garden", "harbour", "shared", "garden", "harbour", "shared"));
  EXPECT_TRUE(Manager().IsDownloaded("harbour"));
  EXPECT_TRUE(Manager().IsDownloaded("shared"));
  EXPECT_FALSE(Manager().IsDownloading());
}

TEST(BatchAsyncRequest, AddsUpProgressAndEndsAtTheFirstError) {
  const auto waiting = New<DelayedAssetLoadRequest>("a", AnyAssetType());
  const auto failing = New<DelayedAssetLoadRequest>("b", AnyAssetType());
  BatchAsyncRequest batch({waiting, New<AssetBundleLoadRequest>(nullptr), failing,
                           New<AssetBundleLoadRequest>(nullptr)});
  EXPECT_EQ(batch.Progress(), 0.5f);
  failing->CancelRequest();
  EXPECT_TRUE(batch.IsFinished());
  EXPECT_EQ(batch.Error(), DelayedAssetLoadRequest::kCancelError);
}

Routine WaitAMinute() {
  co_await WaitSeconds(60);
}

// A member whose routine has gone, with its object put away or by a throw, will never finish:
// the batch ends there with an error, where it waited for it for good.
TEST_F(PackagesTest, ABatchEndsAtAMemberThatWillNeverFinish) {
  Boot();
  const auto owner = Spawn<Behaviour>();
  const auto gone = CoroutineHelper::StartCoroutineWithBehaviour(WaitAMinute(), owner);
  const auto later = New<DelayedAssetLoadRequest>("a", AnyAssetType());
  const auto batch = New<BatchAsyncRequest>(std::vector<Ref<IAsyncRequest>>{gone, later});
  EXPECT_FALSE(batch->IsFinished());
  owner->Owner().SetActive(false);
  EXPECT_TRUE(batch->IsFinished());
  EXPECT_EQ(batch->Error(), BatchAsyncRequest::kEndedUnfinishedError);

  // The bundle that a preloader waits for, as its manager is put away in the middle.
  server.SetLatency(1);
  const Ref<IAsyncRequest> request = Assets().CacheLoader("garden", true, true);
  ASSERT_TRUE(request);
  Assets().Owner().SetActive(false);
  RunFrames(2);
  Assets().Owner().SetActive(true);
  EXPECT_TRUE(RunUntil([&] { return request->IsFinished(); }));
  server.SetLatency(0);
}

TEST(AsyncProcessor, RunsOneAtATimeWhileActive) {
  struct Process final : AsyncProcess {
    void Start() override { started = true; }
    bool started = false;
  } first, second;
  AsyncProcessor processor;
  processor.AddProcess(&first);
  processor.AddProcess(&second);
  EXPECT_FALSE(first.started);
  processor.SetActive(true);
  EXPECT_TRUE(first.started && !second.started);
  first.Complete();
  EXPECT_TRUE(second.started);
}

// A process added twice runs twice, one run at a time, and only the end of the one running moves
// the queue on.
TEST(AsyncProcessor, AProcessAddedTwiceRunsInTurnAndALateEndMovesNothing) {
  struct Process final : AsyncProcess {
    void Start() override { ++starts; }
    int starts = 0;
  } twice, next, last;
  AsyncProcessor processor;
  processor.AddProcess(&twice);
  processor.AddProcess(&twice);
  processor.AddProcess(&next);
  processor.SetActive(true);
  twice.Complete();
  EXPECT_EQ(twice.starts, 2);
  EXPECT_EQ(next.starts, 0) << "two at once";
  twice.Complete();
  EXPECT_EQ(next.starts, 1);
  processor.AddProcess(&last);
  twice.Complete();  // it isn't running
  EXPECT_EQ(last.starts, 0);
  next.Complete();
  EXPECT_EQ(last.starts, 1);
}

// A process that fails to start is reported and leaves the queue to the ones after it.
TEST(AsyncProcessor, AProcessThatFailsToStartLeavesTheQueueToTheRest) {
  struct Failing final : AsyncProcess {
    void Start() override { throw Error("The process failed"); }
  } failing;
  struct Process final : AsyncProcess {
    void Start() override { started = true; }
    bool started = false;
  } next;
  ExpectLoggedError("The process failed");
  AsyncProcessor processor;
  processor.AddProcess(&failing);
  processor.AddProcess(&next);
  processor.SetActive(true);
  EXPECT_TRUE(next.started);
  failing.Complete();  // a late end moves nothing
  next.Complete();
  Process last;
  processor.AddProcess(&last);
  EXPECT_TRUE(last.started);
}

}  // namespace
}  // namespace Tarnix::Testing

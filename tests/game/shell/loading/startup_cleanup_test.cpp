#include <gmock/gmock.h>

#include "core/time/time_utils.h"
#include "engine/authoring/type_info.h"
#include "game/shell/loading/feature_preloader.h"
#include "tests/assets/assets_test.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Core::Initialization {
namespace {

using namespace Testing;
using ::testing::Contains;
using ::testing::Not;

class StartupCleanupTest : public AssetsTest {
 protected:
  /// Waits for the features of `preloader`, giving up on a bundle after `timeOutSeconds`.
  static Ref<UnloadUnusedAssetsAfterStartup> Cleanup(
      const Ref<FeaturePreloadingBehaviour>& preloader, int64_t timeOutSeconds) {
    const Ref<SceneObject> object = SceneObject::Create("StartupCleanup");
    object->SetActive(false);
    const auto cleanup = object->AddComponent<UnloadUnusedAssetsAfterStartup>();
    Author(*cleanup, "featurePreloader", preloader);
    Author(*cleanup, "timeOutSeconds", timeOutSeconds);
    object->SetActive(true);
    return cleanup;
  }

  /// A cleanup under way, the features loaded, with "garden" still in use too lately to go.
  Ref<UnloadUnusedAssetsAfterStartup> CleanupWaitingOnGarden() {
    Boot();
    Await(Assets().LoadAsset<SceneObject>("gate"));
    EditSharedConstants().assetBundlesToUnload = {"garden"};
    const auto preloader = Spawn<FeaturePreloadingBehaviour>();
    const auto cleanup = Cleanup(preloader, 60);
    RunFrames();
    preloader->OnFeaturesFinishedLoading.Invoke();
    RunSeconds(2);
    EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Contains("garden")) << "used too lately";
    return cleanup;
  }
};

// Once the first load is over, the bundles that the server names go as soon as they have been idle
// long enough, each retried once a second; one still in use when the time is up stays.
TEST_F(StartupCleanupTest, TheServersBundlesGoOnceIdleUnlessTheTimeRunsOutFirst) {
  Boot();
  Await(Assets().LoadAsset<SceneObject>("gate"));
  Await(Assets().LoadAsset<SceneObject>("quay"));
  EditSharedConstants().assetBundlesToUnload = {"garden", "never_loaded"};
  const auto preloader = Spawn<FeaturePreloadingBehaviour>();

  const auto patient = Cleanup(preloader, 60);
  RunSeconds(3);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Contains("garden")) << "it waits for the features";
  preloader->OnFeaturesFinishedLoading.Invoke();
  // The game's clock is corrected an hour ahead meanwhile: the time-out is a span all the same.
  TimeUtils::SetTimeSkew(TimeUtils::TimeSkew() + 3600);
  RunSeconds(3);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Contains("garden")) << "used too lately";
  EXPECT_TRUE(patient);
  RunSeconds(10);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Not(Contains("garden")));
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Contains("harbour"));
  EXPECT_FALSE(patient) << "its work is done";

  Await(Assets().LoadAsset<SceneObject>("gate"));
  const auto hasty = Cleanup(preloader, 2);
  RunFrames();
  preloader->OnFeaturesFinishedLoading.Invoke();
  RunSeconds(4);
  EXPECT_FALSE(hasty) << "it gives up at its deadline";
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Contains("garden"));
}

// The features may be over before the cleanup starts, as when the preloader starts first and has
// nothing left to wait for: it hears of that no more, so it goes to work at once rather than
// waiting for good.
TEST_F(StartupCleanupTest, FeaturesThatFinishedBeforeItStartedAreNotWaitedFor) {
  Boot();
  Await(Assets().LoadAsset<SceneObject>("gate"));
  EditSharedConstants().assetBundlesToUnload = {"garden"};
  const auto preloader = Spawn<FeaturePreloadingBehaviour>();
  RunFrames();
  ASSERT_TRUE(preloader->IsProgressComplete()) << "nothing to load: over at its start";

  const auto late = Cleanup(preloader, 60);
  RunSeconds(15);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Not(Contains("garden")));
  EXPECT_FALSE(late) << "its work is done";
}

// The cleanup is the start's: put away and back in the midst of it, it goes on to its end, rather
// than leaving the bundles loaded and itself in the scene for good.
TEST_F(StartupCleanupTest, ACleanupPutAwayAndBackGoesOnToItsEnd) {
  const auto cleanup = CleanupWaitingOnGarden();
  ASSERT_FALSE(HasFailure());
  cleanup->Owner().SetActive(false);
  RunSeconds(1);
  cleanup->Owner().SetActive(true);
  cleanup->SetEnabled(false);
  cleanup->SetEnabled(true);
  RunSeconds(15);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Not(Contains("garden")));
  EXPECT_FALSE(cleanup) << "its work is done";
}

// The asset manager may go while the cleanup waits between its tries, as in the teardown that a
// lost connection brings: with no manager there is nothing left to let go, and it ends its work.
TEST_F(StartupCleanupTest, ACleanupWhoseAssetManagerWentEndsItsWork) {
  const auto cleanup = CleanupWaitingOnGarden();
  ASSERT_FALSE(HasFailure());
  Destroy(Assets().Owner());
  RunSeconds(3);
  EXPECT_FALSE(cleanup) << "its work is done";
}

}  // namespace
}  // namespace Tarnix::Core::Initialization

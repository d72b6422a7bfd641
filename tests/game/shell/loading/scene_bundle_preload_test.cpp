#include "assets/cache/asset_bundle_cache_primer.h"
#include "client/config/app_config.h"
#include "engine/content/bundle_cache.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/files.h"
#include "game/shell/loading/scene_preloaders.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using namespace Core::Initialization;

/// A scene in a bundle that ships with the game, one in a bundle that only the server has, and
/// one built in.
std::map<std::string, std::string> SceneFiles() {
  std::map<std::string, std::string> files = SampleFiles();
  files.insert({{"scenes/bundle.yaml", "shipped: true"},
                {"scenes/porch_hall.scene.yaml", "children: {PorchHall: }"},
                {"far_scenes/bundle.yaml", ""},
                {"far_scenes/far_hall.scene.yaml", "children: {FarHall: }"},
                {"lobby/hall.scene.yaml", "children: {Hall: }"}});
  return files;
}

class SceneBundlePreloadTest : public AssetsTest {
 protected:
  SceneBundlePreloadTest() : AssetsTest(SceneFiles()) {}

  template <class Preloader>
  Ref<Preloader> Preload(std::string scene, std::string bundle) {
    const Ref<Preloader> preloader = Spawn<Preloader>();
    preloader->resourcesPreloadScene = "";
    preloader->streamingAssetsPreloadScene = std::move(scene);
    preloader->streamingAssetsPreloadSceneBundleName = std::move(bundle);
    preloader->Initialize();
    EXPECT_TRUE(
        RunUntil([&] { return preloader->IsInitialized() || preloader->InitializedFailed(); }, 10));
    return preloader;
  }

  static void TakeAway(const char* name) {
    ASSERT_TRUE(SceneObject::Find(name)) << name;
    Destroy(SceneObject::Find(name));
    RunFrames();
  }
};

// Both kinds open the scene of the shipped bundle, and the first lets the primer go once it has.
// The bundle stays in memory after the first, so the second is given no request to wait for: it
// opens the scene all the same.
TEST_F(SceneBundlePreloadTest, TheShippedBundlesSceneOpensBesideTheOthers) {
  StartAssets();
  const auto first = Preload<PreloginPreloadScenes>("porch_hall", "scenes");
  EXPECT_TRUE(first->StreamingSceneLoaded());
  EXPECT_FALSE(first->InitializedFailed());
  EXPECT_TRUE(AssetBundleCachePrimer::CachePrimingStartInterceptor().IsCriteriaMet());
  TakeAway("PorchHall");

  const auto second = Preload<PreloginPreloadScenesAsync>("porch_hall", "scenes");
  EXPECT_FALSE(second->InitializedFailed());
  // The second doesn't wait for the scene itself.
  EXPECT_TRUE(RunUntil([] { return static_cast<bool>(SceneObject::Find("PorchHall")); }, 2));
  TakeAway("PorchHall");
}

// A bundle that the manifest doesn't know leaves the first kind to the scene of that name among
// those built in.
TEST_F(SceneBundlePreloadTest, ASceneWhoseBundleIsUnknownIsTakenFromTheBuiltInOnes) {
  StartAssets();
  const auto preloader = Preload<PreloginPreloadScenes>("hall", "no_such_bundle");
  EXPECT_TRUE(preloader->StreamingSceneLoaded());
  TakeAway("Hall");
}

// A bundle that can't be fetched fails either kind with the download's error, and so ends its wait
// and lets the primer go, rather than holding the start for good.
TEST_F(SceneBundlePreloadTest, ABundleThatCantBeFetchedFailsThePreloader) {
  StartAssets();
  Answer("far_scenes", HttpResponse::Reply(503));
  AllowLoggedError("far_scenes");
  AllowLoggedError("Preloading failed");
  const auto first = Preload<PreloginPreloadScenes>("far_hall", "far_scenes");
  EXPECT_TRUE(first->InitializedFailed());
  EXPECT_FALSE(first->IsInitialized());
  EXPECT_TRUE(AssetBundleCachePrimer::CachePrimingStartInterceptor().IsCriteriaMet());

  const auto second = Preload<PreloginPreloadScenesAsync>("far_hall", "far_scenes");
  EXPECT_TRUE(second->InitializedFailed());
  EXPECT_TRUE(second->IsInitialized()) << "done, though failed";
  EXPECT_FALSE(second->InitializeErrorMessage().empty());
  RunFrames(3);
  EXPECT_FALSE(SceneObject::Find("FarHall"));
}

// The asset manager may go while a preloader waits for its bundle, as in the teardown that a lost
// connection brings: either kind then fails, rather than stopping on the missing manager and
// holding the start and the primer for good.
TEST_F(SceneBundlePreloadTest, AnAssetManagerThatGoesDuringTheBundlesLoadFailsEitherKind) {
  StartAssets();
  AllowLoggedError("Preloading failed");
  AllowLoggedError("far_scenes");
  const Ref<PreloginPreloadScenes> first = Spawn<PreloginPreloadScenes>();
  const Ref<PreloginPreloadScenesAsync> second = Spawn<PreloginPreloadScenesAsync>();
  const auto name = [](auto& preloader) {
    preloader.resourcesPreloadScene = "";
    preloader.streamingAssetsPreloadScene = "far_hall";
    preloader.streamingAssetsPreloadSceneBundleName = "far_scenes";
  };
  name(*first);
  name(*second);
  first->Initialize();
  second->Initialize();
  ASSERT_FALSE(first->IsInitialized() || first->InitializedFailed()) << "the bundle is on its way";
  Destroy(Assets().Owner());
  EXPECT_TRUE(
      RunUntil([&] { return first->InitializedFailed() && second->InitializedFailed(); }, 5));
  EXPECT_TRUE(AssetBundleCachePrimer::CachePrimingStartInterceptor().IsCriteriaMet());
}

// An asset manager that gives up before it has any manifest raises neither of the events that the
// preloaders wait for: each gives up with it, failed, rather than holding the start and the primer
// for good, also when the manager had given up before it was asked. The start then goes on to the
// error that it shows for the manifests.
TEST_F(SceneBundlePreloadTest, AnAssetManagerThatGivesUpEndsTheWaitOfEitherKind) {
  Boot();
  const auto manifest = BundleCache::PathOf("assetBundleManifest",
                                            Hash128::FromVersion(AssetManager::CachedSdvHash()));
  RestartEngine(1, [&] { ASSERT_FALSE(Files::WriteAtomically(manifest, "spoiled")); });
  Answer("assetBundleManifest", HttpResponse::Reply(503));
  AllowLoggedError("Preloading failed");
  AllowLoggedError("assetBundleManifest");
  StartOffline();
  Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");

  const auto waiting = [](const char* scene) {
    const Ref<PreloginPreloadScenes> first = Spawn<PreloginPreloadScenes>();
    const Ref<PreloginPreloadScenesAsync> second = Spawn<PreloginPreloadScenesAsync>();
    first->resourcesPreloadScene = second->resourcesPreloadScene = scene;
    first->streamingAssetsPreloadScene = second->streamingAssetsPreloadScene = "porch_hall";
    first->Initialize();
    second->Initialize();
    return std::pair(first, second);
  };
  const auto over = [](const auto& preloaders) {
    return preloaders.first->InitializedFailed() && preloaders.second->InitializedFailed() &&
           preloaders.second->IsInitialized() &&
           AssetBundleCachePrimer::CachePrimingStartInterceptor().IsCriteriaMet();
  };

  const auto before = waiting("hall");
  Spawn<AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Assets().InitializedFailed(); }, 10));
  ASSERT_FALSE(Assets().HasManifest());
  EXPECT_TRUE(RunUntil([&] { return over(before); }, 1));

  const auto after = waiting("hall");
  EXPECT_TRUE(RunUntil([&] { return over(after); }, 1));
  RunFrames(3);
  EXPECT_FALSE(SceneObject::Find("Hall"));
  EXPECT_FALSE(SceneObject::Find("PorchHall"));

  // One that names no scene, as the game's own, has nothing to give up.
  const Ref<PreloginPreloadScenesAsync> unnamed = Spawn<PreloginPreloadScenesAsync>();
  unnamed->resourcesPreloadScene = unnamed->streamingAssetsPreloadScene = "";
  unnamed->Initialize();
  EXPECT_TRUE(unnamed->IsInitialized());
  EXPECT_FALSE(unnamed->InitializedFailed());
}

}  // namespace
}  // namespace Tarnix::Testing

#include "assets/cache/asset_bundle_cache_primer.h"
#include "assets/cache/clean_client_asset_bundle_cache.h"
#include "assets/downloads/download_manager.h"
#include "assets/downloads/downloads_container.h"
#include "assets/loaders/asset_bundle_loader.h"
#include "assets/loaders/resources_loader.h"
#include "assets/manager/asset_lod_registry.h"
#include "assets/manager/asset_manifest.h"
#include "assets/manager/asset_registry.h"
#include "base/log.h"
#include "client/context/shared_constants.h"
#include "client/init/boot_events.h"
#include "client/models/system_data.h"
#include "core/routines/coroutine_helper.h"
#include "engine/audio/audio_clip.h"
#include "engine/authoring/type_info.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/baked_asset.h"
#include "engine/content/content_layout.h"
#include "engine/content/pack.h"
#include "engine/display/quality.h"
#include "engine/graphics/mesh.h"
#include "engine/runtime/time.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/ui/image.h"
#include "platform/device/device_bridge.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/download_error_tracker.h"
#include "tests/assets/assets_test.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/client/tracking_recorder.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

class AssetManagerTest : public AssetsTest {
 protected:
  /// Started with the "garden" bundle served damaged in its last byte, and loads of a bundle that
  /// fails to open retried.
  void BootWithTheGardenDamaged() {
    Boot();
    std::string bytes = Files::Read(content.Output() / "cdn/2.0/Android/garden.unity3d").value();
    bytes.back() ^= 1;
    Answer("garden", HttpResponse::Reply(200, bytes));
    EditSharedConstants().assetBundleLoadRetryEnabled = true;
  }
  static void AnnounceConstants() {
    GameContextController::OnGameContextUpdated().Invoke(
        {{"AppConstants", As<ProtobufMessage>(SharedConstants::Instance()->Data())}});
  }
  static bool IsCached(const std::string& bundle) {
    return BundleCache::Holds(bundle, Assets().GetAssetBundleHash(bundle));
  }
};

TEST_F(AssetManagerTest, BuiltInAssetsAreFoundAtOnceByAnyOfTheirNames) {
  for (const bool withManager : {false, true}) {
    if (withManager) StartAssets();
    for (const char* name : {"coin", "coin.png", "icons/coin.jpg", "door"}) {
      EXPECT_TRUE(AssetManager::Load<Sprite>(name)->Asset<Sprite>()) << name;
    }
    for (const char* name : {"door", "Prefabs/Lobby/door.prefab"}) {
      EXPECT_TRUE(AssetManager::Load<SceneObject>(name)->Asset<SceneObject>()) << name;
    }
    EXPECT_TRUE(AssetManager::Load<AudioClip>("sfx/daub.mp3")->Asset<AudioClip>());
    EXPECT_TRUE(AssetManager::Load<Texture>("coin")->Asset<Texture>());
    EXPECT_TRUE(AssetManager::Load<Material>("shiny")->Asset<Material>());
  }
  EXPECT_EQ(AssetManager::Load<Sprite>("nothing")->Error(),
            "The asset was not found in the location manifest.\nAsset: nothing");
  EXPECT_EQ(AssetManager::Load<Sprite>("")->Error(), "Trying to load a null asset");
}

TEST_F(AssetManagerTest, ABundleComesWithWhatItPointsAt) {
  Boot();
  EXPECT_THAT(TakeDownloads(), ElementsAre("Android", "assetBundleManifest"));
  EXPECT_THAT(Assets().LoadAsset<SceneObject>("quay", false)->Error(),
              HasSubstr("won't be downloaded"));

  const auto first = Assets().LoadAsset<SceneObject>("quay");
  const auto second = Assets().LoadAsset<SceneObject>("quay");
  EXPECT_TRUE(Await(first)->Asset<SceneObject>()->GetComponent<Image>()->GetSprite());
  EXPECT_TRUE(second->IsFinished());
  EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("porch", false))->Asset<SceneObject>());
  EXPECT_THAT(TakeDownloads(), UnorderedElementsAre("harbour", "shared"));

  Assets().UnloadAssetBundle("shared", true, false);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), UnorderedElementsAre("Resources", "near"));
}

TEST_F(AssetManagerTest, NothingIsPreloadedBeforeItsDependencies) {
  Boot();
  const auto request = Assets().CacheLoader("harbour", true, false);
  ASSERT_TRUE(RunUntil([&] { return request->IsFinished(); }));
  RunFrames(5);
  EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("quay"))
                  ->Asset<SceneObject>()
                  ->GetComponent<Image>()
                  ->GetSprite());
}

TEST_F(AssetManagerTest, FillingTheCacheDoesNotSpoilALoadOfTheSameBundle) {
  Boot();
  Assets().CacheLoader("garden", false, false);
  EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("gate"))->Asset<SceneObject>());
}

// A bundle and what it points at brought onto the device only, not into memory: the request ends
// once each of them is in the device's cache, not as soon as their downloads have begun.
TEST_F(AssetManagerTest, FillingTheCacheWithDependenciesEndsWhenTheBundlesAreOnTheDevice) {
  Boot();
  server.SetLatency(1);
  const auto request = Assets().CacheLoader("harbour", false, true);
  ASSERT_TRUE(RunUntil([&] { return request->IsFinished(); }, 10));
  EXPECT_TRUE(Assets().IsLoaderFinishedDownloadingIncludingDependencies("harbour"));
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), Not(Contains("harbour"))) << "not into memory";
}

// Asked onto the device while it downloads into memory, a bundle is not downloaded twice, and the
// request ends with that download, not a frame later.
TEST_F(AssetManagerTest, FillingTheCacheDuringALoadEndsWithThatLoadsDownload) {
  Boot();
  TakeDownloads();
  server.SetLatency(1);
  const auto load = Assets().LoadAsset<SceneObject>("gate");
  RunFrames();
  const auto cached = Assets().CacheLoader("garden", false, false);
  ASSERT_TRUE(RunUntil([&] { return cached->IsFinished(); }, 10));
  EXPECT_TRUE(Assets().IsLoaderFinishedDownloading("garden"));
  EXPECT_TRUE(Await(load)->Asset<SceneObject>());
  EXPECT_THAT(TakeDownloads(), ElementsAre("garden"));
}

// However many retries the server allows, a bundle is tried a few times at most.
TEST_F(AssetManagerTest, ADamagedBundleIsRefusedAfterTheAllowedRetries) {
  BootWithTheGardenDamaged();
  for (const auto& [retries, tries] : {std::pair{2, 3}, {-5, 1}, {INT32_MAX, 11}}) {
    TakeDownloads();
    EditSharedConstants().assetBundleLoadMaxRetries = retries;
    const auto load = Assets().LoadAsset<SceneObject>("gate");
    int mostRetries = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
          mostRetries = std::max(mostRetries, Assets().AssetBundleLoadRetries("garden"));
          return load->IsFinished();
        },
        30));
    EXPECT_EQ(load->Error(), DelayedAssetLoadRequest::kCancelError);
    EXPECT_EQ(TakeDownloads(), std::vector<std::string>(tries, "garden")) << retries;
    EXPECT_EQ(mostRetries, tries - 1) << retries;
    EXPECT_EQ(Assets().AssetBundleLoadRetries("garden"), 0) << "the count outlived its load";
    EXPECT_FALSE(IsCached("garden"));
  }
}

// A load that the engine ends between two tries leaves the next load of that bundle all its tries.
TEST_F(AssetManagerTest, ALoadPutAwayBetweenTriesLeavesNoCountBehind) {
  BootWithTheGardenDamaged();
  EditSharedConstants().assetBundleLoadMaxRetries = 2;
  TakeDownloads();
  const auto load = Assets().LoadAsset<SceneObject>("gate");
  ASSERT_TRUE(RunUntil([&] { return Assets().AssetBundleLoadRetries("garden") == 1; }, 10));
  Assets().Owner().SetActive(false);
  RunFrames();
  EXPECT_EQ(Assets().AssetBundleLoadRetries("garden"), 0) << "the count outlived its load";
  Assets().Owner().SetActive(true);
  TakeDownloads();
  EXPECT_EQ(Await(Assets().LoadAsset<SceneObject>("gate"))->Error(),
            DelayedAssetLoadRequest::kCancelError);
  EXPECT_EQ(TakeDownloads(), std::vector<std::string>(3, "garden"));
}

TEST_F(AssetManagerTest, ADamagedCachedCopyIsFetchedAgain) {
  Boot();
  ASSERT_FALSE(Files::WriteAtomically(
      BundleCache::PathOf("garden", Assets().GetAssetBundleHash("garden")), "rubbish"));
  EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("gate"))->Asset<SceneObject>());
}

// A first start whose built-in resources lack their manifest gives up, and says so: otherwise the
// manager would be neither ready nor failed, and the start would wait for it for good.
TEST_F(AssetManagerTest, AFirstStartWithoutTheResourceManifestFails) {
  const auto resources = content.Output() / ContentLayout::kResources;
  RestartEngine(1, [&] {
    const auto pack = Pack::Map(resources);
    ASSERT_TRUE(pack);
    std::vector<PackEntry> kept;
    for (size_t i = 0; i < pack->Size(); ++i)
      if (pack->KeyAt(i) != "resourceManifest.bytes") kept.push_back(pack->At(i));
    ASSERT_EQ(kept.size() + 1, pack->Size());
    ASSERT_FALSE(Files::WriteAtomically(resources, Pack::Encode(kept)));
  });
  StartOffline();
  Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<AssetManager>()->InitializeBeforeLogin();
  EXPECT_TRUE(RunUntil([] { return Assets().IsInitialized() || Assets().InitializedFailed(); }, 5));
  EXPECT_TRUE(Assets().InitializedFailed());
  EXPECT_THAT(Assets().InitializeErrorMessage(), HasSubstr("resourceManifest"));
}

TEST_F(AssetManagerTest, ManifestsThatFailedAreAskedForAgain) {
  EXPECT_EQ(AssetManager::HashOfSystemDataVersion("abc"), 96354);
  Answer("assetBundleManifest", HttpResponse::Reply(503));
  StartOffline();
  StartAssets();
  ASSERT_TRUE(LogIn());
  Assets().Initialize();
  ASSERT_TRUE(RunUntil([] { return Assets().InitializedFailed(); }));
  EXPECT_TRUE(Assets().IsInitialized());
  EXPECT_FALSE(Assets().HasLoadedServerManifest());

  server.interceptDownload = nullptr;
  Assets().Initialize();
  EXPECT_TRUE(RunUntil([] { return AssetManager::HasCachedManifest(); }));
  EXPECT_FALSE(Assets().InitializedFailed());
}

// A manifest whose header and table are whole opens, and its entries may still be spoiled: such a
// cached copy goes and is fetched again, on the start before the login and on the one after it.
TEST_F(AssetManagerTest, ACachedManifestThatOpensButCantBeReadIsFetchedAgain) {
  Boot();
  const Hash128 version = Hash128::FromVersion(AssetManager::CachedSdvHash());
  // Spoiled all over, or in one byte of each entry, which may still decode as some record and
  // fail only as the manifest is made of it: either way a warning, since the fault is the file's.
  for (const bool lightly : {false, true})
    for (const char* manifest : {"Android", "assetBundleManifest"}) {
      SCOPED_TRACE(Format("{0}{1}", manifest, lightly ? ", lightly" : ""));
      const auto path = BundleCache::PathOf(manifest, version);
      const auto pack = Pack::Map(path);
      ASSERT_TRUE(pack);
      std::string bytes(pack->Bytes());
      for (size_t i = 0; i < pack->Size(); ++i) {
        const PackEntry entry = pack->At(i);
        for (const std::string_view part : {entry.description, entry.payload}) {
          const size_t at = part.data() - pack->Bytes().data();
          if (lightly) {
            if (part.size() > 5) bytes[at + 5] ^= 0x5A;
            continue;
          }
          for (size_t byte = at; byte < at + part.size(); byte += 7) bytes[byte] ^= 0x5A;
        }
      }
      RestartEngine(1, [&] { ASSERT_FALSE(Files::WriteAtomically(path, bytes)); });
      ASSERT_TRUE(Pack::Map(path)) << "the table is whole";
      TakeDownloads();

      StartOffline();
      StartAssets();
      ASSERT_TRUE(LogIn());
      Assets().Initialize();
      ASSERT_TRUE(RunUntil([] { return Assets().HasLoadedServerManifest(); }))
          << Assets().InitializeErrorMessage();
      EXPECT_FALSE(Assets().InitializedFailed());
      EXPECT_THAT(TakeDownloads(), ::testing::Contains(manifest));
      EXPECT_NE(Files::Read(path).value(), bytes);
      EXPECT_TRUE(Await(Assets().LoadAsset<SceneObject>("gate"))->Asset<SceneObject>());
    }
}

// A second start reads the manifests from the device's cache, and the start waits for them: the
// dependency and location manifests open in the frame in which they are asked for, and the worker
// that reads the location manifest with the client's is heard in the next.
TEST_F(AssetManagerTest, CachedManifestsAreReadyTheFrameAfterTheyAreAskedFor) {
  Boot();
  RestartEngine(1, [] {});
  StartOffline();
  Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<AssetManager>()->InitializeBeforeLogin();
  int frames = 0;
  ASSERT_TRUE(RunUntil([&] { return Assets().IsInitialized() || ++frames > 10; }));
  EXPECT_TRUE(Assets().HasLoadedServerManifest());
  EXPECT_EQ(frames, 1);
}

TEST_F(AssetManagerTest, IdleBundlesGoUnlessKept) {
  Boot();
  Await(Assets().LoadAsset<SceneObject>("quay"));
  Await(Assets().LoadAsset<SceneObject>("gate"));
  AssetManager::RegisterAssetLoaderToKeep("garden.unity3d");
  EXPECT_FALSE(Assets().UnloadAndRemoveAssetBundleIfPossible("harbour", false, false));
  RunSeconds(2);
  Assets().LoadAsset<Sprite>("wave");
  Assets().UnloadAssetsPastUnloadTime(1, false);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(),
              UnorderedElementsAre("Resources", "shared", "garden"));
}

// Idle collection runs on a memory warning and on its timer only where each is switched on, and
// each time lets go of the bundles idle for longer than its own time.
TEST_F(AssetManagerTest, MemoryWarningsAndTheTimerCollectOnlyWhereSwitchedOn) {
  Boot();
  const auto set = [](std::string_view field, auto value) {
    FieldOf<decltype(value)>(Assets(), field) = value;
  };
  const auto loadQuay = [] {
    Await(Assets().LoadAsset<SceneObject>("quay"));
    EXPECT_THAT(Assets().AssetBundleNamesLoaded(),
                UnorderedElementsAre("Resources", "harbour", "shared"));
  };
  loadQuay();
  RunSeconds(2);
  DeviceUtils::DidReceiveMemoryWarning()();
  RunSeconds(11);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(),
              UnorderedElementsAre("Resources", "harbour", "shared"))
      << "both are off by default";

  set("memoryWarningGarbageCollectionEnabled", true);
  DeviceUtils::DidReceiveMemoryWarning()();
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), UnorderedElementsAre("Resources"));

  set("periodicGarbageCollectionEnabled", true);
  set("assetCacheUnloadTime", 60.0f);
  loadQuay();
  RunSeconds(11);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(),
              UnorderedElementsAre("Resources", "harbour", "shared"))
      << "the timer came round, but nothing was idle for a minute";
  set("assetCacheUnloadTime", 3.0f);
  RunSeconds(11);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), UnorderedElementsAre("Resources"));
}

// A deactivation ends the manager's routines: a sweep of unused assets cut off by it is no longer
// under way, so a later idle collection sweeps again, and the timer of idle collection comes back
// with the object, where each stayed ended for good.
TEST_F(AssetManagerTest, ASweepAndTheTimerThatADeactivationEndedComeBackWithTheObject) {
  Boot();
  RunSeconds(11);
  Assets().UnloadAssetsPastUnloadTime(60, false);
  Assets().Owner().SetActive(false);
  Assets().Owner().SetActive(true);

  RunSeconds(11);
  const Weak<Sprite> unused = Resources::Load<Sprite>("star");
  ASSERT_TRUE(unused);
  RunFrames(1);
  Assets().UnloadAssetsPastUnloadTime(60, false);
  RunFrames(5);
  EXPECT_FALSE(unused) << "no sweep since the one that the deactivation ended";

  FieldOf<bool>(Assets(), "periodicGarbageCollectionEnabled") = true;
  FieldOf<float>(Assets(), "assetCacheUnloadTime") = 3;
  Await(Assets().LoadAsset<SceneObject>("quay"));
  Assets().Owner().SetActive(false);
  Assets().Owner().SetActive(true);
  RunSeconds(11);
  EXPECT_THAT(Assets().AssetBundleNamesLoaded(), UnorderedElementsAre("Resources"))
      << "the timer of idle collection did not come back";
}

// A start asked for while the object is put away begins when the object is back, where it never
// began and the manager never started.
TEST_F(AssetManagerTest, AStartAskedForWhileTheObjectIsAwayBeginsWhenItIsBack) {
  StartOffline();
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  const auto assets = Spawn<AssetManager>();
  assets->Owner().SetActive(false);
  assets->InitializeBeforeLogin();
  RunFrames(3);
  EXPECT_FALSE(assets->IsInitialized());
  assets->Owner().SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return assets->IsInitialized(); }));
  EXPECT_FALSE(assets->InitializedFailed());
}

TEST_F(AssetManagerTest, TheManifestPrefersBuiltInThenIdenticalShippedAssets) {
  const auto entry = [](std::string bundle, std::optional<Bytes> md5 = {}) {
    return New<AssetMetaInfoMessage>("", "path", bundle, "", "", md5);
  };
  AssetManifestMessage onServer;
  AssetManifestMessage shipped;
  AssetMetaInfoDictionaryMessage builtIn;
  builtIn.data = {{"a.png", entry("Resources")}, {"a_lod0.png", entry("Resources")}};
  onServer.assetBundleInfoMap = {{"a.png", entry("far")},
                                 {"same", entry("far", Bytes{1})},
                                 {"newer", entry("far", Bytes{2})},
                                 {"unproven", entry("far")},
                                 {"escape", entry("../far")}};
  shipped.assetBundleInfoMap = {{"same", entry("near", Bytes{1})},
                                {"newer", entry("near", Bytes{1})},
                                {"unproven", entry("near")},
                                {"only", entry("near")}};
  const auto manifest = AssetManifestFactory::MakeAssetManifest();
  manifest->Initialize(nullptr, nullptr, onServer, shipped, builtIn);

  const std::pair<const char*, const char*> homes[] = {{"a.png", "Resources"},
                                                       {"same", "near"},
                                                       {"newer", "far"},
                                                       {"unproven", "far"},
                                                       {"only", "near"}};
  for (const auto& [key, bundle] : homes)
    EXPECT_EQ(manifest->AssetMetaInfoForAssetKey(key)->bundleName, bundle) << key;
  EXPECT_FALSE(manifest->AssetMetaInfoForAssetKey("escape"));

  EXPECT_EQ(AssetLODRegistry::TierFor(1025, false), "");
  AssetLODRegistry registry;
  registry.SaveToCache("_lod0", true);
  EXPECT_FALSE(registry.RetrieveFromCache()) << "the tier's file is bound by configuring";
  EXPECT_EQ(registry.GetAssetKey("a.png"), "a.png") << "nothing is mapped before configuring";
  registry.Configure(manifest);
  registry.SaveToCache(AssetLODRegistry::TierFor(1024, false), true);
  ASSERT_TRUE(registry.RetrieveFromCache());
  registry.Configure(manifest);
  EXPECT_EQ(registry.GetAssetKey("a.png"), "a_lod0.png");
  EXPECT_EQ(registry.GetAssetKey("same"), "same");

  // A tier that no run decided is decided on the device at the next configuration.
  registry.SaveToCache(std::nullopt, true);
  ASSERT_TRUE(registry.RetrieveFromCache());
  EXPECT_EQ(registry.GetAssetKey("a.png"), "a.png");
  registry.Configure(manifest);
  const bool isDeviceWeak =
      !AssetLODRegistry::TierFor(DeviceBridgeLocator::GetBridge().GetHardwareInfo().memoryMegabytes,
                                 DeviceUtils::Instance()->IsLowEndDevice())
           .empty();
  EXPECT_EQ(registry.GetAssetKey("a.png"), isDeviceWeak ? "a_lod0.png" : "a.png");
}

TEST_F(AssetManagerTest, DownloadsShareTransfersAndWaitTheirTurn) {
  Answer("pictures", HttpResponse::Reply(200, "body"));
  server.SetLatency(1);
  const auto fetch = [](const std::string& name) {
    return DownloadManager::Instance()->DownloadAsset<BytesAsset>("http://pictures/" + name, false);
  };
  const auto one = fetch("a b");
  const auto same = fetch("a b");
  fetch("second");
  const auto third = fetch("third");
  DownloadManager::Instance()->PauseDownloading();
  ASSERT_TRUE(RunUntil([&] { return one->IsFinished(); }));
  EXPECT_EQ(same->DownloadAsset()->Bytes(), "body");
  RunSeconds(2);
  EXPECT_THAT(TakeDownloads(), ElementsAre("a%20b", "second"));
  DownloadManager::Instance()->ResumeDownloading();
  EXPECT_TRUE(RunUntil([&] { return third->IsFinished(); }));
}

// A failed transfer names its address and the reason, and gives nothing of any kind; a finished
// one is let go, so that asking again fetches again.
TEST_F(AssetManagerTest, AFailedOrRefusedDownloadGivesItsReasonAndNoAsset) {
  const auto empty = DownloadManager::Instance()->DownloadAssetBundle("", 1);
  EXPECT_TRUE(empty->IsFinished());
  EXPECT_EQ(empty->Error(), "Path is empty");
  EXPECT_FLOAT_EQ(empty->Progress(), 1.0f);
  EXPECT_FALSE(empty->DownloadAsset());

  std::vector<TrackedRow> rows;
  QzLog::QzLogger::SetInstance(New<TrackingRecorder<AssetManagement::DownloadErrorTracker,
                                                    AssetManagement::DownloadErrorTrackData>>(
      AssetManagement::DownloadErrorTracker::CAT_DOWNLOAD_ERROR, rows));
  Answer("pictures", HttpResponse::Reply(404));
  const auto fetch = [](const char* name) {
    return DownloadManager::Instance()->DownloadAsset<BytesAsset>(
        std::string("http://pictures/") + name, false);
  };
  const auto missing = fetch("gone");
  ASSERT_TRUE(RunUntil([&] { return missing->IsFinished(); }));
  EXPECT_EQ(missing->Error(), "http://pictures/gone\nHTTP status 404");
  EXPECT_FALSE(missing->DownloadAsset());
  // The tracking row has the error on one line.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["FileUrl"], "http://pictures/gone");
  EXPECT_EQ(rows[0]["ErrorMessage"], "http://pictures/gone:HTTP status 404");
  EXPECT_FALSE(rows[0]["NetworkReachability"].empty());
  QzLog::QzLogger::SetInstance(nullptr);

  Answer("pictures", HttpResponse::Reply(200, "body"));
  const auto asSound =
      DownloadManager::Instance()->DownloadAsset<AudioClip>("http://pictures/plain", false);
  ASSERT_TRUE(RunUntil([&] { return asSound->IsFinished(); }));
  EXPECT_EQ(asSound->Error(), "");
  EXPECT_FALSE(asSound->DownloadAsset()) << "a body that is no sound gives no sound";
  RunFrames(3);
  TakeDownloads();
  const auto again = fetch("gone");
  ASSERT_TRUE(RunUntil([&] { return again->IsFinished(); }));
  EXPECT_EQ(again->DownloadAsset()->Bytes(), "body");
  EXPECT_THAT(TakeDownloads(), ElementsAre("gone"));
}

// A download ends for good: read late, or gone with its manager before its turn came, it says so
// rather than keep its readers waiting.
TEST_F(AssetManagerTest, ADownloadReadLateOrDroppedUnstartedStaysEnded) {
  Answer("pictures", HttpResponse::Reply(200, "body"));
  const auto fetch = [](const std::string& name) {
    return DownloadManager::Instance()->DownloadAsset<BytesAsset>("http://pictures/" + name, false);
  };
  const auto late = fetch("late");
  ASSERT_TRUE(RunUntil([&] { return late->IsFinished(); }));
  RunFrames(5);
  EXPECT_TRUE(late->IsFinished());
  EXPECT_FLOAT_EQ(late->Progress(), 1.0f);

  server.SetLatency(5);
  std::vector<Ref<DownloadRequest<BytesAsset>>> dropped;
  for (const char* name : {"a", "b", "c"}) dropped.push_back(fetch(name));
  RunFrames(2);
  Destroy(DownloadManager::Instance()->Owner());
  RunFrames(2);
  for (const auto& request : dropped) {
    EXPECT_TRUE(request->IsFinished()) << request->Error();
    EXPECT_FALSE(request->Error().empty());
    EXPECT_FALSE(request->DownloadAsset());
  }
}

// A request that can't be made fails its download and frees its place, and a listener that throws
// at a start or an end costs nothing to the download, its waiters or the queue behind it.
TEST_F(AssetManagerTest, ADownloadWhoseRequestCantBeMadeOrWhoseListenerThrowsStillEnds) {
  struct Unmakeable final : Download {
    using Download::Download;
    Ref<AsyncOperation> CreateRequest(const std::string&) override {
      throw std::runtime_error("no way there");
    }
  };
  Answer("pictures", HttpResponse::Reply(200, "body"));
  const auto manager = DownloadManager::Instance();
  const auto unmakeable =
      manager->QueueDownload<BytesAsset>(New<Unmakeable>("http://pictures/unmakeable"));
  const auto second = manager->QueueDownload<BytesAsset>(New<Unmakeable>("http://pictures/x"));
  ASSERT_TRUE(RunUntil([&] { return unmakeable->IsFinished() && second->IsFinished(); }, 3));
  EXPECT_EQ(unmakeable->Error(), "http://pictures/unmakeable\nno way there");
  EXPECT_FALSE(unmakeable->DownloadAsset());

  AllowLoggedError("a listener's fault");
  int heard = 0;
  Subscriptions throwing;
  throwing += AssetManagement::DownloadsContainer::DownloadStarted().Subscribe(
      Closure([&](Download&) { ++heard, throw std::runtime_error("a listener's fault"); }));
  throwing += AssetManagement::DownloadsContainer::DownloadFinished().Subscribe(
      Closure([&](Download&) { ++heard, throw std::runtime_error("a listener's fault"); }));
  std::vector<Ref<DownloadRequest<BytesAsset>>> fetched;
  for (const char* name : {"a", "b", "c"}) {
    fetched.push_back(
        manager->DownloadAsset<BytesAsset>(std::string("http://pictures/") + name, false));
  }
  // Each is read in the frame in which it ends.
  std::map<size_t, std::string> bodies;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (size_t i = 0; i < fetched.size(); ++i) {
          if (fetched[i]->IsFinished()) bodies.try_emplace(i, fetched[i]->DownloadAsset()->Bytes());
        }
        return bodies.size() == fetched.size();
      },
      3))
      << "the queue goes on past each one's two places";
  for (const auto& [index, body] : bodies) EXPECT_EQ(body, "body") << index;
  EXPECT_EQ(heard, 6);
}

// Files of the device go in a queue of their own, which runs far more at once than the server's.
TEST_F(AssetManagerTest, LocalFilesRunBesideTheServersTwoTransfers) {
  server.SetLatency(5);
  std::vector<std::string> started;
  const Subscription heard = AssetManagement::DownloadsContainer::DownloadStarted().Subscribe(
      Closure([&](Download& download) { started.push_back(download.Url()); }));
  const auto manager = DownloadManager::Instance();
  for (const char* name : {"a", "b", "c"}) {
    manager->DownloadAsset<BytesAsset>(std::string("http://pictures/") + name, false);
    manager->DownloadAssetBundle(std::string("shipped:file:///nowhere/") + name, 1);
  }
  RunFrames(2);
  const auto local = std::ranges::count_if(
      started, [](const std::string& url) { return url.find("file://") != std::string::npos; });
  EXPECT_EQ(local, 3) << "even behind another prefix";
  EXPECT_EQ(std::ssize(started) - local, 2);
}

/// Fetches a picture as it wakes.
class DownloadAsker final : public Behaviour {
 public:
  void OnWake() override {
    found = DownloadManager::Instance();
    picture = found->DownloadAsset<BytesAsset>("http://pictures/a", false);
  }
  Ref<DownloadManager> found;
  Ref<DownloadRequest<BytesAsset>> picture;
};
REGISTER_TYPE(DownloadAsker);

// A manager that a scene holds is the one every asker gets, even one that wakes before it: no
// second manager is made beside it, and the scene's keeps its place when it wakes in turn.
TEST_F(AssetManagerTest, AManagerOfTheLoadedScenesIsFoundBeforeOneIsMade) {
  Destroy(DownloadManager::Instance()->Owner());
  RunFrames(1);
  ASSERT_FALSE(DownloadManager::IsInstantiated());
  Answer("pictures", HttpResponse::Reply(200, "body"));
  const Ref<SceneObject> scene = SceneObject::Create("Scene");
  scene->SetActive(false);
  const auto asker = SceneObject::Create("Asker", scene.Get())->AddComponent<DownloadAsker>();
  const auto held = SceneObject::Create("Downloads", scene.Get())->AddComponent<DownloadManager>();
  scene->SetActive(true);
  EXPECT_EQ(asker->found, held);
  ASSERT_TRUE(RunUntil([&] { return asker->picture->IsFinished(); }));
  EXPECT_EQ(asker->picture->DownloadAsset()->Bytes(), "body");
  RunFrames(1);
  EXPECT_TRUE(held) << "the scene's manager is kept";
  EXPECT_EQ(DownloadManager::Instance(), held);
  EXPECT_FALSE(SceneObject::Find("DownloadManager")) << "no manager is made beside it";
}

// A restart takes the asset manager away with its bundle downloads still in flight: they end
// without it, and the waiting loads are told rather than left to wait for ever.
TEST_F(AssetManagerTest, DownloadsThatOutliveTheirManagerEndWithoutIt) {
  Boot();
  TakeDownloads();
  server.SetLatency(1);
  const auto waiting = Assets().LoadAsset<SceneObject>("gate");
  const auto cached = Assets().CacheLoader("harbour", false, false);
  RunFrames(2);
  ASSERT_FALSE(waiting->IsFinished());
  Destroy(Assets().Owner());
  RunSeconds(3);
  EXPECT_TRUE(cached->IsFinished());
  EXPECT_TRUE(waiting->IsFinished());
  EXPECT_FALSE(waiting->Asset<SceneObject>());
}

// A bundle download whose routine the engine ended, here with the owner of routines that belong
// to nobody, holds no load of its bundle: the load that waited on it fails, or with a retry
// downloads again, and the next load of that bundle ends too.
TEST_F(AssetManagerTest, ABundleDownloadThatTheEngineEndedHoldsNoLoadOfItsBundle) {
  Boot();
  server.SetLatency(1);
  for (const char* bundle : {"garden", "harbour"}) {
    const bool retries = std::string(bundle) == "harbour";
    EditSharedConstants().assetBundleLoadRetryEnabled = retries;
    EditSharedConstants().assetBundleLoadMaxRetries = 1;
    const std::string asset = retries ? "quay" : "gate";
    const auto first = Assets().LoadAsset<SceneObject>(asset);
    RunFrames(2);
    ASSERT_FALSE(first->IsFinished());
    Destroy(CoroutineHelper::CoroutineManager::Instance()->Owner());
    ASSERT_TRUE(RunUntil([&] { return first->IsFinished(); }, 4)) << bundle;
    EXPECT_EQ(first->Error(), retries ? "" : DelayedAssetLoadRequest::kCancelError);

    const auto second = Assets().LoadAsset<SceneObject>(asset);
    ASSERT_TRUE(RunUntil([&] { return second->IsFinished(); }, 4)) << bundle;
    EXPECT_TRUE(second->Asset<SceneObject>()) << second->Error();
  }

  // The bundle's own load, ended by a pause of the manager's object, is taken up again when the
  // object is back.
  const auto paused = Assets().LoadAsset<SceneObject>("porch");
  RunFrames(2);
  ASSERT_FALSE(paused->IsFinished());
  Assets().Owner().SetActive(false);
  RunFrames(1);
  Assets().Owner().SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return paused->IsFinished(); }, 4));
  EXPECT_TRUE(paused->Asset<SceneObject>()) << paused->Error();
}

TEST_F(AssetManagerTest, AWaitingLoadTakesItsRealRequestOrItsCancellation) {
  DelayedAssetLoadRequest waiting("quay", WantedType::Of<SceneObject>());
  EXPECT_FALSE(waiting.IsFinished());
  EXPECT_FLOAT_EQ(waiting.Progress(), 0.0f);
  waiting.DelayedLoadRequest = AssetManager::CreateAssetLoadRequestError("gone");
  EXPECT_TRUE(waiting.IsFinished());
  EXPECT_EQ(waiting.Error(), "gone");
  EXPECT_FLOAT_EQ(waiting.Progress(), 1.0f);

  DelayedAssetLoadRequest canceled("quay", WantedType::Of<SceneObject>());
  canceled.CancelRequest();
  EXPECT_TRUE(canceled.IsFinished());
  EXPECT_FLOAT_EQ(canceled.Progress(), 0.0f);
  EXPECT_EQ(canceled.Error(), "Error: Canceled before delayed load request started");
  EXPECT_FALSE(canceled.Asset<SceneObject>());
}

TEST_F(AssetManagerTest, ANewClientVersionPrimesEvenWhenItStartsFromCachedManifests) {
  Boot();
  RestartEngine();
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  StartAssets();
  EXPECT_FALSE(Assets().HasPreloadedClientManifest());
  ASSERT_TRUE(RunUntil([&] { return primer->IsInitialized(); }));
  EXPECT_TRUE(IsCached("near"));
  EXPECT_FALSE(Assets().GetCachedLoader("near"));
}

// An object put away in the middle of a start ends its routine: back, the server's manifests still
// come, where the manager stayed starting for good, and a later start of the same version took the
// shipped manifests in use for the server's.
TEST_F(AssetManagerTest, AStartThatADeactivationEndedGoesOnWhenTheObjectIsBack) {
  StartOffline();
  StartAssets();
  ASSERT_TRUE(LogIn());
  Assets().Initialize();
  Assets().Owner().SetActive(false);
  RunFrames(3);
  Assets().Owner().SetActive(true);
  EXPECT_TRUE(RunUntil([] { return AssetManager::HasCachedManifest(); }));
  Assets().Initialize();
  EXPECT_TRUE(RunUntil([] { return Assets().HasLoadedServerManifest(); }));
  EXPECT_EQ(AssetManager::CachedSdvHash(),
            AssetManager::HashOfSystemDataVersion(SystemDataVersion::Instance()->SDV()));
  EXPECT_FALSE(Assets().InitializedFailed());
}

// A start that waits for the one reading its manifests, ended with its object put away: back, its
// version still comes once the reading one is done, where it was dropped for good.
TEST_F(AssetManagerTest, AStartThatWaitedWhenTheObjectWasPutAwayComesAfterTheOneThatReads) {
  Boot();
  RestartEngine();
  StartOffline();
  Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<AssetManager>()->InitializeBeforeLogin();  // from the cached manifests, read on a worker
  ASSERT_FALSE(Assets().HasManifest());
  SystemDataVersion::Instance()->SetData(std::string("a later version"));
  Assets().Initialize();
  Assets().Owner().SetActive(false);
  Assets().Owner().SetActive(true);
  EXPECT_TRUE(RunUntil([] {
    return AssetManager::CachedSdvHash() ==
           AssetManager::HashOfSystemDataVersion("a later version");
  }));
  EXPECT_TRUE(Assets().HasLoadedServerManifest());
  EXPECT_FALSE(Assets().InitializedFailed());
}

// The same start, when the reading ends while the object is still away, whether it was asked for
// before the object went or after: back, its version comes, where nothing was left to start it.
TEST_F(AssetManagerTest, AStartThatWaitedComesWhenTheReadingEndsWhileTheObjectIsAway) {
  for (const bool askedWhileAway : {false, true}) {
    SCOPED_TRACE(askedWhileAway ? "asked for while away" : "asked for before");
    Boot();
    RestartEngine();
    StartOffline();
    Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
    Spawn<AssetManager>()->InitializeBeforeLogin();
    ASSERT_FALSE(Assets().HasManifest());
    const std::string version = askedWhileAway ? "asked while away" : "asked before";
    SystemDataVersion::Instance()->SetData(version);
    if (askedWhileAway) Assets().Owner().SetActive(false);
    Assets().Initialize();
    Assets().Owner().SetActive(false);
    ASSERT_TRUE(RunUntil([] { return Assets().HasManifest(); }));  // read while away
    Assets().Owner().SetActive(true);
    EXPECT_TRUE(RunUntil([&] {
      return AssetManager::CachedSdvHash() == AssetManager::HashOfSystemDataVersion(version);
    }));
    EXPECT_FALSE(Assets().InitializedFailed());
  }
}

// An object deactivated mid-priming ends its routines; back, it primes to the end all the same.
TEST_F(AssetManagerTest, PrimingThatADeactivationEndedGoesOnWhenTheObjectIsBack) {
  Boot();
  RestartEngine();
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  StartAssets();
  primer->Owner().SetActive(false);
  RunFrames(3);
  EXPECT_FALSE(primer->IsInitialized());
  primer->Owner().SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return primer->IsInitialized(); }));
  EXPECT_TRUE(IsCached("near"));
}

// The manifest can come while the object is inactive: priming waits for it to be back.
TEST_F(AssetManagerTest, PrimingThatWouldBeginWhileTheObjectIsInactiveBeginsWhenItIsBack) {
  Boot();
  RestartEngine();
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  primer->Owner().SetActive(false);
  StartAssets();
  RunFrames(3);
  EXPECT_FALSE(primer->IsInitialized());
  primer->Owner().SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return primer->IsInitialized(); }));
  EXPECT_TRUE(IsCached("near"));
}

// A manager that gives up without any manifest leaves the primer nothing to prime: it fails, and
// so holds the start no longer, rather than waiting for good. A manifest that comes after all, as
// from the start after the login, is primed then, and the version counts as primed once it is.
TEST_F(AssetManagerTest, APrimerWhoseManagerGivesUpWithoutAManifestHoldsTheStartNoLonger) {
  Boot();
  const auto manifest = BundleCache::PathOf("assetBundleManifest",
                                            Hash128::FromVersion(AssetManager::CachedSdvHash()));
  RestartEngine(1, [&] { ASSERT_FALSE(Files::WriteAtomically(manifest, "spoiled")); });
  Answer("assetBundleManifest", HttpResponse::Reply(503));
  AllowLoggedError("assetBundleManifest");
  StartOffline();
  Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  Spawn<AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Assets().InitializedFailed(); }, 10));
  ASSERT_FALSE(Assets().HasManifest());
  EXPECT_TRUE(RunUntil([&] { return HasFinishedOrFailed(primer); }, 1));
  EXPECT_TRUE(primer->InitializedFailed());
  EXPECT_FALSE(primer->InitializeErrorMessage().empty());
  EXPECT_FALSE(AssetBundleCachePrimer::IsPrimingFinished());

  // Asked after the manager gave up, it gives up at once.
  const auto late = Spawn<AssetBundleCachePrimer>();
  late->InitializeBeforeLogin();
  EXPECT_TRUE(late->InitializedFailed());
  Destroy(late->Owner());

  server.interceptDownload = nullptr;
  ASSERT_TRUE(LogIn());
  Assets().Initialize();
  ASSERT_TRUE(RunUntil([&] { return primer->IsInitialized(); }, 30))
      << Assets().InitializeErrorMessage();
  EXPECT_FALSE(primer->InitializedFailed());
  EXPECT_TRUE(IsCached("near"));
}

/// Twelve bundles ship with the game, more than the primer takes up at once.
std::map<std::string, std::string> ShippedFiles() {
  std::map<std::string, std::string> files;
  for (int i = 0; i < 12; ++i) {
    files[Format("shipped{0}/bundle.yaml", i)] = "shipped: true";
    files[Format("shipped{0}/thing{0}.yaml", i)] = "";
  }
  return files;
}

class CachePrimerTest : public AssetsTest {
 protected:
  CachePrimerTest() : AssetsTest(ShippedFiles()) {}
};

// Every bundle is taken up, past the first ten, and one whose shipped copy is damaged fails alone:
// priming still ends, and the version counts as primed.
TEST_F(CachePrimerTest, PrimingGoesPastTheFirstTenAndEndsThoughOneBundleFails) {
  Boot();
  RestartEngine();
  const auto damaged = content.Output() / "streaming/Android/shipped3.unity3d";
  std::string bytes = Files::Read(damaged).value();
  bytes.back() ^= 1;
  ASSERT_FALSE(Files::WriteAtomically(damaged, bytes));
  // No more than ten bundles are on their way at any one time.
  std::vector<Ref<Download>> transfers;
  size_t mostAtOnce = 0;
  const Subscription started = AssetManagement::DownloadsContainer::DownloadStarted().Subscribe(
      Closure([&](Download& download) {
        transfers.push_back(&download);
        mostAtOnce = std::max<size_t>(mostAtOnce, std::ranges::count_if(transfers, [](auto& each) {
                                        return !each->IsFinished();
                                      }));
      }));
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  StartAssets();
  ASSERT_TRUE(RunUntil([&] { return primer->IsInitialized(); }, 30));
  EXPECT_TRUE(AssetBundleCachePrimer::IsPrimingFinished());
  EXPECT_EQ(mostAtOnce, size_t{AssetBundleCachePrimer::kMaxConcurrentLoads});
  for (int i = 0; i < 12; ++i) {
    const std::string name = Format("shipped{0}", i);
    EXPECT_EQ(BundleCache::Holds(name, Assets().GetAssetBundleHash(name)), i != 3) << name;
  }
}

// A connection error midway lets the start go at once, for the rest of the run; the priming under
// way runs on all the same, and records the version at its end. The next start of that version
// primes nothing.
TEST_F(CachePrimerTest, AConnectionErrorLetsTheStartGoWhilePrimingRunsOn) {
  Boot();
  RestartEngine();
  const auto primer = Spawn<AssetBundleCachePrimer>();
  primer->InitializeBeforeLogin();
  StartAssets();
  ASSERT_TRUE(RunUntil([] { return AssetManager::HasCachedManifest(); }, 30));
  ASSERT_FALSE(primer->IsInitialized()) << "priming is under way";
  SharedInitEvents::OnConnectionError().Invoke();
  EXPECT_TRUE(primer->IsInitialized());
  EXPECT_FALSE(AssetBundleCachePrimer::IsPrimingFinished());
  EXPECT_TRUE(RunUntil([] { return AssetBundleCachePrimer::IsPrimingFinished(); }, 30));
  EXPECT_TRUE(Spawn<AssetBundleCachePrimer>()->IsInitialized());
}

/// The sample, with a template in the garden that points at art that is nowhere.
std::map<std::string, std::string> SpoiltFiles() {
  std::map<std::string, std::string> files = SampleFiles();
  files["garden/spoilt.yaml"] = "Image: {sprite: missing_art}";
  return files;
}

class SpoiltBundleTest : public AssetsTest {
 protected:
  SpoiltBundleTest() : AssetsTest(SpoiltFiles()) {}
};

// Of the loads that wait on one bundle, one whose load throws (here a listener of the log throws
// as the template is read) ends with what it threw, and the loads after it still get their assets.
TEST_F(SpoiltBundleTest, AWaitingLoadThatThrowsEndsAndTheRestAreServed) {
  Boot();
  EditSharedConstants().useAsyncLoading = false;
  server.SetLatency(1);
  const auto spoilt = Assets().LoadAsset<SceneObject>("spoilt");
  const auto gate = Assets().LoadAsset<SceneObject>("gate");
  AllowLoggedError("missing_art");
  const Log::Listener throwing([](Log::Level, std::string_view line) {
    if (line.find("missing_art") != std::string_view::npos &&
        line.find("a handler of") == std::string_view::npos &&
        line.find("on AssetManager") == std::string_view::npos)
      throw std::runtime_error("missing_art");
  });
  ASSERT_TRUE(RunUntil([&] { return spoilt->IsFinished() && gate->IsFinished(); }, 4));
  EXPECT_TRUE(gate->Asset<SceneObject>()) << gate->Error();
  EXPECT_FALSE(spoilt->Asset<SceneObject>());
  EXPECT_THAT(spoilt->Error(), HasSubstr("missing_art"));
}

TEST_F(AssetManagerTest, AScheduledResetEmptiesTheCacheOnceAtTheNextLaunch) {
  const auto launchKeepsTheCache = [&](int64_t scheduledReset) {
    RestartEngine();
    Spawn<CleanClientAssetBundleCache>();
    const bool kept = BundleCache::SpaceUsed() > 0;
    Boot();
    EditSharedConstants().scheduledClientCacheResetTimestamp = scheduledReset;
    AnnounceConstants();
    return kept;
  };
  launchKeepsTheCache(100);
  EXPECT_TRUE(launchKeepsTheCache(200));
  EXPECT_FALSE(launchKeepsTheCache(200));
  EXPECT_TRUE(launchKeepsTheCache(200));
}

TEST_F(AssetManagerTest, CacheLimitsSetTwiceComeBackAsTheFirstFoundThem) {
  const auto cleaner = Spawn<CleanClientAssetBundleCache>();
  const auto space = BundleCache::MaximumSpace();
  const auto delay = BundleCache::ExpirationDelay();
  ASSERT_GT(space, 0);
  cleaner->SetLimits();
  cleaner->SetLimits();
  EXPECT_EQ(BundleCache::MaximumSpace(), 0);
  cleaner->UnsetLimits();
  EXPECT_EQ(BundleCache::MaximumSpace(), space);
  EXPECT_EQ(BundleCache::ExpirationDelay(), delay);
}

TEST_F(AssetManagerTest, TheFrameRateFollowsTheServerUnlessTheClientChoseOne) {
  StartClient();
  AssetRegistry::Instance()->Initialize();
  EditSharedConstants().targetFrameRate = 0;
  EditSharedConstants().deviceTier = AssetQuality::Medium;
  AnnounceConstants();
  EXPECT_EQ(engine->TargetFrameRate(), 30);
  EXPECT_FLOAT_EQ(Time::FixedStep(), 1.0f / 30);
  EXPECT_EQ(Quality::VSyncCount(), 0);

  AssetRegistry::Instance()->SetTargetFrameRate(90);
  EditSharedConstants().targetFrameRate = 45;
  AnnounceConstants();
  EXPECT_EQ(engine->TargetFrameRate(), 90);

  // The client's own rate given up, the server's is the one again, whether or not it changed while
  // the client's held.
  AssetRegistry::Instance()->SetTargetFrameRate(0);
  EXPECT_EQ(engine->TargetFrameRate(), 45);
  EXPECT_FLOAT_EQ(Time::FixedStep(), 1.0f / 45);
  AssetRegistry::Instance()->SetTargetFrameRate(90);
  AssetRegistry::Instance()->Initialize();
  EXPECT_EQ(engine->TargetFrameRate(), 45);

  // An asset that the server names no tiered form of has none, and one named empty has that.
  EditSharedConstants().qualityTieredAssets = New<StringToStringDictionaryMessage>(
      OrderedMap<std::string, std::string>{{"hall.png", "hall_low.png"}, {"blank", ""}});
  AnnounceConstants();
  EXPECT_EQ(AssetRegistry::Instance()->GetAssetName("hall.png"), "hall_low.png");
  EXPECT_EQ(AssetRegistry::Instance()->GetAssetName("blank"), "");
  EXPECT_EQ(AssetRegistry::Instance()->GetAssetName("garden.png"), std::nullopt);
}

TEST_F(AssetManagerTest, ABundleLoaderSharesOneLoadPerFileNameAndTypeUntilItIsUnloaded) {
  Boot();
  const auto download = Assets().DownloadAssetBundle("garden");
  ASSERT_TRUE(RunUntil([&] { return download->IsFinished(); }));
  const Ref<AssetBundle> bundle = download->DownloadAsset();
  ASSERT_TRUE(bundle);
  AssetBundleLoader loader(bundle, "garden");

  // The folder and the letters' case name no other slot.
  const auto async = loader.LoadAssetAsync("gate", WantedType::Of<SceneObject>());
  EXPECT_EQ(loader.LoadAsset("Assets/Garden/GATE", WantedType::Of<SceneObject>()), async)
      << "still running";
  EXPECT_TRUE(Await(async)->Asset<SceneObject>());
  EXPECT_NE(loader.LoadAsset("gate", WantedType::Of<Object>()), async) << "another type";

  // A slot let go of starts a new load; the request handed out keeps its object.
  EXPECT_TRUE(loader.UnloadAsset("other/gate", WantedType::Of<SceneObject>()));
  EXPECT_FALSE(loader.UnloadAsset("gate", WantedType::Of<SceneObject>()));
  EXPECT_NE(loader.LoadAsset("gate", WantedType::Of<SceneObject>()), async);
  EXPECT_TRUE(async->Asset<SceneObject>());

  const auto missing = loader.LoadAsset("nothing", WantedType::Of<SceneObject>());
  EXPECT_TRUE(missing->IsFinished());
  EXPECT_FALSE(missing->Asset<SceneObject>());
  EXPECT_EQ(missing->Error(), "");

  // Once unloaded it answers nothing, and unloading again is harmless.
  RunSeconds(2);
  EXPECT_TRUE(loader.UnloadIfNecessary(1, false));
  EXPECT_TRUE(loader.UnloadIfNecessary(1, false));
  const auto gone = loader.LoadAssetAsync("gate", WantedType::Of<SceneObject>());
  EXPECT_TRUE(gone->IsFinished());
  EXPECT_FALSE(gone->Asset<SceneObject>());
  EXPECT_FALSE(loader.LoadAllAssetsAsync());
}

// Preloading keeps each asset under its own class, one a frame, where a request of that class finds
// it; a request for any object is a slot of its own.
TEST_F(AssetManagerTest, ABundleLoaderPreloadsOneAssetAFrameUnderItsOwnClass) {
  Boot();
  const auto download = Assets().DownloadAssetBundle("garden");
  ASSERT_TRUE(RunUntil([&] { return download->IsFinished(); }));
  const Ref<AssetBundle> bundle = download->DownloadAsset();
  ASSERT_TRUE(bundle);
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async);
    EditSharedConstants().useAsyncLoading = async;
    AssetBundleLoader loader(bundle, "garden");
    Routine preload = loader.PreloadAssets();
    int steps = 0;
    while (preload.Step()) {
      ++steps;
      RunFrames(1);
    }
    EXPECT_EQ(steps, 2) << "the gate and the tile";
    EXPECT_FALSE(loader.UnloadAsset("gate.prefab", WantedType::Of<Object>()));
    EXPECT_TRUE(loader.UnloadAsset("garden/Gate.prefab", WantedType::Of<SceneObject>()));
    EXPECT_TRUE(loader.UnloadAsset("tile.asset", WantedType::Of<Mesh>()));
  }
  EditSharedConstants().useAsyncLoading = false;
}

// An asset loaded over frames hands out the engine's running load, and a finished request over its
// object once a routine has seen that load end. Cleaned up mid-load, it leaves no routine waiting
// and nothing takes the place of the request handed out, which still finishes with its object.
TEST_F(AssetManagerTest, AnAsynchronousAssetSettlesWhenLoadedUnlessCleanedUpFirst) {
  Boot();
  const auto download = Assets().DownloadAssetBundle("garden");
  ASSERT_TRUE(RunUntil([&] { return download->IsFinished(); }));
  const Ref<AssetBundle> bundle = download->DownloadAsset();
  ASSERT_TRUE(bundle);
  // Each loader's finished request is of its own kind.
  const std::tuple<std::string, std::function<Ref<IAssetLoaderAsset>()>,
                   bool (*)(const Ref<AssetLoadRequest>&)>
      kinds[] = {
          {"gate", [&] { return New<AssetBundleLoader::AsynchronousAsset>(bundle); },
           &Is<AssetBundleLoadRequest, AssetLoadRequest>},
          {"door", [] { return New<ResourcesLoader::AsynchronousAsset>(); },
           &Is<ResourcesLoadRequest, AssetLoadRequest>},
      };
  for (const auto& [assetName, make, isFinishedKind] : kinds) {
    for (const bool cleanedUp : {false, true}) {
      SCOPED_TRACE(assetName + (cleanedUp ? " cleaned up" : ""));
      CoroutineHelper::EnableCoroutineTracking(false);
      const Ref<IAssetLoaderAsset> asset = make();
      asset->Load(assetName, WantedType::Of<SceneObject>());
      const Ref<AssetLoadRequest> running = asset->Request();
      EXPECT_FALSE(running->IsFinished());
      if (cleanedUp) asset->Cleanup();
      const auto routines = CoroutineHelper::GetTrackedCoroutines();
      EXPECT_EQ(std::ranges::count_if(routines, [](const auto& r) { return r->IsRunning(); }),
                cleanedUp ? 0 : 1);

      ASSERT_TRUE(Await(running)->Asset<SceneObject>());
      RunFrames(2);
      if (cleanedUp) {
        EXPECT_EQ(asset->Request(), running);
      } else {
        EXPECT_TRUE(isFinishedKind(asset->Request()));
        EXPECT_EQ(asset->Request()->Asset<SceneObject>(), running->Asset<SceneObject>());
      }
    }
  }
}

TEST_F(AssetManagerTest, TheBuiltInLoaderSharesOneLoadPerNameAndTypeUntilItGoesIdle) {
  ResourcesLoader loader("Resources");
  const auto async = loader.LoadAssetAsync("coin", WantedType::Of<Sprite>());
  EXPECT_EQ(loader.LoadAssetAsync("coin", WantedType::Of<Sprite>()), async);
  EXPECT_EQ(loader.LoadAsset("coin", WantedType::Of<Sprite>()), async) << "whichever came first";
  EXPECT_FALSE(async->IsFinished());
  EXPECT_TRUE(Await(async)->Asset<Sprite>());
  // Once done, the load is kept as a finished request over what it loaded.
  const auto settled = loader.LoadAssetAsync("coin", WantedType::Of<Sprite>());
  EXPECT_NE(settled, async);
  const auto finished = As<ResourcesLoadRequest>(settled);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->obj, async->Asset<Sprite>());
  EXPECT_EQ(loader.LoadAsset("coin", WantedType::Of<Sprite>()), settled);

  // Another type of the same name is an entry of its own.
  const auto texture = loader.LoadAsset("coin", WantedType::Of<Texture>());
  EXPECT_TRUE(texture->Asset<Texture>());
  EXPECT_TRUE(loader.UnloadAsset("coin", WantedType::Of<Sprite>()));
  EXPECT_FALSE(loader.UnloadAsset("coin", WantedType::Of<Sprite>()));
  EXPECT_EQ(loader.LoadAsset("coin", WantedType::Of<Texture>()), texture);

  // What nothing asked for within the time goes; the loader itself never looks idle.
  RunSeconds(2);
  const auto recent = loader.LoadAsset("door", WantedType::Of<SceneObject>());
  EXPECT_FALSE(loader.UnloadIfNecessary(1, false));
  EXPECT_NE(loader.LoadAsset("coin", WantedType::Of<Texture>()), texture);
  EXPECT_EQ(loader.LoadAsset("door", WantedType::Of<SceneObject>()), recent);
  EXPECT_GE(loader.LastAccessTime(), Time::Now());
  loader.Unload(false);
  EXPECT_NE(loader.LoadAsset("door", WantedType::Of<SceneObject>()), recent);

  const auto missing = loader.LoadAsset("nothing", WantedType::Of<Sprite>());
  EXPECT_TRUE(missing->IsFinished());
  EXPECT_EQ(missing->Progress(), 1);
  EXPECT_EQ(missing->Error(), "");
  ASSERT_TRUE(Is<ResourcesLoadRequest>(missing));
  EXPECT_FALSE(Cast<ResourcesLoadRequest>(missing)->obj);
  const auto missingAsync = Await(loader.LoadAssetAsync("nothing", WantedType::Of<Texture>()));
  EXPECT_EQ(missingAsync->Error(), "");
  EXPECT_FALSE(missingAsync->LoadedObject());

  EXPECT_THROW(loader.LoadAllAssets(), NotImplementedError);
  EXPECT_THROW(loader.LoadAllAssetsAsync(), NotImplementedError);

  ExpectLoggedError("Failed to load path: nothing in ResourcesUtils.Load!");
  EXPECT_FALSE(ResourcesUtils::Load("nothing"));
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  const Ref<SceneObject> door = ResourcesUtils::Load("door", parent);
  ASSERT_TRUE(door);
  EXPECT_EQ(door->Parent(), parent.Get());
  // A template without the component asked for leaves nothing standing bare under the parent.
  EXPECT_THROW(ResourcesUtils::Load<Image>("door", parent), MissingComponentError);
  RunFrames(1);
  EXPECT_EQ(parent->Children().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::Testing

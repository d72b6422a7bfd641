#include <sys/resource.h>
#include <unistd.h>

#include "engine/content/asset_library.h"
#include "engine/content/bundle_request.h"
#include "engine/content/content_layout.h"
#include "engine/content/pack.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "tests/engine/content/content_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr Hash128 kVersion{1, 2};

class Bundles : public ContentTest {
 protected:
  void SetUp() override {
    Build({{"rooms/base/bundle.yaml", ""},
           {"rooms/shared/bundle.yaml", "needs: base"},
           {"rooms/shared/art.yaml", "anchor: ⚓"},
           {"rooms/harbour/bundle.yaml", "needs: [shared]"},
           {"rooms/harbour/door.yaml", "SpriteRenderer: {sprite: anchor}"},
           {"rooms/harbour/quay.scene.yaml", "children: {Quay: }"}});
  }

  std::string UrlOf(const std::string& bundle) const {
    return content.CdnUrl("2.0/Android/" + bundle + ".unity3d");
  }

  static Ref<BundleRequest> Fetch(const std::string& url, Hash128 version = kVersion,
                                  uint32_t crc = 0) {
    // A copy on the device opens at once, damaged or not; one fetched ends on a later frame.
    const bool cached = BundleCache::Holds(url, version);
    const Ref<BundleRequest> request = BundleRequest::Send(url, version, crc);
    EXPECT_EQ(request->IsDone(), cached) << url;
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); }));
    return request;
  }
};

TEST_F(Bundles, TheManifestLeadsToAllThatATemplateNeeds) {
  const auto manifest = Fetch(content.CdnUrl("2.0/Android.unity3d"), Hash128::FromVersion(-5))
                            ->Bundle()
                            ->Load<BundleManifest>("AssetBundleManifest");
  EXPECT_THAT(manifest->AllDependencies("harbour"), ElementsAre("shared", "base"));
  EXPECT_NE(manifest->HashOf("harbour"), manifest->HashOf("shared"));
  EXPECT_EQ(manifest->HashOf("unknown"), Hash128());
  EXPECT_FALSE(Resources::Load<SceneObject>("door"));

  const Ref<AssetBundle> shared = Fetch(UrlOf("shared"))->Bundle();
  const Ref<AssetBundle> harbour = Fetch(UrlOf("harbour"))->Bundle();
  EXPECT_THAT(shared->AssetNames(), ElementsAre("anchor.png"));
  EXPECT_EQ(harbour->Load<SceneObject>("door")->GetComponent<SpriteRenderer>()->GetSprite(),
            shared->Load<Sprite>("anchor"));
}

TEST_F(Bundles, UnloadingKeepsOrDestroysWhatWasLoaded) {
  Fetch(UrlOf("shared"));
  Ref<AssetBundle> harbour = Fetch(UrlOf("harbour"))->Bundle();
  auto door = harbour->Load<SceneObject>("door");
  harbour->Unload(true);
  RunFrames();
  EXPECT_FALSE(door);

  harbour = Fetch(UrlOf("harbour"))->Bundle();
  door = harbour->Load<SceneObject>("door");
  Scenes::Load("quay", LoadMode::Additive);
  harbour->Unload(false);
  EXPECT_FALSE(harbour->Load<SceneObject>("door"));
  Fetch(UrlOf("harbour"))->Bundle()->Unload(true);
  RunFrames();
  EXPECT_TRUE(door);
  EXPECT_TRUE(SceneObject::Find("Quay"));
}

TEST_F(Bundles, OnlySoundDownloadsAreCachedAndOnlyForTheirVersion) {
  const auto file = content.Output() / "cdn/2.0/Android/shared.unity3d";
  const uint32_t crc = Crc32(Files::Read(file).value());
  EXPECT_THAT(Fetch(UrlOf("shared"), kVersion, crc + 1)->Error(), HasSubstr("CRC"));
  EXPECT_FALSE(BundleCache::Holds("shared", kVersion));
  EXPECT_TRUE(Fetch(UrlOf("shared"), kVersion, crc)->Bundle());
  EXPECT_THAT(BundleCache::VersionsOf("shared"), ElementsAre(kVersion));

  std::filesystem::remove(file);
  EXPECT_TRUE(Fetch(UrlOf("shared"), kVersion, crc)->Bundle());
  EXPECT_TRUE(Fetch(UrlOf("shared"), {3, 4}, crc)->Failed());

  ASSERT_FALSE(Files::WriteAtomically(BundleCache::PathOf("shared", kVersion), "rubbish"));
  EXPECT_TRUE(Fetch(UrlOf("shared"))->Failed());
  EXPECT_FALSE(BundleCache::Holds("shared", kVersion));
}

TEST_F(Bundles, AnAbortedRequestStaysFailed) {
  const Ref<BundleRequest> request = BundleRequest::Send(UrlOf("shared"), kVersion);
  request->Abort();
  RunFrames(5);
  EXPECT_TRUE(request->Failed());
  EXPECT_FALSE(request->Bundle());
  BundleRequest::Send(UrlOf("base"), kVersion);  // still under way when the engine goes
}

TEST_F(Bundles, TheCacheEvictsWhatWasUsedLongestAgo) {
  for (const char* name : {"base", "shared", "harbour"}) {
    Fetch(UrlOf(name));
    Time::Skip(100);
  }
  BundleCache::MarkUsed(UrlOf("base"), kVersion);
  BundleCache::SetMaximumSpace(BundleCache::SpaceUsed() - 1);
  EXPECT_FALSE(BundleCache::Holds("shared", kVersion));
  EXPECT_TRUE(BundleCache::Holds("harbour", kVersion));

  BundleCache::SetExpirationDelay(50);
  EXPECT_FALSE(BundleCache::Holds("harbour", kVersion));
  EXPECT_TRUE(BundleCache::Holds("base", kVersion));
  BundleCache::SetExpirationDelay(0);
  EXPECT_EQ(BundleCache::SpaceUsed(), 0);
}

// A copy's time is the file system's, which a moved clock or another program may set anywhere in
// its range: one centuries ahead is as good as used now, and its age is no sum that overflows.
// (Two centuries: the clock counts nanoseconds, which hold not much more, and the time itself must
// not wrap.)
TEST_F(Bundles, ACopyUsedFarInTheFutureIsKeptAndItsAgeDoesNotOverflow) {
  Fetch(UrlOf("base"));
  const auto path = BundleCache::PathOf("base", kVersion);
  const auto farAhead = std::filesystem::file_time_type::clock::now() + std::chrono::years(200);
  std::error_code error;
  std::filesystem::last_write_time(path, farAhead, error);
  if (error || std::filesystem::last_write_time(path, error) != farAhead)
    GTEST_SKIP() << "This file system keeps no time that far ahead.";
  BundleCache::SetExpirationDelay(50);
  EXPECT_TRUE(BundleCache::Holds("base", kVersion));
}

// A folder in the cache that the walk can't open (one the player may not read, or one more than
// the process may hold open) is passed over: its weight, asked after each login, and the keeping
// of the limits are no error thrown into whoever asked.
TEST_F(Bundles, AFolderInTheCacheThatCannotBeOpenedIsNoError) {
  Fetch(UrlOf("base"));
  const std::filesystem::path odd = DataDirectory::Path() / "bundles" / "odd" / "deeper";
  std::filesystem::create_directories(odd);
  ASSERT_FALSE(Files::WriteAtomically(odd / "note", "x"));

  // Room for just one more open folder: the walk opens the cache, and none inside it.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  const int firstFree = dup(0);
  ASSERT_GE(firstFree, 0);
  close(firstFree);
  rlimit tight = before;
  tight.rlim_cur = static_cast<rlim_t>(firstFree) + 1;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  bool threw = false;
  try {
    std::ignore = BundleCache::SpaceUsed();
    BundleCache::EnforceLimits();
  } catch (const std::exception&) {
    threw = true;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_FALSE(threw);
  EXPECT_TRUE(BundleCache::Holds("base", kVersion)) << "A walk cut short deletes nothing.";
  EXPECT_GT(BundleCache::SpaceUsed(), 0);
}

// A folder where a copy would be, named as one, is no copy: it holds no version of the bundle and
// weighs nothing, where its failed size was taken as a size all the same.
TEST_F(Bundles, AFolderNamedAsACopyIsNoCopy) {
  const std::string url = UrlOf("base");
  Fetch(url);
  const int64_t used = BundleCache::SpaceUsed();
  ASSERT_GT(used, 0);
  std::filesystem::create_directories(BundleCache::PathOf(url, Hash128{3, 4}));
  EXPECT_THAT(BundleCache::VersionsOf(url), ElementsAre(kVersion));
  EXPECT_EQ(BundleCache::SpaceUsed(), used);
}

// A folder where a fetched copy goes gives way to it, where it refused the copy at every fetch, so
// that the bundle came from the server again at every start.
TEST_F(Bundles, AFolderWhereACopyGoesGivesWayToTheCopy) {
  const std::string url = UrlOf("base");
  std::filesystem::create_directories(BundleCache::PathOf(url, kVersion) / "inside");
  ASSERT_TRUE(Fetch(url)->Bundle());
  EXPECT_TRUE(BundleCache::Holds(url, kVersion));
  EXPECT_TRUE(Fetch(url)->Bundle()) << "from the copy";
}

TEST_F(Bundles, APackCutShortIsNoPackAndItsCachedCopyIsDropped) {
  const std::string whole = Pack::Encode({{"a", "", "first"}, {"b", "", "second"}});
  EXPECT_TRUE(Pack::FromBytes(whole));
  EXPECT_FALSE(Pack::FromBytes(whole.substr(0, whole.size() - 1)));

  const auto file = content.Output() / "cdn/2.0/Android/shared.unity3d";
  const std::string bundle = Files::Read(file).value();
  ASSERT_FALSE(Files::WriteAtomically(BundleCache::PathOf("shared", kVersion),
                                      bundle.substr(0, bundle.size() - 10)));
  EXPECT_TRUE(Fetch(UrlOf("shared"))->Failed());
  EXPECT_FALSE(BundleCache::Holds("shared", kVersion)) << "The next try fetches it again.";
}

TEST_F(Bundles, ABundleOfAnUnknownKindOfAssetSaysSoOnceAsAWarning) {
  // As a flipped bit in a downloaded pack's table leaves its keys.
  const auto library = New<AssetLibrary>(
      Pack::FromBytes(Pack::Encode({{"door.prefqb", "", ""}, {"quay.scenf", "", ""}})));
  EXPECT_FALSE(library->Load("door", WantedType::Of<Object>()));
  EXPECT_FALSE(library->Load("quay", WantedType::Of<Object>()));
}

TEST_F(Bundles, DamageIsAnErrorAndNeverACrash) {
  AllowLoggedError("");
  const std::string whole =
      Files::Read(content.Output() / "cdn/2.0/Android/harbour.unity3d").value();
  for (size_t at = 0; at < whole.size(); ++at) {
    std::string damaged = whole;
    damaged[at] ^= 0x55;
    for (const std::string& bytes : {damaged, whole.substr(0, at)}) {
      const Ref<AssetBundle> bundle = AssetBundle::FromBytes(bytes);
      if (!bundle) continue;
      bundle->Load<SceneObject>("door");
      bundle->Unload(true);
    }
  }
}

}  // namespace
}  // namespace Tarnix::Testing

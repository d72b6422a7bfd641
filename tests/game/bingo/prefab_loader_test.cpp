#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "client/config/app_config.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "game/bingo/loading/bingo_prefab_loader.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class BingoPrefabLoaderTest : public EngineTest {
 protected:
  Ref<Core::IPrefabLoadRequest> Load(const std::string& name, const Ref<SceneObject>& parent) {
    return BingoPrefabLoader::InstantiateObject(
        name, parent, Closure([this](const Ref<SceneObject>& object) { loaded = object; }),
        Closure([this](const std::string& error) { failure = error; }));
  }

  Ref<SceneObject> loaded;
  std::optional<std::string> failure;
};

class BingoPrefabLoaderClientTest : public ClientTest {
 protected:
  /// Built-in templates come a frame later through the asset manager when the server says so.
  /// Returns whether the asset manager became ready.
  bool LoadTemplatesThroughTheAssetManager() {
    Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
    Spawn<Core::AssetManager>()->InitializeBeforeLogin();
    const bool ready = RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); });
    EditSharedConstants().useAsyncLoading = true;
    return ready;
  }

  /// Starts loading the lock icon under `parent`; either callback sets `heard`.
  Ref<Core::IPrefabLoadRequest> LoadTheLockIcon(const Ref<SceneObject>& parent) {
    return BingoPrefabLoader::InstantiateObject(
        "icon_lock", parent, Closure([this](const Ref<SceneObject>&) { heard = true; }),
        Closure([this](const std::string&) { heard = true; }));
  }

  bool heard = false;
};

TEST_F(BingoPrefabLoaderTest, APooledInstanceArrivesAtOnceUnderTheParent) {
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  const Ref<SceneObject> pooled = SceneObject::Create("pooled");
  ASSERT_TRUE(pool->AddObject(pooled, "icon_lock", 1));
  const Ref<SceneObject> parent = SceneObject::Create("Card");
  parent->SetPosition({5, 0, 0});

  const auto request = Load("icon_lock", parent);
  EXPECT_EQ(loaded, pooled);
  EXPECT_EQ(pooled->Parent(), parent.Get());
  EXPECT_EQ(pooled->LocalPosition(), Vector3(0)) << "its local placement is kept";
  EXPECT_FALSE(request->IsLoading());
}

TEST_F(BingoPrefabLoaderTest, ATemplateLoadsUnderTheParentOrAtTheTop) {
  const Ref<SceneObject> parent = SceneObject::Create("Card");
  Load("icon_lock", parent);
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(loaded); }));
  EXPECT_EQ(loaded->Parent(), parent.Get());

  loaded = nullptr;
  Load("icon_lock", nullptr);
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(loaded); }));
  EXPECT_EQ(loaded->Parent(), nullptr);
}

TEST_F(BingoPrefabLoaderTest, AMissingTemplateSaysSo) {
  Load("no_such_template", nullptr);
  ASSERT_TRUE(RunUntil([&] { return failure.has_value(); }));
  EXPECT_FALSE(failure->empty());
  EXPECT_FALSE(loaded);
}

// A template whose parent went while it loaded is never made, and neither callback runs.
TEST_F(BingoPrefabLoaderClientTest, ATemplateWhoseParentWentWhileItLoadedMakesNothing) {
  ASSERT_TRUE(LoadTemplatesThroughTheAssetManager());
  const Ref<SceneObject> parent = SceneObject::Create("Card");
  const auto request = LoadTheLockIcon(parent);
  ASSERT_TRUE(request->IsLoading());
  Destroy(*parent);
  ASSERT_TRUE(RunUntil([&] { return !request->IsLoading(); }));
  RunFrames(2);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(std::ranges::any_of(Scenes::AllRoots(), [](const Ref<SceneObject>& root) {
    return root->Name().starts_with("icon_lock");
  }));
}

// A load cancelled while its template loads makes nothing and tells no one, as a tile that goes
// away cancels its loads.
TEST_F(BingoPrefabLoaderClientTest, ACancelledLoadMakesNothingAndTellsNoOne) {
  ASSERT_TRUE(LoadTemplatesThroughTheAssetManager());
  const Ref<SceneObject> parent = SceneObject::Create("Card");
  const auto request = LoadTheLockIcon(parent);
  ASSERT_TRUE(request->IsLoading());
  request->Cancel();
  EXPECT_FALSE(request->IsLoading());
  RunFrames(3);
  EXPECT_FALSE(heard);
  EXPECT_EQ(parent->ChildCount(), 0);
}

/// Asks for templates for itself, and takes what arrives while it lives.
class TemplateAsker final : public Behaviour {
 public:
  void Take(const Ref<SceneObject>&) { ++taken; }
  int taken = 0;
};

// A template whose asker went while it loaded, though its parent stays, is never made, where it
// stood under the parent for good with nobody to place it or give it back.
TEST_F(BingoPrefabLoaderClientTest, ATemplateWhoseAskerWentWhileItLoadedMakesNothing) {
  ASSERT_TRUE(LoadTemplatesThroughTheAssetManager());
  const Ref<SceneObject> parent = SceneObject::Create("Card");
  const Ref<TemplateAsker> asker = SceneObject::Create("Asker")->AddComponent<TemplateAsker>();
  const auto request = BingoPrefabLoader::InstantiateObject(
      "icon_lock", parent, Bind(asker.Get(), &TemplateAsker::Take));
  ASSERT_TRUE(request->IsLoading());
  DestroyImmediate(asker->Owner());
  ASSERT_TRUE(RunUntil([&] { return !request->IsLoading(); }));
  RunFrames(2);
  EXPECT_EQ(parent->ChildCount(), 0);
}

TEST_F(BingoPrefabLoaderTest, TileLabelsKernTheirPairsAndNothingElse) {
  const auto labels = Resources::Load<BingoTileLabelData>("bingo_tile_labels");
  ASSERT_TRUE(labels);
  EXPECT_FLOAT_EQ(labels->KernOffset("11"), -0.06f);
  EXPECT_FLOAT_EQ(labels->KernOffset("71"), -0.05f);
  EXPECT_EQ(labels->KernOffset("99"), 0);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo

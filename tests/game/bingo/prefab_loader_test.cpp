#include "assets/pools/object_pool.h"
#include "engine/content/resources.h"
#include "game/bingo/loading/bingo_prefab_loader.h"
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

TEST_F(BingoPrefabLoaderTest, TileLabelsKernTheirPairsAndNothingElse) {
  const auto labels = Resources::Load<BingoTileLabelData>("bingo_tile_labels");
  ASSERT_TRUE(labels);
  EXPECT_FLOAT_EQ(labels->KernOffset("11"), -0.06f);
  EXPECT_FLOAT_EQ(labels->KernOffset("71"), -0.05f);
  EXPECT_EQ(labels->KernOffset("99"), 0);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo

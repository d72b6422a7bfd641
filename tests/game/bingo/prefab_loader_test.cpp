#include "assets/pools/object_pool.h"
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

}  // namespace
}  // namespace Tarnix::Game::Bingo

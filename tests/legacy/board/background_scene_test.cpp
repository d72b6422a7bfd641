#include "engine/scene/scene_object.h"
#include "legacy/board/background_scene_manager.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CellBoard {
namespace {

using BackgroundSceneTest = Testing::ClientTest;

// A scenery name that can't be loaded falls back to the default, which is named for itself, so the
// same name again loads once more while the default's own name loads nothing new.
TEST_F(BackgroundSceneTest, AnUnknownSceneryFallsBackToTheDefaultUnderItsOwnName) {
  const auto manager = SceneObject::Create("Scenery")->AddComponent<BackgroundSceneManager>();
  manager->InstantiateBackgroundScenePrefab("no_such_scenery.prefab");
  ASSERT_TRUE(Testing::RunUntil([&] { return bool(manager->BackgroundSceneObject()); }));
  const Ref<SceneObject> shown = manager->BackgroundSceneObject();
  EXPECT_EQ(shown->Name(), "bg_ground.prefab");
  EXPECT_EQ(shown->Parent(), &manager->Owner());
  EXPECT_TRUE(shown->FindChild("Meadow"));

  manager->InstantiateBackgroundScenePrefab("bg_ground.prefab");
  Testing::RunFrames(5);
  EXPECT_EQ(manager->BackgroundSceneObject(), shown) << "the same scenery is not loaded again";

  manager->InstantiateBackgroundScenePrefab("no_such_scenery.prefab");
  ASSERT_TRUE(Testing::RunUntil([&] { return manager->BackgroundSceneObject() != shown; }));
  EXPECT_EQ(manager->BackgroundSceneObject()->Name(), "bg_ground.prefab");
}

}  // namespace
}  // namespace Tarnix::CellBoard

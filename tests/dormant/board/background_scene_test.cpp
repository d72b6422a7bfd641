#include "dormant/board/background_scene_manager.h"
#include "engine/scene/scene_object.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/game/downloaded_art.h"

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

// The server's scenery comes with its constants: an update that names something else leaves what is
// shown. When neither the server's scenery nor the default can be loaded, the scene stays as it
// was.
TEST_F(BackgroundSceneTest, TheServersSceneryComesWithItsConstantsAndAMissingDefaultKeepsTheScene) {
  const auto manager = SceneObject::Create("Scenery")->AddComponent<BackgroundSceneManager>();
  Testing::EditSharedConstants().backgroundPrefab = "bg_ground.prefab";
  Testing::AnnounceSharedConstants();
  ASSERT_TRUE(Testing::RunUntil([&] { return bool(manager->BackgroundSceneObject()); }));
  const Ref<SceneObject> shown = manager->BackgroundSceneObject();
  EXPECT_EQ(shown->Name(), "bg_ground.prefab");

  Testing::EditSharedConstants().backgroundPrefab = "no_such_scenery.prefab";
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{"UserInfo", Ref<ProtobufMessage>()}});
  Testing::RunFrames(5);
  EXPECT_EQ(manager->BackgroundSceneObject(), shown);
  EXPECT_EQ(Testing::CountLogged("no_such_scenery.prefab"), 0) << "nothing was asked for";

  manager->defaultBackgroundScenePrefabName = "no_such_ground.prefab";
  Testing::ExpectLoggedError(
      "BackgroundSceneManager - Default background scene was invalid: no_such_ground.prefab");
  Testing::AnnounceSharedConstants();
  ASSERT_TRUE(Testing::RunUntil(
      [] { return Testing::CountLogged("Default background scene was invalid") > 0; }));
  EXPECT_EQ(Testing::CountLogged("AppConstant background scene name was invalid or missing: "
                                 "\"no_such_scenery.prefab\""),
            1);
  EXPECT_EQ(manager->BackgroundSceneObject(), shown);
  EXPECT_FALSE(shown->IsDoomed());
}

/// Scenery in a bundle that the game doesn't ship, so that it lands a second or more after it is
/// asked for.
class LateSceneryTest : public Testing::LateArtClientTest {
 protected:
  LateSceneryTest()
      : LateArtClientTest({{"late_scenery", "children:\n  Dunes: {}\n"}},
                          {{"board/bg_ground.yaml", "children:\n  Meadow: {}\n"}}) {}
};

// The constants named one scenery and then another before the first came: the one named last is
// shown, and the first gives way when it lands.
TEST_F(LateSceneryTest, SceneryStillOnItsWayGivesWayToTheOneNamedAfterIt) {
  const auto manager = SceneObject::Create("Scenery")->AddComponent<BackgroundSceneManager>();
  manager->InstantiateBackgroundScenePrefab("late_scenery");
  manager->InstantiateBackgroundScenePrefab("bg_ground.prefab");
  ASSERT_TRUE(Testing::RunUntil([&] { return bool(manager->BackgroundSceneObject()); }));
  const Ref<SceneObject> shown = manager->BackgroundSceneObject();
  EXPECT_EQ(shown->Name(), "bg_ground.prefab");

  Testing::RunSeconds(3);
  ASSERT_TRUE(manager->BackgroundSceneObject());
  EXPECT_EQ(manager->BackgroundSceneObject()->Name(), "bg_ground.prefab");
  EXPECT_FALSE(shown->IsDoomed());
  EXPECT_EQ(manager->Owner().ChildCount(), 1);

  // Named again now that its bundle is in, it comes.
  manager->InstantiateBackgroundScenePrefab("late_scenery");
  ASSERT_TRUE(Testing::RunUntil([&] { return manager->BackgroundSceneObject() != shown; }));
  EXPECT_EQ(manager->BackgroundSceneObject()->Name(), "late_scenery");
  EXPECT_TRUE(manager->BackgroundSceneObject()->FindChild("Dunes"));
}

// The board was put away while its scenery was on its way, which ended the wait: back, it loads the
// scenery asked for, where it once stood bare until the constants named one again.
TEST_F(LateSceneryTest, SceneryAskedForAsTheBoardWasPutAwayComesOnceItIsBack) {
  const auto manager = SceneObject::Create("Scenery")->AddComponent<BackgroundSceneManager>();
  manager->InstantiateBackgroundScenePrefab("late_scenery");
  Testing::RunFrames(2);
  manager->Owner().SetActive(false);
  Testing::RunSeconds(3);
  EXPECT_FALSE(manager->BackgroundSceneObject());

  manager->Owner().SetActive(true);
  ASSERT_TRUE(Testing::RunUntil([&] { return bool(manager->BackgroundSceneObject()); }));
  EXPECT_EQ(manager->BackgroundSceneObject()->Name(), "late_scenery");
  Testing::RunFrames(5);
  EXPECT_EQ(manager->Owner().ChildCount(), 1);
}

}  // namespace
}  // namespace Tarnix::CellBoard

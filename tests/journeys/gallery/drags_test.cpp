// The drags scene: houses carried by the real pointer, one at its own depth, one over the lawn
// alone, one by its sign, and a pantry turned a quarter at a time by the buttons and the keys.

#include "base/format.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"
#include "input/touch/drags_scene.h"
#include "input/touch/rotatable_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class DragsJourney : public SceneAtSizeTest {
 protected:
  void SetUp() override {
    SceneAtSizeTest::SetUp();
    Scenes::Load("drags");
    player.Wait(0.5);
    camera = Object("DragsCamera").GetComponent<Camera>();
    ASSERT_TRUE(camera);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }

  SceneObject& Object(std::string_view path) const {
    const Ref<SceneObject> found = SceneObject::Find(path);
    EXPECT_TRUE(found) << path;
    return *found;
  }
  Vector2 ScreenPointOf(Vector3 world) const { return Vector2(camera->WorldToScreenPoint(world)); }
  std::string News() const {
    return std::string(Object("MainCanvas/News/Line").GetComponent<TextGraphic>()->GetText());
  }

  /// Presses on a point of the world and draws the finger across the screen in short steps.
  void Carry(Vector3 from, Vector2 by) {
    const Vector2 start = ScreenPointOf(from);
    player.PressAt(start);
    for (int step = 1; step <= 10; ++step) player.MoveTo(start + by * (step / 10.0f), 0.03);
    player.Release();
    player.Wait(0.2);
  }

  Ref<Camera> camera;
};

TEST_P(DragsJourney, EachHouseFollowsTheFingerInItsOwnWay) {
  player.Screenshot("drags_" + Size());

  // The cottage keeps its height and goes where the finger does, at its own depth: down the screen
  // and to the left, towards the front corner of the lawn.
  SceneObject& cottage = Object("Cottage");
  const Vector3 cottageAt = cottage.Position();
  Carry(cottageAt + Vector3(0, 0.6f, 0), {-40, -120});
  EXPECT_LT(cottage.Position().z, cottageAt.z - 0.6f);
  EXPECT_FLOAT_EQ(cottage.Position().y, cottageAt.y);
  EXPECT_NE(News().find("Set down the cottage after"), std::string::npos) << News();

  // The shed slides over the lawn; each step is reported twice.
  SceneObject& shed = Object("Shed");
  const Vector3 shedAt = shed.Position();
  Carry(shedAt + Vector3(0, 0.4f, 0), {0, -90});
  EXPECT_LT(shed.Position().z, shedAt.z - 0.4f);
  EXPECT_FLOAT_EQ(shed.Position().y, shedAt.y);
  const int shedSteps = Object("Notes").GetComponent<DragsSceneNotes>()->Steps();
  EXPECT_EQ(shedSteps % 2, 0) << shedSteps;
  EXPECT_GE(shedSteps, 2);

  // Dragged off the lawn into the sky, the shed waits at the last ground it was over.
  const Vector3 before = shed.Position();
  Carry(before + Vector3(0, 0.4f, 0), {0, GetParam().y * 0.45f});
  EXPECT_LE(shed.Position().z, 1.5f + 2.5f + 0.01f) << "it stays on the lawn";
  EXPECT_GT(shed.Position().z, before.z) << "as far as the lawn goes";
  player.Screenshot("drags_carried_" + Size());

  // The sign brings its barn with it.
  SceneObject& barn = Object("Barn");
  const Vector3 barnAt = barn.Position();
  Carry(Object("Barn/Sign").Position(), {-120, 0});
  EXPECT_LT(barn.Position().x, barnAt.x - 0.5f);
  EXPECT_NE(News().find("Set down the barn"), std::string::npos) << News();
}

TEST_P(DragsJourney, ThePantryTurnsByQuartersAndSnapsIntoPlace) {
  SceneObject& pantry = Object("Pantry");
  const auto facing = [&] { return Repeat(pantry.EulerAngles().y, 360); };

  player.Tap("MainCanvas/Panel/Right");
  player.Wait(0.5);
  EXPECT_NEAR(facing(), 90, 0.5f);
  EXPECT_NEAR(Object("Pantry/Pivot").LocalEulerAngles().y, 0, 0.5f) << "the turn passed on";
  EXPECT_EQ(News(), "The pantry faces 90 degrees");

  // A turn cut short by Snap ends where it was going.
  player.Tap("MainCanvas/Panel/Left");
  player.Tap("MainCanvas/Panel/Snap");
  player.Wait(0.1);
  EXPECT_NEAR(facing(), 0, 0.5f);
  EXPECT_EQ(News(), "The pantry faces 0 degrees");
  player.Screenshot("drags_turned_" + Size());

  // Not turning, Snap says nothing.
  player.Tap("MainCanvas/Panel/Right");
  player.Wait(0.5);
  player.Tap("MainCanvas/Panel/Snap");
  player.Wait(0.1);
  EXPECT_NEAR(facing(), 90, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, DragsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core

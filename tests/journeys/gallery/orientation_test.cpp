// The orientation helpers' scene: as the camera rocks, the cards that face it turn with it, the
// flag on the turntable keeps its heading, the lanterns look one size and the light comes from
// where the arrow points.

#include "base/format.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/shader_globals.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/visuals/objects/billboards.h"
#include "ui/visuals/objects/transform_keepers.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class OrientationJourney : public SceneAtSizeTest {};

float Apart(Vector3 a, Vector3 b) {
  return glm::distance(a, b);
}

TEST_P(OrientationJourney, TheHelpersKeepTheirObjectsTurnedAndSizedAsTheCameraRocks) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("orientation");
  player.Wait(0.3);
  const Ref<Camera> camera = Camera::Main();
  ASSERT_TRUE(camera);
  const Ref<SceneObject> card = SceneObject::Find("FacingCards/Near");
  const Ref<SceneObject> diagonal = SceneObject::Find("DiagonalCard");
  const Ref<SceneObject> flag = SceneObject::Find("Turntable/Flag");
  ASSERT_TRUE(card && diagonal && flag);
  const Quaternion flagHeading = flag->Rotation();
  const Vector3 flagPlace = flag->Position();

  for (int look = 0; look < 3; ++look) {
    player.Wait(0.7);
    // A card faces back along the camera's view and rolls with it: within a refresh of 45 ms.
    EXPECT_LT(Apart(card->Forward(), -camera->Owner().Forward()), 0.05f);
    EXPECT_LT(Apart(card->Up(), camera->Owner().Up()), 0.05f);
    EXPECT_LT(Apart(diagonal->Forward(), Normalized(Vector3(0.7f, 0, 0.7f))), 1e-3f);
    // The flag goes round, and faces the way it did.
    EXPECT_LT(std::abs(glm::dot(flag->Rotation(), flagHeading)), 1.0001f);
    EXPECT_GT(std::abs(glm::dot(flag->Rotation(), flagHeading)), 0.9999f);
  }
  EXPECT_GT(Apart(flag->Position(), flagPlace), 0.1f) << "the turntable has turned";
  player.Screenshot("orientation_" + size);

  // The lanterns grow with their depth, so that each is as large on screen as the others.
  std::vector<float> apparent;
  for (const auto& lantern : Scenes::FindComponents<ScaleRelativeToCamera>()) {
    apparent.push_back(lantern->Owner().LocalScale().x /
                       camera->DistanceTo(lantern->Owner().Position()));
  }
  ASSERT_EQ(apparent.size(), 3u);
  for (const float each : apparent) EXPECT_NEAR(each, apparent[0], 1e-4f);

  const std::optional<Vector4> light = ShaderGlobals::GetVector(ShaderGlobals::kLightDirection);
  ASSERT_TRUE(light);
  EXPECT_LT(Apart(Vector3(*light), -SceneObject::Find("LightArrow")->Forward()), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, OrientationJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI

// The model effects' scene: stripes that scroll, faces picked by index through the buttons, a lamp
// that pulses, a cube that wears its corners as colours, a gem that grows coarser as it drifts away
// and sweeps that pass out of step.

#include "base/format.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/visuals/effects/model_effects.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class EffectsJourney : public SceneAtSizeTest {};

TEST_P(EffectsJourney, EachEffectChangesItsModelAsItShould) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("effects");
  player.Wait(0.5);

  // The stripes move on, and wrap round inside one repeat of their picture.
  const auto stripes = On<ScrollingUVs>("Ribbon");
  ASSERT_TRUE(stripes);
  const Vector2 before = stripes->Offset();
  player.Wait(0.4);
  EXPECT_NE(stripes->Offset(), before);
  for (int i = 0; i < 8; ++i) {
    player.Wait(0.5);
    EXPECT_GE(stripes->Offset().x, 0);
    EXPECT_LT(stripes->Offset().x, 1);
  }

  // Each button turns its card to the other face; the last turns both back.
  const auto faces = On<CharUVOffset>("Faces");
  ASSERT_TRUE(faces && faces->materials.size() == 2);
  const auto offsetOf = [&](int card) { return faces->materials[card]->MainTextureOffset(); };
  EXPECT_EQ(offsetOf(0), Vector2(0, 0));
  player.Tap("Turn the left card");
  EXPECT_EQ(offsetOf(0), Vector2(0.5f, 0));
  EXPECT_EQ(offsetOf(1), Vector2(0, 0));
  player.Tap("Turn the right card");
  EXPECT_EQ(offsetOf(1), Vector2(0.5f, 0));
  player.Screenshot("effects_turned_" + size);
  player.Tap("Turn both back");
  EXPECT_EQ(offsetOf(0), Vector2(0, 0));
  EXPECT_EQ(offsetOf(1), Vector2(0, 0));

  // The lamp's light has moved between its two colours.
  const auto lamp = On<FiddleWithLight>("Lamp");
  ASSERT_TRUE(lamp);
  const Color first = On<Light>("Lamp")->GetColor();
  player.Wait(0.5);
  EXPECT_NE(On<Light>("Lamp")->GetColor(), first);

  // Each corner's colour is its place.
  const auto cube = On<MeshRenderer>("Corners/Cube");
  ASSERT_TRUE(cube);
  for (const Vertex& vertex : cube->SharedMesh()->GetGeometry().vertices) {
    EXPECT_EQ(vertex.color,
              Color32::From({vertex.position.x, vertex.position.y, vertex.position.z, 1}));
  }

  // The gem is at its finest near the camera, and at its coarsest at the far end of its drift.
  const auto gem = On<CharacterLODController>("Gem");
  const auto shape = On<MeshRenderer>("Gem/Shape");
  ASSERT_TRUE(gem && shape);
  const Ref<Camera> camera = Camera::Main();
  const auto distance = [&] {
    return glm::distance(camera->Owner().Position(), gem->Owner().Position());
  };
  player.WaitUntil("the gem drifts past thirty units", [&] { return distance() > 31; }, 8);
  player.Wait(0.1);
  EXPECT_EQ(shape->SharedMesh(), gem->lodMeshes[2]);
  EXPECT_EQ(shape->SharedMaterial(), gem->materials[2]);
  player.Screenshot("effects_far_" + size);
  player.WaitUntil("the gem comes back within twenty", [&] { return distance() < 19; }, 8);
  player.Wait(0.1);
  EXPECT_EQ(shape->SharedMesh(), gem->lodMeshes[0]);

  // Every sweep took a moment of its own within its range, on its own copy of the material.
  std::vector<float> moments;
  for (const auto& sweep : Scenes::FindComponents<HighlightSweepRandomTimeOffset>()) {
    EXPECT_GE(sweep->TimeOffset(), sweep->minDelay);
    EXPECT_LE(sweep->TimeOffset(), sweep->maxDelay);
    const auto renderer = sweep->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_FLOAT_EQ(renderer->GetMaterial()->GetFloat("_Offset"), sweep->TimeOffset());
    moments.push_back(sweep->TimeOffset());
  }
  ASSERT_EQ(moments.size(), 3u);
  EXPECT_FALSE(moments[0] == moments[1] && moments[1] == moments[2]) << "they would sweep as one";
  player.Screenshot("effects_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, EffectsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI

// The baking scene: three bakers, two of them with a configurator of their material, and a die
// that the buttons hand from one baker to another.

#include "base/format.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class BakingJourney : public SceneAtSizeTest {};

TEST_P(BakingJourney, TheConfiguratorsPrepareTheirBakersAndTheDieMovesBetweenThem) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("baking");
  player.Wait(0.6);
  const auto plain = On<MeshCombinerManager>("ModelCamera/Plain");
  const auto pulsing = On<MeshCombinerManager>("ModelCamera/Pulsing");
  const auto ramp = On<MeshCombinerManager>("ModelCamera/Ramp");
  ASSERT_TRUE(plain && pulsing && ramp);

  // The plain baker keeps its material; the pulsing one bakes with a copy that pulses.
  const Ref<Material> plainMaterial = plain->SkinnedMesh()->SharedMaterial();
  EXPECT_EQ(plainMaterial->GetShader().name, "Diffuse");
  const Ref<Material> pulse = pulsing->SkinnedMesh()->SharedMaterial();
  EXPECT_EQ(pulse->GetShader().name, "Custom/BRDF/BRDF Diffuse Pulse");
  EXPECT_FLOAT_EQ(pulse->GetFloat("_MaxGlow"), 0.45f);
  EXPECT_FLOAT_EQ(pulse->GetFloat("_Frequency"), 160);
  // The ramp's configurator puts its texture on the material itself.
  EXPECT_TRUE(ramp->SkinnedMesh()->SharedMaterial()->GetTexture("_BrdfMap"));
  EXPECT_EQ(ramp->SkinnedMesh()->SharedMaterial()->GetShader().name, "Diffuse");

  const auto die = [](int i) { return On<AddToMeshCombiner>(Format("Dice/Die{0}", i)); };
  ASSERT_TRUE(die(0) && die(1) && die(2));
  EXPECT_EQ(die(0)->CurrentManager(), plain);
  EXPECT_EQ(die(1)->CurrentManager(), plain);
  EXPECT_EQ(die(2)->CurrentManager(), pulsing);
  player.Screenshot("baking_" + size);

  player.Tap("Bake it pulsing");
  player.Wait(0.1);
  EXPECT_EQ(die(1)->CurrentManager(), pulsing);
  player.Tap("Bake it with the ramp");
  player.Wait(0.1);
  EXPECT_EQ(die(1)->CurrentManager(), ramp);
  player.Tap("Bake it plain");
  player.Wait(0.1);
  EXPECT_EQ(die(1)->CurrentManager(), plain);
}

INSTANTIATE_TEST_SUITE_P(Screens, BakingJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI

// The brightness scene: an image and its words dim and brighten together, and come back to their
// own look when stopped.

#include "base/format.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/visuals/materials/animate_material_property.h"
#include "ui/visuals/materials/material_property_pulse.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

// Runs one scene through pulsing, stopped and pulsing again, with the sign that owns the pulse
// component as the root of each check. While it pulses, the images under the sign must carry the
// adjusting shader and a brightness within range; once stopped, none may still carry it. The steps
// share one loaded scene, so their order counts: Restore needs the pulse already running, and
// Animate needs it stopped.
class BrightnessJourney : public SceneAtSizeTest {};

TEST_P(BrightnessJourney, EverythingUnderTheSignPulsesTogetherUntilStopped) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("brightness");
  player.Wait(1);
  const Ref<MaterialPropertyPulse> pulse = Scenes::FindComponent<MaterialPropertyPulse>();
  ASSERT_TRUE(pulse);
  SceneObject& sign = pulse->Owner();
  ASSERT_TRUE(AnimateMaterialProperty::IsAnimating(sign));
  const std::vector<Ref<Image>> images = sign.GetComponentsInChildren<Image>();
  // With no images the loop below would pass without checking anything, and front() would have
  // nothing to return.
  ASSERT_FALSE(images.empty());
  for (const Ref<Image>& image : images) {
    ASSERT_TRUE(image->GetMaterial());
    EXPECT_EQ(image->GetMaterial()->GetShader().name, "Sprites/Adjusted");
  }
  // The pulse may be at any phase here, so the value is held to a range instead of a figure: 0.249
  // to 1.001 with the tolerance.
  const float now = images.front()->GetMaterial()->GetFloat("_Brightness");
  EXPECT_GE(now, 0.25f - 1e-3f);
  EXPECT_LE(now, 1 + 1e-3f);
  player.Screenshot("brightness_" + size);

  player.Tap("Restore");
  player.Wait(0.3);
  EXPECT_FALSE(AnimateMaterialProperty::IsAnimating(sign));
  // An image passes with no material or with one of another shader; the null test comes first so
  // that GetShader is not reached without a material.
  for (const Ref<Image>& image : sign.GetComponentsInChildren<Image>()) {
    EXPECT_TRUE(!image->GetMaterial() ||
                image->GetMaterial()->GetShader().name != "Sprites/Adjusted");
  }
  player.Screenshot("brightness_stopped_" + size);

  player.Tap("Animate");
  player.Wait(0.3);
  EXPECT_TRUE(AnimateMaterialProperty::IsAnimating(sign));
}

INSTANTIATE_TEST_SUITE_P(Screens, BrightnessJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI

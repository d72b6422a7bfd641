#include "engine/content/resources.h"
#include "engine/graphics/render_texture.h"
#include "engine/ui/image.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/spotlight/spotlight_image.h"
#include "ui/spotlight/spotlight_manager.h"

namespace Tarnix::Spotlight {
namespace {

using namespace Testing;

/// The overlay over a dialog, with a hole over one of its buttons and one over a ball of the world.
class SpotlightJourney : public ViewTest {
 protected:
  SpotlightJourney() : ViewTest(JourneyEngineOptions()) {}

  /// A hole laid over the target, registered with the scene's manager.
  Ref<UI::SpotlightImage> Light(SceneObject& target, std::string_view shape = "spotlight_hole") {
    const Ref<SceneObject> hole = Instantiate(*Resources::Load<SceneObject>(shape), &target);
    const auto spotlight = hole->GetComponent<UI::SpotlightImage>();
    SpotlightManagerFactory::GetManager()->AddSpotlight(spotlight);
    return spotlight;
  }
};

TEST_F(SpotlightJourney, DimsAllButTheLitButtonAndBall) {
  StartViews("views");
  const Ref<SceneObject> dialog = ShowView("message_dialog");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  const auto buttonHole = Light(*player.Find("Positive"));
  const auto ballHole = SceneObject::Find("Ball/BallHole")->GetComponent<UI::SpotlightImage>();
  manager->AddSpotlight(ballHole);

  manager->SpotlightViewController()->Present();
  player.WaitFor("SpotlightView");
  ASSERT_TRUE(RunUntil([&] { return manager->SpotlightViewController()->IsViewShown(); }));
  player.Wait(0.3);
  player.Screenshot("tutorials_spotlight");

  // The overlay shows the manager's texture, and the holes went back to their own layer.
  const auto overlay = player.Find("SpotlightView")->GetComponent<RawImage>();
  EXPECT_TRUE(As<RenderTexture>(overlay->GetTexture()));
  EXPECT_NE(player.Find("Positive")->Layer(), Layers::FromName("Spotlight"));
  // Whatever the overlay covers still takes the pointer: it only dims.
  EXPECT_TRUE(player.CanTap("Positive"));

  manager->RemoveSpotlight(buttonHole);
  manager->RemoveSpotlight(ballHole);
  manager->SpotlightViewController()->Dismiss();
  player.WaitUntilGone("SpotlightView");
}

}  // namespace
}  // namespace Tarnix::Spotlight

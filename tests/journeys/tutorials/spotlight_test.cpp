#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/physics/collider.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/spotlight/spotlight_image.h"
#include "ui/spotlight/spotlight_manager.h"
#include "ui/spotlight/spotlight_view.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Spotlight {
namespace {

using namespace Testing;

/// The overlay over a dialog, with a hole over one of its buttons and one over a ball of the world.
class SpotlightJourney : public ViewTest {
 protected:
  explicit SpotlightJourney(EngineOptions options = JourneyEngineOptions())
      : ViewTest(std::move(options)) {}

  /// A hole laid over the target, registered with the scene's manager.
  Ref<UI::SpotlightImage> Light(SceneObject& target, std::string_view shape = "spotlight_hole") {
    const Ref<SceneObject> hole = Instantiate(*Resources::Load<SceneObject>(shape), &target);
    const auto spotlight = hole->GetComponent<UI::SpotlightImage>();
    SpotlightManagerFactory::GetManager()->AddSpotlight(spotlight);
    return spotlight;
  }
};

/// The same, drawn, for what the texture of the holes holds.
class DrawnSpotlightJourney : public SpotlightJourney {
 protected:
  DrawnSpotlightJourney() : SpotlightJourney(DrawnJourneyOptions()) {}

  /// The brightest texel of the holes' texture, as the sum of its channels: a hole's own light.
  static int Brightest(ISpotlightManager& manager) {
    const Bitmap holes = As<RenderTexture>(manager.GetAndUpdateSpotlightTexture())->ReadPixels();
    int most = 0;
    for (const Color32 texel : holes.pixels) most = std::max(most, texel.r + texel.g + texel.b);
    return most;
  }
};

// A guide dims the button that it doesn't yet listen for, and a pressed button darkens: the hole
// over it is lit all the same, or the button stays dim under the overlay once it takes the tap.
TEST_F(DrawnSpotlightJourney, AButtonsHoleIsWhollyLitHoweverTheButtonIsDrawn) {
  StartViews("views");
  ShowView("message_dialog");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  const Ref<SceneObject> button = player.Find("Positive");
  const auto hole = Light(*button, "spotlight_pill_hole");
  const int lit = Brightest(*manager);
  EXPECT_GT(lit, 3 * 240) << "the hole is white";

  const auto control = button->GetComponent<Selectable>();
  ASSERT_TRUE(control);
  control->SetHeldBack(true);
  EXPECT_EQ(Brightest(*manager), lit) << "the hole over a button held back";
  control->SetHeldBack(false);
  EXPECT_EQ(Brightest(*manager), lit);
  manager->RemoveSpotlight(hole);
}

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
  // Gone, it is no longer shown: a tutorial that waits for the overlay waits for the next one.
  EXPECT_FALSE(manager->SpotlightViewController()->IsViewShown());
}

// A window takes a new size without the device turning: the overlay draws its holes afresh for the
// new screen, rather than stretching the old picture over it with every hole off its button.
TEST_F(SpotlightJourney, AScreenOfANewSizeGetsHolesDrawnForIt) {
  Screen::SetResolution(1280, 720);
  StartViews("views");
  ShowView("message_dialog");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  const auto hole = Light(*player.Find("Positive"));
  manager->SpotlightViewController()->Present();
  player.WaitFor("SpotlightView");
  ASSERT_TRUE(RunUntil([&] { return manager->SpotlightViewController()->IsViewShown(); }));
  const auto overlay = player.Find("SpotlightView")->GetComponent<RawImage>();
  const Ref<Texture> before = overlay->GetTexture();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->Width(), 320);

  Screen::SetResolution(1024, 768);
  RunFrames(2);
  const Ref<Texture> after = overlay->GetTexture();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->Width(), 256);
  EXPECT_EQ(after->Height(), 192);

  manager->RemoveSpotlight(hole);
  manager->SpotlightViewController()->Dismiss();
  player.WaitUntilGone("SpotlightView");
}

// A hole over a world object takes the object's share of the screen, centred where the object
// shows; an object without a collider counts as a square of one unit.
TEST_F(SpotlightJourney, AWorldObjectsHoleHasItsShareOfTheScreen) {
  StartViews("views");
  const Ref<Camera> camera = Camera::Main();
  Canvas& canvas = *SceneObject::Find("Back")->GetComponent<Canvas>();
  const float height = 2 * camera->OrthographicSize();
  const float width = height * camera->Aspect();
  const auto anchorsOver = [&](Vector3 position, std::optional<Vector3> box, float radius = 0) {
    const Ref<SceneObject> object = SceneObject::Create("Target");
    object->SetPosition(position);
    if (box) object->AddComponent<BoxCollider>()->SetSize(*box);
    if (radius > 0) object->AddComponent<SphereCollider>()->SetRadius(radius);
    const Ref<SceneObject> hole = SceneObject::Create("Hole");
    RectTransform& rect = *hole->AddComponent<RectTransform>();
    UI::SpotlightUIUtils::MatchWorldObjectOnCanvas(*object, *camera, rect, canvas);
    EXPECT_EQ(hole->Parent(), &canvas.Owner());
    EXPECT_NEAR(hole->Position().x, position.x, 1e-3);
    EXPECT_NEAR(hole->Position().y, position.y, 1e-3);
    return std::pair(rect.AnchorMin(), rect.AnchorMax());
  };
  const Vector3 camerasCentre{camera->Owner().Position().x, camera->Owner().Position().y, 0};

  const auto [wholeMin, wholeMax] = anchorsOver(camerasCentre, Vector3(width, height, 0));
  EXPECT_NEAR(wholeMin.x, 0, 1e-3);
  EXPECT_NEAR(wholeMin.y, 0, 1e-3);
  EXPECT_NEAR(wholeMax.x, 1, 1e-3);
  EXPECT_NEAR(wholeMax.y, 1, 1e-3);
  const auto [halfMin, halfMax] = anchorsOver(camerasCentre, Vector3(width / 2, height, 0));
  EXPECT_NEAR(halfMin.x, 0.25, 1e-3);
  EXPECT_NEAR(halfMax.x, 0.75, 1e-3);
  // A round collider counts as well as a box.
  const auto [ballMin, ballMax] = anchorsOver(camerasCentre, std::nullopt, width / 4);
  EXPECT_NEAR(ballMin.x, 0.25, 1e-3);
  EXPECT_NEAR(ballMax.x, 0.75, 1e-3);

  const Vector3 aside = camerasCentre + Vector3(1.5f, -0.5f, 0);
  const auto plain = anchorsOver(aside, std::nullopt);
  const auto square = anchorsOver(aside, Vector3(1, 1, 0));
  EXPECT_NEAR(plain.first.x, square.first.x, 1e-4);
  EXPECT_NEAR(plain.first.y, square.first.y, 1e-4);
  EXPECT_NEAR(plain.first.x, 0.5f - 0.5f / width, 1e-3);
}

// Without a main camera to show it, a world object's hole can't be placed: the overlay still shows
// the lit button, and says why the ball's hole stays where it was.
TEST_F(SpotlightJourney, AWorldObjectsHoleWithoutAMainCameraIsLeftAlone) {
  StartViews("views");
  ShowView("message_dialog");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  const auto buttonHole = Light(*player.Find("Positive"));
  const auto ballHole = SceneObject::Find("Ball/BallHole")->GetComponent<UI::SpotlightImage>();
  manager->AddSpotlight(ballHole);
  Camera::Main()->Owner().SetTag("");

  manager->SpotlightViewController()->Present();
  player.WaitFor("SpotlightView");
  ASSERT_TRUE(RunUntil([&] { return manager->SpotlightViewController()->IsViewShown(); }));
  EXPECT_GE(CountLogged("No main camera shows Ball"), 1);

  manager->RemoveSpotlight(buttonHole);
  manager->RemoveSpotlight(ballHole);
  manager->SpotlightViewController()->Dismiss();
  player.WaitUntilGone("SpotlightView");
}

// The manager may hold one hole twice, and lights it twice in one render: each hole still ends
// the render on its own layer, dark, and the world's hole under its own object again, render after
// render.
TEST_F(SpotlightJourney, AHoleLitTwiceInOneRenderGoesBackAsItWas) {
  StartViews("views");
  ShowView("message_dialog");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  const auto buttonHole = Light(*player.Find("Positive"));
  manager->AddSpotlight(buttonHole);
  const auto ballHole = SceneObject::Find("Ball/BallHole")->GetComponent<UI::SpotlightImage>();
  manager->AddSpotlight(ballHole);
  manager->AddSpotlight(ballHole);
  const int buttonLayer = buttonHole->Owner().Layer();
  const int ballLayer = ballHole->Owner().Layer();
  const auto ball = ballHole->Owner().Parent();

  for (int render = 0; render < 2; ++render) {
    SCOPED_TRACE(render);
    ASSERT_TRUE(manager->GetAndUpdateSpotlightTexture());
    for (const auto& [hole, layer] : {std::pair(buttonHole, buttonLayer), {ballHole, ballLayer}}) {
      EXPECT_EQ(hole->Owner().Layer(), layer) << hole->Owner().Name();
      EXPECT_FALSE(hole->Owner().GetComponent<Image>()->IsEnabled()) << hole->Owner().Name();
    }
    EXPECT_EQ(ballHole->Owner().Parent(), ball);
  }
  manager->RemoveSpotlight(buttonHole);
  manager->RemoveSpotlight(buttonHole);
  manager->RemoveSpotlight(ballHole);
  manager->RemoveSpotlight(ballHole);
}

TEST_F(SpotlightJourney, AnOverlayDismissedBeforeItArrivesNeverShows) {
  StartViews("views");
  const auto controller = SpotlightManagerFactory::GetManager()->SpotlightViewController();
  controller->Present();
  controller->Dismiss();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("SpotlightView"));
  EXPECT_FALSE(controller->IsViewShown());
  EXPECT_FALSE(UI::ViewPresentationManager::Instance()->IsPresenting());
}

// An overlay whose template came without its picture goes at once, said, rather than standing
// over the screen empty or taking the presentation down mid-frame; the next one shows.
TEST_F(SpotlightJourney, AnOverlayWithoutItsPictureGoesAndTheNextOneShows) {
  StartViews("views");
  ExpectLoggedError("came without what it shows");
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  bare->AddComponent<UI::ReusableView>();
  Core::PrefabLoader::DestroyObject(bare, "SpotlightView", 1, "");
  const auto controller = SpotlightManagerFactory::GetManager()->SpotlightViewController();
  controller->Present();
  player.Wait(1);
  EXPECT_TRUE(!bare || !bare->IsActiveInHierarchy());
  EXPECT_FALSE(controller->IsViewShown());
  EXPECT_FALSE(controller->IsPresenting());
  EXPECT_FALSE(UI::ViewPresentationManager::Instance()->IsPresenting());

  controller->Present();
  ASSERT_TRUE(RunUntil([&] { return controller->IsViewShown(); }));
  EXPECT_TRUE(player.Find("SpotlightView")->GetComponent<UI::SpotlightView>());
  controller->Dismiss();
}

// The scene's manager goes with its configuration: the factory and the overlay's hook are left
// with nothing rather than a manager that is gone, until the next scene installs its own.
TEST_F(SpotlightJourney, TheScenesManagerGoesWithItsConfiguration) {
  StartViews("views");
  const Ref<ISpotlightManager> manager = SpotlightManagerFactory::GetManager();
  ASSERT_TRUE(UI::SpotlightViewController::SpotlightTextureHook().IsCallable());
  const auto configuration = Scenes::FindComponent<SpotlightManagerConfiguration>();
  ASSERT_TRUE(configuration);

  Destroy(configuration);
  RunFrames(1);
  EXPECT_FALSE(SpotlightManagerFactory::HasManager());
  EXPECT_FALSE(UI::SpotlightViewController::SpotlightTextureHook().IsCallable());
  // An overlay still asked to show draws nothing, and says nothing is wrong.
  manager->SpotlightViewController()->Present();
  player.Wait(0.5);
  manager->SpotlightViewController()->Dismiss();
  player.WaitUntilGone("SpotlightView");
}

}  // namespace
}  // namespace Tarnix::Spotlight

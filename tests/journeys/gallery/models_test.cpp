#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "input/audio/audio_controller.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/view_test.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/views/view_manager.h"
#include "ui/visuals/models/mesh_combiner_manager.h"
#include "ui/visuals/models/ui_3d_camera_controller.h"
#include "ui/visuals/models/ui_3d_image.h"
#include "ui/visuals/models/ui_3d_model.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ModelsJourney : public ViewTest {
 protected:
  ModelsJourney() : ViewTest(DrawingEngineOptions()) {}

  void SetUp() override {
    StartViews("gallery_models");
    player.WaitFor("Die/Window");
    RunFrames(3);
  }

  Color32 ColorOf(std::string_view target) {
    const Vector2Int at = player.PositionOf(target);
    const Bitmap screen = FrameRenderer::Instance().CaptureScreen();
    return screen.pixels[at.y * screen.width + at.x];
  }
};

TEST_F(ModelsJourney, TwoImagesShowDifferentModelsFromOneTexture) {
  player.Screenshot("gallery_models");
  EXPECT_EQ(player.Find("Ball/Window")->GetComponent<RawImage>()->GetTexture(),
            player.Find("Die/Window")->GetComponent<RawImage>()->GetTexture());
  EXPECT_GT(ColorOf("Ball").r, ColorOf("Ball").b + 50);
  EXPECT_GT(ColorOf("Die").b, ColorOf("Die").r + 80);
  EXPECT_TRUE(player.Sees("Flat/Fallback"));
  const Ref<RenderTexture> shared = UI3DCameraController::TargetTexture();
  EXPECT_EQ(shared->DepthBits(), 16);
  EXPECT_EQ(shared->ColorFormat(), RenderTextureFormat::ARGB32);
  // The die draws through the model camera's combined mesh, where the packing put it.
  const Ref<AddToMeshCombiner> baked = Scenes::FindComponent<AddToMeshCombiner>();
  ASSERT_TRUE(baked);
  EXPECT_EQ(baked->MeshCombinerManagerKey(), "UI3D");
  EXPECT_EQ(baked->CurrentManager()->Owner().Name(), "Baked");
  EXPECT_FALSE(baked->Owner().GetComponent<SkinnedMeshRenderer>()->IsEnabled());
  EXPECT_GT(baked->CurrentManager()->SkinnedMesh()->SharedMesh()->VertexCount(), 0);

  const Ref<Camera> camera = UI3DCameraController::Find()->TargetCamera();
  player.Find("Shelf")->SetActive(false);
  RunFrames(3);
  EXPECT_FALSE(camera->IsEnabled());
}

// The shelf's models animate: the camera draws in every frame while the game runs fast, and
// otherwise once after each change; a slower tier alone changes nothing until the next refresh.
TEST_F(ModelsJourney, AnimatedModelsAreDrawnInEveryFrameOnlyWhileTheGameRunsFast) {
  using Tier = PerformanceTracking::PerformanceTier;
  using Mode = UI3DCameraController::RenderMode;
  const Ref<UI3DCameraController> controller = UI3DCameraController::Find();
  const Ref<Camera> camera = controller->TargetCamera();
  EXPECT_EQ(controller->CameraRenderMode(), Mode::Constant);
  RunFrames(2);
  EXPECT_TRUE(camera->IsEnabled());

  controller->UpdateOnTierChange(Tier::HIGH, Tier::LOW);
  RunFrames(2);
  EXPECT_EQ(controller->CameraRenderMode(), Mode::Constant);
  EXPECT_TRUE(camera->IsEnabled());

  controller->Refresh();
  RunFrames(2);
  EXPECT_EQ(controller->CameraRenderMode(), Mode::OnDemand);
  EXPECT_FALSE(camera->IsEnabled());

  // A bake draws one frame.
  MeshCombinerManager::MeshUpdated()();
  EXPECT_TRUE(camera->IsEnabled());
  RunFrames(1);
  EXPECT_FALSE(camera->IsEnabled());

  controller->UpdateOnTierChange(Tier::LOW, Tier::HIGH);
  controller->Refresh();
  RunFrames(2);
  EXPECT_EQ(controller->CameraRenderMode(), Mode::Constant);
  EXPECT_TRUE(camera->IsEnabled());
  // In every frame already, a bake changes nothing.
  MeshCombinerManager::MeshUpdated()();
  RunFrames(2);
  EXPECT_TRUE(camera->IsEnabled());
}

// The controller switched off, or its object put away, in the middle of a frame drawn on demand or
// while it draws in every frame, leaves its camera off.
TEST_F(ModelsJourney, TheCameraGoesOffWithItsController) {
  using Tier = PerformanceTracking::PerformanceTier;
  const Ref<UI3DCameraController> controller = UI3DCameraController::Find();
  const Ref<Camera> camera = controller->TargetCamera();
  RunFrames(2);
  ASSERT_TRUE(camera->IsEnabled()) << "drawing in every frame";
  controller->SetEnabled(false);
  EXPECT_FALSE(camera->IsEnabled());
  controller->SetEnabled(true);
  RunFrames(2);
  EXPECT_TRUE(camera->IsEnabled());

  controller->UpdateOnTierChange(Tier::HIGH, Tier::LOW);
  controller->Refresh();
  RunFrames(2);
  ASSERT_FALSE(camera->IsEnabled()) << "drawing on demand";
  MeshCombinerManager::MeshUpdated()();
  ASSERT_TRUE(camera->IsEnabled());
  controller->Owner().SetActive(false);
  EXPECT_FALSE(camera->IsEnabled());
  controller->Owner().SetActive(true);
  RunFrames(2);
  EXPECT_FALSE(camera->IsEnabled());
  controller->UpdateOnTierChange(Tier::LOW, Tier::HIGH);

  // A refresh still on its way as the controller is switched off, or asked for while it is off,
  // as an image that comes or goes asks, draws nothing until the controller is on again.
  controller->Refresh();
  RunFrames(2);
  ASSERT_TRUE(camera->IsEnabled()) << "drawing in every frame";
  controller->Refresh();
  controller->SetEnabled(false);
  RunFrames(2);
  EXPECT_FALSE(camera->IsEnabled()) << "the refresh that was on its way";
  controller->Refresh();
  RunFrames(2);
  EXPECT_FALSE(camera->IsEnabled()) << "a refresh asked for while off";
  controller->SetEnabled(true);
  RunFrames(2);
  EXPECT_TRUE(camera->IsEnabled());
}

// A controller set up when it was switched on sets up again at its start only if the main canvas
// has changed its size meanwhile: the images hear of one set-up.
TEST_F(ModelsJourney, AControllerStartedOnTheCanvasItWasSetUpForSetsUpOnce) {
  int setUps = 0;
  const Subscription counting =
      UI3DCameraController::OnInitializationComplete->Subscribe(Closure([&] { ++setUps; }));
  const Ref<SceneObject> second = SceneObject::Create("SecondModelCamera");
  second->AddComponent<Camera>()->SetEnabled(false);
  const Ref<UI3DCameraController> controller = second->AddComponent<UI3DCameraController>();
  RunFrames(2);
  EXPECT_EQ(setUps, 1);
  EXPECT_EQ(controller->CurrentSize(), UI3DCameraController::Find()->CurrentSize());
  Destroy(second);
  RunFrames(1);

  // The canvas changes its size between the switching on and the start: a second set-up, for it.
  setUps = 0;
  const Ref<SceneObject> third = SceneObject::Create("ThirdModelCamera");
  third->AddComponent<Camera>()->SetEnabled(false);
  const Ref<UI3DCameraController> resized = third->AddComponent<UI3DCameraController>();
  const Core::IntVector2 before = resized->CurrentSize();
  ViewManagerRegistry::MainViewManager()->GetRectTransform().SetSize(
      Vector2(before.x / 2, before.y / 2));
  RunFrames(2);
  EXPECT_EQ(setUps, 2);
  EXPECT_EQ(resized->CurrentSize(), Core::IntVector2(before.x / 2, before.y / 2));
  Destroy(third);
  RunFrames(1);
}

TEST_F(ModelsJourney, AnImageSetUpWhileHiddenLoadsItsModelOnceShown) {
  const auto models = [] { return Scenes::FindComponents<UI3DModel>().size(); };
  ASSERT_EQ(models(), 2u);
  const Ref<SceneObject> ball = player.Find("Ball");
  ball->SetActive(false);  // its model goes
  ball->GetComponent<UI3DImage>()->Setup("sample_die", "");
  RunFrames(3);
  EXPECT_EQ(models(), 1u) << "a hidden image only keeps the names";
  ball->SetActive(true);
  player.WaitUntil("the die in the ball's place",
                   [&] { return ColorOf("Ball").b > ColorOf("Ball").r + 80; });
  EXPECT_EQ(models(), 2u);
}

// A ready-made model is the image's own: put away with the image, or set up once more, it is shown
// again, and it goes only once the image is given something else.
TEST_F(ModelsJourney, AReadyMadeModelComesBackAfterEveryCleanUp) {
  const auto models = [] { return Scenes::FindComponents<UI3DModel>().size(); };
  const Ref<SceneObject> ball = player.Find("Ball");
  const Ref<UI3DImage> image = ball->GetComponent<UI3DImage>();
  const auto dieShown = [&] { return ColorOf("Ball").b > ColorOf("Ball").r + 80; };
  const Ref<SceneObject> die = Instantiate(*Resources::Load<SceneObject>("sample_die"));
  image->Setup(die);
  player.WaitUntil("the ready-made die", dieShown);

  ball->SetActive(false);
  RunFrames(2);
  ASSERT_TRUE(die) << "put away, the image keeps its object";
  EXPECT_FALSE(die->IsActiveInHierarchy()) << "and out of the camera's sight";
  EXPECT_EQ(models(), 1u);
  ball->SetActive(true);
  player.WaitUntil("the die once more", dieShown);
  EXPECT_EQ(models(), 2u);

  image->Setup(die);
  RunFrames(3);
  ASSERT_TRUE(die) << "set up with the same object again";
  EXPECT_TRUE(dieShown());
  EXPECT_EQ(models(), 2u);

  image->Cleanup();
  player.WaitUntil("the die after a clean-up", dieShown);

  image->Setup("sample_ball", "");
  RunFrames(1);
  EXPECT_FALSE(die) << "given a template, the image is done with its object";
  player.WaitUntil("the ball", [&] { return ColorOf("Ball").r > ColorOf("Ball").b + 50; });
  EXPECT_EQ(models(), 2u);

  const Ref<SceneObject> another = Instantiate(*Resources::Load<SceneObject>("sample_die"));
  image->Setup(another);
  player.WaitUntil("another die", dieShown);
  Destroy(ball);
  RunFrames(2);
  EXPECT_FALSE(another) << "it goes with its image";
  EXPECT_EQ(models(), 1u);
}

// A model that goes back to the pool as its image is put away speaks no more for that image, which
// may go before the model is handed out again.
TEST_F(ModelsJourney, AModelPutBackInThePoolLetsGoOfItsImage) {
  const std::vector<Ref<UI3DModel>> shown = Scenes::FindComponents<UI3DModel>();
  ASSERT_FALSE(shown.empty());
  for (const Ref<UI3DModel>& model : shown) EXPECT_TRUE(model->ShouldAnimate());

  const Ref<SceneObject> ball = player.Find("Ball");
  ball->SetActive(false);
  RunFrames(2);
  int pooled = 0;
  for (const Ref<UI3DModel>& model : shown) {
    if (!model || model->Owner().IsActiveInHierarchy()) continue;
    ++pooled;
    EXPECT_FALSE(model->ShouldAnimate()) << model->Owner().Name();
    EXPECT_EQ(model->Size(), (Core::IntVector2{0, 0}));
  }
  EXPECT_EQ(pooled, 1);
}

TEST_F(ModelsJourney, AModelThatCantBeLoadedLeavesTheSpinnerUntilTheNextCleanUp) {
  const auto models = [] { return Scenes::FindComponents<UI3DModel>().size(); };
  const Ref<UI3DImage> ball = player.Find("Ball")->GetComponent<UI3DImage>();
  ball->Setup("no_such_model", "");
  player.WaitFor("Ball/LoadingSpinner");
  RunFrames(30);
  EXPECT_TRUE(player.Sees("Ball/LoadingSpinner")) << "the spinner stays on a failed load";
  EXPECT_EQ(models(), 1u) << "only the die's model is registered";
  ball->Cleanup();  // the next frame sets it up again, so look at once
  EXPECT_FALSE(player.Sees("Ball/LoadingSpinner"));
  const auto& spinners = UI3DImage::kSpinnerPrefabLoadConfig;
  EXPECT_GE(
      Core::ObjectPoolFactory::GetObjectPool()->ObjectCount(spinners.EntryKey("LoadingSpinner")), 1)
      << "the spinner waits in the images' pool";
}

// A ball in a window twice as wide as it: aligned to the top right, it sits against the right edge.
TEST_F(ModelsJourney, AnAlignedModelTouchesItsSideOfTheWindow) {
  const Ref<SceneObject> ball = player.Find("Ball");
  const auto image = ball->GetComponent<UI3DImage>();
  const auto colourAt = [&](float across) {
    const Rect area = *Sight::OwnArea(*ball);
    const Vector2 at(area.Min().x + across * area.Size().x, area.Center().y);
    const Bitmap screen = FrameRenderer::Instance().CaptureScreen();
    return screen.pixels[static_cast<int>(at.y) * screen.width + static_cast<int>(at.x)];
  };
  const auto red = [&](float across) { return colourAt(across).r > colourAt(across).b + 50; };
  const auto show = [&](SpriteAlignment alignment, float ballAt) {
    FieldOf<SpriteAlignment>(*image, "spriteAlignment") = alignment;
    image->GetRectTransform().SetSize({400, 200});
    image->Setup("sample_ball", "");
    player.WaitUntil("the ball", [&] { return red(ballAt); });
    RunFrames(3);
  };

  show(SpriteAlignment::Center, 0.5f);
  EXPECT_TRUE(red(0.4f));
  EXPECT_FALSE(red(0.85f));
  show(SpriteAlignment::TopRight, 0.75f);
  EXPECT_FALSE(red(0.4f));
  EXPECT_TRUE(red(0.85f));
}

TEST_F(ModelsJourney, TheTextureStopsGrowingAtTheDevicesLimit) {
  const auto image = player.Find("Die")->GetComponent<UI3DImage>();
  image->GetRectTransform().SetSize({50'000, 200});
  image->Setup("sample_die", "");
  player.WaitUntil("the limit", [] { return CountLogged("largest texture") > 0; });
  EXPECT_EQ(UI3DCameraController::TargetTexture()->Width(), RenderTexture::MaxSide());
}

TEST_F(ModelsJourney, AButtonClicks) {
  player.Tap("Done");
  EXPECT_TRUE(Core::AudioController::Instance()->IsPlayingSFX("button_click"));
}

TEST_F(ModelsJourney, TheScreenKeepsClearOfANotch) {
  SafeAreaUtils::Instance()->Initialize();
  Screen::SetDisplay({.width = 1080, .height = 1920, .safeArea = Rect{0, 100, 1080, 1720}});
  RunFrames(3);
  const RectTransform& safe = *SceneObject::Find("Safe")->GetRectTransform();
  EXPECT_NEAR(safe.AnchorMin().y, 0.0520833, 1e-6);
  EXPECT_NEAR(safe.AnchorMax().y, 0.9479167, 1e-6);
  EXPECT_EQ(safe.AnchorMax().x, 1);
}

}  // namespace
}  // namespace Tarnix::UI

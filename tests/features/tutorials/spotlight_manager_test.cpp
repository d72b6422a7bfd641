#include "ui/spotlight/spotlight_manager.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/ui/canvas.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "ui/spotlight/spotlight_image.h"

namespace Tarnix::Spotlight {
namespace {

using namespace Testing;
using SpotlightManagerTest = EngineTest;

/// Notes each time it is lit, and what it saw of the camera while lit.
struct CountingSpotlight final : ISpotlightObject {
  void EnableSpotlight(int layer, Canvas& uiCanvas) override {
    ++enabled;
    litLayer = layer;
    cameraWhileLit = uiCanvas.WorldCamera();
  }
  void DisableSpotlight(int, Canvas&) override { ++disabled; }

  int enabled = 0;
  int disabled = 0;
  int litLayer = -1;
  Ref<Camera> cameraWhileLit;
};

struct Stage {
  Stage() {
    camera->SetCullingMask(LayerMask::Of({"Default"}));
    camera->SetClearMode(ClearMode::Depth);
    camera->SetBackgroundColor(kBlack);
    canvas->SetRenderMode(RenderMode::Camera);
    canvas->SetWorldCamera(uiCamera);
    manager->Configure({{"Spotlight"}, Color{0.5f, 0.5f, 0.5f, 0.5f}, camera, canvas, nullptr});
  }

  Ref<Camera> camera = Spawn<Camera>();
  Ref<Camera> uiCamera = Spawn<Camera>();
  Ref<Canvas> canvas = Spawn<Canvas>();
  Ref<SpotlightManager> manager = New<SpotlightManager>();
};

TEST_F(SpotlightManagerTest, RendersItsObjectsAloneAndLeavesTheCameraAsItWas) {
  Stage stage;
  const auto hole = New<CountingSpotlight>();
  stage.manager->AddSpotlight(hole);
  stage.manager->AddSpotlight(hole);
  ASSERT_EQ(stage.manager->CurrentSpotlightCount(), 2);

  const Ref<Texture> first = stage.manager->GetAndUpdateSpotlightTexture();
  EXPECT_EQ(hole->enabled, 2);
  EXPECT_EQ(hole->disabled, 2);
  EXPECT_EQ(hole->litLayer, Layers::FromName("Spotlight"));
  EXPECT_EQ(hole->cameraWhileLit, stage.camera);
  // The same texture again while the screen keeps its size.
  EXPECT_EQ(stage.manager->GetAndUpdateSpotlightTexture(), first);
  EXPECT_EQ(hole->enabled, 4);

  EXPECT_EQ(stage.camera->CullingMask(), LayerMask::Of({"Default"}));
  EXPECT_EQ(stage.camera->GetClearMode(), ClearMode::Depth);
  EXPECT_EQ(stage.camera->BackgroundColor(), kBlack);
  EXPECT_EQ(stage.canvas->WorldCamera(), stage.uiCamera);

  stage.manager->RemoveSpotlight(hole);
  EXPECT_EQ(stage.manager->CurrentSpotlightCount(), 1);
}

/// Fails as it is lit, as a hole whose image went before it would.
struct FailingSpotlight final : ISpotlightObject {
  void EnableSpotlight(int, Canvas&) override { throw NullReferenceError("its image has gone"); }
  void DisableSpotlight(int, Canvas&) override {}
};

// The render lends the scene's canvas to the spotlight camera: a hole that fails as it is lit is
// said and left out, and the canvas, the camera and the other holes end the render as they began,
// or the whole screen would be drawn by a camera that sees the spotlight's layer alone.
TEST_F(SpotlightManagerTest, AHoleThatFailsAsItIsLitLeavesTheRenderWhole) {
  Stage stage;
  ExpectLoggedError("its image has gone");
  const auto kept = New<CountingSpotlight>();
  stage.manager->AddSpotlight(New<FailingSpotlight>());
  stage.manager->AddSpotlight(kept);

  EXPECT_TRUE(stage.manager->GetAndUpdateSpotlightTexture());
  EXPECT_EQ(kept->enabled, 1);
  EXPECT_EQ(kept->disabled, 1);
  EXPECT_EQ(stage.canvas->WorldCamera(), stage.uiCamera);
  EXPECT_EQ(stage.camera->CullingMask(), LayerMask::Of({"Default"}));
  EXPECT_EQ(stage.camera->GetClearMode(), ClearMode::Depth);
  EXPECT_EQ(stage.camera->BackgroundColor(), kBlack);
}

TEST_F(SpotlightManagerTest, AHoleDestroyedWithItsTargetNoLongerCounts) {
  Stage stage;
  const auto gone = Spawn<UI::SpotlightImage>();
  const auto kept = New<CountingSpotlight>();
  stage.manager->AddSpotlight(gone);
  stage.manager->AddSpotlight(kept);
  DestroyImmediate(gone->Owner());

  EXPECT_EQ(stage.manager->CurrentSpotlightCount(), 1);
  EXPECT_TRUE(stage.manager->GetAndUpdateSpotlightTexture());
  EXPECT_EQ(kept->enabled, 1);
  stage.manager->RemoveSpotlight(kept);
  EXPECT_EQ(stage.manager->CurrentSpotlightCount(), 0);
}

TEST_F(SpotlightManagerTest, TheTextureIsAQuarterOfTheScreenAndFollowsItsSize) {
  Screen::SetResolution(1280, 720);
  Stage stage;
  const Ref<Texture> landscape = stage.manager->GetAndUpdateSpotlightTexture();
  EXPECT_EQ(landscape->Width(), 320);
  EXPECT_EQ(landscape->Height(), 180);
  // A mask in 16-bit colour, with no depth or stencil buffer: how dark the screen is lies in it as
  // grey.
  const auto& mask = dynamic_cast<RenderTexture&>(*landscape);
  EXPECT_EQ(mask.DepthBits(), 0);
  EXPECT_EQ(mask.ColorFormat(), RenderTextureFormat::RGB565);

  Screen::SetResolution(1080, 1920);
  const Ref<Texture> portrait = stage.manager->GetAndUpdateSpotlightTexture();
  EXPECT_NE(portrait, landscape);
  EXPECT_EQ(portrait->Width(), 270);
  EXPECT_EQ(portrait->Height(), 480);
}

TEST_F(SpotlightManagerTest, WithoutACameraThatIsOnNothingIsLit) {
  Stage stage;
  const auto hole = New<CountingSpotlight>();
  stage.manager->AddSpotlight(hole);
  stage.camera->SetEnabled(false);
  EXPECT_TRUE(stage.manager->GetAndUpdateSpotlightTexture());
  EXPECT_EQ(hole->enabled, 0);
}

// The scene's configuration hands the manager what it holds as one value, and its owner ends it
// as it ends any disposable.
TEST_F(SpotlightManagerTest, IsConfiguredAndEndedThroughItsInterfaces) {
  Stage stage;
  const Ref<UI::IConfigurable<SpotlightManagerConfig>> configurable = stage.manager;
  configurable->Configure({.spotlightCustomLayer = {"UI"},
                           .spotlightCamera = stage.camera,
                           .spotlightUICanvas = stage.canvas});
  const auto hole = New<CountingSpotlight>();
  stage.manager->AddSpotlight(hole);
  stage.manager->GetAndUpdateSpotlightTexture();
  EXPECT_EQ(hole->litLayer, Layers::FromName("UI"));
  const Ref<Core::IDisposable> disposable = stage.manager;
  disposable->Dispose();
}

TEST_F(SpotlightManagerTest, TheFactoryAsksForAManagerUntilOneIsSet) {
  SpotlightManagerFactory::SetManager(nullptr);
  EXPECT_THROW(SpotlightManagerFactory::GetManager(), InvalidOperationError);
  const auto manager = New<SpotlightManager>();
  SpotlightManagerFactory::SetManager(manager);
  EXPECT_EQ(SpotlightManagerFactory::GetManager(), manager);
  SpotlightManagerFactory::SetManager(nullptr);
}

}  // namespace
}  // namespace Tarnix::Spotlight

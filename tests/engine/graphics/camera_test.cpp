/*
 * Checks a camera's conversions between world and screen, its culling, the visibility events of a
 * renderer, the choice of the main camera and a render texture's content. The conversions are held
 * against one another and against the projection matrix, not against stored numbers. Events and
 * destruction are noticed as frames run, so those tests run a frame between a change and its
 * check.
 */
#include "engine/graphics/camera.h"

#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/render_texture.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace Testing;
using CameraTest = EngineTest;

TEST_F(CameraTest, ConversionsRaysAndTheProjectionAgree) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetPosition({1, 6, -10});
  camera->Owner().SetEulerAngles({25, 10, 5});
  const Vector3 point{3, 1, 2};

  for (const bool orthographic : {true, false}) {
    camera->SetOrthographic(orthographic);
    const Vector3 onScreen = camera->WorldToScreenPoint(point);
    EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(onScreen), point), 0.001f);

    // Clip space runs from -1 to 1, so adding 1 and scaling by half of a 1280 by 720 screen gives
    // pixels; a clip x of 0 lands on 640.
    const Vector4 clip = camera->WorldToClip() * Vector4(point, 1);
    const Vector2 drawnAt = (Vector2(clip) / clip.w + 1.f) * Vector2(640, 360);
    EXPECT_LT(glm::distance(drawnAt, Vector2(onScreen)), 0.01f);

    const Ray ray = camera->ScreenPointToRay(onScreen);
    EXPECT_LT(glm::distance(ray.PointAt(glm::distance(ray.origin, point)), point), 0.001f);

    EXPECT_TRUE(camera->IsInView({point, Vector3(1)}));
    EXPECT_FALSE(camera->IsInView({{60, 1, 2}, Vector3(1)}));
    // The centre is as far out of view as in the case before, but this box is long enough to reach
    // back into it.
    EXPECT_TRUE(camera->IsInView({{60, 1, 2}, {120, 1, 1}}));
    EXPECT_FALSE(camera->IsInView({{1, 6, -20}, Vector3(1)}));
  }
}

TEST_F(CameraTest, ARendererTellsWhenItComesIntoAndLeavesTheViewOfEveryCamera) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographic(false);
  camera->Owner().SetPosition({0, 0, -10});
  const Ref<MeshRenderer> renderer = Spawn<MeshRenderer>();
  std::vector<std::string> heard;
  Subscriptions subscriptions;
  subscriptions += renderer->OnBecameVisible().Subscribe(
      Bind(&*renderer, [&heard] { heard.push_back("seen"); }));
  subscriptions += renderer->OnBecameInvisible().Subscribe(
      Bind(&*renderer, [&heard] { heard.push_back("gone"); }));

  RunFrames();
  EXPECT_EQ(heard, std::vector<std::string>{"seen"});
  renderer->Owner().SetPosition({0, 0, -30});  // behind the camera
  RunFrames(2);
  // The mask changes before the renderer returns to the front, so no frame finds it there on a
  // layer that is still drawn.
  camera->SetCullingMask(LayerMask::Only(Layers::kCells));
  renderer->Owner().SetPosition({0, 0, 0});
  RunFrames();  // in front, but on a layer that the camera doesn't draw
  EXPECT_EQ(heard, (std::vector<std::string>{"seen", "gone"}));
  renderer->Owner().SetLayer(Layers::kCells);
  RunFrames();
  renderer->SetEnabled(false);
  RunFrames();
  EXPECT_EQ(heard, (std::vector<std::string>{"seen", "gone", "seen", "gone"}));
}

TEST_F(CameraTest, TheMainCameraIsTaggedAndEnabled) {
  const Ref<Camera> front = Spawn<Camera>();
  const Ref<Camera> main = Spawn<Camera>();
  front->SetDepth(1);
  main->Owner().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), main);
  // The list goes by depth, not by age: main, at the default depth, comes before front at 1,
  // though it was spawned later.
  EXPECT_EQ(Camera::All(), (std::vector{main, front}));

  Destroy(main->Owner());
  RunFrames();
  // The other camera is still enabled, but it has no tag to make it the main one.
  EXPECT_FALSE(Camera::Main());
}

TEST_F(CameraTest, WithoutDrawingATextureStillReadsAsItsLastClear) {
  const Ref<RenderTexture> texture = New<RenderTexture>(4, 2);
  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetTargetTexture(texture);
  EXPECT_EQ(camera->Aspect(), 2);
  camera->Render();
  texture->Blit(*texture);
  EXPECT_EQ(texture->ReadPixels().At(3, 1).a, 0);
  texture->Clear(kBlack);
  EXPECT_EQ(texture->ReadPixels().At(3, 1).a, 255);
}

}  // namespace
}  // namespace Tarnix

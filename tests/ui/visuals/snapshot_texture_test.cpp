#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/render_texture.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "platform/device/device_orientation_event_manager.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/snapshot/snapshotter.h"

namespace Tarnix::Testing {
namespace {

using UI::DepthBufferPrecision;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

/// A world of a red ball half sunk into a green cube, seen by a perspective camera over a screen of
/// 100 by 100 pixels, and a snapshotter of the screen's size beside it.
class SnapshotTextureTest : public EngineTest {
 protected:
  SnapshotTextureTest() : EngineTest(DrawnAt({100, 100})) {
    const Ref<Camera> camera = Spawn<Camera>();
    camera->SetOrthographicSize(50);
    camera->SetOrthographic(false);
    camera->Owner().SetPosition({50, 50, -100});
    SpawnSolid(Mesh::Shape::Sphere, kRed, 50);
    SpawnSolid(Mesh::Shape::Cube, kGreen, 40);

    const Ref<SceneObject> frozen = SceneObject::Create("Snapshot");
    frozen->AddComponent<RectTransform>()->SetSize({100, 100});
    frozen->AddComponent<RawImage>();
    snapshotter = frozen->AddComponent<UI::Snapshotter>();
  }

  static void SpawnSolid(Mesh::Shape shape, Color color, float size) {
    const Ref<MeshRenderer> solid = Spawn<MeshRenderer>();
    solid->SetSharedMesh(Mesh::BuiltIn(shape));
    solid->SetSharedMaterial(New<Material>(Shader::Find("Diffuse")));
    solid->SharedMaterial()->SetColor(color);
    solid->Owner().SetPosition({50, 50, 0});
    solid->Owner().SetLocalScale(Vector3(size));
  }

  Ref<RenderTexture> Picture() const {
    return Cast<RenderTexture>(snapshotter->CanvasImage()->GetTexture());
  }

  Ref<UI::Snapshotter> snapshotter;
};

// The snapshot's texture has the depth buffer that the snapshotter's content asks for, the engine's
// full one unless it asks. With one, the ball bulges through the cube's face in the picture, as on
// the screen; without one, the cube, drawn last, covers the ball whole, its far faces over its
// near.
TEST_F(SnapshotTextureTest, TheSnapshotIsTakenWithTheDepthBufferItsContentAsksFor) {
  struct Case {
    std::optional<DepthBufferPrecision> asked;
    int depthBits;
    bool ballShowsThrough;
  };
  for (const Case& test :
       {Case{std::nullopt, 24, true}, Case{DepthBufferPrecision::Sixteen, 16, true},
        Case{DepthBufferPrecision::Zero, 0, false}}) {
    SCOPED_TRACE(test.depthBits);
    if (test.asked) Author(*snapshotter, "depthBufferPrecision", *test.asked);
    snapshotter->SetupTexture();
    snapshotter->PauseAndDisplay(true);
    ASSERT_TRUE(snapshotter->CamerasPaused());

    const Ref<RenderTexture> picture = Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->DepthBits(), test.depthBits);
    EXPECT_EQ(picture->ColorFormat(), RenderTextureFormat::ARGB32);
    ASSERT_EQ(picture->Width(), 100);
    const Bitmap taken = picture->ReadPixels();
    const Color32 centre = taken.At(50, 50);
    EXPECT_EQ(centre.r > 150 && centre.g < 50, test.ballShowsThrough);
    EXPECT_EQ(centre.g > 50 && centre.r < 50, !test.ballShowsThrough);
    EXPECT_GT(taken.At(30, 30).g, 100);  // the cube is in the picture either way
    snapshotter->ResumeAndHide();
  }
}

// A snapshotter that starts after the device's orientation manager hears of each change of
// resolution that the manager tells: its texture is made again, hidden while nothing is frozen and
// taken again at once while a picture shows. One that starts before the manager exists neither
// makes one nor hears anything; and a destroyed one hears no more.
TEST_F(SnapshotTextureTest, ChangesOfResolutionThatTheOrientationManagerTellsRemakeTheTexture) {
  using Core::DeviceOrientationEventManager;
  RunFrames(1);
  EXPECT_FALSE(DeviceOrientationEventManager::IsInstantiated());
  const Ref<DeviceOrientationEventManager> orientation = DeviceOrientationEventManager::Instance();
  const Ref<RenderTexture> early = Picture();
  orientation->DeviceOrientationChanged();
  EXPECT_EQ(Picture(), early);

  const Ref<SceneObject> frozen = SceneObject::Create("Later snapshot");
  frozen->AddComponent<RectTransform>()->SetSize({100, 100});
  frozen->AddComponent<RawImage>();
  snapshotter = frozen->AddComponent<UI::Snapshotter>();
  RunFrames(1);
  int pictures = 0;
  const Subscription pictured =
      UI::Snapshotter::SnapshotDidActivate().Subscribe(Closure([&] { ++pictures; }));

  const Ref<RenderTexture> first = Picture();
  ASSERT_TRUE(first);
  orientation->DeviceOrientationChanged();
  EXPECT_NE(Picture(), first);
  EXPECT_FALSE(snapshotter->CanvasImage()->IsEnabled());
  EXPECT_EQ(pictures, 0);

  snapshotter->PauseAndDisplay(false);
  ASSERT_EQ(pictures, 1);
  frozen->GetComponent<RectTransform>()->SetSize({60, 40});
  orientation->EditorResolutionChanged();
  EXPECT_EQ(pictures, 2);
  EXPECT_TRUE(snapshotter->CamerasPaused());
  EXPECT_TRUE(snapshotter->CanvasImage()->IsEnabled());
  ASSERT_TRUE(Picture());
  EXPECT_EQ(Picture()->Width(), 60);
  EXPECT_EQ(Picture()->Height(), 40);
  EXPECT_GT(Picture()->ReadPixels().At(30, 20).r, 150);  // the ball, in the new picture

  snapshotter->ResumeAndHide();
  Destroy(*frozen);
  RunFrames(1);
  orientation->DeviceOrientationChanged();
  orientation->EditorResolutionChanged();
  EXPECT_EQ(pictures, 2);
}

// A count of bits between those a texture offers gets the next larger; the colour format is kept.
TEST(RenderTextureDepth, AskedBitsAreRaisedToTheNextThatIsOffered) {
  for (const auto& [asked, made] :
       {std::pair{-3, 0}, {0, 0}, {1, 16}, {16, 16}, {17, 24}, {24, 24}, {32, 24}}) {
    EXPECT_EQ(RenderTexture(4, 4, asked).DepthBits(), made) << asked;
  }
  EXPECT_EQ(RenderTexture(4, 4).DepthBits(), 24);
  EXPECT_EQ(RenderTexture(4, 4).ColorFormat(), RenderTextureFormat::ARGB32);
}

}  // namespace
}  // namespace Tarnix::Testing

#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

constexpr Color kRed{1, 0, 0, 1};

MATCHER_P(Near, expected, "") {
  return glm::length(arg - expected) < 1e-4f;
}

/// A screen of 100 by 100 pixels seen by a camera whose world units are those pixels, and a strip
/// of four vertices along x, each with its own bones: the first on the left bone alone, the second
/// on the right alone, the third on both halves, the last on no bone at all.
class SkinnedMeshTest : public EngineTest {
 protected:
  SkinnedMeshTest() : EngineTest(Offscreen()) {
    const Ref<Camera> camera = Spawn<Camera>();
    camera->SetOrthographicSize(50);
    camera->Owner().SetPosition({50, 50, -100});

    Geometry strip;
    for (const float x : {0.f, 10.f, 20.f, 30.f}) strip.vertices.push_back({{x, 0, 0}});
    strip.AddTriangle(0, 1, 2);
    strip.AddTriangle(1, 3, 2);
    mesh = New<Mesh>(std::move(strip));
    mesh->SetBoneWeights({BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}},
                          BoneWeight{{1, 0, 0, 0}, {1, 0, 0, 0}},
                          BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, BoneWeight{}});
    left = SceneObject::Create("Left");
    right = SceneObject::Create("Right");
    skinned = Spawn<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(mesh);
    skinned->SetBones({left, right});
  }

  static EngineOptions Offscreen() {
    EngineOptions options = TestEngineOptions();
    options.display = DisplayMode::Offscreen;
    options.size = {100, 100};
    return options;
  }

  std::vector<Vector3> Positions() {
    std::vector<Vector3> positions;
    for (const Vertex& vertex : skinned->BentGeometry().vertices) {
      positions.push_back(vertex.position);
    }
    return positions;
  }

  Ref<Mesh> mesh;
  Ref<SceneObject> left;
  Ref<SceneObject> right;
  Ref<SkinnedMeshRenderer> skinned;
};

// A bone that moves carries the vertices that it alone weighs, and half of its move to those that
// it shares with a bone that stays; vertices of no bone, and of the bone that stays, keep still.
// The mesh itself is left as it was made.
TEST_F(SkinnedMeshTest, AMovedBoneMovesItsVerticesByTheirShareOfIt) {
  EXPECT_THAT(Positions(),
              ::testing::ElementsAre(Near(Vector3(0, 0, 0)), Near(Vector3(10, 0, 0)),
                                     Near(Vector3(20, 0, 0)), Near(Vector3(30, 0, 0))));

  right->SetPosition({0, 8, 0});
  EXPECT_THAT(Positions(),
              ::testing::ElementsAre(Near(Vector3(0, 0, 0)), Near(Vector3(10, 8, 0)),
                                     Near(Vector3(20, 4, 0)), Near(Vector3(30, 0, 0))));

  left->SetPosition({0, 0, 6});
  EXPECT_THAT(Positions(),
              ::testing::ElementsAre(Near(Vector3(0, 0, 6)), Near(Vector3(10, 8, 0)),
                                     Near(Vector3(20, 4, 3)), Near(Vector3(30, 0, 0))));
  EXPECT_EQ(mesh->GetGeometry().vertices[1].position, Vector3(10, 0, 0));
}

// Each bone bends its vertices from where its bind pose says it stood: a turn of the bone turns
// them about the bone, not about the mesh's origin. The bend is told in the renderer's own space,
// so a renderer that moves away from bones that stay draws its vertices where it drew them before.
TEST_F(SkinnedMeshTest, ABoneTurnsItsVerticesAboutWhereItsBindPoseSaysItStood) {
  left->SetPosition({10, 0, 0});
  right->SetPosition({10, 0, 0});
  const Matrix4 aboutTen = ComposeMatrix({-10, 0, 0}, Quaternion(1, 0, 0, 0), Vector3(1));
  mesh->SetBindPoses({aboutTen, aboutTen});
  EXPECT_THAT(Positions()[1], Near(Vector3(10, 0, 0)));
  EXPECT_THAT(Positions()[2], Near(Vector3(20, 0, 0)));

  right->SetRotation(FromEuler({0, 0, 90}));
  EXPECT_THAT(Positions()[1], Near(Vector3(10, 0, 0)));  // on the bone's own point
  EXPECT_THAT(Positions()[0], Near(Vector3(0, 0, 0)));
  // Half of the left bone's (20, 0) and half of the right's turned (10, 10): the blend of the two.
  EXPECT_THAT(Positions()[2], Near(Vector3(15, 5, 0)));

  skinned->Owner().SetPosition({0, 5, 0});
  EXPECT_THAT(Positions()[2], Near(Vector3(15, 0, 0)));
  EXPECT_THAT(MultiplyPoint(skinned->Owner().LocalToWorld(), Positions()[2]),
              Near(Vector3(15, 5, 0)));
}

// A bone that is gone, or that the list lacks, moves nothing: its vertices follow the bones they
// have left. Without bones, or with weights that don't fit the mesh, the mesh shows as it is.
TEST_F(SkinnedMeshTest, AGoneBoneLeavesItsVerticesToTheOthers) {
  left->SetPosition({0, 4, 0});
  right->SetPosition({0, 8, 0});
  Destroy(*right);
  RunFrames(1);
  EXPECT_THAT(Positions()[1], Near(Vector3(10, 0, 0)));
  EXPECT_THAT(Positions()[2], Near(Vector3(20, 4, 0)));

  skinned->SetBones({left});
  EXPECT_THAT(Positions()[2], Near(Vector3(20, 4, 0)));
  skinned->SetBones({});
  EXPECT_THAT(Positions()[0], Near(Vector3(0, 0, 0)));
  EXPECT_THROW(mesh->SetBoneWeights({BoneWeight{}}), ArgumentError);
}

// Until bounds are set, the renderer's are the box around the mesh as its bones bend it now; set,
// they hold whatever the bones do, and the world's box follows the renderer's object.
TEST_F(SkinnedMeshTest, TheBoundsFollowTheBonesUntilTheyAreSet) {
  EXPECT_EQ(skinned->LocalBounds(), Bounds::FromMinMax({0, 0, 0}, {30, 0, 0}));
  right->SetPosition({0, 8, 0});
  EXPECT_EQ(skinned->LocalBounds(), Bounds::FromMinMax({0, 0, 0}, {30, 8, 0}));

  const Bounds large{Vector3(0), Vector3(1000)};
  skinned->SetLocalBounds(large);
  right->SetPosition({0, 800, 0});
  EXPECT_EQ(skinned->LocalBounds(), large);
  skinned->Owner().SetPosition({5, 0, 0});
  EXPECT_EQ(skinned->WorldBounds(), (Bounds{{5, 0, 0}, Vector3(1000)}));
}

// On screen, a quad drawn by a skinned renderer stands where its bone takes it.
TEST_F(SkinnedMeshTest, TheQuadIsDrawnWhereItsBoneTakesIt) {
  Geometry quad;
  quad.AddQuad({0, 0, 20, 20}, {0, 0, 1, 1});
  const Ref<Mesh> square = New<Mesh>(std::move(quad));
  square->SetBoneWeights(std::vector(4, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
  skinned->SetSharedMesh(square);
  skinned->SetBones({left});
  skinned->SetColor(kRed);
  const auto shownAt = [](int x, int y) {
    return FrameRenderer::Instance().CaptureScreen().At(x, y).r > 200;
  };
  RunFrames(1);
  EXPECT_TRUE(shownAt(10, 10));
  EXPECT_FALSE(shownAt(70, 70));

  left->SetPosition({60, 60, 0});
  RunFrames(1);
  EXPECT_FALSE(shownAt(10, 10));
  EXPECT_TRUE(shownAt(70, 70));
}

}  // namespace
}  // namespace Tarnix::Testing

#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "tests/engine/content/content_test.h"

namespace Tarnix::Testing {
namespace {

using SkinnedMeshContent = ContentTest;

// An arm of two bones, written in content: the mesh gives each vertex its bones and each bone its
// bind pose, and the template names the bones by their paths, which a copy of it finds in itself.
TEST_F(SkinnedMeshContent, AnAuthoredArmBendsAtItsElbowInEachCopy) {
  Build({{"arm/arm.asset.yaml", R"(
type: Mesh
surface:
  positions: [[0, 0], [1, 0], [2, 0]]
  triangles: [0, 1, 2]
  boneWeights: [{bones: [0], weights: [1]}, {bones: [0, 1], weights: [0.5, 0.5]},
                {bones: [1], weights: [1]}]
  bindPoses: [{}, {position: [-1, 0, 0]}])"},
         {"arm/arm.yaml", R"(
SkinnedMeshRenderer: {mesh: arm, bones: [Shoulder, Shoulder/Elbow]}
children:
  Shoulder:
    children: {Elbow: {position: [1, 0]}})"}});

  const Ref<Mesh> arm = Resources::Load<Mesh>("arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->BoneWeights()[1], (BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}));
  ASSERT_EQ(arm->BindPoses().size(), 2u);
  EXPECT_EQ(MultiplyPoint(arm->BindPoses()[1], {1, 0, 0}), Vector3(0, 0, 0));

  for (const Ref<SceneObject>& copy : {Make("arm"), Make("arm")}) {
    const Ref<SkinnedMeshRenderer> skinned = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned);
    ASSERT_EQ(skinned->Bones().size(), 2u);
    EXPECT_EQ(skinned->Bones()[1], copy->FindChild("Shoulder/Elbow"));
    copy->FindChild("Shoulder/Elbow")->SetLocalRotation(FromEuler({0, 0, 90}));
    const std::vector<Vertex>& bent = skinned->BentGeometry().vertices;
    EXPECT_LT(glm::length(bent[2].position - Vector3(1, 1, 0)), 1e-4f);
    EXPECT_LT(glm::length(bent[1].position - Vector3(1, 0, 0)), 1e-4f);
  }
}

// Weights that name a bone the mesh has no bind pose for, that give more than four bones, or that
// leave vertices without weights are mistakes of the content, which name their line.
TEST_F(SkinnedMeshContent, BoneWeightsThatDontFitTheMeshAreMistakes) {
  Build({
      {"a/stray.asset.yaml", R"(type: Mesh
surface: {positions: [[0, 0], [1, 0], [2, 0]], triangles: [0, 1, 2], bindPoses: [{}],
          boneWeights: [{bones: [0], weights: [1]}, {bones: [1], weights: [1]},
                        {bones: [0], weights: [1]}]})"},
      {"a/short.asset.yaml", R"(type: Mesh
surface: {positions: [[0, 0], [1, 0], [2, 0]], triangles: [0, 1, 2], bindPoses: [{}],
          boneWeights: [{bones: [0], weights: [1]}]})"},
      {"a/many.asset.yaml", R"(type: Mesh
surface: {positions: [[0, 0]], triangles: [], bindPoses: [{}],
          boneWeights: [{bones: [0, 0, 0, 0, 0], weights: [1, 0, 0, 0, 0]}]})"},
  });
  for (const char* error :
       {"stray.asset.yaml:2: each bone weight names up to four of the mesh's bind poses",
        "short.asset.yaml:2: a mesh's bone weights must give one to each vertex",
        "many.asset.yaml:2: each bone weight names up to four"}) {
    ExpectLoggedError(error);
  }
  for (const char* name : {"stray", "short", "many"}) {
    const Ref<Mesh> mesh = Resources::Load<Mesh>(name);
    if (mesh) EXPECT_TRUE(mesh->BoneWeights().empty()) << name;
  }
}

}  // namespace
}  // namespace Tarnix::Testing

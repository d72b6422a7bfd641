#include "ui/visuals/merging/mesh_merge.h"

#include <gmock/gmock.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/text/world_sdf_text.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// The points to a thousandth, so that those a few roundings apart compare equal.
std::vector<Vector3> Rounded(std::vector<Vector3> points, size_t from = 0) {
  points.erase(points.begin(), points.begin() + std::min(from, points.size()));
  for (Vector3& point : points) point = glm::round(point * 1000.0f) / 1000.0f;
  return points;
}

/// A manager over a grid of 10 by 10 cells from the origin, and cubes of one solid look.
class MeshMergeTest : public EngineTest {
 protected:
  MeshMergeTest() {
    manager = Spawn<MeshMergeManager>();
    manager->SetGrid({0, 0}, {10, 10});
  }

  /// A cube that offers itself for merging as soon as it is made.
  Ref<MeshMergeComponent> Cube(Vector3 position, Ref<Mesh> mesh = nullptr) {
    const Ref<SceneObject> object = SceneObject::Create("Cube");
    object->SetPosition(position);
    const auto renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(solid);
    renderer->SetSharedMesh(mesh ? mesh : Mesh::BuiltIn(Mesh::Shape::Cube));
    return object->AddComponent<MeshMergeComponent>();
  }

  static Ref<Mesh> MeshOf(int vertices) {
    Geometry geometry;
    geometry.vertices.resize(vertices);
    geometry.AddTriangle(0, 1, 2);
    return New<Mesh>(std::move(geometry));
  }

  static int TrianglesDrawn(const Mesh& mesh) {
    int drawn = 0;
    const auto& indices = mesh.GetGeometry().indices;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      if (indices[i] != indices[i + 1] || indices[i + 1] != indices[i + 2]) ++drawn;
    }
    return drawn;
  }

  /// An arm of two bones, a shoulder where its object stands and an elbow one unit along x, whose
  /// mesh of three vertices along x bends at the elbow: the middle vertex half on each bone.
  Ref<MeshMergeComponent> Arm(Vector3 position) {
    return ArmObject(position)->AddComponent<MeshMergeComponent>();
  }

  Ref<SceneObject> ArmObject(Vector3 position, SceneObject* parent = nullptr) {
    const Ref<SceneObject> object = SceneObject::Create("Arm", parent);
    object->SetPosition(position);
    const Ref<SceneObject> shoulder = SceneObject::Create("Shoulder", object.Get());
    const Ref<SceneObject> elbow = SceneObject::Create("Elbow", shoulder.Get());
    elbow->SetLocalPosition({1, 0, 0});
    const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMaterial(solid);
    renderer->SetSharedMesh(ArmMesh());
    renderer->SetBones({shoulder, elbow});
    return object;
  }

  static Ref<Mesh> ArmMesh() {
    Geometry geometry;
    for (const float x : {0.f, 1.f, 2.f}) geometry.vertices.push_back({{x, 0, 0}});
    geometry.AddTriangle(0, 1, 2);
    const auto arm = New<Mesh>(std::move(geometry));
    arm->SetBoneWeights({BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}},
                         BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
                         BoneWeight{{1, 0, 0, 0}, {1, 0, 0, 0}}});
    arm->SetBindPoses({Matrix4(1), ComposeMatrix({-1, 0, 0}, Quaternion(1, 0, 0, 0), Vector3(1))});
    return arm;
  }

  /// Where a skinned renderer's bones put its vertices now, in the world, to a thousandth.
  static std::vector<Vector3> BentInTheWorld(SkinnedMeshRenderer& renderer) {
    std::vector<Vector3> points;
    for (const Vertex& vertex : renderer.BentGeometry().vertices) {
      points.push_back(MultiplyPoint(renderer.Owner().LocalToWorld(), vertex.position));
    }
    return Rounded(std::move(points));
  }

  static SkinnedMeshRenderer& SkinnedOf(const MeshMergeComponent& piece) {
    return *Cast<SkinnedMeshRenderer>(piece.OriginalMeshRenderer());
  }

  Ref<Material> solid = New<Material>(Shader::Find("Diffuse"));
  Ref<MeshMergeManager> manager;
};

TEST_F(MeshMergeTest, ABurstOfRegistrationsMergesOnceAfterTheLastAndSwitchesTheRenderersOff) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(2);
  const auto b = Cube({2, 0, 1});
  RunSeconds(2);  // 4 s after the first, 2 after the second: not yet
  EXPECT_FALSE(a->IsMerged());
  EXPECT_TRUE(manager->IsPending(*a));
  manager->Register(*a);  // pending already: the wait goes on as it was
  RunSeconds(1.1);
  EXPECT_TRUE(a->IsMerged());
  EXPECT_TRUE(b->IsMerged());
  EXPECT_FALSE(a->OriginalMeshRenderer()->IsEnabled());

  ASSERT_EQ(manager->Groups().size(), 1u);
  const Ref<MeshMergeGroup>& group = manager->Groups().begin()->second;
  EXPECT_EQ(group->GroupKey, "DiffuseDefault,Default:1,1:False,False");
  const Ref<MeshMergeSet>& set = group->MergeSets.front();
  EXPECT_EQ(set->MergedHolder()->Name(), "Merged_" + group->GroupKey);
  const int cube = Mesh::BuiltIn(Mesh::Shape::Cube)->VertexCount();
  EXPECT_EQ(set->CombinedMesh()->VertexCount(), 2 * cube);
  // The combined vertices stand in the world.
  EXPECT_NEAR(set->CombinedMesh()->GetBounds().center.x, 1.5f, 1e-4f);
}

TEST_F(MeshMergeTest, GroupsFollowTheGridAndTheLook) {
  const Ref<SceneObject> probe = SceneObject::Create("Probe");
  const auto renderer = probe->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(solid);
  struct Case {
    float x, z;
    std::string cells;
  };
  for (const Case& each :
       {Case{0, 0, "0,0"}, Case{0.5f, 0, "0,0"}, Case{1, 0, "1,0"}, Case{10.9f, 0, "1,0"},
        Case{11, 0, "2,0"}, Case{-15, -1, "-1,0"}, Case{5, -10.5f, "1,-1"}}) {
    EXPECT_EQ(manager->GetGroupKeyForMaterialAndPosition(*solid, {each.x, 3, each.z}, 0, "Board",
                                                         false, false),
              "DiffuseDefault,Board:" + each.cells + ":False,False")
        << each.x << ", " << each.z;
  }
  EXPECT_FALSE(manager->GetGroupForMeshRenderer(*renderer, false, false));
  const auto group = manager->GetGroupForMeshRenderer(*renderer, false, true);
  EXPECT_EQ(manager->GetGroupForMeshRenderer(*renderer, false, false), group);
  renderer->SetSharedMaterial(nullptr);
  EXPECT_FALSE(manager->GetGroupForMeshRenderer(*renderer, false, true));

  // Two cubes in different columns draw from different holders.
  Cube({1, 0, 1});
  Cube({15, 0, 1});
  RunSeconds(3.1);
  EXPECT_EQ(manager->Groups().size(), 3u);
}

TEST_F(MeshMergeTest, ASetHoldsFewerThan65534Vertices) {
  MeshMergeSet set(solid, 0, "Default", "key", false, false);
  const auto big = New<SimpleIMeshData>(MeshOf(65000), nullptr, false);
  EXPECT_TRUE(set.CanAddMeshData(big));
  int vertexOffset, vertexCount, triangleOffset, triangleCount;
  set.AddMeshData(big, vertexOffset, vertexCount, triangleOffset, triangleCount);
  EXPECT_FALSE(set.CanAddMeshData(big));  // staged already
  EXPECT_FALSE(set.CanAddMeshData(New<SimpleIMeshData>(MeshOf(534), nullptr, false)));
  const auto fits = New<SimpleIMeshData>(MeshOf(533), nullptr, false);
  EXPECT_TRUE(set.CanAddMeshData(fits));
  set.AddMeshData(fits, vertexOffset, vertexCount, triangleOffset, triangleCount);
  EXPECT_EQ(vertexOffset, 65000);
  EXPECT_EQ(triangleOffset, 3);
  EXPECT_EQ(set.TotalVertexCount, 65533);
  EXPECT_FALSE(set.CanAddMeshData(New<SimpleIMeshData>(nullptr, nullptr, false)));
  EXPECT_FALSE(set.CanAddMeshData(New<SimpleIMeshData>(MeshOf(3), nullptr, true)));

  // A group puts what the first set refuses into a new one.
  MeshMergeGroup group(solid, "key", 0, "Default", false, false);
  Ref<MergedMeshData> record;
  EXPECT_TRUE(group.AddMeshData(New<SimpleIMeshData>(MeshOf(65000), nullptr, false), record));
  EXPECT_TRUE(group.AddMeshData(New<SimpleIMeshData>(MeshOf(534), nullptr, false), record));
  EXPECT_EQ(record->MergeSetIndex, 1);
  EXPECT_EQ(record->VertexOffset, 0);
  EXPECT_FALSE(group.AddMeshData(New<SimpleIMeshData>(MeshOf(65534), nullptr, false), record));
  EXPECT_FALSE(record);
  // What no set can hold leaves one empty set behind, however often it is offered.
  EXPECT_FALSE(group.AddMeshData(New<SimpleIMeshData>(MeshOf(65534), nullptr, false), record));
  EXPECT_EQ(group.MergeSets.size(), 3u);
  EXPECT_TRUE(group.AddMeshData(New<SimpleIMeshData>(MeshOf(3), nullptr, false), record));
  EXPECT_EQ(record->MergeSetIndex, 0);
}

TEST_F(MeshMergeTest, AHiddenPieceDrawsNothingAndComesBackWhereItsObjectNowStands) {
  const auto a = Cube({1, 0, 1});
  const auto b = Cube({3, 0, 1});
  RunSeconds(3.1);
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  const Ref<Mesh> combined = set->CombinedMesh();
  EXPECT_EQ(TrianglesDrawn(*combined), 24);

  // Switching the object off hides its piece, and its own renderer draws it meanwhile.
  b->SetEnabled(false);
  EXPECT_EQ(TrianglesDrawn(*combined), 12);
  EXPECT_TRUE(b->OriginalMeshRenderer()->IsEnabled());
  EXPECT_TRUE(b->IsMerged());  // hidden, still held

  b->Owner().SetPosition({5, 0, 1});
  b->SetEnabled(true);
  EXPECT_EQ(TrianglesDrawn(*combined), 24);
  EXPECT_FALSE(b->OriginalMeshRenderer()->IsEnabled());
  EXPECT_NEAR(combined->GetBounds().Max().x, 5.5f, 1e-4f);
  EXPECT_EQ(set->CombinedMesh(), combined);  // nothing was combined again

  // Destroyed, it goes for good and counts as dead.
  Destroy(a->Owner());
  RunFrames();
  EXPECT_EQ(TrianglesDrawn(*combined), 12);
  EXPECT_EQ(set->DeletedVertexCount, Mesh::BuiltIn(Mesh::Shape::Cube)->VertexCount());
}

TEST_F(MeshMergeTest, ASetIsCombinedAfreshOnlyWhenDeadPiecesMakeUpEnoughOfALargeOne) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(3.1);
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  struct Case {
    int total, deleted;
    bool compacted;
  };
  for (const Case& each :
       {Case{13106, 13106, false}, Case{13107, 5242, false}, Case{13107, 5243, true}}) {
    set->TotalVertexCount = each.total;
    set->DeletedVertexCount = each.deleted;
    RunFrames(MeshMergeManager::NUMBER_OF_FRAMES_TO_SKIP_BETWEEN_DELETION_CHECK);
    EXPECT_EQ(set->DeletedVertexCount == 0, each.compacted) << each.total << ", " << each.deleted;
  }
  EXPECT_TRUE(a->IsMerged());
  EXPECT_EQ(set->CombinedMesh()->VertexCount(), a->OriginalMesh()->VertexCount());
}

TEST_F(MeshMergeTest, AHiddenPieceStaysHiddenWhenItsSetIsCombinedAfresh) {
  const auto a = Cube({1, 0, 1});
  const auto b = Cube({3, 0, 1});
  RunSeconds(3.1);
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  b->SetEnabled(false);
  b->Owner().SetPosition({5, 0, 1});

  set->TotalVertexCount = 13107;
  set->DeletedVertexCount = 13107 - 2 * a->OriginalMesh()->VertexCount();
  RunFrames(MeshMergeManager::NUMBER_OF_FRAMES_TO_SKIP_BETWEEN_DELETION_CHECK);
  ASSERT_EQ(set->DeletedVertexCount, 0) << "the set was combined afresh";
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 12) << "only the piece that is shown";
  EXPECT_TRUE(b->OriginalMeshRenderer()->IsEnabled());

  b->SetEnabled(true);
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 24);
  EXPECT_FALSE(b->OriginalMeshRenderer()->IsEnabled());
}

// A piece that the manager holds already, shown or hidden, is not merged a second time when it is
// registered again, as a controller that equips its object twice does: the copy would draw beside
// it for good, out of reach of hiding and of the count of the dead.
TEST_F(MeshMergeTest, APieceHeldAlreadyIsNotMergedAgainWhenRegisteredAgain) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(3.1);
  ASSERT_TRUE(a->IsMerged());
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  const int cube = a->OriginalMesh()->VertexCount();
  for (const bool hidden : {false, true}) {
    a->SetEnabled(!hidden);
    manager->Register(*a);
    EXPECT_FALSE(manager->IsPending(*a)) << hidden;
    RunSeconds(3.1);
    EXPECT_EQ(set->TotalVertexCount, cube) << hidden;
    EXPECT_EQ(set->CombinedMesh()->VertexCount(), cube) << hidden;
    EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), hidden ? 0 : 12) << hidden;
  }
  a->SetEnabled(true);
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 12);
  Destroy(a->Owner());
  RunFrames();
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 0) << "no copy stays behind";
}

TEST_F(MeshMergeTest, AManagerDestroyedDuringTheWaitLeavesEverythingDrawingItself) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(1);
  Destroy(manager->Owner());
  RunSeconds(3);
  EXPECT_FALSE(a->IsMerged());
  EXPECT_TRUE(a->OriginalMeshRenderer()->IsEnabled());
  EXPECT_FALSE(MeshMergeManager::Instance());
}

// The wait ends with its object's deactivation: back in the scene, the manager waits afresh for
// what was still to merge, which a registration again would not queue, being queued already.
TEST_F(MeshMergeTest, AManagerSwitchedOffDuringTheWaitMergesWhatWaitedOnceItIsBack) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(1);
  manager->Owner().SetActive(false);
  RunSeconds(0.5);
  manager->Owner().SetActive(true);
  manager->Register(*a);
  RunSeconds(3.1);
  EXPECT_TRUE(a->IsMerged());
  EXPECT_FALSE(a->OriginalMeshRenderer()->IsEnabled());
}

TEST_F(MeshMergeTest, WhatAManagerMergedDrawsItselfAgainWhenTheManagerGoesFirst) {
  const auto a = Cube({1, 0, 1});
  RunSeconds(4);
  ASSERT_TRUE(a->IsMerged());
  ASSERT_FALSE(a->OriginalMeshRenderer()->IsEnabled());
  Destroy(manager->Owner());
  RunSeconds(0.1);
  EXPECT_FALSE(a->IsMerged());
  EXPECT_TRUE(a->OriginalMeshRenderer()->IsEnabled());
}

TEST_F(MeshMergeTest, AMergedBoardDrawsInAFixedNumberOfCallsHoweverManyCellsItHolds) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  eye->SetPosition({10, 20, -10});
  eye->SetLocalEulerAngles({55, 0, 0});
  eye->AddComponent<Camera>()->SetOrthographic(false);
  manager->SetGrid({0, 0}, {40, 40});
  std::vector<int> calls;
  std::vector<int> vertices;
  for (const int cells : {50, 200}) {
    const Ref<SceneObject> board = SceneObject::Create("Board");
    for (int i = 0; i < cells; ++i) {
      for (int part = 0; part < 4; ++part) {
        const auto piece = Cube({static_cast<float>(i % 20), part * 0.3f, i / 20.0f});
        piece->Owner().SetParent(board, Keep::World);
      }
    }
    RunSeconds(3.1);
    const FrameRenderer::Statistics drawn = FrameRenderer::Instance().DrawFrame();
    calls.push_back(drawn.drawCalls);
    vertices.push_back(drawn.vertices);
    Destroy(*board);
    RunFrames(2);
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_LE(calls[1], 2);
  EXPECT_GT(vertices[1], vertices[0]);
}

/// A controller over the cubes below its own object.
struct TestController final : MeshMergeControllerBase {};

TEST_F(MeshMergeTest, OneReenableOfAControllerPutsBackWhatAnyNumberOfDisablesTookOut) {
  const Ref<SceneObject> house = SceneObject::Create("House");
  house->SetActive(false);
  const auto walls = Cube({1, 0, 1});
  walls->Owner().SetParent(house);
  const Ref<SceneObject> roof = SceneObject::Create("Roof", house.Get());
  roof->AddComponent<MeshRenderer>()->SetSharedMaterial(solid);
  house->SetActive(true);
  const auto controller = house->AddComponent<TestController>();
  // The walls carried a component already: only the roof's is the controller's.
  ASSERT_EQ(controller->MergeComponents().size(), 1u);
  RunSeconds(3.1);
  const auto roofPiece = controller->MergeComponents().front();
  ASSERT_TRUE(roofPiece->IsMerged());

  controller->DisableMerge();
  controller->DisableMerge();
  EXPECT_EQ(controller->DisableMergeRefCount(), 2);
  EXPECT_TRUE(roofPiece->OriginalMeshRenderer()->IsEnabled());
  EXPECT_FALSE(walls->OriginalMeshRenderer()->IsEnabled());  // not the controller's: untouched
  controller->ReenableMerge();
  EXPECT_FALSE(roofPiece->OriginalMeshRenderer()->IsEnabled());
}

// A plain controller equips what it is given, but leaves world text and, unless asked, inactive
// objects alone; once it has taken its pieces out, one re-enable puts them all back.
TEST_F(MeshMergeTest, APlainControllerSkipsWorldTextAndInactiveObjects) {
  const Ref<SceneObject> stall = SceneObject::Create("Stall");
  const auto add = [&](std::string name) {
    const Ref<SceneObject> part = SceneObject::Create(std::move(name), stall.Get());
    const auto renderer = part->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(solid);
    renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
    return part;
  };
  const Ref<SceneObject> counter = add("Counter");
  add("Sign")->AddComponent<WorldSdfText>();
  const Ref<SceneObject> awning = add("Awning");
  awning->SetActive(false);

  BingoMeshMergeController controller;
  controller.ApplyMeshMergeComponent(*stall, false);
  EXPECT_TRUE(counter->GetComponent<MeshMergeComponent>());
  EXPECT_FALSE(stall->FindChild("Sign")->GetComponent<MeshMergeComponent>());
  EXPECT_FALSE(awning->GetComponent<MeshMergeComponent>());
  controller.ApplyMeshMergeComponent(*stall, true);
  EXPECT_TRUE(awning->GetComponent<MeshMergeComponent>());
  RunSeconds(3.1);
  const auto piece = counter->GetComponent<MeshMergeComponent>();
  ASSERT_TRUE(piece->IsMerged());

  controller.DisableMerge();
  controller.DisableMerge();
  EXPECT_TRUE(piece->OriginalMeshRenderer()->IsEnabled());
  controller.ReenableMerge();
  EXPECT_FALSE(piece->OriginalMeshRenderer()->IsEnabled());
}

// A piece that a controller offers for a component that was enabled before any manager was there
// is the component's own from then on: switched off, its object draws itself, and destroyed, it
// leaves nothing of itself in the combined mesh.
TEST_F(MeshMergeTest, APieceAControllerRegisteredGoesWithItsObject) {
  Destroy(manager->Owner());
  RunFrames();
  const auto lamp = Cube({1, 0, 1});
  const Ref<SceneObject> post = SceneObject::Create("Post");
  post->SetPosition({2, 0, 1});
  const auto renderer = post->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(solid);
  renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
  const auto postController = post->AddComponent<TestController>();
  ASSERT_EQ(postController->MergeComponents().size(), 1u);
  manager = Spawn<MeshMergeManager>();
  manager->SetGrid({0, 0}, {10, 10});

  BingoMeshMergeController lampController;
  lampController.ApplyMeshMergeComponent(lamp->Owner(), false);
  postController->Register();
  RunSeconds(3.1);
  ASSERT_TRUE(lamp->IsMerged());
  ASSERT_TRUE(postController->MergeComponents().front()->IsMerged());
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  ASSERT_EQ(TrianglesDrawn(*set->CombinedMesh()), 24);

  lamp->Owner().SetActive(false);
  EXPECT_TRUE(lamp->OriginalMeshRenderer()->IsEnabled());
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 12) << "the piece of the object put away";
  Destroy(*post);
  RunFrames();
  EXPECT_EQ(TrianglesDrawn(*set->CombinedMesh()), 0) << "the piece of the destroyed object";
}

// Skinned pieces of one look share one group wherever they stand, and one set whose holder's
// skinned renderer has the bones of each piece after those of the pieces before it; the weights of
// each piece name its own bones there. Each piece draws in the set where it drew on its own, and
// follows its own bones, and the set's bounds are those of the whole board.
TEST_F(MeshMergeTest, SkinnedPiecesMergeIntoOneSetBentByTheBonesOfEach) {
  const auto a = Arm({1, 0, 1});
  const auto b = Arm({25, 0, -30});
  ASSERT_TRUE(a->IsSkinned());
  SkinnedOf(*b).Bones()[1]->SetLocalEulerAngles({0, 0, 90});
  const std::vector<Vector3> alone = [&] {
    std::vector<Vector3> points = BentInTheWorld(SkinnedOf(*a));
    for (const Vector3& point : BentInTheWorld(SkinnedOf(*b))) points.push_back(point);
    return points;
  }();
  RunSeconds(3.1);
  ASSERT_TRUE(a->IsMerged());
  ASSERT_TRUE(b->IsMerged());
  EXPECT_FALSE(a->OriginalMeshRenderer()->IsEnabled());

  ASSERT_EQ(manager->Groups().size(), 1u);
  const Ref<MeshMergeGroup>& group = manager->Groups().begin()->second;
  EXPECT_EQ(group->GroupKey, "DiffuseDefault,Default:0,0:True,True");
  ASSERT_EQ(group->MergeSets.size(), 1u);
  const MeshMergeSet& set = *group->MergeSets.front();
  const Ref<SkinnedMeshRenderer>& holder = set.HolderSkinnedRenderer();
  ASSERT_TRUE(holder);
  EXPECT_FALSE(set.HolderRenderer());
  EXPECT_EQ(holder->SharedMesh(), set.CombinedMesh());
  EXPECT_EQ(holder->SharedMaterial(), solid);
  EXPECT_THAT(holder->Bones(),
              ::testing::ElementsAre(SkinnedOf(*a).Bones()[0], SkinnedOf(*a).Bones()[1],
                                     SkinnedOf(*b).Bones()[0], SkinnedOf(*b).Bones()[1]));
  const std::vector<BoneWeight>& weights = set.CombinedMesh()->BoneWeights();
  ASSERT_EQ(weights.size(), 6u);
  EXPECT_EQ(weights[1], (BoneWeight{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}));
  EXPECT_EQ(weights[4], (BoneWeight{{2, 3, 2, 2}, {0.5f, 0.5f, 0, 0}}));
  EXPECT_EQ(weights[5], (BoneWeight{{3, 2, 2, 2}, {1, 0, 0, 0}}));
  EXPECT_EQ(holder->LocalBounds(), (Bounds{Vector3(0), Vector3(1000)}));

  EXPECT_EQ(BentInTheWorld(*holder), alone);
  SkinnedOf(*a).Bones()[0]->SetPosition({1, 4, 1});
  const std::vector<Vector3> bent = BentInTheWorld(*holder);
  EXPECT_EQ(bent[0], Vector3(1, 4, 1));
  EXPECT_EQ(Rounded(bent, 3), Rounded(alone, 3)) << "the other piece keeps still";
}

// A skinned piece hides in its set and shows again there as its own bones now bend it; the set
// keeps its bones and weights through both. Combined afresh without a dead piece, the set keeps
// only the bones of the pieces that are left, from the first place on.
TEST_F(MeshMergeTest, ASkinnedPieceHidesAndShowsAndItsSetIsCombinedAfreshWithTheBonesLeft) {
  const auto a = Arm({1, 0, 1});
  const auto b = Arm({5, 0, 1});
  RunSeconds(3.1);
  const Ref<MeshMergeSet>& set = manager->Groups().begin()->second->MergeSets.front();
  const Ref<Mesh> combined = set->CombinedMesh();
  ASSERT_EQ(TrianglesDrawn(*combined), 2);

  b->SetEnabled(false);
  EXPECT_EQ(TrianglesDrawn(*combined), 1);
  EXPECT_TRUE(b->OriginalMeshRenderer()->IsEnabled());
  EXPECT_EQ(combined->BoneWeights().size(), 6u);
  SkinnedOf(*b).Bones()[0]->SetPosition({5, 2, 1});
  b->SetEnabled(true);
  EXPECT_EQ(TrianglesDrawn(*combined), 2);
  EXPECT_FALSE(b->OriginalMeshRenderer()->IsEnabled());
  EXPECT_EQ(set->CombinedMesh(), combined);
  EXPECT_EQ(Rounded(BentInTheWorld(*set->HolderSkinnedRenderer()), 3),
            BentInTheWorld(SkinnedOf(*b)));

  Destroy(a->Owner());
  RunFrames();
  set->TotalVertexCount = 13107;
  set->DeletedVertexCount = 13107 - 3;
  RunFrames(MeshMergeManager::NUMBER_OF_FRAMES_TO_SKIP_BETWEEN_DELETION_CHECK);
  ASSERT_EQ(set->DeletedVertexCount, 0) << "the set was combined afresh";
  EXPECT_THAT(set->HolderSkinnedRenderer()->Bones(),
              ::testing::ElementsAre(SkinnedOf(*b).Bones()[0], SkinnedOf(*b).Bones()[1]));
  EXPECT_EQ(set->CombinedMesh()->BoneWeights()[2], (BoneWeight{{1, 0, 0, 0}, {1, 0, 0, 0}}));
  EXPECT_EQ(BentInTheWorld(*set->HolderSkinnedRenderer()), BentInTheWorld(SkinnedOf(*b)));
  EXPECT_EQ(set->HolderSkinnedRenderer()->LocalBounds(), (Bounds{Vector3(0), Vector3(1000)}));
}

// A skinned and a simple piece of one look, standing together, go to groups and sets of their own,
// and a set refuses a piece of the other kind. A controller equips both kinds, mesh renderers
// first.
TEST_F(MeshMergeTest, ASkinnedAndASimplePieceNeverShareASet) {
  const Ref<SceneObject> stall = SceneObject::Create("Stall");
  ArmObject({0, 0, 0}, stall.Get());
  const Ref<SceneObject> box = SceneObject::Create("Box", stall.Get());
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(solid);
  const auto controller = stall->AddComponent<TestController>();
  ASSERT_EQ(controller->MergeComponents().size(), 2u);
  const Ref<MeshMergeComponent> simple = controller->MergeComponents()[0];
  const Ref<MeshMergeComponent> arm = controller->MergeComponents()[1];
  EXPECT_FALSE(simple->IsSkinned());
  EXPECT_TRUE(arm->IsSkinned());
  RunSeconds(3.1);

  ASSERT_TRUE(simple->IsMerged());
  ASSERT_TRUE(arm->IsMerged());
  ASSERT_EQ(manager->Groups().size(), 2u);
  const auto simpleGroup =
      manager->GetGroupForMeshRenderer(*simple->OriginalMeshRenderer(), false, false);
  const auto skinnedGroup =
      manager->GetGroupForMeshRenderer(*arm->OriginalMeshRenderer(), true, false);
  ASSERT_TRUE(simpleGroup && skinnedGroup);
  EXPECT_NE(simpleGroup, skinnedGroup);
  const MeshMergeSet& simpleSet = *simpleGroup->MergeSets.front();
  const MeshMergeSet& skinnedSet = *skinnedGroup->MergeSets.front();
  EXPECT_EQ(skinnedSet.CombinedMesh()->VertexCount(), 3);
  EXPECT_EQ(simpleSet.CombinedMesh()->VertexCount(), simple->OriginalMesh()->VertexCount());
  EXPECT_TRUE(simpleSet.CombinedMesh()->BoneWeights().empty());
  EXPECT_FALSE(simpleSet.HolderSkinnedRenderer());
  EXPECT_FALSE(simpleSet.CanAddMeshData(New<SimpleIMeshData>(ArmMesh(), nullptr, true)));
  EXPECT_FALSE(skinnedSet.CanAddMeshData(New<SimpleIMeshData>(MeshOf(3), nullptr, false)));
}

}  // namespace
}  // namespace Tarnix::UI

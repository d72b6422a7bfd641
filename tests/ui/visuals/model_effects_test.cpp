/*
 * Runs the model effects on small scenes built in code and checks what they leave on materials,
 * meshes, lights and renderers. Most tests follow one path: build an object, set an effect's
 * fields, advance a known number of frames, then read the result back. Where an effect takes up
 * its fields at the start, the object is kept inactive until they are filled in. Expected values
 * depend on the fixed frame step, so changing a frame count or a speed changes them too.
 */
#include "ui/visuals/effects/model_effects.h"

#include <gmock/gmock.h>

#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/ui/image.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// The effects that step every frame do so through the engine's lifecycle events.
class ModelEffectsTest : public EngineTest {
 protected:
  void SetUp() override { Spawn<Core::EngineLifecycleHelper>(); }
};

TEST_F(ModelEffectsTest, ScrolledTextureOffsetsWrapBothWays) {
  const Ref<SceneObject> object = SceneObject::Create("Water");
  const auto renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(New<Material>());
  // Inactive while the effect is added and filled in, so that its first active frame already sees
  // this origin and speed.
  object->SetActive(false);
  const auto scroll = object->AddComponent<ScrollingUVs>();
  scroll->origin = {0.9f, 0.1f};
  scroll->speed = {0.6f, -0.6f};  // a tenth of a unit in a sixth of a second
  object->SetActive(true);
  RunFrames(11);  // eleven frames of 1/60 s: past 1 along x, and past 0 backwards along y
  // Eleven frames at 0.6 a second move 0.11: x goes from 0.9 to 1.01 and wraps to 0.01, y from 0.1
  // to -0.01 and wraps to 0.99.
  EXPECT_NEAR(scroll->Offset().x, 0.01f, 1e-4f);
  EXPECT_NEAR(scroll->Offset().y, 0.99f, 1e-4f);
  EXPECT_EQ(renderer->GetMaterial()->MainTextureOffset(), scroll->Offset());
  scroll->Reset();
  EXPECT_EQ(scroll->Offset(), Vector2(0.9f, 0.1f));
}

TEST_F(ModelEffectsTest, ALightPulsesUpForAHundredAndTwentyFiveFramesThenDown) {
  const Ref<SceneObject> object = SceneObject::Create("Lamp");
  object->AddComponent<Light>();
  const auto fiddle = object->AddComponent<FiddleWithLight>();
  // Checks on both sides of the turn: still rising after 124 frames, falling after one more.
  RunFrames(124);
  EXPECT_TRUE(fiddle->Up());
  RunFrames(1);
  EXPECT_FALSE(fiddle->Up());
  EXPECT_GT(fiddle->Interp(), 1);
  EXPECT_EQ(object->GetComponent<Light>()->GetColor(), Color(0, 0, 0, 0));  // all the way to 2
}

TEST_F(ModelEffectsTest, TheLevelOfDetailFollowsTheCamerasDistance) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  // The controller is handed no camera, so the tag is what lets it find this one.
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  const Ref<SceneObject> character = SceneObject::Create("Character");
  const auto renderer = character->AddComponent<MeshRenderer>();
  character->SetActive(false);
  const auto lod = character->AddComponent<CharacterLODController>();
  // Two distances part three levels, so there is one more mesh and one more material than there
  // are distances.
  for (int i = 0; i < 3; ++i) {
    lod->lodMeshes.push_back(New<Mesh>());
    lod->materials.push_back(New<Material>());
  }
  lod->distances = {20, 10};
  character->SetActive(true);
  RunFrames();
  struct Case {
    float distance;
    int level;
  };
  // Beyond 20 is level 2 and between the bounds is level 1, while a distance exactly on either
  // bound expects level 0. Order matters, as each case starts from the level the last one left.
  for (const Case& each : {Case{25, 2}, Case{15, 1}, Case{5, 0}, Case{10, 0}, Case{20, 0}}) {
    eye->SetPosition({0, 0, -each.distance});
    RunFrames();
    EXPECT_EQ(renderer->SharedMesh(), lod->lodMeshes[each.level]) << each.distance;
    EXPECT_EQ(renderer->SharedMaterial(), lod->materials[each.level]) << each.distance;
  }

  // A skinned figure's own renderer takes the meshes.
  const Ref<SceneObject> skinnedFigure = SceneObject::Create("Skinned");
  skinnedFigure->SetActive(false);
  const auto skinned = skinnedFigure->AddComponent<SkinnedMeshRenderer>();
  const auto skinnedLod = skinnedFigure->AddComponent<CharacterLODController>();
  skinnedLod->lodMeshes = lod->lodMeshes;
  skinnedLod->materials = lod->materials;
  skinnedLod->distances = {20, 10};
  skinnedFigure->SetActive(true);
  // The loop left the camera at 20, so it has to move out again for level 2.
  eye->SetPosition({0, 0, -25});
  RunFrames();
  EXPECT_EQ(skinned->SharedMesh(), lod->lodMeshes[2]);
  EXPECT_EQ(skinned->SharedMaterial(), lod->materials[2]);

  // Lists that don't fit together switch it off with a warning.
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->SetActive(false);
  const auto broken = other->AddComponent<CharacterLODController>();
  // One distance would need two meshes and two materials; here there is one mesh and no material.
  broken->lodMeshes = {New<Mesh>()};
  broken->distances = {5};
  other->SetActive(true);
  RunFrames();
  EXPECT_FALSE(broken->IsEnabled());
}

TEST_F(ModelEffectsTest, OffsetsByIndexNeedTheirMaterials) {
  const auto offsets = SceneObject::Create("Face")->AddComponent<CharUVOffset>();
  ExpectLoggedError("You have not specified enough materials!");
  offsets->OffsetUVFirstMtl(0);
  // The list is now long enough but its second entry is null, which brings a different error from
  // the empty list above.
  offsets->materials = {New<Material>(), nullptr};
  offsets->offsets = {{0.25f, 0}, {0.5f, 0.5f}};
  // The index picks the offset, not the material: entry 1, (0.5, 0.5), goes to the first material.
  offsets->OffsetUVFirstMtl(1);
  EXPECT_EQ(offsets->materials[0]->MainTextureOffset(), Vector2(0.5f, 0.5f));
  offsets->OffsetUVFirstMtl(7);  // no such offset: unchanged
  EXPECT_EQ(offsets->materials[0]->MainTextureOffset(), Vector2(0.5f, 0.5f));
  ExpectLoggedError("Please assign a material to mtl 2!");
  offsets->OffsetUVSecondMtl(0);
}

// Each sweep starts at a phase of its own, on copies, so that the others that share its materials
// keep theirs.
TEST_F(ModelEffectsTest, ASweepTakesARandomPhaseOnItsOwnMaterials) {
  const Ref<Material> shared = New<Material>();
  const Ref<SceneObject> object = SceneObject::Create("Shine");
  object->SetActive(false);
  const auto renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(shared);
  const auto image = object->AddComponent<Image>();
  image->SetMaterial(shared);
  const auto sweep = object->AddComponent<HighlightSweepRandomTimeOffset>();
  // A range that leaves out 0, so a phase written to the shared material by mistake would show in
  // the last check.
  sweep->minDelay = 0.25f;
  sweep->maxDelay = 0.5f;
  object->SetActive(true);
  RunFrames();

  EXPECT_GE(sweep->TimeOffset(), 0.25f);
  EXPECT_LE(sweep->TimeOffset(), 0.5f);
  ASSERT_NE(renderer->SharedMaterial(), shared);
  ASSERT_NE(image->GetMaterial(), shared);
  // Renderer and image hold separate copies, yet both carry the one phase that was drawn.
  EXPECT_EQ(renderer->SharedMaterial()->GetFloat("_Offset"), sweep->TimeOffset());
  EXPECT_EQ(image->GetMaterial()->GetFloat("_Offset"), sweep->TimeOffset());
  EXPECT_EQ(shared->GetFloat("_Offset"), 0);
}

TEST_F(ModelEffectsTest, VertexPositionsAreKeptInTheSharedMeshsColours) {
  Geometry geometry;
  // Coordinates stay within 0 to 1, the range a colour channel can hold.
  geometry.vertices = {
      {.position = {0, 0, 0}}, {.position = {1, 0.5f, 0}}, {.position = {0, 1, 1}}};
  geometry.AddTriangle(0, 1, 2);
  const Ref<Mesh> mesh = New<Mesh>();
  mesh->SetGeometry(geometry);
  const Ref<SceneObject> object = SceneObject::Create("Wave");
  object->SetActive(false);
  object->AddComponent<MeshRenderer>()->SetSharedMesh(mesh);
  object->AddComponent<StoreVertPositions>();
  object->SetActive(true);
  RunFrames();

  // Read from the mesh itself, not through the renderer: the colours are written into the shared
  // mesh.
  const auto& vertices = mesh->GetGeometry().vertices;
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[0].color, Color32(0, 0, 0, 255));
  // Converted the same way as the stored colour, so the test need not fix how a half is rounded to
  // a byte.
  EXPECT_EQ(vertices[1].color, Color32::From({1, 0.5f, 0, 1}));
  EXPECT_EQ(vertices[2].color, Color32(0, 255, 255, 255));
  EXPECT_EQ(vertices[1].position, Vector3(1, 0.5f, 0));
}

}  // namespace
}  // namespace Tarnix::UI

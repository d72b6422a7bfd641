#include <gmock/gmock.h>

#include "client/context/game_context_controller.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "platform/device/device_utils.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// Two managers, the default one and "UI3D", each baking into a renderer of its own.
class MeshCombinerTest : public EngineTest {
 protected:
  MeshCombinerTest() {
    main = MakeManager("Baked");
    ui = MakeManager("BakedUI");
    const Ref<SceneObject> registryObject = SceneObject::Create("Registry");
    registryObject->SetActive(false);
    registry = registryObject->AddComponent<MeshCombinerManagerRegistry>();
    registry->SetManagers({"Main", "UI3D"}, {main, ui});
    registryObject->SetActive(true);
    updates = MeshCombinerManager::MeshUpdated().Subscribe(Closure([this] { ++bakes; }));
    RunFrames();
  }

  static Ref<MeshCombinerManager> MakeManager(std::string name) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name));
    object->SetActive(false);
    const auto baker = object->AddComponent<MeshBaker>();
    const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
    const auto manager = object->AddComponent<MeshCombinerManager>();
    manager->SetParts(baker, renderer);
    object->SetActive(true);
    return manager;
  }

  /// A model whose cube joins the baked mesh.
  Ref<AddToMeshCombiner> Model() {
    const Ref<SceneObject> object = SceneObject::Create("Model");
    object->SetActive(false);
    object->AddComponent<SkinnedMeshRenderer>()->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
    const auto add = object->AddComponent<AddToMeshCombiner>();
    object->SetActive(true);
    return add;
  }

  static int Vertices(const MeshCombinerManager& manager) {
    return manager.SkinnedMesh()->SharedMesh()->VertexCount();
  }

  Ref<MeshCombinerManager> main;
  Ref<MeshCombinerManager> ui;
  Ref<MeshCombinerManagerRegistry> registry;
  int bakes = 0;
  Subscription updates;
};

TEST_F(MeshCombinerTest, ModelsBakeOnceAFrameIntoTheManagerOfTheirKey) {
  const int cube = Mesh::BuiltIn(Mesh::Shape::Cube)->VertexCount();
  EXPECT_EQ(MeshCombinerManager::Instance(), main);
  const auto model = Model();
  const auto other = Model();
  EXPECT_EQ(bakes, 0);
  RunFrames();
  EXPECT_EQ(bakes, 1);  // both in one bake
  EXPECT_EQ(Vertices(*main), 2 * cube);
  EXPECT_FALSE(model->Owner().GetComponent<SkinnedMeshRenderer>()->IsEnabled());
  RunFrames(3);
  EXPECT_EQ(bakes, 1);  // nothing changed

  // The combined mesh follows a model that moves, bent by the model's object, with no new bake.
  const Vector3 before = main->SkinnedMesh()->BentGeometry().vertices[0].position;
  model->Owner().SetPosition({0, 2, 0});
  RunFrames(3);
  EXPECT_EQ(bakes, 1);
  EXPECT_EQ(main->SkinnedMesh()->BentGeometry().vertices[0].position, before + Vector3(0, 2, 0));

  // Switched off and on in one frame, it stays baked, and nothing is taken out.
  model->SetEnabled(false);
  model->SetEnabled(true);
  RunFrames();
  EXPECT_TRUE(main->Contains(model->Owner().GetComponent<SkinnedMeshRenderer>()));
  EXPECT_EQ(Vertices(*main), 2 * cube);

  // The 3D models send their key; an unlisted one goes to the default manager.
  model->Owner().SendMessage("UpdateMeshCombinerManagerKey", std::string("UI3D"));
  RunFrames();
  EXPECT_EQ(model->CurrentManager(), ui);
  EXPECT_EQ(Vertices(*ui), cube);
  EXPECT_EQ(Vertices(*main), cube);
  model->SetMeshCombinerManagerKey("Nowhere");
  RunFrames();
  EXPECT_EQ(model->CurrentManager(), main);
  EXPECT_EQ(Vertices(*main), 2 * cube);

  // Destroyed, it leaves at once.
  Destroy(other->Owner());
  RunFrames();
  EXPECT_EQ(Vertices(*main), cube);
}

// Pieces bent by bones of their own bring them into the combined mesh, and a plain piece is bent
// by its object: every vertex stands where its piece alone would have drawn it, in the combined
// renderer's space, and each follows only its own bones.
TEST_F(MeshCombinerTest, SkinnedPiecesBringTheirBonesAndEachFollowsItsOwn) {
  main->Owner().SetPosition({5, 0, 0});
  const auto arm = [](const char* name, Vector3 at) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    object->SetPosition(at);
    const Ref<SceneObject> root = SceneObject::Create("Root", &*object);
    const Ref<SceneObject> tip = SceneObject::Create("Tip", &*object);
    tip->SetLocalPosition({1, 0, 0});
    const Ref<Mesh> mesh =
        New<Mesh>(Geometry{.vertices = {{{0, 0, 0}, {}}, {{1, 0, 0}, {}}}, .indices = {0, 1, 1}});
    mesh->SetBoneWeights({{{0, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}});
    mesh->SetBindPoses({Matrix4(1), glm::translate(Matrix4(1), Vector3(-1, 0, 0))});
    const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh);
    renderer->SetBones({root, tip});
    return renderer;
  };
  const auto first = arm("First", {0, 1, 0});
  const auto second = arm("Second", {0, 3, 0});
  const auto plain = Model();
  plain->Owner().SetPosition({0, -2, 0});
  main->AddBake(first);
  main->AddBake(second);
  RunFrames();
  ASSERT_EQ(bakes, 1);

  const auto where = [&](size_t vertex) {
    return MultiplyPoint(main->Owner().LocalToWorld(),
                         main->SkinnedMesh()->BentGeometry().vertices[vertex].position);
  };
  const std::vector<Ref<SceneObject>>& bones = main->SkinnedMesh()->Bones();
  ASSERT_EQ(bones.size(), 5u);  // the plain cube's object, then each arm's two
  EXPECT_EQ(bones[0], &plain->Owner());
  EXPECT_EQ(main->SkinnedMesh()->SharedMesh()->BoneWeights()[25].boneIndex[0], 2);
  EXPECT_EQ(main->SkinnedMesh()->SharedMesh()->BoneWeights()[27].boneIndex[0], 4);
  const Vector3 cubeCorner =
      MultiplyPoint(plain->Owner().LocalToWorld(),
                    Mesh::BuiltIn(Mesh::Shape::Cube)->GetGeometry().vertices[0].position);
  EXPECT_NEAR(glm::distance(where(0), cubeCorner), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(where(24), Vector3(0, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(where(25), Vector3(1, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(where(27), Vector3(1, 3, 0)), 0, 1e-4f);

  // The first arm's tip moves, and only its vertex follows; nothing is baked again.
  first->Bones()[1]->SetLocalPosition({1, 2, 0});
  RunFrames();
  EXPECT_EQ(bakes, 1);
  EXPECT_NEAR(glm::distance(where(25), Vector3(1, 3, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(where(24), Vector3(0, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(where(27), Vector3(1, 3, 0)), 0, 1e-4f);
  EXPECT_FALSE(first->IsEnabled()) << "the combined mesh draws it";
}

TEST_F(MeshCombinerTest, AddingAndRemovingInOneFrameStillBakesAndAPauseHoldsItBack) {
  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  const auto renderer = loose->AddComponent<SkinnedMeshRenderer>();
  main->AddBake(renderer);
  main->RemoveBake(renderer, false);  // only pending: cancelled
  EXPECT_TRUE(main->IsDirty());
  RunFrames();
  EXPECT_EQ(bakes, 1);
  EXPECT_FALSE(main->Contains(renderer));

  main->PauseBaking();
  main->AddBake(renderer);
  RunFrames(3);
  EXPECT_EQ(bakes, 1);
  main->ResumeBaking();
  RunFrames();
  EXPECT_EQ(bakes, 2);
  EXPECT_TRUE(main->Contains(renderer));

  // A board going rebuilds everything once the manager is linked again.
  MeshCombinerManager::BoardWillDestroy();
  EXPECT_FALSE(main->IsLinked());
  EXPECT_FALSE(main->Contains(renderer));
  RunFrames();
  EXPECT_EQ(bakes, 2);
  // The next board's arrival links both again, and each rebuilds what it held.
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  RunFrames();
  EXPECT_TRUE(main->IsLinked());
  EXPECT_EQ(bakes, 4);
  EXPECT_TRUE(main->Contains(renderer));
}

// A model that goes while the baking is held back is taken out once it resumes, and the manager
// keeps nothing of it: not among what it holds, nor in its baker's sources.
TEST_F(MeshCombinerTest, AModelThatGoesWhileTheBakingIsHeldBackLeavesNothingBehind) {
  const auto model = Model();
  const auto renderer = model->Owner().GetComponent<SkinnedMeshRenderer>();
  RunFrames();
  ASSERT_TRUE(main->Contains(renderer));

  main->PauseBaking();
  Destroy(model->Owner());
  RunFrames(2);
  main->ResumeBaking();
  RunFrames();
  EXPECT_EQ(Vertices(*main), 0);
  EXPECT_FALSE(main->Contains(renderer));
  EXPECT_TRUE(main->Baker()->Sources().empty());
}

TEST_F(MeshCombinerTest, ABoardTornDownByTheUpdateThatLinksAgainLeavesTheManagersLinked) {
  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  const auto renderer = loose->AddComponent<SkinnedMeshRenderer>();
  renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
  main->AddBake(renderer);
  RunFrames();
  ASSERT_TRUE(main->Contains(renderer));

  // The board hears the same update after the managers, and tears its old scene down then.
  const Subscription board = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Closure([](const Core::GameContextData& updated) {
        if (updated.Contains("Board")) MeshCombinerManager::BoardWillDestroy();
      }));
  const int before = bakes;
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  RunFrames();
  EXPECT_TRUE(main->IsLinked());
  EXPECT_TRUE(ui->IsLinked());
  EXPECT_TRUE(main->Contains(renderer));
  EXPECT_EQ(Vertices(*main), 24);
  EXPECT_GT(bakes, before);
}

// A board that goes while models are on their way out of a manager, here while its baking is held
// back, rebuilds only what the manager still holds: a model moved to another manager was baked
// into both and drawn twice, and one switched off came back into the bake.
TEST_F(MeshCombinerTest, ModelsOnTheirWayOutWhenTheBoardGoesStayOut) {
  const int cube = Mesh::BuiltIn(Mesh::Shape::Cube)->VertexCount();
  const auto moved = Model();
  const auto switchedOff = Model();
  const auto kept = Model();
  RunFrames();
  ASSERT_EQ(Vertices(*main), 3 * cube);

  main->PauseBaking();
  moved->SetMeshCombinerManagerKey("UI3D");
  switchedOff->SetEnabled(false);
  RunFrames();
  MeshCombinerManager::BoardWillDestroy();
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  main->ResumeBaking();
  RunFrames(3);
  ASSERT_TRUE(main->IsLinked());
  const auto rendererOf = [](const Ref<AddToMeshCombiner>& model) {
    return model->Owner().GetComponent<SkinnedMeshRenderer>();
  };
  EXPECT_FALSE(main->Contains(rendererOf(moved)));
  EXPECT_FALSE(main->Contains(rendererOf(switchedOff)));
  EXPECT_TRUE(main->Contains(rendererOf(kept)));
  EXPECT_EQ(Vertices(*main), cube);
  EXPECT_EQ(Vertices(*ui), cube);
}

TEST_F(MeshCombinerTest, AManagerWhoseResultsFailToLoadNeverBakes) {
  const Ref<SceneObject> object = SceneObject::Create("Broken");
  object->SetActive(false);
  const auto manager = object->AddComponent<MeshCombinerManager>();
  manager->SetParts(object->AddComponent<MeshBaker>(), object->AddComponent<SkinnedMeshRenderer>());
  manager->meshcombinerResultName = "no_such_results";
  object->SetActive(true);
  manager->AddBake(SceneObject::Create("Loose")->AddComponent<SkinnedMeshRenderer>());
  RunFrames(3);
  EXPECT_FALSE(manager->IsLinked());
  EXPECT_EQ(bakes, 0);
}

/// A configurator that takes two frames to prepare.
struct SlowConfigurator final : MeshCombinerManagerConfigurator {
  Routine Configure(Ref<MeshCombinerManager>) override {
    co_await NextFrame();
    co_await NextFrame();
  }
};

// A link cut short by its object's deactivation starts again when the object comes back: until
// then the manager gathers, and would gather for good, never baking.
TEST_F(MeshCombinerTest, ALinkCutShortBySwitchingTheManagerOffIsMadeOnceItIsBack) {
  const Ref<SceneObject> object = SceneObject::Create("Interrupted");
  object->SetActive(false);
  const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
  const auto manager = object->AddComponent<MeshCombinerManager>();
  manager->SetParts(object->AddComponent<MeshBaker>(), renderer);
  FieldOf<Ref<MeshCombinerManagerConfigurator>>(*manager, "configurator") =
      object->AddComponent<SlowConfigurator>();
  object->SetActive(true);
  RunFrames();
  ASSERT_FALSE(manager->IsLinked());
  object->SetActive(false);
  RunFrames(3);
  object->SetActive(true);
  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  const auto piece = loose->AddComponent<SkinnedMeshRenderer>();
  piece->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
  manager->AddBake(piece);
  RunFrames(5);
  EXPECT_TRUE(manager->IsLinked());
  EXPECT_TRUE(manager->Contains(piece));
  EXPECT_EQ(Vertices(*manager), 24);
}

/// A configurator that takes two frames to prepare, and counts the preparations that it finished.
struct CountingConfigurator final : MeshCombinerManagerConfigurator {
  Routine Configure(Ref<MeshCombinerManager>) override {
    co_await NextFrame();
    co_await NextFrame();
    ++finished;
  }
  int finished = 0;
};

// A link made again for a new board and cut short by the manager's deactivation is made once the
// manager is back: its configurator's preparation would stay half done, the baked material a copy
// without its ramp. A manager that is only switched off and on, linked, unlinked by a board gone,
// or with assets that failed to load, doesn't link on that account: after a board it waits for
// the next one.
TEST_F(MeshCombinerTest, OnlyALinkCutShortBySwitchingTheManagerOffIsMadeAgainOnceItIsBack) {
  const Ref<SceneObject> object = SceneObject::Create("Relinked");
  object->SetActive(false);
  const auto manager = object->AddComponent<MeshCombinerManager>();
  manager->SetParts(object->AddComponent<MeshBaker>(), object->AddComponent<SkinnedMeshRenderer>());
  const auto configurator = object->AddComponent<CountingConfigurator>();
  FieldOf<Ref<MeshCombinerManagerConfigurator>>(*manager, "configurator") = configurator;
  object->SetActive(true);
  RunFrames(5);
  ASSERT_TRUE(manager->IsLinked());
  ASSERT_EQ(configurator->finished, 1);

  const auto switchOffAndOn = [&] {
    object->SetActive(false);
    RunFrames(2);
    object->SetActive(true);
    RunFrames(5);
  };
  switchOffAndOn();
  EXPECT_EQ(configurator->finished, 1) << "a link that had finished is kept";

  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  RunFrames(2);
  ASSERT_EQ(configurator->finished, 1) << "the link again is under way";
  switchOffAndOn();
  EXPECT_EQ(configurator->finished, 2);
  EXPECT_TRUE(manager->IsLinked());

  // A board gone unlinks the manager until the next one comes, switched off and on or not.
  MeshCombinerManager::BoardWillDestroy();
  switchOffAndOn();
  EXPECT_FALSE(manager->IsLinked());
  EXPECT_EQ(configurator->finished, 2);
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  RunFrames(5);
  EXPECT_TRUE(manager->IsLinked());
  EXPECT_EQ(configurator->finished, 3);

  // Assets that failed to load leave it unlinked until a board links it again.
  const Ref<SceneObject> broken = SceneObject::Create("Broken");
  broken->SetActive(false);
  const auto failed = broken->AddComponent<MeshCombinerManager>();
  failed->SetParts(broken->AddComponent<MeshBaker>(), broken->AddComponent<SkinnedMeshRenderer>());
  failed->meshcombinerResultName = "no_such_results";
  broken->SetActive(true);
  RunFrames(3);
  ASSERT_FALSE(failed->IsLinked());
  failed->meshcombinerResultName.clear();
  broken->SetActive(false);
  RunFrames();
  broken->SetActive(true);
  RunFrames(3);
  EXPECT_FALSE(failed->IsLinked());
}

// A link still under way as the board goes is one for the board that went: the manager stays
// unlinked, and gathers, until the next board's arrival links it afresh.
TEST_F(MeshCombinerTest, ALinkUnderWayAsTheBoardGoesLeavesTheManagerUnlinkedUntilTheNextBoard) {
  const Ref<SceneObject> object = SceneObject::Create("Slow");
  object->SetActive(false);
  const auto manager = object->AddComponent<MeshCombinerManager>();
  manager->SetParts(object->AddComponent<MeshBaker>(), object->AddComponent<SkinnedMeshRenderer>());
  FieldOf<Ref<MeshCombinerManagerConfigurator>>(*manager, "configurator") =
      object->AddComponent<SlowConfigurator>();
  object->SetActive(true);
  RunFrames();
  ASSERT_FALSE(manager->IsLinked());

  MeshCombinerManager::BoardWillDestroy();
  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  const auto piece = loose->AddComponent<SkinnedMeshRenderer>();
  piece->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
  manager->AddBake(piece);
  RunFrames(5);
  EXPECT_FALSE(manager->IsLinked());
  EXPECT_FALSE(manager->Contains(piece));

  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  RunFrames(5);
  EXPECT_TRUE(manager->IsLinked());
  EXPECT_TRUE(manager->Contains(piece));
  EXPECT_EQ(Vertices(*manager), 24);
}

// The device's low-memory warning reaches the baker however it comes: from the engine, or as the
// device reports it (its port, or the debug menu's).
TEST_F(MeshCombinerTest, ALowMemoryWarningFreesTheBakersResultsHoweverItComes) {
  const auto results = [this] { return main->Baker()->Results(); };
  main->Baker()->TakeResults(New<Material>());
  Core::DeviceUtils::Instance()->DebugSimulateMemoryWarning();
  EXPECT_FALSE(results());

  main->Baker()->TakeResults(New<Material>());
  Core::DeviceUtils::Instance();  // the game makes it at its start
  engine->NotifyMemoryWarning();
  EXPECT_FALSE(results());
}

// Once a manager's assets are linked, its configurator prepares the baked material: the pulsing
// one on a copy, with its shader and a lighting ramp, unless the shader is missing; the other puts
// the ramp on the material itself.
TEST_F(MeshCombinerTest, AConfiguratorPreparesTheBakedMaterialOnceTheAssetsAreLinked) {
  const struct {
    const char* shader;  // null for the ramp-only configurator
    bool copied, pulsing, ramped;
  } kCases[] = {
      {"Sprites/Additive", true, true, true},
      {"No/Such", true, false, false},
      {nullptr, false, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shader ? c.shader : "ramp");
    const Ref<SceneObject> object = SceneObject::Create("Configured");
    object->SetActive(false);
    const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
    const Ref<Material> authored = New<Material>();
    renderer->SetSharedMaterial(authored);
    const auto manager = object->AddComponent<MeshCombinerManager>();
    manager->SetParts(object->AddComponent<MeshBaker>(), renderer);
    Ref<MeshCombinerManagerConfigurator> configurator;
    if (c.shader) {
      const auto pulsing = object->AddComponent<PulsingMeshCombinerManagerConfigurator>();
      pulsing->replaceShaderName = c.shader;
      pulsing->meshcombinerBrdfTexture = "icon_coins";
      configurator = pulsing;
    } else {
      const auto ramp = object->AddComponent<BRDFMeshCombinerManagerConfigurator>();
      ramp->meshcombinerBrdfTexture = "icon_coins";
      configurator = ramp;
    }
    FieldOf<Ref<MeshCombinerManagerConfigurator>>(*manager, "configurator") = configurator;
    object->SetActive(true);
    RunFrames(5);

    ASSERT_TRUE(manager->IsLinked());
    const Ref<Material>& baked = renderer->SharedMaterial();
    EXPECT_EQ(baked != authored, c.copied);
    EXPECT_EQ(&baked->GetShader() == Shader::Find("Sprites/Additive"), c.pulsing);
    if (c.pulsing) {
      EXPECT_FLOAT_EQ(baked->GetFloat("_MaxGlow"), 0.07f);
      EXPECT_FLOAT_EQ(baked->GetFloat("_Frequency"), 100);
    }
    EXPECT_EQ(static_cast<bool>(baked->GetTexture("_BrdfMap")), c.ramped);
    if (c.copied) EXPECT_FALSE(authored->GetTexture("_BrdfMap")) << "the scene's own is left alone";
    Destroy(*object);
  }
}

}  // namespace
}  // namespace Tarnix::UI

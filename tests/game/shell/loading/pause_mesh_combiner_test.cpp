#include "game/shell/loading/pause_mesh_combiner.h"

#include "engine/authoring/type_info.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "game/shell/loading/feature_preloader.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Core::Initialization::FeaturePreloadingBehaviour;
using UI::MeshCombinerManager;

class PauseMeshCombinerTest : public EngineTest {
 protected:
  PauseMeshCombinerTest() {
    const Ref<SceneObject> object = SceneObject::Create("Baked");
    object->SetActive(false);
    const auto baker = object->AddComponent<UI::MeshBaker>();
    const auto renderer = object->AddComponent<MeshRenderer>();
    manager = object->AddComponent<MeshCombinerManager>();
    manager->SetParts(baker, renderer);
    object->SetActive(true);
    preloader = Spawn<FeaturePreloadingBehaviour>();
    bakes = MeshCombinerManager::MeshUpdated().Subscribe(Closure([this] { ++baked; }));
    RunFrames();
  }

  Ref<PauseMeshCombinerDuringFeatureLoading> Pause(std::vector<Ref<MeshCombinerManager>> managers) {
    const Ref<SceneObject> object = SceneObject::Create("Pause");
    object->SetActive(false);
    const auto pause = object->AddComponent<PauseMeshCombinerDuringFeatureLoading>();
    Author(*pause, "featurePreloader", preloader);
    Author(*pause, "meshCombinerManagers", std::move(managers));
    object->SetActive(true);
    return pause;
  }

  Ref<MeshRenderer> Model() {
    const auto renderer = SceneObject::Create("Model")->AddComponent<MeshRenderer>();
    renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
    return renderer;
  }

  Ref<MeshCombinerManager> manager;
  Ref<FeaturePreloadingBehaviour> preloader;
  int baked = 0;
  Subscription bakes;
};

TEST_F(PauseMeshCombinerTest, NothingBakesWhileTheFeaturesLoadAndAllOfItInTheFrameAfter) {
  const auto pause = Pause({manager});
  const auto first = Model();
  manager->AddBake(first);
  RunFrames(3);
  manager->AddBake(Model());
  RunFrames(3);
  EXPECT_EQ(baked, 0);
  EXPECT_FALSE(manager->Contains(first));

  preloader->OnFeaturesFinishedLoading.Invoke();
  RunFrames();
  EXPECT_EQ(baked, 1);
  EXPECT_TRUE(manager->Contains(first));
  EXPECT_FALSE(pause);  // its work is done

  // The loading screen's event may come again; no one holds the bakes back any more.
  preloader->OnFeaturesFinishedLoading.Invoke();
  manager->AddBake(Model());
  RunFrames();
  EXPECT_EQ(baked, 2);
}

TEST_F(PauseMeshCombinerTest, OneTakenAwayBeforeTheFeaturesFinishLetsTheBakesGo) {
  const auto pause = Pause({manager});
  const auto model = Model();
  manager->AddBake(model);
  RunFrames(2);
  EXPECT_EQ(baked, 0);

  // The loading screen goes before its features have finished.
  Destroy(pause->Owner());
  RunFrames(2);
  EXPECT_EQ(baked, 1);
  EXPECT_TRUE(manager->Contains(model));
}

TEST_F(PauseMeshCombinerTest, WithoutManagersItGoesAtOnce) {
  const auto pause = Pause({});
  RunFrames();
  EXPECT_FALSE(pause);
  manager->AddBake(Model());
  RunFrames();
  EXPECT_EQ(baked, 1);
}

}  // namespace
}  // namespace Tarnix::Game

/*
 * Checks that mesh bakes are held back while a loading screen's features load and are let go
 * afterwards. The fixture wires one feature to a preloader and one manager to a baker, and counts
 * bakes through the manager's static update event. Each test queues models on the manager, then
 * ends the wait by finishing the feature, destroying the pausing object or giving it nothing to
 * wait for. Frames must run before a result is read, since neither the bakes nor the pausing
 * component's removal are checked as immediate.
 */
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

/// A feature that the loading screen waits on until it is told to finish.
class PendingFeature final : public Behaviour, public Core::IProgressNotifier {
 public:
  float Progress() const override { return done ? 1.0f : 0.0f; }
  void Finish() {
    done = true;
    // Raised after `done` is set, so a listener that reads Progress() during the event already
    // gets 1.
    ProgressCompleteEvent(*this);
  }
  bool done = false;
};

class PauseMeshCombinerTest : public EngineTest {
 protected:
  PauseMeshCombinerTest() {
    const Ref<SceneObject> object = SceneObject::Create("Baked");
    // Kept inactive until SetParts has run, so the manager first becomes active with its baker and
    // renderer in place.
    object->SetActive(false);
    const auto baker = object->AddComponent<UI::MeshBaker>();
    const auto renderer = object->AddComponent<SkinnedMeshRenderer>();
    manager = object->AddComponent<MeshCombinerManager>();
    manager->SetParts(baker, renderer);
    object->SetActive(true);
    const Ref<SceneObject> featureObject = SceneObject::Create("Feature");
    feature = featureObject->AddComponent<PendingFeature>();
    const Ref<SceneObject> loading = SceneObject::Create("Loading");
    loading->SetActive(false);
    preloader = loading->AddComponent<FeaturePreloadingBehaviour>();
    Author(*preloader, "preloadedFeatures", std::vector<Ref<SceneObject>>{featureObject});
    loading->SetActive(true);
    bakes = MeshCombinerManager::MeshUpdated().Subscribe(Closure([this] { ++baked; }));
    RunFrames();
  }

  // Builds the pausing component on an inactive object, so both authored fields are set before it
  // wakes. The returned reference tests false once the component is gone, which the tests use to
  // see that it has removed itself.
  Ref<PauseMeshCombinerDuringFeatureLoading> Pause(std::vector<Ref<MeshCombinerManager>> managers) {
    const Ref<SceneObject> object = SceneObject::Create("Pause");
    object->SetActive(false);
    const auto pause = object->AddComponent<PauseMeshCombinerDuringFeatureLoading>();
    Author(*pause, "featurePreloader", preloader);
    Author(*pause, "meshCombinerManagers", std::move(managers));
    object->SetActive(true);
    return pause;
  }

  Ref<SkinnedMeshRenderer> Model() {
    const auto renderer = SceneObject::Create("Model")->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(Mesh::BuiltIn(Mesh::Shape::Cube));
    return renderer;
  }

  Ref<MeshCombinerManager> manager;
  Ref<PendingFeature> feature;
  Ref<FeaturePreloadingBehaviour> preloader;
  // A running total for the whole test, never reset.
  int baked = 0;
  Subscription bakes;
};

TEST_F(PauseMeshCombinerTest, NothingBakesWhileTheFeaturesLoadAndAllOfItInTheFrameAfter) {
  const auto pause = Pause({manager});
  const auto first = Model();
  manager->AddBake(first);
  RunFrames(3);
  // Queued three frames after the first model, yet both go into one bake: the count moves from 0
  // to 1 after Finish().
  manager->AddBake(Model());
  RunFrames(3);
  EXPECT_EQ(baked, 0);
  EXPECT_FALSE(manager->Contains(first));

  feature->Finish();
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

// With no managers, or once the features have finished (a scene woken after its loading screen),
// there is nothing to wait for: it goes at once, holding nothing back.
TEST_F(PauseMeshCombinerTest, WithNothingToWaitForItGoesAtOnce) {
  // The pass without managers comes first because Finish() can't be undone and both passes share
  // the feature.
  for (const bool finishedFirst : {false, true}) {
    SCOPED_TRACE(finishedFirst ? "the features finished first" : "no managers");
    if (finishedFirst) feature->Finish();
    const auto pause = finishedFirst ? Pause({manager}) : Pause({});
    // Read before any frame runs, so a bake set off by the component's going would break the sum
    // below: 0 becomes 1 in the first pass, 1 becomes 2 in the second.
    const int before = baked;
    RunFrames();
    EXPECT_FALSE(pause);
    manager->AddBake(Model());
    RunFrames();
    EXPECT_EQ(baked, before + 1);
  }
}

}  // namespace
}  // namespace Tarnix::Game

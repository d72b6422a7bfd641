#include "client/init/initializable_object_manager.h"

#include "base/type_name.h"
#include "engine/scene/scene.h"
#include "platform/diagnostics/crash_reporter.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class SlowService final : public Behaviour, public IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return failed; }
  bool IsInitialized() const override { return done; }
  void Initialize() override { Begin("after"); }
  void InitializeBeforeLogin() override { Begin("before"); }

  std::vector<std::string> runs;
  bool done = false;
  bool failed = false;

 private:
  void Begin(std::string run) {
    runs.push_back(std::move(run));
    done = false;
  }
};

class Breadcrumbs final : public CrashReportDelegate {
 public:
  void LeaveBreadcrumb(std::string_view text) override { left.emplace_back(text); }

  std::vector<std::string> left;
};

using InitializableTest = EngineTest;

TEST_F(InitializableTest, ASecondRunReusesTheObjectsAndFailureAlsoEndsTheWait) {
  const auto breadcrumbs = New<Breadcrumbs>();
  CrashReporterController::Instance()->SetDelegate(breadcrumbs);
  const auto original = SceneObject::CreateTemplate("Service");
  original->AddComponent<SlowService>();
  const auto parent = SceneObject::Create("Managers");
  int completions = 0;
  const auto run = [&](bool didLogin) {
    const auto manager = Spawn<InitializableObjectManager>();
    manager->SetObjects({original});
    manager->InstantiateAndInitializeObjects(parent.Get(), didLogin,
                                             Closure([&] { ++completions; }));
    return manager;
  };

  const auto first = run(false);
  const auto service = parent->GetComponentInChildren<SlowService>();
  RunFrames(3);
  EXPECT_EQ(completions, 0);
  service->done = true;
  RunFrames();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(first);

  run(true);
  service->failed = true;
  RunFrames();
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(service->runs, (std::vector<std::string>{"before", "after"}));
  // Each object is named by its class's full name.
  const std::string name = TypeName<SlowService>();
  EXPECT_TRUE(name.starts_with("Tarnix.Core.")) << name;
  EXPECT_EQ(breadcrumbs->left,
            (std::vector<std::string>{"Initializing " + name + ". Did login? False",
                                      "Initializing " + name + ". Did login? True"}));
}

/// Runs the template's objects as the boot does, from its start in a frame.
class Starter final : public Behaviour {
 public:
  void OnStart() override {
    // The manager goes with its object once it is done.
    const auto manager = SceneObject::Create("Init")->AddComponent<InitializableObjectManager>();
    manager->SetObjects({original});
    manager->InstantiateAndInitializeObjects(&Owner(), false,
                                             Closure([count = completions] { ++*count; }));
  }

  Ref<SceneObject> original;
  int* completions = nullptr;
};

class ReadyService final : public Behaviour, public IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return false; }
  bool IsInitialized() const override { return true; }
  void Initialize() override {}
  void InitializeBeforeLogin() override {}
};

TEST_F(InitializableTest, ObjectsReadyAsTheyAreAskedCompleteInTheFrameThatAskedThem) {
  const auto original = SceneObject::CreateTemplate("Ready");
  original->AddComponent<ReadyService>();
  int completions = 0;
  const auto starter = SceneObject::Create("Boot")->AddComponent<Starter>();
  starter->original = original;
  starter->completions = &completions;
  RunFrames();
  EXPECT_EQ(completions, 1);
}

TEST_F(InitializableTest, AMissingTemplateCompletesAtOnce) {
  bool completed = false;
  InitializableObjectManager::InstantiateAndInitializeObjects("NoSuchInit", true, nullptr,
                                                              Closure([&] { completed = true; }));
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace Tarnix::Core

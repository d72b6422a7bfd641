#include "client/init/initializable_object_manager.h"

#include "base/errors.h"
#include "base/type_name.h"
#include "engine/scene/scene.h"
#include "platform/diagnostics/crash_reporter.h"
#include "tests/support/base/expected_log.h"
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

class InitializableTest : public EngineTest {
 protected:
  /// A template holding one object of the kind.
  template <class Service>
  static Ref<SceneObject> TemplateOf(const std::string& name) {
    const auto original = SceneObject::CreateTemplate(name);
    original->AddComponent<Service>();
    return original;
  }

  /// A manager that starts the templates' objects under `parent`, counting the ends of its runs.
  Ref<InitializableObjectManager> StartRun(std::vector<Ref<SceneObject>> templates, bool didLogin) {
    const auto manager = Spawn<InitializableObjectManager>();
    manager->SetObjects(std::move(templates));
    manager->InstantiateAndInitializeObjects(parent.Get(), didLogin,
                                             Closure([this] { ++completions; }));
    return manager;
  }

  /// Past an object that failed, the run waits for the slow one alone, and completes once it is
  /// done.
  void ExpectTheRunToWaitForTheSlowOneAlone() {
    RunFrames(3);
    EXPECT_EQ(completions, 0) << "the object that started is still waited for";
    parent->GetComponentInChildren<SlowService>()->done = true;
    RunFrames();
    EXPECT_EQ(completions, 1);
  }

  const Ref<SceneObject> parent = SceneObject::Create("Managers");
  int completions = 0;
};

TEST_F(InitializableTest, ASecondRunReusesTheObjectsAndFailureAlsoEndsTheWait) {
  const auto breadcrumbs = New<Breadcrumbs>();
  CrashReporterController::Instance()->SetDelegate(breadcrumbs);
  const auto original = TemplateOf<SlowService>("Service");
  const auto run = [&](bool didLogin) { return StartRun({original}, didLogin); };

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
  const auto starter = SceneObject::Create("Boot")->AddComponent<Starter>();
  starter->original = TemplateOf<ReadyService>("Ready");
  starter->completions = &completions;
  RunFrames();
  EXPECT_EQ(completions, 1);
}

class ThrowingService final : public Behaviour, public IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return false; }
  bool IsInitialized() const override { return false; }
  void Initialize() override { throw Error("the start of a service"); }
  void InitializeBeforeLogin() override { Initialize(); }
};

// An object whose start throws counts as failed: the objects after it start all the same, and the
// run completes once they are done, rather than the start waiting for good on a wait never begun.
TEST_F(InitializableTest, AnObjectWhoseStartThrowsCountsAsFailedAndTheOthersGoOn) {
  Testing::ExpectLoggedError("the start of a service");
  StartRun({TemplateOf<ThrowingService>("Breaking"), TemplateOf<SlowService>("Slow")}, true);
  EXPECT_EQ(parent->GetComponentInChildren<SlowService>()->runs,
            (std::vector<std::string>{"after"}));
  ExpectTheRunToWaitForTheSlowOneAlone();
  EXPECT_FALSE(parent->GetComponentInChildren<ThrowingService>()->IsInitialized());
}

class UnanswerableService final : public Behaviour, public IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return false; }
  bool IsInitialized() const override { throw Error("the state of a service"); }
  void Initialize() override {}
  void InitializeBeforeLogin() override {}
};

// An object that throws when asked whether it is done has failed: it is logged once, and the run
// completes when the others are done, where asking it every frame kept the start waiting for good.
TEST_F(InitializableTest, AnObjectThatThrowsWhenAskedCountsAsFailedAndTheRunCompletes) {
  Testing::ExpectLoggedError("the state of a service");
  StartRun({TemplateOf<UnanswerableService>("Unanswerable"), TemplateOf<SlowService>("Slow")},
           false);
  ExpectTheRunToWaitForTheSlowOneAlone();
}

// The wait is the start's: a template instance put away and back while its objects start goes on
// waiting for them, rather than ending with its object and leaving the start waiting for good.
TEST_F(InitializableTest, AManagerPutAwayAndBackStillCompletesItsRun) {
  const auto manager = StartRun({TemplateOf<SlowService>("Service")}, false);
  const auto service = parent->GetComponentInChildren<SlowService>();
  RunFrames(2);
  manager->Owner().SetActive(false);
  RunFrames();
  manager->Owner().SetActive(true);
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  service->done = true;
  RunFrames(2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(manager) << "the run ended with its instance";
}

TEST_F(InitializableTest, AMissingTemplateCompletesAtOnce) {
  bool completed = false;
  InitializableObjectManager::InstantiateAndInitializeObjects("NoSuchInit", true, nullptr,
                                                              Closure([&] { completed = true; }));
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace Tarnix::Core

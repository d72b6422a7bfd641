/*
 * Runs an automated performance pass over the live game and posts the measurements as one message.
 * A run first logs in, under a test identifier or the player's own; the answer leads to
 * StartTests, which records start-up times and object counts at once and queues the slower cases
 * as a chain of coroutines. The collector holds the message from MakeTestMessage until
 * CompleteTestRun sends it, so results are kept only between those two calls. A runner is kept
 * alive by its run alone, and a weak reference that has gone empty is the sign that the run is
 * over.
 */
#include "debug/performance_tests.h"

#include <unistd.h>

#include <fstream>
#include <random>

#include "assets/loaders/resources_loader.h"
#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "debug/object_logger.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "features/ads/cross_promotion/promotion_ad_menu.h"
#include "platform/device/device_utils.h"
#include "platform/performance/performance_tracker.h"
#include "protocol/messages/change_events/performance_samples.gen.h"
#include "protocol/messages/change_events/performance_test.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Test {

using namespace Core;
using namespace Core::Initialization;
using Ads::UI::PromotionAdMenuViewController;
using PerformanceTracking::PerformanceTracker;
using PerformanceTracking::TrackingKey;

// The text is the mode's identity: equality and hashing use it, authored scenes store it, and the
// results message carries it as `dataUsed`. Changing a string here therefore makes scenes that
// were authored with the old one match no mode.
const TestDataMode TestDataMode::NotSet{"notSet"};
const TestDataMode TestDataMode::Unchanged{"unchanged"};
const TestDataMode TestDataMode::FTUE{"ftue"};
const TestDataMode TestDataMode::LargeData{"largeData"};

namespace {

/// The runner whose run is under way. Runs share the collector's one results message, so a second
/// at once would drop the first's results and time the dialog twice into its own. A runner lives
/// exactly as long as its run, whichever way the run ends, so this goes with it.
Static<Weak<PerformanceTestsRunner>> runUnderWay;

// The runner itself doesn't count as another run. RequestTestData has already recorded it by the
// time the login's answer calls StartTests, which asks again; without the exception each run would
// refuse its own second step.
bool AnotherRunUnderWay(const PerformanceTestsRunner& runner) {
  const Ref<PerformanceTestsRunner> running = runUnderWay->Lock();
  if (!running || running.Get() == &runner) return false;
  Log::Info("A performance run is under way; another starts once it has ended");
  return true;
}

/// Bytes that the process holds now.
double AllocatedMemory() {
  // The first two fields of statm are the total and the resident size, both in pages, so the first
  // is read only to reach the second. With 4096-byte pages, 50,000 resident pages give 204,800,000
  // bytes. A file that can't be read gives 0.
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void PresentMessage(std::string header, std::string message) {
  UI::MessageViewController::Present({.header = std::move(header),
                                      .message = std::move(message),
                                      .showCloseButton = false,
                                      .autoAssignAndroidBackButton = true,
                                      .shouldSnapshot = true});
}

// Pads to 30 characters so that the logged numbers line up: "Total GameObjects:" has 18 and gains
// 12 spaces. Taking the larger size keeps a longer label whole, where a plain resize to 30 would
// cut it.
std::string Padded(std::string label) {
  label.resize(std::max<size_t>(label.size(), 30), ' ');
  return label;
}

// Both bounds are included, and `low` must not exceed `high`. Each thread seeds its own generator
// on first use, so calls from several threads share no state and need no lock.
int RandomInt(int low, int high) {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(generator);
}

}  // namespace

Ref<IPerformanceTestCaseProvider> TestProviderLocator::TestProvider() {
  return *_testProvider;
}
void TestProviderLocator::SetTestProvider(Ref<IPerformanceTestCaseProvider> installed) {
  *_testProvider = std::move(installed);
}
Ref<IPerformanceTestResultsCollector> TestProviderLocator::ResultsCollector() {
  // An empty slot is filled on demand, so installing null brings back a default collector at the
  // next read. The class is written as Test::ResultsCollector because the bare name means this
  // method here.
  if (!*_resultsCollector) *_resultsCollector = New<Test::ResultsCollector>();
  return *_resultsCollector;
}
void TestProviderLocator::SetResultsCollector(Ref<IPerformanceTestResultsCollector> installed) {
  *_resultsCollector = std::move(installed);
}
Wait TestProviderLocator::GetWaitForSeconds(float seconds) {
  return WaitSeconds(seconds);
}

// The collector.

std::string ResultsCollector::GenerateTestRunId() {
  // The time alone would repeat for two runs begun at the same reading of the clock; the random
  // half, from 0 to 2147483647, makes a shared id unlikely.
  return Format("{0}-{1}", TimeUtils::Now(), RandomInt(0, INT32_MAX));
}

// Must come before the first result of a run. It replaces whatever message is held, so results
// that haven't been sent yet are dropped with it.
void ResultsCollector::MakeTestMessage(const TestDataMode& testDataMode) {
  _resultsMessage = New<PerformanceTestMessage>();
  _resultsMessage->testRunId = GenerateTestRunId();
  _resultsMessage->dataUsed = testDataMode.ToString();
}

void ResultsCollector::AddTestCaseResults(Ref<PerformanceTestResultsMessage> testCaseResults) {
  // With no message open, before MakeTestMessage or after CompleteTestRun, the result is dropped
  // without a word.
  if (_resultsMessage) _resultsMessage->testCaseResults.push_back(std::move(testCaseResults));
}

void ResultsCollector::AddDialogShowTimeResults(const std::string& dialogName, float showTimeMs) {
  Log::Info("{0}: {1}", dialogName, showTimeMs);
  auto dialog = New<DialogShowTimeMessage>();
  dialog->name = dialogName;
  dialog->shownCount = 1;
  // One showing is recorded, so its average and its maximum are the same number. A time of 412.7
  // is stored as 412 in both, and the -1 that TestDialogs passes when there is no tracker stays
  // -1.
  dialog->avgTime = TruncateToInt64(showTimeMs);
  dialog->maxTime = TruncateToInt64(showTimeMs);
  auto result = New<PerformanceTestResultsMessage>();
  result->testCaseId = "test" + dialogName;
  result->dialogShowTimeMessage = std::move(dialog);
  AddTestCaseResults(std::move(result));
}

void ResultsCollector::PrepareGraphicsAndMemoryTestWithCaption(PerformanceTracker& perfTracker,
                                                               const std::string& caption) {
  Log::Info("<color=yellow>=== {0} ===</color>", caption);
  perfTracker.ResetAllGraphicsPerformanceTrackers();
  // Read last, so that whatever the log line and the reset allocate falls before the baseline.
  // There is a single baseline: preparing a second test before the first has ended overwrites it,
  // so these pairs can't nest.
  _memoryStartForTest = AllocatedMemory();
}

void ResultsCollector::EndGraphicsAndMemoryTestWithStatesAndCaption(PerformanceTracker& perfTracker,
                                                                    const std::string& caption,
                                                                    const std::string& testCaseId) {
  // The trackers are flushed before anything is logged or built, which keeps this method's own
  // work out of the frame statistics.
  const auto stats = perfTracker.FlushGraphicsPerformanceTrackers();
  Log::Info("<color=yellow>=== {0} ===</color>", caption);
  Log::Info(stats.ToString());
  auto result = New<PerformanceTestResultsMessage>();
  result->testCaseId = testCaseId;
  result->fpsMessage = stats.fpsMessage;
  result->stallsMessage = stats.stallMessage;
  // The difference is signed: a test that starts at 200,000,000 bytes and ends at 190,000,000
  // reports -10,000,000. It covers the whole process, so memory that other work takes or frees
  // meanwhile is counted too.
  result->memoryUseDelta = AllocatedMemory() - _memoryStartForTest;
  AddTestCaseResults(std::move(result));
}

void ResultsCollector::CompleteTestRun(Ref<IAPIRequestObserver> requestDelegate) {
  if (!_resultsMessage) return;
  // The exchange empties the slot as the message is sent, so a second call returns above and a
  // late result can't alter a message that has already been handed over.
  RequestBuilder(std::exchange(_resultsMessage, nullptr))
      .WithObserver(std::move(requestDelegate))
      .Perform();
  PresentMessage("Hooray", "The test run is complete!");
}

// The runner.

PerformanceTestsRunner::PerformanceTestsRunner(std::optional<TestDataMode> testDataMode,
                                               float fpsTrackingSeconds)
    : _fpsTrackingSeconds(fpsTrackingSeconds),
      _testDataMode(std::move(testDataMode).value_or(TestDataMode::Unchanged)),
      _testsProvider(TestProviderLocator::TestProvider()) {}

bool PerformanceTestsRunner::CanRunPerformanceTests() {
  // Only the QA servers, the local one among them, keep the test accounts that a run logs into and
  // take its results; a tester on any other server is told so.
  const BuildEnvironment environment = AppConfig::Instance()->Environment();
  return environment == BuildEnvironment::WORKING_QA || environment == BuildEnvironment::LOCAL;
}

void PerformanceTestsRunner::ShowTestStartErrorDialog() {
  PresentMessage("Oops", "Automated performance tests can only be run on working qa");
}

Ref<IPerformanceTestResultsCollector> PerformanceTestsRunner::ResultsCollector() const {
  return TestProviderLocator::ResultsCollector();
}

std::optional<std::string> PerformanceTestsRunner::GetTestUserIdentifier() const {
  if (_testDataMode == TestDataMode::FTUE) {
    // A number from 0 to 999999 is drawn for each request, as in "testFTUEUserIdentifier-48213",
    // so two runs seldom log in as the same user.
    return Format("testFTUEUserIdentifier-{0}", RandomInt(0, 999999));
  }
  // An empty identifier and no identifier mean different things to RequestTestData: the empty one
  // logs in with the login's own ids untouched, while nullopt, which the remaining modes get here,
  // stops the run before it starts.
  if (_testDataMode == TestDataMode::Unchanged) return std::string();
  Log::Info("Unknown mode: " + _testDataMode.ToString());
  return std::nullopt;
}

void PerformanceTestsRunner::RequestTestData() {
  if (!CanRunPerformanceTests()) return ShowTestStartErrorDialog();
  std::optional<std::string> identifier;
  // The provider is asked first and may answer for a mode that the runner doesn't know; the
  // runner's own rule is used only when the provider is absent or gives nothing.
  if (_testsProvider) identifier = _testsProvider->GetTestUserIdentifier(_testDataMode);
  if (!identifier) identifier = GetTestUserIdentifier();
  if (!identifier || AnotherRunUnderWay(*this)) return;
  *runUnderWay = this;

  auto login = New<LoginMessage>();
  LoginMessageExtensions::Initialize(*login);
  // Written after Initialize, so these values are the ones that stand. The ids travel in different
  // fields on Android and elsewhere, and each field of the platform's set gets the same
  // identifier.
  if (!identifier->empty()) {
    if (DeviceUtils::Instance()->OSName() == "Android") {
      login->asid = *identifier;
      login->adid = *identifier;
      login->advertisingId = *identifier;
    } else {
      login->idfa = *identifier;
      login->idfv = *identifier;
    }
  }
  // Kept before the request is performed, because OnAPIRequestSuccess recognises the login's
  // answer by comparing against it.
  _loginRequest = login;
  ShowProcessing();
  RequestBuilder(login).WithObserver(this).Perform();
}

void PerformanceTestsRunner::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                 const Ref<ResponseMessage>&) {
  HideProcessing();
  // The runner also observes the results message that CompleteTestRun posts. Without this check,
  // the answer to that post would start the tests over again.
  if (request != _loginRequest) return;
  // A provider that returns true has taken over: StartTests isn't called, so no message is opened
  // and nothing is paused.
  if (_testsProvider && _testsProvider->HandleLoginSuccessResponse(_testDataMode)) return;
  UnregisterFromLoginControllerEventsIfNeeded();
  StartTests();
}

void PerformanceTestsRunner::OnAPIRequestError(const Ref<IAPIRequest>&,
                                               const Ref<ResponseMessage>&) {
  HideProcessing();
  UnregisterFromLoginControllerEventsIfNeeded();
}

void PerformanceTestsRunner::RegisterForLoginControllerEvents() {
  // The flag makes a repeated call harmless; a second pair of subscriptions would deliver each
  // login answer twice.
  if (_registeredWithLoginController) return;
  // Heard weakly: the runner goes with its run, which a provider that takes over after the login
  // ends with no word to these events, and its subscriptions go with it.
  _loginControllerEvents += LoginController::OnLoginSuccess().Subscribe(
      BindWeak(this, &PerformanceTestsRunner::OnAPIRequestSuccess));
  _loginControllerEvents += LoginController::OnLoginError().Subscribe(
      BindWeak(this, &PerformanceTestsRunner::OnAPIRequestError));
  _registeredWithLoginController = true;
}

void PerformanceTestsRunner::UnregisterFromLoginControllerEventsIfNeeded() {
  if (!_registeredWithLoginController) return;
  _loginControllerEvents.Clear();
  _registeredWithLoginController = false;
}

void PerformanceTestsRunner::ShowProcessing() {
  _spinner.Show();
}

void PerformanceTestsRunner::HideProcessing() {
  _spinner.Hide();
}

void PerformanceTestsRunner::ResetPerfTrackingEnabled() {
  const Ref<PerformanceTracker> tracker = PerformanceTracker::PerfTracker();
  if (tracker && _savedTrackerStates)
    tracker->SetGraphicsPerformanceTrackingEnabled(*_savedTrackerStates);
  // Clearing the saved states makes a further call do nothing, so it can't undo a change made to
  // the trackers after the run. They are also empty when StartTests found no tracker.
  _savedTrackerStates.reset();
}

void PerformanceTestsRunner::StartTests() {
  if (!CanRunPerformanceTests()) return ShowTestStartErrorDialog();
  if (AnotherRunUnderWay(*this)) return;
  *runUnderWay = this;
  // Resumed only by the last step of the chain below, so an early return added after this line
  // would leave background views paused.
  UI::ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
  // This reference opens the message and later completes it, while TestStartupTime,
  // TestObjectStats and TestDialogs look the collector up again. The installed collector must
  // therefore stay the same throughout a run, or the results are split between two.
  const Ref<IPerformanceTestResultsCollector> results = ResultsCollector();
  // A provider that fails as it is given the collector and the configurator is the provider's
  // failure: the run still ends in the steps below that resume what it paused.
  if (_testsProvider) {
    Log::Guard("giving the performance test provider its collector", [&] {
      // A collector that the provider already has is left in place, and so is its configurator
      // below.
      if (!_testsProvider->ResultsCollector()) _testsProvider->SetResultsCollector(results);
    });
    Log::Guard("giving the performance test provider its configurator", [&] {
      if (!_testsProvider->TestConfigurator()) _testsProvider->SetTestConfigurator(this);
    });
  }
  if (const Ref<PerformanceTracker> tracker = PerformanceTracker::PerfTracker()) {
    // Saved before everything is switched on; in the other order the "saved" states would be all
    // on, and the reset at the end would restore nothing.
    _savedTrackerStates = tracker->GetGraphicsPerformanceTrackerStates();
    tracker->EnableAllGraphicsPerformanceTracking();
  }
  results->MakeTestMessage(_testDataMode);
  TestStartupTime();
  TestObjectStats();

  // A provider's cases that fail to come, or to begin, are left out and the run goes on: the steps
  // at its end put the trackers back, send the results and resume the dialogs that it paused.
  std::vector<TestCaseFactory> chain;
  if (_testsProvider) {
    Log::Guard("the provider's performance test cases",
               [&] { chain = _testsProvider->GetTestCases(); });
  }
  const Ref<PerformanceTestsRunner> self = this;
  // The order of these steps matters. The dialog test must precede CompleteTestRun, which closes
  // the message. Each step that needs the runner captures a strong reference, and that is what
  // keeps it alive after StartTests returns.
  chain.push_back([self] { return self->TestDialogs(); });
  chain.push_back([self] { return DoInCoroutine([self] { self->ResetPerfTrackingEnabled(); }); });
  chain.push_back([self, results] {
    return DoInCoroutine([self, results] { results->CompleteTestRun(self); });
  });
  chain.push_back([] {
    return DoInCoroutine(
        [] { UI::ViewPresentationManager::Instance()->ResumeBackgroundViewPresentation(); });
  });
  CoroutineHelper::StartCoroutine(ChainCoroutines(std::move(chain)));
}

// The vector is taken by value so that it lives in the coroutine's frame: the factories, and the
// runner that they capture, last until the final case is done.
Routine PerformanceTestsRunner::ChainCoroutines(std::vector<TestCaseFactory> testsToChain) {
  for (const TestCaseFactory& test : testsToChain) {
    Routine routine;
    // The guard covers only the call that makes the routine; when that fails, the loop moves to
    // the next case.
    if (!Log::Guard("a performance test case", [&] { routine = test(); })) continue;
    const Ref<CoroutineHelper> running = CoroutineHelper::StartCoroutine(std::move(routine));
    // Cases run strictly one after another. Completion is polled every 0.5 seconds, so a case that
    // takes 1.2 seconds is noticed at about 1.5, and each unfinished case costs at least one such
    // wait.
    while (running->IsRunning())
      co_await TestProviderLocator::GetWaitForSeconds(kCoroutineWaitDelay);
  }
}

// Wraps a plain call as a chain step. The function is a by-value parameter because the frame must
// own its captures across the wait.
Routine PerformanceTestsRunner::DoInCoroutine(std::function<void()> function) {
  function();
  co_await NextFrame();
}

void PerformanceTestsRunner::WriteLogMessage(const std::string& message) {
  Log::Info("<color=yellow>=== {0} ===</color>", message);
}

void PerformanceTestsRunner::TestStartupTime() {
  WriteLogMessage("StartupTime Stats");
  // Without a tracker each part stays -1 and the total is -3, which tells "not measured" from a
  // true 0.
  float load = -1, launch = -1, login = -1;
  if (const auto tracker = PerformanceTracker::PerfTracker()) {
    load = tracker->ElapsedTimeForKey(TrackingKey::kLoadTrackingKey);
    launch = tracker->ElapsedTimeForKey(TrackingKey::kLaunchTrackingKey);
    login = tracker->ElapsedTimeForKey(TrackingKey::kLoginTrackingKey);
  }
  auto loadTime = New<LoadTimeEventMessage>();
  loadTime->identifier = "startup_time";
  // The sum is taken before truncation, so it can exceed the sum of the stored parts: 1200.8,
  // 800.5 and 300.9 give 2302, while the parts are stored as 1200, 800 and 300.
  loadTime->loadTimeMS = static_cast<int64_t>(load + launch + login);
  loadTime->loadTimeLaunchMS = static_cast<int64_t>(launch);
  loadTime->loadTimeLoadMS = static_cast<int64_t>(load);
  loadTime->loadTimeLoginMS = static_cast<int64_t>(login);
  auto result = New<PerformanceTestResultsMessage>();
  result->testCaseId = "startup_time";
  result->loadTimeMessage = std::move(loadTime);
  ResultsCollector()->AddTestCaseResults(std::move(result));
}

void PerformanceTestsRunner::TestObjectStats() {
  WriteLogMessage("GameObject Stats");
  using Core::DebugObjectLogger;
  // Inactive objects are included, so the totals describe everything loaded and not only what is
  // running. Animators are the exception: the loop below counts only those that are active and
  // enabled.
  std::vector<Ref<SceneObject>> all = Scenes::AllObjects(Inactive::Include);
  std::vector<Ref<Component>> components;
  for (const Ref<SceneObject>& object : all) {
    for (const Ref<Component>& component : object->GetComponents<Component>()) {
      components.push_back(component);
    }
  }
  const int objects = static_cast<int>(all.size());
  int animations = 0;
  for (const Ref<Component>& component : components) {
    const auto animator = As<Animator>(component);
    if (animator && animator->IsActiveAndEnabled()) ++animations;
  }
  const int meshes = DebugObjectLogger::GetNumberOfObjectsOfType<MeshRenderer>(components);
  const int sprites = DebugObjectLogger::GetNumberOfObjectsOfType<SpriteRenderer>(components);
  const int updates = static_cast<int>(
      DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "Update").size());
  const int fixedUpdates = static_cast<int>(
      DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "FixedUpdate").size());
  Log::Info("{0}{1}", Padded("Total GameObjects:"), objects);
  Log::Info("{0}{1}", Padded("Total Running Animations:"), animations);
  Log::Info("{0}{1}", Padded("Total MeshRenderers:"), meshes);
  Log::Info("{0}{1}", Padded("Total SpriteRenderers:"), sprites);
  Log::Info("{0}{1}", Padded("Total Update() Objects:"), updates);
  Log::Info("{0}{1}", Padded("Total FixedUpdate() Objects:"), fixedUpdates);
  auto stats = New<ObjectLoggerResultsMessage>();
  stats->numGameObjects = objects;
  stats->numRunningAnimations = animations;
  stats->numMeshRenderers = meshes;
  stats->numSpriteRenderers = sprites;
  stats->numUpdates = updates;
  stats->numFixedUpdates = fixedUpdates;
  auto result = New<PerformanceTestResultsMessage>();
  result->testCaseId = "object_stats";
  result->objectLoggerResultsMessage = std::move(stats);
  ResultsCollector()->AddTestCaseResults(std::move(result));
}

Routine PerformanceTestsRunner::TestDialogs() {
  WriteLogMessage("Dialog Responsiveness");
  co_await WaitSeconds(3);
  const auto dialog = New<PromotionAdMenuViewController>();
  PromotionAdMenuViewController::Present(dialog, UI::ViewPresentation::Immediate);
  // The show time is read only after this wait, which gives the dialog three seconds to appear and
  // be timed. The three waits add nine seconds to a run.
  co_await WaitSeconds(3);
  float shown = -1;
  if (const auto tracker = PerformanceTracker::PerfTracker()) {
    shown = tracker->ElapsedTimeForKey(TrackingKey::kDialogTrackingKey,
                                       PromotionAdMenuViewController::kPrefabName);
  }
  ResultsCollector()->AddDialogShowTimeResults(PromotionAdMenuViewController::kPrefabName, shown);
  dialog->Close();
  co_await WaitSeconds(3);
}

// The component.

void PerformanceTests::Describe(Fields<PerformanceTests>& fields) {
  fields.Optional("startGameInTestMode", &PerformanceTests::startGameInTestMode);
  fields.Optional("fpsTrackingSeconds", &PerformanceTests::fpsTrackingSeconds);
  fields.Optional("testDataMode", &PerformanceTests::testDataMode);
}
REGISTER_TYPE(PerformanceTests);

bool PerformanceTests::ShouldAutoStartPerformanceTests() const {
  // Both conditions are tested before a runner exists, so on a server that can't take a run the
  // object just goes, without the error dialog that RequestTestData would show.
  return startGameInTestMode && PerformanceTestsRunner::CanRunPerformanceTests();
}

void PerformanceTests::OnStart() {
  if (!ShouldAutoStartPerformanceTests()) return Destroy(Owner());
  const auto runner = New<PerformanceTestsRunner>(testDataMode, fpsTrackingSeconds);
  runner->RequestTestData();
  // The routine takes a weak reference and the local strong one ends with this method. If
  // RequestTestData started nothing, the runner dies here and the object follows it.
  StartRoutine(GoWhenTheRunHasEnded(runner));
}

Routine PerformanceTests::GoWhenTheRunHasEnded(Weak<PerformanceTestsRunner> runner) {
  // A runner lives as long as its run, however the run ends; one that starts none goes at once.
  while (runner) co_await NextFrame();
  Destroy(Owner());
}

}  // namespace Tarnix::Test

namespace Tarnix::Test {
namespace {

/// Starts a run from the debug menu, through the component that a test scene would hold.
class DebugPerformanceTestsView final : public Behaviour {
 public:
  static void Describe(Fields<DebugPerformanceTestsView>& fields) {
    fields.Method("HandleRunPressed", &DebugPerformanceTestsView::HandleRunPressed);
  }

 private:
  // Loading the object is enough, since its OnStart does the rest. A press during a run makes an
  // object whose runner finds the other one under way, starts nothing and goes.
  void HandleRunPressed() { ResourcesUtils::Load("PerformanceTests"); }
};
REGISTER_TYPE(DebugPerformanceTestsView);

// Not among the menu's own items: the run is started only by its scene's object, which nothing in
// the game loads, so a developer on a device starts it here, through that same object.
struct InGameDebugPerformanceTestsMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Performance Tests"; }
  std::string PrefabName() const override { return "DebugPerformanceTestsView"; }
};
// Constructing this static registers the item, so nothing else in the code has to name it.
const TypeRegistration<InGameDebugPerformanceTestsMenuItem, InGameDebugMenuItem> kItem;

}  // namespace
}  // namespace Tarnix::Test

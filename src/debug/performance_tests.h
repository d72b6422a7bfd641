#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "platform/performance/performance_tracker.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::PerformanceTracking {
class PerformanceTracker;
}

namespace Tarnix {
class PerformanceTestMessage;
class PerformanceTestResultsMessage;
}  // namespace Tarnix

namespace Tarnix::Test {

/// Which test user a run logs in as.
class TestDataMode {
 public:
  static const TestDataMode NotSet;
  static const TestDataMode Unchanged;
  static const TestDataMode FTUE;
  static const TestDataMode LargeData;

  TestDataMode() : TestDataMode(NotSet) {}
  explicit TestDataMode(std::string text) : _text(std::move(text)) {}
  const std::string& ToString() const { return _text; }
  bool operator==(const TestDataMode& other) const = default;
  /// An authored mode is written as its text.
  void Read(const Data& data, ReadContext& context) { ReadValue(_text, data, context); }

 private:
  std::string _text;
};

}  // namespace Tarnix::Test

/// A mode hashes as its text, so that modes can key a table.
template <>
struct std::hash<Tarnix::Test::TestDataMode> {
  size_t operator()(const Tarnix::Test::TestDataMode& mode) const noexcept {
    return std::hash<std::string>{}(mode.ToString());
  }
};

namespace Tarnix::Test {

using TestCaseFactory = std::function<Routine()>;

class IPerformanceTestConfigurator : public virtual Object {
 public:
  virtual float FPSTrackingSeconds() const = 0;
};

class IPerformanceTestResultsCollector : public virtual Object {
 public:
  virtual void AddDialogShowTimeResults(const std::string& dialogName, float showTimeMs) = 0;
  virtual void AddTestCaseResults(Ref<PerformanceTestResultsMessage> testCaseResults) = 0;
  virtual void CompleteTestRun(Ref<Core::IAPIRequestObserver> requestDelegate) = 0;
  virtual void EndGraphicsAndMemoryTestWithStatesAndCaption(
      PerformanceTracking::PerformanceTracker& perfTracker, const std::string& caption,
      const std::string& testCaseId) = 0;
  virtual void MakeTestMessage(const TestDataMode& testDataMode) = 0;
  virtual void PrepareGraphicsAndMemoryTestWithCaption(
      PerformanceTracking::PerformanceTracker& perfTracker, const std::string& caption) = 0;
};

/// More test cases, installed by whoever has them.
class IPerformanceTestCaseProvider : public virtual Object {
 public:
  virtual std::vector<TestCaseFactory> GetTestCases() = 0;
  /// True when the provider takes over after the login.
  virtual bool HandleLoginSuccessResponse(const TestDataMode& testDataMode) = 0;
  virtual Ref<IPerformanceTestResultsCollector> ResultsCollector() const = 0;
  virtual void SetResultsCollector(Ref<IPerformanceTestResultsCollector> collector) = 0;
  virtual Ref<IPerformanceTestConfigurator> TestConfigurator() const = 0;
  virtual void SetTestConfigurator(Ref<IPerformanceTestConfigurator> configurator) = 0;
  virtual std::optional<std::string> GetTestUserIdentifier(const TestDataMode& testDataMode) = 0;
};

class TestProviderLocator final {
 public:
  static Ref<IPerformanceTestCaseProvider> TestProvider();
  static void SetTestProvider(Ref<IPerformanceTestCaseProvider> provider);
  /// A `ResultsCollector` unless another was installed.
  static Ref<IPerformanceTestResultsCollector> ResultsCollector();
  static void SetResultsCollector(Ref<IPerformanceTestResultsCollector> collector);
  /// A wait of that long. A wait is a value that a routine takes, so there is nothing to share and
  /// no `waitForSecondsCache` of them.
  static Wait GetWaitForSeconds(float seconds);

 private:
  /// None unless one is installed.
  static inline Static<Ref<IPerformanceTestCaseProvider>> _testProvider;
  /// Made on the first read when none is installed.
  static inline Static<Ref<IPerformanceTestResultsCollector>> _resultsCollector;
};

/// Gathers a run's results into one request.
class ResultsCollector final : public IPerformanceTestResultsCollector {
 public:
  static std::string GenerateTestRunId();

  void AddDialogShowTimeResults(const std::string& dialogName, float showTimeMs) override;
  void AddTestCaseResults(Ref<PerformanceTestResultsMessage> testCaseResults) override;
  void CompleteTestRun(Ref<Core::IAPIRequestObserver> requestDelegate) override;
  void EndGraphicsAndMemoryTestWithStatesAndCaption(
      PerformanceTracking::PerformanceTracker& perfTracker, const std::string& caption,
      const std::string& testCaseId) override;
  void MakeTestMessage(const TestDataMode& testDataMode) override;
  void PrepareGraphicsAndMemoryTestWithCaption(PerformanceTracking::PerformanceTracker& perfTracker,
                                               const std::string& caption) override;

  const Ref<PerformanceTestMessage>& Message() const { return _resultsMessage; }

 private:
  Ref<PerformanceTestMessage> _resultsMessage;
  double _memoryStartForTest = 0;
};

/// One automated run: log in as the mode's test user, measure, and post the results.
class PerformanceTestsRunner final : public Core::IAPIRequestObserver,
                                     public IPerformanceTestConfigurator {
 public:
  static constexpr float kCoroutineWaitDelay = 0.5f;
  static constexpr char kLargeDataIdentifier[] = "__performanceTestLargeDataIdentifier__";

  /// Without a mode, the player's own account is measured (`Unchanged`).
  PerformanceTestsRunner(std::optional<TestDataMode> testDataMode, float fpsTrackingSeconds);

  static bool CanRunPerformanceTests();
  static void ShowTestStartErrorDialog();

  void RequestTestData();
  void StartTests();
  std::optional<std::string> GetTestUserIdentifier() const;
  void TestStartupTime();
  void TestObjectStats();

  float FPSTrackingSeconds() const override { return _fpsTrackingSeconds; }
  Ref<IPerformanceTestResultsCollector> ResultsCollector() const;

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  /// The login controller's answers reach the runner as its own; the run itself doesn't ask.
  void RegisterForLoginControllerEvents();
  void UnregisterFromLoginControllerEventsIfNeeded();
  void ShowProcessing();
  /// Takes down the runner's own spinner only.
  void HideProcessing();
  /// Puts the graphics trackers back as they were before the run.
  void ResetPerfTrackingEnabled();

 private:
  Routine TestDialogs();
  Routine ChainCoroutines(std::vector<TestCaseFactory> testsToChain);
  static Routine DoInCoroutine(std::function<void()> function);
  static void WriteLogMessage(const std::string& message);

  float _fpsTrackingSeconds;
  UI::ProcessingSpinner _spinner;
  TestDataMode _testDataMode;
  Ref<IPerformanceTestCaseProvider> _testsProvider;
  Ref<IAPIRequest> _loginRequest;
  bool _registeredWithLoginController = false;
  Subscriptions _loginControllerEvents;
  std::optional<PerformanceTracking::PerformanceTracker::GraphicsPerformanceTrackersEnabledStates>
      _savedTrackerStates;
};

/// Starts a run when its object starts, if the object asks for one, and goes once the run has
/// ended; otherwise it goes at once.
class PerformanceTests final : public Behaviour {
 public:
  static void Describe(Fields<PerformanceTests>& fields);

  bool ShouldAutoStartPerformanceTests() const;
  void OnStart() override;

  bool startGameInTestMode = false;
  float fpsTrackingSeconds = 5;
  TestDataMode testDataMode = TestDataMode::Unchanged;

 private:
  /// The object goes once the run that it started has ended: the debug menu makes one at each
  /// press, and each would otherwise stay in the scene for good after its run.
  Routine GoWhenTheRunHasEnded(Weak<PerformanceTestsRunner> runner);
};

}  // namespace Tarnix::Test

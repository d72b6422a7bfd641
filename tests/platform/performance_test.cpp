#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <climits>
#include <limits>
#include <thread>

#include "base/errors.h"
#include "client/context/user_info.h"
#include "client/init/boot_events.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/settings.h"
#include "platform/device/desktop_bridge.h"
#include "platform/device/device_utils.h"
#include "platform/device/reachability.h"
#include "platform/device/screen_rotation.h"
#include "platform/diagnostics/load_failures.h"
#include "platform/performance/animation_performance_listener.h"
#include "platform/performance/fps_bucket_tracker.h"
#include "platform/performance/fps_tracker.h"
#include "platform/performance/performance_tiers.h"
#include "platform/performance/performance_tracker.h"
#include "platform/performance/period_trackers.h"
#include "platform/performance/uptime_tracker.h"
#include "platform/tracking/device_rows.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/iap_tracker.h"
#include "platform/tracking/performance_rows.h"
#include "platform/tracking/progress_rows.h"
#include "platform/tracking/timing_rows.h"
#include "platform/tracking/touch_tracker.h"
#include "protocol/messages/change_events/performance_samples.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::PerformanceTracking {
namespace {

using namespace QzLog;
using namespace Testing;
using ::testing::ElementsAre;
using enum PerformanceTier;

using Row = TrackedRow;

class PerformanceTest : public EngineTest {
 protected:
  PerformanceTest() { Spawn<Core::EngineLifecycleHelper>(); }

  template <class RealTracker, class TrackData>
  void Record(std::string_view category) {
    QzLogger::SetInstance(New<TrackingRecorder<RealTracker, TrackData>>(category, rows));
  }

  static Ref<PerformanceTracker> StartTracker() {
    const auto tracker = PerformanceTracker::Instance();
    EditSharedConstants().performanceTrackingEnabled = true;
    EditSharedConstants().performanceTrackerFlushInterval = 5;
    AnnounceSharedConstants();
    return tracker;
  }

  std::vector<Row> rows;
};

TEST_F(PerformanceTest, FlushesOnTheServersIntervalAndNothingLeavesTheDevice) {
  int requests = 0;
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest&) {
    ++requests;
    return HttpResponse::Reply(200);
  }));
  int flushes = 0;
  PerformanceTracker::OnPerformanceDataFlushed() += Closure([&] { ++flushes; });
  QzLogger::Instance()->RegisterTracker(New<QzLogTouchTracker>(),
                                        QzLogTouchTracker::CAT_TOUCH_TRACKER);
  EXPECT_FALSE(PerformanceTracker::Instance()->StartTrackingKey(TrackingKey::kLoginTrackingKey));

  const auto tracker = StartTracker();
  Core::SharedInitEvents::OnAdvancedToGame()();
  EXPECT_TRUE(tracker->StartTrackingKey(TrackingKey::kLoginTrackingKey));
  EXPECT_TRUE(tracker->EndTrackingKey(TrackingKey::kLoginTrackingKey));
  EXPECT_FALSE(tracker->EndTrackingKey(TrackingKey::kLoginTrackingKey));
  QzLogTouchTracker::LogTouch(nullptr, {1, 1}, {});
  RunSeconds(11);

  EXPECT_EQ(flushes, 2);
  EXPECT_FALSE(tracker->GetLoadTimeTracker()->HasData());
  EXPECT_TRUE(tracker->GetFPSBucketTracker()->HasData());
  EXPECT_TRUE(tracker->ShouldTrackHardwareConfig());
  EXPECT_FALSE(Settings::HasKey(SessionTrackerManager::kLastSessionIdKey));
  EXPECT_EQ(requests, 0);
}

// The server's interval below one second is thirty; switched off, or with nothing to tell, no
// flush runs and none is announced.
TEST_F(PerformanceTest,
       AnIntervalBelowOneIsThirtySecondsAndNoFlushRunsSwitchedOffOrWithNothingToTell) {
  int flushes = 0;
  const Subscription counted =
      PerformanceTracker::OnPerformanceDataFlushed().Subscribe(Closure([&] { ++flushes; }));
  const auto tracker = StartTracker();
  EditSharedConstants().performanceTrackerFlushInterval = 0;
  AnnounceSharedConstants();
  RunSeconds(20);
  EXPECT_EQ(flushes, 0) << "not every frame, nor every five seconds";
  RunSeconds(11);
  EXPECT_EQ(flushes, 1);

  EditSharedConstants().performanceTrackingEnabled = false;
  AnnounceSharedConstants();
  RunSeconds(31);
  EXPECT_EQ(flushes, 1) << "switched off";

  EditSharedConstants().performanceTrackingEnabled = true;
  AnnounceSharedConstants();
  tracker->SetTrackedHardwareConfig();
  ASSERT_FALSE(tracker->CanTrackData());
  RunSeconds(31);
  EXPECT_EQ(flushes, 1) << "nothing to tell";
}

// A listener of the flush that throws is logged: the listeners after it still hear, and the next
// flush waits its interval, where the failed one was tried again at every frame.
TEST_F(PerformanceTest, AFlushListenerThatThrowsKeepsNeitherTheOthersNorTheIntervalFromComing) {
  ExpectLoggedError("broken");
  int flushes = 0;
  int heard = 0;
  Multicast<void()>& flushed = PerformanceTracker::OnPerformanceDataFlushed();
  Subscriptions listeners;
  listeners += flushed.Subscribe(Closure([&] { ++flushes; }));
  listeners += flushed.Subscribe(Closure([] { throw InvalidOperationError("broken"); }));
  listeners += flushed.Subscribe(Closure([&] { ++heard; }));
  StartTracker();
  RunSeconds(11);
  EXPECT_EQ(flushes, 2) << "once in each interval of five seconds";
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(CountLogged("broken"), 2);
}

// A flush that a failing tracking framework stops midway is over all the same: the next waits its
// interval.
TEST_F(PerformanceTest, AFlushThatFailsMidwayWaitsItsIntervalAsAnyOther) {
  struct FailingLogger final : QzLogger {
    Ref<QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
      if (category == DialogQzLogTracker::CAT_DIALOG_DATA) throw InvalidOperationError("broken");
      return nullptr;
    }
  };
  ExpectLoggedError("broken");
  QzLogger::SetInstance(New<FailingLogger>());
  StartTracker();
  RunSeconds(11);
  EXPECT_EQ(CountLogged("broken"), 2) << "once in each interval of five seconds";
}

TEST_F(PerformanceTest, ResumingRestartsOnlyTheTimersThatWereRunning) {
  const auto timers = StartTracker()->GetLoadTimeTracker();
  timers->StartTimer("running");
  timers->AddLoadTimeData("finished", 40);
  timers->AddLoadTimeData("later", 50);
  timers->HandleOnApplicationPause(true);
  timers->HandleOnApplicationPause(false);
  EXPECT_TRUE(timers->CanEndTimer("running"));
  EXPECT_FALSE(timers->CanEndTimer("finished"));
  EXPECT_EQ(timers->ElapsedTimeForKey("finished"), 40);

  const auto records = timers->FlushData();
  EXPECT_TRUE(records.at(0)->isFirstLaunch);
  EXPECT_FALSE(records.at(1)->isFirstLaunch);
}

// A listener of a step of the start that throws is logged: the others hear, and the start that
// ended the step goes on.
TEST_F(PerformanceTest, AListenerOfAStepThatThrowsStopsNoStart) {
  using Component = LoadTimeTracker::LoadTimeComponents;
  const auto timers = StartTracker()->GetLoadTimeTracker();
  const Subscription fails = LoadTimeTracker::GameLoadingStepCompleted().Subscribe(
      Closure([](const LoadTimeTracker::LoadTimeOverrideData&) {
        throw InvalidOperationError("A listener failed.");
      }));
  std::vector<std::string> heard;
  const Subscription hears = LoadTimeTracker::GameLoadingStepCompleted().Subscribe(
      Closure([&](const LoadTimeTracker::LoadTimeOverrideData& step) {
        heard.push_back(step.LoadComponentIdentifier);
      }));
  ExpectLoggedError("A listener failed.");
  timers->StartTimer(LoadTimeTracker::NameOf(Component::CacheLoader));
  bool ended = false;
  EXPECT_NO_THROW(ended = timers->EndTimerWithOverrideData(Component::CacheLoader, "GAME_LOAD"));
  EXPECT_TRUE(ended);
  EXPECT_THAT(heard, ElementsAre("CacheLoader"));
}

// A timer begun again and cancelled, or begun again and ended, while the game is in the
// background is no longer the one that the pause stopped: the resume leaves it be, where it read
// the cancelled timer and threw, and set the ended one running again to be recorded twice.
TEST_F(PerformanceTest, ResumingLeavesBeTimersBegunAgainWhileInTheBackground) {
  const auto timers = StartTracker()->GetLoadTimeTracker();
  timers->StartTimer("cancelled");
  timers->StartTimer("ended");
  timers->HandleOnApplicationPause(true);
  ASSERT_TRUE(timers->StartTimer("cancelled"));
  ASSERT_TRUE(timers->CancelTimer("cancelled"));
  ASSERT_TRUE(timers->StartTimer("ended"));
  ASSERT_TRUE(timers->EndTimer("ended"));
  EXPECT_NO_THROW(timers->HandleOnApplicationPause(false));
  EXPECT_FALSE(timers->CanEndTimer("cancelled"));
  EXPECT_FALSE(timers->CanEndTimer("ended")) << "the ended timer runs again";
  EXPECT_EQ(timers->FlushData().size(), 1u);
}

// A session runs from a resume to the next pause. Its offline time runs from the first failed
// request to the next answer, once however many fail or answer; each scene's time is its own.
TEST_F(PerformanceTest, ASessionsRowCountsItsOfflineTimeOnceAndEachScenesTime) {
  Record<UptimeQzLogTracker, UptimeTrackData>(UptimeQzLogTracker::CAT_UPTIME_DATA);
  Core::ApplicationLifecycleUtils::Initialize();
  const auto uptime = StartTracker()->GetUptimeTracker();
  const auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
  engine->SetPaused(true);
  uptime->FlushData();

  engine->SetPaused(false);  // before any scene: the scene timer of -1
  wait();
  Core::ServerReachability::Unreachable()();
  wait();
  Core::ServerReachability::Unreachable()();
  wait();
  Core::ServerReachability::Answered()();
  wait();
  Core::ServerReachability::Answered()();
  wait();
  engine->SetPaused(true);

  const auto sessions = uptime->FlushData();
  ASSERT_EQ(sessions.size(), 1u);
  const auto& session = *sessions.front();
  const int64_t offline = session.SessionTime - session.OnlineTime;
  EXPECT_GE(offline, 55);
  EXPECT_LT(offline, session.SessionTime - 55) << "the second answer ended nothing more";
  ASSERT_EQ(session.TimeInEachScene.size(), 1u);
  EXPECT_GE(session.TimeInEachScene.At("-1"), session.SessionTime - 5);

  // A new session starts with nothing of the last one's.
  engine->SetPaused(false);
  wait();
  engine->SetPaused(true);
  const auto next = uptime->FlushData();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next.front()->SessionTime, next.front()->OnlineTime);
}

// Offline over a pause: each session counts the time offline that it spent, and none of the time in
// the background, so no session is offline for longer than it lasted.
TEST_F(PerformanceTest, TimeOfflineOverAPauseIsSharedByTheSessionsOnEitherSide) {
  Record<UptimeQzLogTracker, UptimeTrackData>(UptimeQzLogTracker::CAT_UPTIME_DATA);
  Core::ApplicationLifecycleUtils::Initialize();
  const auto uptime = StartTracker()->GetUptimeTracker();
  const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  engine->SetPaused(true);
  uptime->FlushData();

  engine->SetPaused(false);
  wait(30);
  Core::ServerReachability::Unreachable()();
  wait(30);
  engine->SetPaused(true);
  wait(120);  // in the background
  engine->SetPaused(false);
  wait(30);
  Core::ServerReachability::Answered()();
  wait(30);
  engine->SetPaused(true);

  const auto sessions = uptime->FlushData();
  ASSERT_EQ(sessions.size(), 2u);
  for (const auto& session : sessions) {
    const int64_t offline = session->SessionTime - session->OnlineTime;
    EXPECT_GE(offline, 25) << "the session's own time offline";
    EXPECT_LT(offline, session->SessionTime - 25) << "time in the background, or online, counted";
    EXPECT_GE(session->OnlineTime, 25);
  }
}

// Tracking switched off takes the running session with it: what it had counted offline is not the
// next one's.
TEST_F(PerformanceTest, ASessionAfterTrackingWasSwitchedOffCountsNothingOfTheOneBefore) {
  Record<UptimeQzLogTracker, UptimeTrackData>(UptimeQzLogTracker::CAT_UPTIME_DATA);
  Core::ApplicationLifecycleUtils::Initialize();
  const auto tracker = StartTracker();
  const auto uptime = tracker->GetUptimeTracker();
  const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  engine->SetPaused(true);
  uptime->FlushData();

  engine->SetPaused(false);
  Core::ServerReachability::Unreachable()();
  wait(90);
  Core::ServerReachability::Answered()();
  tracker->EnablePerformanceTracking(false);
  tracker->EnablePerformanceTracking(true);
  engine->SetPaused(true);
  engine->SetPaused(false);
  wait(30);
  engine->SetPaused(true);

  const auto sessions = uptime->FlushData();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions.front()->OnlineTime, sessions.front()->SessionTime);
}

// A dialog asked for as the game goes to the background shows once it is back: the time away is
// not its time to show.
TEST_F(PerformanceTest, ADialogsShowTimeLeavesOutTheTimeInTheBackground) {
  Core::ApplicationLifecycleUtils::Initialize();
  const auto tracker = StartTracker();
  const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  ASSERT_TRUE(tracker->StartTrackingKey(TrackingKey::kDialogTrackingKey, "Shop"));
  engine->SetPaused(true);
  wait(200);
  engine->SetPaused(false);
  ASSERT_TRUE(tracker->EndTrackingKey(TrackingKey::kDialogTrackingKey, "Shop"));
  EXPECT_LT(tracker->GetDialogShowTimeTracker()->DialogShownData().At("Shop").MaxTime, 150);
}

TEST_F(PerformanceTest, DialogShowsAreAveragedIntoOneRow) {
  Record<DialogQzLogTracker, DialogQzLogTrackData>(DialogQzLogTracker::CAT_DIALOG_DATA);
  const auto dialogs = StartTracker()->GetDialogShowTimeTracker();
  dialogs->AddDialogShowTimeData("Shop", 300);
  dialogs->AddDialogShowTimeData("Shop", 501);
  EXPECT_EQ(dialogs->DialogShownData().At("Shop").ToString(),
            "Shown: (2), Time: (Avg:400, Max:501)");
  RunSeconds(11);
  EXPECT_THAT(
      rows,
      ElementsAre(Row{
          {"Name", "Shop"}, {"ShownCount", "2"}, {"AvgLoadTime", "400"}, {"MaxLoadTime", "501"}}));
}

TEST_F(PerformanceTest, AContextLabelsThePeriodAfterItsChange) {
  Record<FPSClientTracker, FPSClientTrackData>(FPSClientTracker::kCatFrameRate);
  const auto buckets = New<FPSBucketTracker>(5, 60, true);
  buckets->StartTracking();
  buckets->SetContext(FPSBucketTracker::ContextKey::TutorialId, "3");
  buckets->SetContext(FPSBucketTracker::ContextKey::ContextKey5, "2");
  RunFrames(3);
  buckets->Send();
  engine->RunFrame(0.045);
  RunFrames(3);

  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["TutorialId"], "");
  EXPECT_EQ(rows[1]["TutorialId"], "3");
  EXPECT_EQ(rows[1]["Context5"], "2");
  EXPECT_EQ(rows[1]["20-24"], "0.045");
}

TEST_F(PerformanceTest, OnlyLongGapsAreStalls) {
  const auto stalls = Spawn<StallServerTracker>();
  Time::Skip(10);
  stalls->SetEnableTracking(true);
  for (const double gap : {0.2, 0.3, 0.25, 0.5}) engine->RunFrame(gap);

  const auto sample = stalls->FlushData();
  EXPECT_EQ(sample->stalls, 2);
  EXPECT_NEAR(sample->stallsAvg, 0.4, 1e-5);
  EXPECT_NEAR(sample->stallsMax, 0.5, 1e-5);
  EXPECT_NEAR(sample->stallsStdDeviation, 0.1, 1e-5);
  EXPECT_FALSE(stalls->FlushData());

  // Ten seconds switched off are no stall when it comes back on.
  stalls->SetEnableTracking(false);
  Time::Skip(10);
  stalls->SetEnableTracking(true);
  engine->RunFrame(0.1);
  EXPECT_FALSE(stalls->HasData());
}

// A period begins when the tracker wakes: one switched on as it stands measures its first gap from
// then, not from the start of the run.
TEST_F(PerformanceTest, AStallTrackersPeriodBeginsAtItsWake) {
  Time::Skip(10);
  const auto stalls = Spawn<StallServerTracker>();
  stalls->SetIsTrackingEnabled(true);
  engine->RunFrame(0.1);
  EXPECT_FALSE(stalls->HasData());
  engine->RunFrame(0.3);
  EXPECT_EQ(stalls->FlushData()->stalls, 1);
}

TEST_F(PerformanceTest, DownloadsAddUpWhileCollectingAndTheByteCountStopsAtTheMostAnIntHolds) {
  const auto downloads = Spawn<DownloadServerTracker>();
  downloads->ProcessCompletedDownload("https://cdn/bundles/early.bundle", 40, false);
  downloads->SetEnableTracking(true);
  downloads->ProcessCompletedDownload("https://cdn/bundles/room.bundle", 100, false);
  downloads->ProcessCompletedDownload("https://cdn/bundles/cards.bundle", 250, false);
  downloads->ProcessCompletedDownload("https://cdn/bundles/broken.bundle", 0, true);

  const auto sample = downloads->FlushData();
  EXPECT_EQ(sample->bytesDownloaded, 350);
  EXPECT_THAT(sample->filesDownloaded, ElementsAre("room.bundle", "cards.bundle"));
  EXPECT_THAT(sample->failedDownloads, ElementsAre("broken.bundle"));
  EXPECT_FALSE(downloads->FlushData());

  // A transfer's size is what the far end sent: two near the top of an int stay at the top.
  for (int i = 0; i < 2; ++i)
    downloads->ProcessCompletedDownload("https://cdn/bundles/huge.bundle", INT_MAX - 1, false);
  downloads->ProcessCompletedDownload("https://cdn/bundles/vast.bundle", int64_t{1} << 40, false);
  EXPECT_EQ(downloads->FlushData()->bytesDownloaded, INT_MAX);
}

// What the flush counts is what is in memory at that moment: the scenes' objects, inactive ones
// too, and those of the templates read so far; what a camera sees, each material and shader once.
// The vertices of many copies of one large mesh go past what an int holds.
TEST_F(PerformanceTest, DiagnosticsCountTheObjectsInMemoryAndWhatTheCamerasSee) {
  BuiltContent content;
  ASSERT_EQ(content.Build({{"test/lamp.yaml", "children: {Shade: {}, Base: {}}\n"}}),
            std::vector<std::string>());
  engine.reset();
  engine.emplace(content.Options());
  const auto diagnostics = Spawn<PerformanceDiagnosticsServerTracker>();
  EXPECT_FALSE(diagnostics->FlushData()) << "off";
  diagnostics->SetEnableTracking(true);
  const auto alone = diagnostics->FlushData();
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->gameObjects, 1);
  EXPECT_EQ(alone->visibleRenderers, 0);
  EXPECT_EQ(alone->visibleVertices, 0);

  ASSERT_TRUE(Resources::Load<SceneObject>("lamp"));
  SceneObject::Create("Put away")->SetActive(false);
  const Ref<SceneObject> eye = SceneObject::Create("Eye");
  eye->AddComponent<Camera>()->SetOrthographic(true);
  eye->SetPosition({0, 0, -10});
  Geometry geometry;
  geometry.vertices.resize(size_t{1} << 20);
  const auto mesh = New<Mesh>(std::move(geometry));
  const auto diffuse = New<Material>(Shader::Find("Diffuse"));
  const auto alsoDiffuse = New<Material>(Shader::Find("Diffuse"));
  const auto additive = New<Material>(Shader::Find("Sprites/Additive"));
  constexpr int kCopies = 2049;
  for (int i = 0; i < kCopies; ++i) {
    const auto renderer = SceneObject::Create("Copy")->AddComponent<MeshRenderer>();
    renderer->SetSharedMesh(mesh);
    if (i < 3) renderer->SetSharedMaterial(std::array{diffuse, alsoDiffuse, additive}[i]);
  }
  const auto unseen = SceneObject::Create("Behind the eye")->AddComponent<MeshRenderer>();
  unseen->SetSharedMaterial(New<Material>(Shader::Find("UI/Spotlight")));
  unseen->Owner().SetPosition({0, 0, -20});

  const auto counts = diagnostics->FlushData();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->gameObjects, 1 + 3 + 2 + kCopies + 1) << "the lamp's three, the put-away one";
  EXPECT_EQ(counts->activeGameObjects, 1 + 1 + kCopies + 1);
  EXPECT_EQ(counts->visibleRenderers, kCopies);
  EXPECT_EQ(counts->visibleMaterials, 3);
  EXPECT_EQ(counts->visibleShaders, 2);
  EXPECT_EQ(counts->visibleVertices, INT_MAX);
}

TEST_F(PerformanceTest, TheTierMovesOnlyAcrossAnotherThreshold) {
  PerformanceFuzzyHandler handler(60);
  for (const auto [rate, tier] : {std::pair{45, HIGH},
                                  {55, HIGH},
                                  {61, ULTRA},
                                  {10, DEGENERATE},
                                  {25, DEGENERATE},
                                  {31, LOW}}) {
    for (int i = 0; i < 5; ++i) handler.UpdateOnTrackPerformance(rate);
    EXPECT_EQ(handler.CurrentTier(), tier) << rate;
  }
}

// The server's target may be anything an int holds; the handler's thresholds stay whole numbers
// on every tier, and none is above the most an int holds.
TEST_F(PerformanceTest, TheServersTargetOfAnyIntGivesThresholdsOfEveryTier) {
  for (const auto [target, ultra] : {std::pair{INT_MAX, INT_MAX}, {0, 60}, {-5, 60}, {30, 30}}) {
    EditSharedConstants().targetFrameRate = target;
    AnnounceSharedConstants();
    PerformanceHandlerFactory::SetHandler(nullptr);
    const auto handler = PerformanceHandlerFactory::GetInstance();
    EXPECT_EQ(handler->GetThreshold(ULTRA), ultra) << target;
    for (int i = 0; i < 5; ++i) handler->UpdateOnTrackPerformance(59);
    EXPECT_EQ(handler->CurrentTier(), target == INT_MAX ? DEGENERATE : ULTRA) << target;
  }
}

TEST_F(PerformanceTest, SlowFramesReachListenersOneByOneInOrderOfPriority) {
  struct Listener final : IPerformanceListener {
    Listener(int priority, std::vector<int>& told) : priority(priority), told(told) {}
    void UpdateOnTierChange(PerformanceTier, PerformanceTier) override { told.push_back(priority); }
    int TrackingPriority() const override { return priority; }
    std::vector<PerformanceTier> GetTiers() const override { return {DEGENERATE}; }
    int priority;
    std::vector<int>& told;
  };
  std::vector<int> told;
  for (const int priority : {2, 1})
    PerformanceHandlerFactory::GetInstance()->AddListener(New<Listener>(priority, told));
  const auto sampler = Spawn<FPSServerTracker>();
  sampler->StartTracking();

  while (sampler->SamplesTaken() < 6) engine->RunFrame(0.1);
  EXPECT_THAT(told, ElementsAre(1));
  while (sampler->SamplesTaken() < 9) engine->RunFrame(0.1);
  EXPECT_THAT(told, ElementsAre(1, 2));

  const auto sample = sampler->FlushData();
  EXPECT_THAT(sample->fpsBuckets, ElementsAre(20, 25, 30, 35, 40, 45, 1000));
  EXPECT_EQ(sample->fpsBucketCounts[0], 9);
}

/// A listener of the lowest tier that writes its name where it is told.
struct NamedListener final : IPerformanceListener {
  NamedListener(char name, int priority, std::string& told)
      : name(name), priority(priority), told(told) {}
  void UpdateOnTierChange(PerformanceTier, PerformanceTier) override { told += name; }
  int TrackingPriority() const override { return priority; }
  std::vector<PerformanceTier> GetTiers() const override { return {DEGENERATE}; }
  char name;
  int priority;
  std::string& told;
};

// The comparer orders by priority alone; listeners of one priority are told in the order they
// were added, the same on every run.
TEST_F(PerformanceTest, ListenersOfOnePriorityAreToldInTheOrderTheyWereAdded) {
  std::string told;
  const auto a = New<NamedListener>('a', 1, told);
  const auto b = New<NamedListener>('b', 1, told);
  const auto c = New<NamedListener>('c', 0, told);
  const TrackingPriorityComparer before;
  EXPECT_TRUE(before(c, a));
  EXPECT_FALSE(before(a, c));
  EXPECT_FALSE(before(a, b));
  EXPECT_FALSE(before(b, a));

  PerformanceFuzzyHandler handler(60);
  for (const auto& listener : {a, b, c, b}) handler.AddListener(listener);
  for (int i = 0; i < 9; ++i) handler.UpdateOnTrackPerformance(10);
  EXPECT_EQ(told, "cab");
}

// Listeners that come or go while a change is being told: each one of the tier is told once, in
// priority order, one per sample, whether it was added ahead of those already told or behind
// them, and whoever is removed.
TEST_F(PerformanceTest, EachListenerOfTheTierIsToldOnceWhateverIsAddedOrRemovedMeanwhile) {
  struct Case {
    const char* what;
    int toldFirst;  // samples after the change before the list changes
    char removed;   // of a, b and c, or none
    int addedPriority;
    const char* expected;
  };
  for (const auto& [what, toldFirst, removed, addedPriority, expected] : {
           Case{"added ahead of those told", 2, 0, 0, "abxc"},
           Case{"added behind", 1, 0, 9, "abcx"},
           Case{"added between, after all were told", 3, 0, 4, "abcx"},
           Case{"removed ahead of the next", 2, 'a', -1, "abc"},
           Case{"the next removed", 1, 'b', -1, "ac"},
           Case{"added before the first change", -1, 0, 2, "axbc"},
       }) {
    std::string told;
    PerformanceFuzzyHandler handler(60);
    std::vector<Ref<NamedListener>> listeners;
    for (const auto [name, priority] : {std::pair{'a', 1}, {'b', 3}, {'c', 5}}) {
      listeners.push_back(New<NamedListener>(name, priority, told));
      handler.AddListener(listeners.back());
    }
    const auto change = [&] {
      if (removed) handler.RemoveListener(listeners[removed - 'a']);
      if (addedPriority >= 0) handler.AddListener(New<NamedListener>('x', addedPriority, told));
    };
    if (toldFirst < 0) change();
    for (int i = 0; i < 5; ++i) handler.UpdateOnTrackPerformance(10);
    ASSERT_EQ(handler.CurrentTier(), DEGENERATE) << what;
    EXPECT_EQ(told, "") << what << ": the change itself tells nobody";
    for (int i = 0; i < toldFirst; ++i) handler.UpdateOnTrackPerformance(10);
    if (toldFirst >= 0) change();
    for (int i = 0; i < 6; ++i) handler.UpdateOnTrackPerformance(10);
    EXPECT_EQ(told, expected) << what;
    EXPECT_FALSE(handler.ShouldNotifyListener()) << what;
  }
}
// Decorative animations placed by content: the slower listener is written first, so the order of
// telling is the handler's own. The one of mode NONE is told last and keeps its animation running.
// The buckets that a scene sets stand in order of their rates, the top one among them, once each;
// steps that would pass an int's end stop there.
TEST_F(PerformanceTest, TheSamplersBucketsStandInOrderOnceEachWhateverTheSceneSets) {
  const auto sampler = Spawn<FPSServerTracker>();
  const auto buckets = [&](int lowest, int highest, int step) {
    Author(*sampler, "minFrameRateSampleBucket", lowest);
    Author(*sampler, "maxFrameRateSampleBucket", highest);
    Author(*sampler, "frameRateSampleBucketStep", step);
    sampler->StartTracking();
    while (sampler->SamplesTaken() < 1) engine->RunFrame(0.1);
    return sampler->FlushData()->fpsBuckets;
  };
  EXPECT_THAT(buckets(15, 47, 5), ElementsAre(20, 25, 30, 35, 40, 45, 1000));
  EXPECT_THAT(buckets(990, 1010, 5), ElementsAre(995, 1000, 1005, 1010));
  EXPECT_THAT(buckets(15, INT_MAX, 1 << 30), ElementsAre(1000, 15 + (1 << 30)));
}

// Each sample counts in the first bucket whose rate holds it, a rate past the top bucket in none,
// and every sample in the statistics that the flush hands over before it starts afresh.
TEST_F(PerformanceTest, TheSamplerCountsASampleInTheFirstBucketThatHoldsItAndInItsStatistics) {
  const auto sampler = Spawn<FPSServerTracker>();
  Author(*sampler, "timeBetweenSamples", 1000.0f);  // the test takes each sample itself
  sampler->StartTracking();
  const auto sampleAfter = [&](int frames, double seconds) {
    for (int i = 0; i < frames; ++i) engine->RunFrame(seconds / frames);
    sampler->TakeSample();
  };
  RunSeconds(0.25);  // left out of the window that begins now
  sampler->UpdateSampleTakenMetaInfo();
  sampleAfter(9, 0.5);    // 18 a second
  sampleAfter(91, 2);     // 45.5
  sampleAfter(12, 0.01);  // 1200

  const auto sample = sampler->FlushData();
  ASSERT_TRUE(sample);
  EXPECT_THAT(sample->fpsBuckets, ElementsAre(20, 25, 30, 35, 40, 45, 1000));
  EXPECT_THAT(sample->fpsBucketCounts, ElementsAre(1, 0, 0, 0, 0, 0, 1));
  EXPECT_NEAR(sample->fpsBucketTimes[0], 0.5, 1e-4);
  EXPECT_NEAR(sample->fpsBucketTimes[6], 2, 1e-4);
  EXPECT_NEAR(sample->fpsMin, 18, 0.01);
  EXPECT_NEAR(sample->fpsAvg, (18 + 45.5 + 1200) / 3, 0.1);
  EXPECT_NEAR(sample->frameTimeMax, 0.5 / 9, 1e-4);
  EXPECT_FALSE(sampler->HasData());
  EXPECT_FALSE(sampler->FlushData()) << "a flush starts afresh";
}

// The histogram sorts a frame by its rate into bands of five, the last taking every faster one,
// and sums it up weighted by the time spent in each band.
TEST_F(PerformanceTest, TheHistogramBandsFramesByRateAndWeighsThemByTime) {
  FPSBucketTrackingData histogram(5, 60);
  ASSERT_EQ(histogram.FPSBucketDataLength(), 13);
  for (const float frame : {0.045f, 0.01f, 0.3f, 0.0f}) histogram.AddData(frame);
  std::vector<float> seconds(13);
  ASSERT_TRUE(histogram.FlushData(seconds));
  EXPECT_FLOAT_EQ(seconds[4], 0.045f) << "22.2 a second";
  EXPECT_FLOAT_EQ(seconds[12], 0.01f) << "100 a second";
  EXPECT_FLOAT_EQ(seconds[0], 0.3f);
  std::vector<float> shorter(12);
  EXPECT_FALSE(histogram.FlushData(shorter)) << "a buffer of another length";
  EXPECT_EQ(histogram.SampleData()->fpsMin, -1) << "flushed empty";

  for (int i = 0; i < 112; ++i) histogram.AddData(1.0f / 56);  // 2 s in the band from 55
  for (int i = 0; i < 122; ++i) histogram.AddData(1.0f / 61);  // 2 s in the last
  const auto summary = histogram.SampleData();
  EXPECT_NEAR(summary->fpsAvg, 57.5, 0.01);
  EXPECT_EQ(summary->fpsMin, 55);
  EXPECT_NEAR(summary->fpsStdDeviation, 6.25, 0.01) << "the variance, with no root taken";
}

// A listener of the samples that throws is logged: the sampling goes on, and the listeners after it
// hear every sample.
TEST_F(PerformanceTest, ASampleListenerThatThrowsStopsNeitherTheSamplingNorTheOthers) {
  ExpectLoggedError("broken");
  int heard = 0;
  Subscriptions listeners;
  listeners += FPSServerTracker::OnSampleTaken().Subscribe(
      Closure([](float) { throw InvalidOperationError("broken"); }));
  listeners += FPSServerTracker::OnSampleTaken().Subscribe(Closure([&](float) { ++heard; }));
  const auto sampler = Spawn<FPSServerTracker>();
  sampler->StartTracking();
  RunSeconds(2.2);
  EXPECT_EQ(sampler->SamplesTaken(), 4) << "one each half second";
  EXPECT_EQ(heard, 4);
}

// Put away and brought back, a sampler that was on samples again: it does not stay on in name
// alone, with no routine left to sample and a switch that thinks it has nothing to do.
TEST_F(PerformanceTest, ASamplerPutAwayAndBroughtBackSamplesAgain) {
  const auto sampler = Spawn<FPSServerTracker>();
  sampler->StartTracking();
  RunSeconds(1.2);
  ASSERT_EQ(sampler->SamplesTaken(), 2);

  sampler->Owner().SetActive(false);
  RunSeconds(1);
  sampler->Owner().SetActive(true);
  RunSeconds(1.2);
  EXPECT_TRUE(sampler->IsFPSTrackingEnabled());
  EXPECT_EQ(sampler->SamplesTaken(), 4) << "one each half second once it is back";

  sampler->SetEnableFPSTracking(false);
  sampler->Owner().SetActive(false);
  sampler->Owner().SetActive(true);
  RunSeconds(1.2);
  EXPECT_EQ(sampler->SamplesTaken(), 0) << "one that was off stays off";
}

TEST_F(PerformanceTest, AnimationsGiveWayInOrderOfPriorityAndComeBackAtTheMiddleTier) {
  BuiltContent content;
  ASSERT_EQ(content.Build({{"test/decorations.yaml", R"(
children:
  Paused:
    Animator: {}
    AnimationPerformanceListener: {optimizationMode: PAUSE, trackingPriority: 2}
  Hidden:
    Animator: {}
    AnimationPerformanceListener: {optimizationMode: HIDE}
  Unchanged:
    Animator: {}
    AnimationPerformanceListener: {optimizationMode: NONE, trackingPriority: 3}
)"}}),
            std::vector<std::string>());
  engine.reset();
  engine.emplace(content.Options());
  const auto decorations = Instantiate(*Resources::Load<SceneObject>("decorations"));
  const auto paused = decorations->FindChild("Paused")->GetComponent<Animator>();
  const auto hidden = decorations->FindChild("Hidden");
  const auto unchanged = decorations->FindChild("Unchanged")->GetComponent<Animator>();
  const auto handler = PerformanceHandlerFactory::GetInstance();

  const auto sampler = Spawn<FPSServerTracker>();
  sampler->StartTracking();
  const auto sample = [&](double framesPerSecond) {
    const int wanted = sampler->SamplesTaken() + 1;
    while (sampler->SamplesTaken() < wanted) engine->RunFrame(1 / framesPerSecond);
  };
  const auto shown = [&] {
    return std::tuple{paused->IsEnabled(), hidden->IsActiveSelf(), unchanged->IsEnabled(),
                      unchanged->Owner().IsActiveSelf()};
  };
  const auto allShown = std::tuple{true, true, true, true};

  for (int i = 0; i < 5; ++i) sample(10);
  ASSERT_EQ(handler->CurrentTier(), DEGENERATE);
  EXPECT_EQ(shown(), allShown) << "the change itself tells nobody";
  sample(10);
  EXPECT_EQ(shown(), std::tuple(true, false, true, true));
  sample(10);
  EXPECT_EQ(shown(), std::tuple(false, false, true, true));
  EXPECT_TRUE(handler->ShouldNotifyListener());
  sample(10);
  EXPECT_FALSE(handler->ShouldNotifyListener()) << "the third was told";
  EXPECT_EQ(shown(), std::tuple(false, false, true, true));

  // The average climbs through the lowest tier but one, which none of them listens for.
  for (int i = 0; i < 3; ++i) sample(45);
  ASSERT_EQ(handler->CurrentTier(), LOW);
  sample(45);
  sample(45);
  ASSERT_EQ(handler->CurrentTier(), MEDIUM);
  EXPECT_EQ(shown(), std::tuple(false, false, true, true));
  sample(45);
  EXPECT_EQ(shown(), std::tuple(false, true, true, true));
  sample(45);
  sample(45);
  EXPECT_EQ(shown(), allShown);
  EXPECT_FALSE(handler->ShouldNotifyListener());

  // Gone from the scene, they are no longer told.
  Destroy(decorations);
  RunFrames();
  for (int i = 0; i < 5; ++i) sample(10);
  ASSERT_EQ(handler->CurrentTier(), DEGENERATE);
  sample(10);
  EXPECT_FALSE(handler->ShouldNotifyListener());
}

// A listener whose object has no animator, and names none, is a template saved broken: it is
// refused as it wakes, in the words of every missing part, and joins no tier to be told of.
TEST_F(PerformanceTest, AListenerWithoutAnAnimatorIsRefusedAsItWakesAndIsToldNothing) {
  ExpectLoggedError("Trying to get missing component of type Tarnix.Animator");
  const auto handler = PerformanceHandlerFactory::GetInstance();
  const auto listener = Spawn<AnimationPerformanceListener>();

  for (int i = 0; i < 5; ++i) handler->UpdateOnTrackPerformance(10);
  ASSERT_EQ(handler->CurrentTier(), DEGENERATE);
  EXPECT_FALSE(handler->ShouldNotifyListener()) << "it joined the lowest tier";
  Destroy(listener->Owner());
  RunFrames();
}

/// A memory probe whose answers the test chooses.
class FixedMemoryTest final : public Core::MemoryTest {
 public:
  bool IsLowMemory() override { return low; }
  float AvailMem() override { return available; }
  float MemoryThreshold() override { return threshold; }

  bool low = false;
  float available = 0;
  float threshold = 0;
};

/// A device whose memory and install path the test chooses, and that has no memory probe until
/// the test gives it one.
class FixedDevice final : public Core::DesktopBridge {
 public:
  Core::MemoryInfo GetMemoryInfo() override { return memory; }
  Ref<Core::MemoryTest> GetMemoryTest() override { return probe; }
  Core::HardwareInfo GetHardwareInfo() override { return hardware; }

  Core::MemoryInfo memory;
  Ref<FixedMemoryTest> probe;
  Core::HardwareInfo hardware;
};

// Memory counts in whole megabytes, cut down, and a sample replaces the warning that came before
// it. The install location is the path's first folder, or the whole path when it has none below.
TEST_F(PerformanceTest, DeviceRowsKeepWholeMegabytesAndThePathsFirstFolder) {
  const auto device = New<FixedDevice>();
  Core::DeviceBridgeLocator::SetBridge(device);
  ResidentMemoryTracker memory;
  constexpr size_t kWarning = 3;
  ResidentMemoryTracker::DidReceiveMemoryWarning();
  EXPECT_EQ(memory.ConstructArrayWithTrackData(nullptr).at(kWarning), "True");
  device->memory.totalPrivateDirty = 2047;
  EXPECT_EQ(ResidentMemoryTracker::LogMemoryUsage(), 1);
  EXPECT_EQ(memory.ConstructArrayWithTrackData(nullptr).at(kWarning), "False");
  EXPECT_EQ(ResidentMemoryTracker::TrackingData().AvailableMemory, 0) << "no probe, nothing known";
  device->memory.totalPrivateDirty = 1023;
  EXPECT_EQ(ResidentMemoryTracker::LogMemoryUsage(), 0);

  // The probe's bytes count in megabytes, and its low memory is a warning.
  device->probe = New<FixedMemoryTest>();
  device->probe->low = true;
  device->probe->available = 3 * 1024 * 1024;
  device->probe->threshold = 1024 * 1024 / 2;
  ResidentMemoryTracker::LogMemoryUsage();
  EXPECT_EQ(memory.ConstructArrayWithTrackData(nullptr).at(kWarning), "True");
  EXPECT_EQ(ResidentMemoryTracker::TrackingData().AvailableMemory, 3);
  EXPECT_EQ(ResidentMemoryTracker::TrackingData().MemoryThreshold, 0.5f);

  Record<QzLogHardwareTracker, QzLogHardwareTrackData>(QzLogHardwareTracker::CAT_HARDWARE);
  for (const auto& [path, location] : {std::pair{"/storage/emulated/0/game", "/storage"},
                                       {"/data/app", "/data"},
                                       {"/", "/"},
                                       {"games", "games"}}) {
    device->hardware.installPath = path;
    ASSERT_TRUE(QzLogHardwareTracker::TrackHardwareConfig());
    EXPECT_EQ(rows.back().at("InstallLocation"), location) << path;
  }
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// The orientation row, which nothing sends yet, names why it was made and how the game stands: "P"
// exactly when the game counts as portrait. A disk row whose device said nothing still has its
// two sizes, in full.
TEST_F(PerformanceTest, OrientationAndDiskRowsSayHowTheGameStandsAndWhatTheDiskHolds) {
  Record<QzLogOrientationTracker, QzLogOrientationTrackData>(
      QzLogOrientationTracker::CAT_ORIENTATION);
  Core::ScreenRotation& rotation = Core::ScreenRotation::Current();
  const Core::ScreenRotation saved = rotation;
  QzLogOrientationTracker::LogInitialOrientation();
  rotation.allowPortrait = true;
  rotation.allowLandscapeLeft = rotation.allowLandscapeRight = false;
  EXPECT_EQ(QzLogOrientationTracker::GetCurrentOrientation(),
            Core::DeviceUtils::IsGamePortraitOrientation() ? "P" : "L");
  QzLogOrientationTracker::LogOrientationChange();
  rotation = saved;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Row{{"Channel", "Initial"}, {"Orientation", "L"}}));
  EXPECT_EQ(rows[1], (Row{{"Channel", "Change"}, {"Orientation", "P"}}));

  DiskSpaceTrackData disk;
  EXPECT_THAT(DiskSpaceQzLogTracker().Values(disk), ElementsAre("", "", "0", "0"));
  disk.DownloadedContentTotalSize = int64_t{5} << 32;
  disk.TotalSpaceInCache = -1;
  EXPECT_THAT(DiskSpaceQzLogTracker().Values(disk), ElementsAre("", "", "21474836480", "-1"));
}

// The local sink keeps no tracker and hands out no row, whatever was registered; a tracker's rows
// are new each time and name it; a tracker without a category sends nothing.
TEST_F(PerformanceTest, TheLocalSinkKeepsNothingAndHandsOutNoRow) {
  const Ref<QzLogger> sink = QzLogger::Instance();
  EXPECT_EQ(QzLogger::Instance(), sink);
  int announced = 0;
  const Subscription initialized =
      QzLogger::OnQzLogInitialized().Subscribe(Closure([&] { ++announced; }));
  sink->Initialize();
  sink->SetupWithEnvironment(QzLogEnv::QzLogEnvProd);
  const auto tracker = New<UptimeQzLogTracker>();
  sink->RegisterTracker(tracker, UptimeQzLogTracker::CAT_UPTIME_DATA);
  EXPECT_FALSE(sink->GetTrackerWithCategory(UptimeQzLogTracker::CAT_UPTIME_DATA));
  EXPECT_FALSE(RequestRow<UptimeTrackData>(UptimeQzLogTracker::CAT_UPTIME_DATA));
  EXPECT_FALSE(StartupTimeTrackerV2::Flush());
  EXPECT_EQ(announced, 0);

  const Ref<Category> root = Category::GetRoot();
  EXPECT_EQ(Category::GetInstanceWithName("com.tarnix.prod.anything"), root);
  EXPECT_EQ(Category::GetExisting(UptimeQzLogTracker::CAT_UPTIME_DATA), root);
  EXPECT_EQ(root->SchemaMd5(), "");
  EXPECT_FALSE(root->IsInfoEnabled());

  const auto first = tracker->CreateTrackData<UptimeTrackData>();
  const auto second = tracker->CreateTrackData<UptimeTrackData>();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Tracker, Ref<QzLogTracker>(tracker));
  EXPECT_THROW(tracker->CreateTrackData<StartupTimeTrackData>(), InvalidCastError);
  EXPECT_FALSE(tracker->category);
  tracker->SendLog({"1", "2", ""});
  first->Send();
}

TEST_F(PerformanceTest, EveryCategoryHasAValueForEachKey) {
  const std::vector<Ref<QzLogTracker>> trackers{New<StartupTimeTracker>(),
                                                New<StartupTimeTrackerV2>(),
                                                New<UptimeQzLogTracker>(),
                                                New<FPSClientTracker>(),
                                                New<StallClientTracker>(),
                                                New<DrawCallClientTracker>(),
                                                New<DownloadClientTracker>(),
                                                New<PerformanceDiagnosticsTracker>(),
                                                New<DialogQzLogTracker>(),
                                                New<ResidentMemoryTracker>(),
                                                New<QzLogHardwareTracker>(),
                                                New<DiskSpaceQzLogTracker>(),
                                                New<QzLogOrientationTracker>(),
                                                New<QzLogTouchTracker>(),
                                                New<QzLogIAPTracker>(),
                                                New<QuestTracker>(),
                                                New<QzLogTutorialTracker>(),
                                                New<SyncErrorTracker>(),
                                                New<ChangeEventControllerQzLogTracker>(),
                                                New<QzLogDiagnosticTracker>()};
  for (const Ref<QzLogTracker>& tracker : trackers) {
    const auto row = tracker->CreateTrackData<QzLogTrackData>();
    EXPECT_EQ(tracker->ConstructArrayWithTrackData(row.Get()).size(),
              tracker->SchemaKeyArray().size())
        << tracker->ToString();
  }

  const UptimeTrackData stranger;
  EXPECT_TRUE(DialogQzLogTracker().ConstructArrayWithTrackData(&stranger).empty());
  EXPECT_THROW(QuestTracker().ConstructArrayWithTrackData(&stranger), InvalidCastError);
  EXPECT_THROW(QuestTracker().ConstructArrayWithTrackData(nullptr), NullReferenceError);
}

// A sync error lists the types of its events joined by commas, and one with no events sends
// nothing; a missing change event is reported with an empty type, and a diagnostic's values go in
// their order.
TEST_F(PerformanceTest, TheEngineersRowsNameWhatWentWrongColumnByColumn) {
  Record<SyncErrorTracker, SyncErrorTrackData>(SyncErrorTracker::CAT_SYNC_ERROR);
  const auto event = [](std::string type) {
    const auto described = New<SelfDescribingProtobufMessage>();
    described->messageType = std::move(type);
    return described;
  };
  SyncErrorTracker::SendSyncErrorQzLogTrackData("applyChanges", {});
  SyncErrorTracker::SendSyncErrorQzLogTrackData("applyChanges", {event("A"), event("B")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Row{{"Method", "applyChanges"}, {"ChangeEvents", "A,B"}}));

  rows.clear();
  Record<ChangeEventControllerQzLogTracker, ChangeEventControllerQzLogTrackData>(
      ChangeEventControllerQzLogTracker::CAT_CHANGE_EVENTS);
  ChangeEventControllerQzLogTracker::SendChangeEventControllerQzLogTrackData("here", "");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("ChangeEventType"), "");
  EXPECT_EQ(rows[0].at("TimeStamp"), ToText(Core::TimeUtils::Now()));

  rows.clear();
  Record<QzLogDiagnosticTracker, QzLogDiagnosticTrackData>(QzLogDiagnosticTracker::CAT_DIAGNOSTICS);
  QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData("FailedHUDAction", "",
                                                       "GlobalEventNotActive", "7");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Row{{"LogType", "FailedHUDAction"},
                          {"StackTrace", ""},
                          {"Value1", "GlobalEventNotActive"},
                          {"Value2", "7"},
                          {"Value3", ""},
                          {"Value4", ""}}));
}

TEST_F(PerformanceTest, TheLaunchTimesOnlyItsFirstLoginAndASessionListsItsScenesInOrder) {
  StartupTimeTrackerV2::LogLoginEnd();
  EXPECT_EQ(StartupTimeTrackerV2::TrackData().LoginTime, 0) << "an end without a start";
  RunSeconds(1);
  StartupTimeTrackerV2::LogLoginStart();
  RunSeconds(2);
  EXPECT_LT(StartupTimeTrackerV2::TrackData().LoginTime, 0) << "begun, not ended";
  StartupTimeTrackerV2::LogLoginEnd();
  const float login = StartupTimeTrackerV2::TrackData().LoginTime;
  EXPECT_NEAR(login, 2, 0.1);
  StartupTimeTrackerV2::LogLoginStart();
  RunSeconds(1);
  StartupTimeTrackerV2::LogLoginEnd();
  EXPECT_EQ(StartupTimeTrackerV2::TrackData().LoginTime, login) << "a later login isn't timed";

  UptimeQzLogTracker uptime;
  UptimeTrackData session;
  session.SessionTime = 30;
  EXPECT_EQ(uptime.Values(session), (Columns{"30", "0", ""}));
  session.TimeInEachScene = {{"Lobby", 10}, {"BingoRoom", 20}};
  EXPECT_EQ(uptime.Values(session), (Columns{"30", "0", "Lobby:10,BingoRoom:20"}));
}

// The launch's record adds up its time in the background over every pause, times the game's load
// from its start mark, and lists its times in the schema's order, not the fields'.
TEST_F(PerformanceTest, TheLaunchAddsUpItsTimeAwayAndListsItsTimesInTheSchemasOrder) {
  Core::ApplicationLifecycleUtils::Initialize();
  EXPECT_EQ(StartupTimeTrackerV2::TotalTimeInBackground(), 0);
  for (const double away : {5.0, 7.0}) {
    engine->SetPaused(true);
    RunSeconds(away);
    engine->SetPaused(false);
    RunSeconds(1);  // in the foreground: not counted
  }
  EXPECT_NEAR(StartupTimeTrackerV2::TotalTimeInBackground(), 12, 0.1);
  EXPECT_EQ(StartupTimeTrackerV2::TrackData().TimeInBackground, 0) << "never copied in";

  StartupTimeTrackerV2::LogGameLoadStart();
  RunSeconds(3);
  EXPECT_LT(StartupTimeTrackerV2::TrackData().GameLoadTime, 0) << "begun, not ended";
  StartupTimeTrackerV2::LogGameLoadEnd();
  EXPECT_NEAR(StartupTimeTrackerV2::TrackData().GameLoadTime, 3, 0.1);
  // Told of the end again, as when tracking is switched on again or the loading completes after
  // the hand-over: the load ended once.
  RunSeconds(2);
  StartupTimeTrackerV2::LogGameLoadEnd();
  EXPECT_NEAR(StartupTimeTrackerV2::TrackData().GameLoadTime, 3, 0.1) << "a second end";
  StartupTimeTrackerV2::LogGameLoadStart();
  RunSeconds(1);
  StartupTimeTrackerV2::LogGameLoadEnd();
  EXPECT_NEAR(StartupTimeTrackerV2::TrackData().GameLoadTime, 1, 0.1) << "a new start";

  StartupTimeTrackDataV2 launch;
  launch.EngineLaunchTime = 1.5f;
  launch.LoginTime = 2;
  launch.GameLoadTime = 3;
  EXPECT_EQ(StartupTimeTrackerV2().Values(launch), (Columns{"1.5", "3", "2", "0"}));
  EXPECT_EQ(launch.ToString(), "EngineLaunchTime:1.5, LoginTime:2, GameLoadTime:3\n");
  StartupTimeTrackData step;
  step.LoadStep = "Login";
  step.StartupTimeMilliSec = 250;
  step.TimedOut = true;
  EXPECT_EQ(StartupTimeTracker().Values(step), (Columns{"", "Login", "250", "false", "true"}));
}

TEST_F(PerformanceTest, APurchaseContinuesTheFunnelOfThePageView) {
  Record<QzLogIAPTracker, QzLogIAPTrackData>(QzLogger::CAT_IAP);
  QzLogIAPTracker::TrackPageView("Market", "BuyPowerups");
  QzLogIAPTracker::TrackFavorPurchase("Market", "gems", {"a", "b"}, 5, "", false, 0, "",
                                      "Declined");

  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["IsFunnelStart"], "1");
  EXPECT_THAT(rows[1], ::testing::IsSupersetOf(Row{{"Channel", "BuyPowerups"},
                                                   {"Action", "BuyClicked"},
                                                   {"PackagesSurfaced", "a,b"},
                                                   {"CurrencyType", "FAVORPOINTS"},
                                                   {"CurrencyBalance", ""},
                                                   {"ErrorInfo", "Declined"}}));

  // Once the player's record has come, every row carries the balance.
  const auto record = New<UserInfoMessage>();
  record->favorAmount = 7;
  Core::UserInfo::Instance()->SetData(record);
  QzLogIAPTracker::TrackPageView("Market");
  EXPECT_EQ(rows.at(2)["CurrencyBalance"], "7");
}

// Each tracker remembers the channel and context that its rows last named, and a row that names
// none goes on in them.
TEST_F(PerformanceTest, AFunnelTrackerRemembersItsChannelAndARowDescribesItself) {
  QzLogIAPTracker tracker;
  EXPECT_FALSE(tracker.Channel());
  QzLogIAPTrackData first;
  first.Channel = "BuyPowerups";
  first.ChannelContext = "Hud";
  first.ViewName = "PowerupMarketView";
  first.IsFunnelStart = true;
  tracker.Values(first);
  QzLogIAPTrackData next;
  next.Action = "BuyClicked";
  const Columns values = tracker.Values(next);
  EXPECT_EQ(tracker.Channel(), "BuyPowerups");
  EXPECT_EQ(tracker.ChannelContext(), "Hud");
  EXPECT_EQ(values[0], "BuyPowerups");
  EXPECT_EQ(values[1], "Hud");
  EXPECT_EQ(QzLogIAPTracker().Values(next)[0], "") << "another tracker has heard of no channel";

  EXPECT_EQ(first.ToString(),
            "QzLogIAPTrackData:\tChannel: BuyPowerups                    ViewName: "
            "PowerupMarketView                        Action:                                "
            "Status:                                CurrencyCost: 0                             "
            " IsFunnelStart: True                          ");
}

TEST_F(PerformanceTest, ASessionIsOfflineFromARequestThatFoundNoServerToTheNextAnswer) {
  Record<UptimeQzLogTracker, UptimeTrackData>(UptimeQzLogTracker::CAT_UPTIME_DATA);
  const auto uptime = StartTracker()->GetUptimeTracker();
  // The timers run on the device's own clock.
  const auto session = [&](bool unreachable) {
    uptime->StartTimer(TrackingKey::kSessionLengthKey);
    if (unreachable) Core::ServerReachability::Unreachable()();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Core::ServerReachability::Answered()();
    uptime->EndTimer(TrackingKey::kSessionLengthKey);
  };
  session(true);
  session(false);

  const auto sessions = uptime->FlushData();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_GE(sessions[0]->SessionTime - sessions[0]->OnlineTime, 50);
  EXPECT_EQ(sessions[1]->SessionTime, sessions[1]->OnlineTime);
}

// A tracker that has gone leaves the server's answers and the load failures behind: the next one
// is the only one to hear them.
TEST_F(PerformanceTest, ADestroyedTrackerNoLongerListensToTheServersAnswersOrTheLoadFailures) {
  const auto heard = [] {
    return std::vector<size_t>{
        Core::ServerReachability::Answered().Size(), Core::ServerReachability::Unreachable().Size(),
        Core::LoadFailures::OfTemplates().Size(), Core::LoadFailures::OfSprites().Size()};
  };
  const auto before = heard();
  const auto tracker = StartTracker();
  ASSERT_TRUE(tracker->GetUptimeTracker());
  RunFrames();
  EXPECT_EQ(heard(),
            (std::vector<size_t>{before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 1}));
  Destroy(tracker->Owner());
  RunFrames();
  EXPECT_EQ(heard(), before);
}

TEST_F(PerformanceTest, ATouchRowNamesTenObjectsAndTheContextAndCountsTheSessionsTouches) {
  struct Context final : ITouchContextDelegate {
    OrderedMap<std::string, std::string> GetContextDictionary() override {
      return {{"favor", "5"}, {"room", "Moonlit Garden"}};
    }
  };
  Record<QzLogTouchTracker, QzLogTouchTrackData>(QzLogTouchTracker::CAT_TOUCH_TRACKER);
  std::vector<Ref<SceneObject>> stack;
  for (int i = 0; i < 12; ++i) stack.push_back(SceneObject::Create(Format("Layer{0}", i)));
  DestroyImmediate(stack[3]);

  QzLogTouchTracker::SetContextDelegate(New<Context>());
  QzLogTouchTracker::LogTouch(stack[0], {0, 0}, stack);
  QzLogTouchTracker::SetContextDelegate(nullptr);
  QzLogTouchTracker::LogTouch(nullptr, {12.5f, 40}, {});

  ASSERT_EQ(rows.size(), 2u);
  EXPECT_THAT(rows[0], ::testing::IsSupersetOf(Row{{"sessionId", "1"},
                                                   {"touchId", "1"},
                                                   {"touchedObjectName", "Layer0"},
                                                   {"touchX", "0"},
                                                   {"context0", "favor:5"},
                                                   {"context1", "room:Moonlit Garden"},
                                                   {"context2", ""},
                                                   {"objectInStack2", "Layer2"},
                                                   {"objectInStack3", ""},
                                                   {"objectInStack9", "Layer9"}}));
  EXPECT_EQ(rows[0].size(), 20u) << "the eleventh and twelfth objects have no column";
  EXPECT_THAT(rows[1], ::testing::IsSupersetOf(Row{{"sessionId", "1"},
                                                   {"touchId", "2"},
                                                   {"touchedObjectName", ""},
                                                   {"touchX", "12.5"},
                                                   {"touchY", "40"},
                                                   {"context0", ""},
                                                   {"objectInStack0", ""}}));
  EXPECT_EQ(Settings::GetInt(SessionTrackerManager::kLastSessionIdKey), 1);
}

TEST_F(PerformanceTest, HalfAnHourAwayStartsANewSession) {
  const auto sessionAfter = [](int secondsAway) {
    SessionTrackerManager::HandleOnApplicationPause(true);
    Time::Skip(secondsAway);
    SessionTrackerManager::HandleOnApplicationPause(false);
    return SessionTrackerManager::SessionId();
  };
  EXPECT_EQ(SessionTrackerManager::SessionId(), 1);
  EXPECT_EQ(sessionAfter(1799), 1);
  EXPECT_EQ(sessionAfter(1800), 2);

  // The last id is the settings file's: at the top of an int's range, or below the first, the next
  // session starts again at 1, never at 0, which means none, nor below it.
  for (const int kept : {INT_MAX, -1, INT_MIN}) {
    Settings::SetInt(SessionTrackerManager::kLastSessionIdKey, kept);
    EXPECT_EQ(sessionAfter(1800), 1) << "after " << kept;
    EXPECT_EQ(Settings::GetInt(SessionTrackerManager::kLastSessionIdKey), 1);
  }
}

// The last disk-space row's time is kept on the device: one that a damaged file sets at the far end
// of the past is long ago, so the next row is due, where the time since it wrapped round to a time
// still to come and no row was ever due again.
TEST_F(PerformanceTest, ADiskSpaceRowIsDueAfterItsIntervalAndAfterAKeptTimeLongAgo) {
  const auto tracker = StartTracker();
  EditSharedConstants().diskSpaceTrackingInterval = 60;
  const auto keptAt = [&](int64_t time) {
    Core::PlayerPrefsX::SetLong("diskSpaceTrackerTimestamp", time);
    return tracker->ShouldTrackDiskSpace();
  };
  const int64_t now = Core::TimeUtils::Now();
  EXPECT_FALSE(keptAt(now - 59));
  EXPECT_TRUE(keptAt(now - 60));
  EXPECT_TRUE(keptAt(std::numeric_limits<int64_t>::min()));
  EXPECT_FALSE(keptAt(std::numeric_limits<int64_t>::max()));
}

}  // namespace
}  // namespace Tarnix::PerformanceTracking

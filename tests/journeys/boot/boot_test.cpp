#include <algorithm>
#include <filesystem>

#include "app/app_init.h"
#include "app/shared_init.h"
#include "assets/cache/clean_client_asset_bundle_cache.h"
#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "base/build_config.h"
#include "client/context/apple_tracking_transparency_presenter.h"
#include "client/context/game_context_cache_component.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/init/boot_events.h"
#include "client/models/system_data.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/storage/player_prefs_x.h"
#include "engine/animation/animator.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "features/social/facebook_manager.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/shell/navigation/application_controller.h"
#include "game/shell/notifications/app_local_notifications.h"
#include "game_data/rooms/room_list.h"
#include "input/audio/audio_controller.h"
#include "platform/device/desktop_bridge.h"
#include "platform/performance/fps_bucket_tracker.h"
#include "platform/performance/performance_tracker.h"
#include "platform/performance/period_trackers.h"
#include "platform/tracking/qz_log.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/lobby/world.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/protobuf_cache.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/behaviours/particle_manager.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using ::testing::HasSubstr;
using ::testing::Not;

class BootJourney : public JourneyTest {};

TEST_F(BootJourney, ColdStartReachesTheLobbyAndPutsTheLoginScreenAway) {
  Boot();
  EXPECT_TRUE(player.IsInLobby());
  EXPECT_FALSE(SceneObject::Find("/LoginScreen"));
  EXPECT_FALSE(SceneObject::Find("/FirstLoadScreen"));
  EXPECT_TRUE(Core::LoginController::Instance()->isLoggedIn);
  // The start-up scene keeps the place where a system that asks leave to track would ask it.
  const Ref<SceneObject> tracking = SceneObject::Find("/TrackingTransparency");
  ASSERT_TRUE(tracking);
  EXPECT_TRUE(tracking->GetComponent<Core::AppleTrackingTransparencyPresenter>());
  // The game's own settings ask no server to start a debugging session.
  ASSERT_FALSE(server.calls.empty());
  for (const auto& call : server.calls)
    EXPECT_THAT(call.url, Not(HasSubstr("XDEBUG"))) << call.method;
  // The game's own start-up ran: the facade's dialogs are off, and particles are allowed.
  EXPECT_TRUE(Social::FacebookManager::Instance()->disableLoginFailureDialog);
  EXPECT_TRUE(Social::FacebookManager::Instance()->disableLoginSuccessDialog);
  EXPECT_TRUE(AppFacebookHandler::Instance() == AppFacebookHandler::Instance());
  EXPECT_TRUE(ParticleManager::ShouldCreateParticles());
  const auto application = As<ApplicationController>(ApplicationController::Instance());
  // The lobby may still be filling in when it first shows.
  player.WaitUntil("the end of the first load", [&] {
    return application->GetAnimator().CurrentStateInfo(1).IsName("First Load.Loaded");
  });
  // The scene's spare picture spinners wait in the default pool, and their holder has gone.
  EXPECT_FALSE(SceneObject::Find("/SpareSpinners"));
  EXPECT_EQ(Core::ObjectPoolFactory::GetObjectPool()->ObjectCount("loading_spinner.prefab"), 2);
  EXPECT_EQ(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");
  // The model images' combined mesh, held back during the first load, bakes again.
  const Ref<SceneObject> baked = SceneObject::Find("/ModelCamera/Baked");
  ASSERT_TRUE(baked);
  baked->GetComponent<UI::MeshCombinerManager>()->AddBake(
      SceneObject::Create("Model")->AddComponent<SkinnedMeshRenderer>());
  RunFrames();
  EXPECT_FALSE(baked->GetComponent<UI::MeshCombinerManager>()->IsDirty());
  // The host greets the player once the lobby is ready; the voice is read as it starts.
  player.WaitUntil("the greeting", [] {
    return static_cast<bool>(
        Core::AudioController::Instance()->CachedClipForFileName("female_welcome"));
  });
  player.Screenshot("boot_lobby");

  // While the game catches up on a pause, no particles are made, whatever else allows them.
  Engine::Current().SetPaused(true);
  Time::Skip(10);
  Engine::Current().SetPaused(false);
  ASSERT_TRUE(Bingo::SimulatedTime::IsActive());
  EXPECT_FALSE(ParticleManager::ShouldCreateParticles());
  RunFrames(6);
  EXPECT_TRUE(ParticleManager::ShouldCreateParticles());
}

// A lobby whose bar can't be made still ends the first load: the music starts, and the dialogs
// held back until then are let through.
TEST_F(BootJourney, ALobbyBarThatCantBeMadeStillEndsTheFirstLoad) {
  BreakTemplateOnce("lobby_hud_view");
  Launch();
  player.WaitUntil("the end of the first load", [] {
    const auto application = As<ApplicationController>(ApplicationController::Instance());
    return application &&
           application->GetAnimator().CurrentStateInfo(1).IsName("First Load.Loaded");
  });
  EXPECT_FALSE(SceneObject::Find("/FirstLoadScreen"));
  EXPECT_TRUE(player.Sees("LobbyView/LobbyRoomSelection"));
  player.Screenshot("boot_lobby_without_bar");
  EXPECT_EQ(Core::AudioController::Instance()->CurrentBGMFilename(), "lobby_background.wav");
  EXPECT_EQ(CountLogged("The lobby's bar could not be made"), 1);
}

/// A logging service that takes two trackers and then fails on the third, as a back end that
/// refuses a category might.
class RefusingLogger final : public QzLog::QzLogger {
 public:
  void RegisterTracker(Ref<QzLog::QzLogTracker>, std::string_view category) override {
    if (registered.size() == 2) throw std::invalid_argument("refused: " + std::string(category));
    registered.emplace_back(category);
  }
  std::vector<std::string> registered;
};

// A tracker that can't be registered ends the registration, and the start goes on without the rest.
TEST_F(BootJourney, ATrackerThatCantBeRegisteredLeavesTheOthersOutAndTheStartGoesOn) {
  const auto logger = New<RefusingLogger>();
  QzLog::QzLogger::SetInstance(logger);
  Boot();
  QzLog::QzLogger::SetInstance(nullptr);
  EXPECT_EQ(logger->registered, (std::vector<std::string>{"com.tarnix.prod.startup_timev2",
                                                          "com.tarnix.prod.frame_ratev2"}));
  EXPECT_TRUE(player.IsInLobby());
  EXPECT_EQ(CountLogged("Trackers not registered: refused: com.tarnix.prod.stalls"), 1);
}

// A listener of the start's milestones that throws is logged, and the start goes on: the others
// hear, the game context hands over to the game, and the login screen goes.
TEST_F(BootJourney, AListenerOfTheStartThatThrowsLeavesTheStartToGoOn) {
  const auto fail = [] { throw InvalidOperationError("A listener failed."); };
  const Subscription finished =
      Core::SharedInitEvents::OnSharedInitFinished().Subscribe(Closure(fail));
  const Subscription advanced = Core::SharedInitEvents::OnAdvancedToGame().Subscribe(Closure(fail));
  ExpectLoggedError("A listener failed.");
  Boot();
  EXPECT_TRUE(player.IsInLobby());
  EXPECT_FALSE(SceneObject::Find("/LoginScreen"));
  EXPECT_FALSE(SceneObject::Find("/LoginCamera"));
}

TEST_F(BootJourney, FirstStartPlaysOnTheBuiltInDataWhileTheLoginIsOnItsWay) {
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  EXPECT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  EXPECT_TRUE(Core::SystemDataVersion::Instance()->SDV().starts_with("bootstrap"));
  const auto timedRooms = [] {
    return std::ranges::count_if(RoomList::Instance()->ActiveRooms(),
                                 [](const Ref<IRoom>& room) { return room->ReleaseEndDate() > 0; });
  };
  EXPECT_EQ(timedRooms(), 0);

  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; });
  EXPECT_FALSE(Core::SystemDataVersion::Instance()->SDV().starts_with("bootstrap"));
  EXPECT_GT(timedRooms(), 0) << "The sample data has a timed room.";
  EXPECT_FALSE(player.SeesConnectionError());
}

// A start on data it has runs the managers that need the server's constants once before the login
// and again when it answers, on the same objects; the start itself finishes once.
TEST_F(BootJourney, ABackgroundLoginRunsThePostLoginManagersAgainButFinishesTheStartOnce) {
  int finished = 0;
  int advanced = 0;
  const Subscription finishing = Core::SharedInitEvents::OnSharedInitFinished().Subscribe(
      Closure([&finished] { ++finished; }));
  const Subscription advancing =
      Core::SharedInitEvents::OnAdvancedToGame().Subscribe(Closure([&advanced] { ++advanced; }));
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; });
  player.Wait(1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(advanced, 1);
  const auto managers = Scenes::FindComponents<Core::SharedInit>();
  ASSERT_EQ(managers.size(), 1u);
  int copies = 0;
  for (const SceneObject* child : managers.front()->Owner().Children())
    copies += child->Name() == "PostLoginManagers";
  EXPECT_EQ(copies, 1);
}

TEST_F(BootJourney, SecondStartWithTheServerStoppedReachesTheLobbyFromTheCache) {
  Boot();
  RestartEngine();
  server.SetFault(Fault::Unreachable);
  Launch();
  player.WaitForLobby();
  EXPECT_FALSE(player.SeesConnectionError());
  EXPECT_FALSE(Core::LoginController::Instance()->isLoggedIn);
}

// A login that fails after the game has gone on falls back on the device's copy. A copy that can't
// be loaded whole, with its header gone or one model's file, leaves the game on the state it plays
// on, where a part of the copy would have put its header and records in place of the live ones.
TEST_F(BootJourney, ALaterLoginThatFailsOverACopyThatCantBeLoadedKeepsTheStateThatThePlayerHas) {
  for (const bool headerGoes : {true, false}) {
    SCOPED_TRACE(headerGoes ? "the header's file goes" : "a model's file goes");
    Boot();
    const auto context = Scenes::FindComponent<Core::GameContextController>();
    const uint32_t version = context->GetChangeEventVersion();
    const std::string systemData = context->SystemDataVersion();
    std::vector<std::pair<Ref<Core::GameContextCacheComponent>, Ref<ProtobufMessage>>> records;
    for (const auto& component : context->CacheComponents())
      records.emplace_back(component, component->ModelMessage);
    const auto user = Core::UserInfo::Instance()->Data();
    Ref<Core::GameContextCacheComponent> lastRequired;
    for (const auto& [component, record] : records)
      if (!component->Optional() && !component->ShouldNotCache()) lastRequired = component;
    ASSERT_TRUE(lastRequired);
    std::filesystem::remove(headerGoes ? (DataFolder() / "gameContext.pb").string()
                                       : lastRequired->GetCachePathWithSDV(systemData));

    server.FailNext<LoginMessage>(Fault::Refuse);
    const int logins = server.CountCalls<LoginMessage>();
    Core::LoginController::Instance()->forceTimedOutLogin = true;
    player.WaitUntil("the login", [&] { return server.CountCalls<LoginMessage>() > logins; });
    player.Wait(1);
    EXPECT_EQ(context->GetChangeEventVersion(), version);
    EXPECT_EQ(context->SystemDataVersion(), systemData);
    for (const auto& [component, record] : records)
      EXPECT_EQ(component->ModelMessage.Get(), record.Get()) << component->PropertyName;
    EXPECT_EQ(Core::UserInfo::Instance()->Data().Get(), user.Get());
    EXPECT_FALSE(player.SeesConnectionError());
    RestartEngine();
  }
}

/// Launches with the boot scene's start-up behaviour changed as `change` says, once its scene has
/// woken and before it has started.
class EditedBootJourney : public BootJourney {
 protected:
  void LaunchWith(std::function<void(Core::SharedInit&)> change) {
    edited = false;
    const Subscription loading =
        Scenes::Loaded().Subscribe(Closure([this, change](Scene&, LoadMode) {
          if (edited) return;
          for (const Ref<Core::SharedInit>& startUp : Scenes::FindComponents<Core::SharedInit>()) {
            change(*startUp);
            edited = true;
          }
        }));
    Launch();
    player.WaitUntil("the boot scene", [this] { return edited; }, 5);
  }

  bool edited = false;
};

// A boot scene that skips the device's copy of the game waits for the server, which the second
// start above would have done without: with the server stopped, that ends in the error dialog.
TEST_F(EditedBootJourney, SkippingTheCacheWaitsForTheServerEvenWhenTheCacheHoldsAGame) {
  Boot();
  RestartEngine();
  server.SetFault(Fault::Unreachable);
  LaunchWith([](Core::SharedInit& startUp) { startUp.skipLoadingFromCache = true; });
  player.WaitForConnectionError();
  EXPECT_TRUE(player.SeesNo("LobbyView"));
  server.SetFault(Fault::None);
  player.Retry();
  player.WaitForLobby();
}

// A boot scene without a scene to load after the login logs in and goes no further: nothing is
// announced as reached, and no error is shown either.
TEST_F(EditedBootJourney, WithoutAPostLoginSceneTheStartStopsAfterTheLogin) {
  int advanced = 0;
  const Subscription listening =
      Core::SharedInitEvents::OnAdvancedToGame().Subscribe(Closure([&advanced] { ++advanced; }));
  LaunchWith([](Core::SharedInit& startUp) { startUp.postLoginScene.clear(); });
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; }, 10);
  player.Wait(2);
  EXPECT_EQ(advanced, 0);
  EXPECT_TRUE(player.SeesNo("LobbyView"));
  EXPECT_FALSE(player.SeesConnectionError());
}

// A scene to load after the login that can't be loaded announces no hand-over, which would have
// the game go on over nothing: the start ends in the error dialog, whose retry boots again.
TEST_F(EditedBootJourney, APostLoginSceneThatCantBeLoadedEndsInTheErrorDialog) {
  int advanced = 0;
  const Subscription listening =
      Core::SharedInitEvents::OnAdvancedToGame().Subscribe(Closure([&advanced] { ++advanced; }));
  ExpectLoggedError("There is no scene 'no such scene'");
  LaunchWith([](Core::SharedInit& startUp) { startUp.postLoginScene = "no such scene"; });
  player.WaitForConnectionError();
  EXPECT_EQ(advanced, 0);
  EXPECT_TRUE(player.SeesNo("LobbyView"));
  player.Retry();
  player.WaitForLobby();
  EXPECT_EQ(advanced, 1);
}

// An asset layer that isn't there at the hand-over, with the login neither in the background nor
// from the device's copy, opens the error dialog, whose retry boots again: the handler of that
// failure lives in the game's scene, which never loads, so the start must not leave it to them.
TEST_F(EditedBootJourney, AStartWhoseAssetsArentReadyWithOnlyAForegroundLoginEndsInTheErrorDialog) {
  bool lost = false;
  const Subscription losing = Core::LoginController::OnLoginSuccess().Subscribe(
      Closure([&lost](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        const Ref<Core::AssetManager> assets = Core::AssetManager::Instance();
        if (!assets || std::exchange(lost, true)) return;
        DestroyImmediate(assets->Owner());
      }));
  LaunchWith([](Core::SharedInit&) {
    const Ref<Core::LoginController> login = Core::LoginController::Instance();
    login->supportsAsyncLogin = false;
    login->supportsOfflineLoadFromCache = false;
  });
  player.WaitForConnectionError();
  EXPECT_TRUE(lost);
  EXPECT_TRUE(player.SeesNo("LobbyView"));
  player.Retry();
  player.WaitForLobby();
}

TEST_F(BootJourney, StartWithNoUsableDataAndNoServerEndsInTheErrorDialog) {
  Core::PlayerPrefsX::SetBool(Core::LoginController::kHasLoadedFromBootstrapPlayerPrefsKey, true);
  server.SetFault(Fault::Unreachable);
  Launch();
  player.WaitForConnectionError();
  // A debug build says what failed in place of the player's words; no reply means no status.
  EXPECT_EQ(player.Read("connection_error_dialog/Panel/Body/Message"),
            kDebugBuild ? "0: ConnectFailure\nPROD" : kConnectionErrorTemplateWords);

  server.SetFault(Fault::None);
  player.Retry();
  EXPECT_TRUE(Core::LoginController::Instance()->isLoggedIn);
}

// The login behind the scenes fails at once here, before the game's scene wakes the
// connection-error handler, so the login controller's own rule (no dialog over usable cached data)
// is all that answers. One that fails after the handler is awake is a connection error like any
// other request's, and the handler shows it.
TEST_F(BootJourney, BackgroundLoginThatFailsLeavesThePlayerOnCachedData) {
  Boot();
  RestartEngine();
  server.FailNext<LoginMessage>(Fault::Unavailable);
  Launch();
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_FALSE(player.SeesConnectionError());
}

// The game's scene carries the client's own reports of its state; only a tester's timed flushes
// take them, from the start after the one whose login said that the player is a tester. The puzzle
// player's inventory is none of them: its report stands beside the puzzle's own model, which the
// game never registers, so the game's flushes carry no empty copy of it.
TEST_F(BootJourney, ATestersTimedFlushesReportTheClientsStateAndNobodyElses) {
  const auto currencyReports = [&] {
    return server.ReceivedEvents<SendClientCurrencyStateChangeEventMessage>().size();
  };
  const auto progressReports = [&] {
    return server.ReceivedEvents<SendClientGlobalEventProgressStateChangeEventMessage>().size();
  };
  const auto inventoryReports = [&] {
    return server.ReceivedEvents<SendClientPuzzleInventoryStateChangeEventMessage>().size();
  };
  Boot();
  Core::UserInfo::Instance()->SetMusicSoundEnabled(false);
  player.Wait(30);
  EXPECT_EQ(currencyReports(), 0u);
  EXPECT_EQ(progressReports(), 0u);
  EXPECT_EQ(inventoryReports(), 0u);

  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  for (int start = 0; start < 2; ++start) {
    RestartEngine();
    Launch();
    player.WaitForLobby();
  }
  Core::UserInfo::Instance()->SetMusicSoundEnabled(true);
  player.Wait(30);
  EXPECT_GE(currencyReports(), 1u);
  EXPECT_EQ(progressReports(), currencyReports());
  EXPECT_EQ(inventoryReports(), 0u);
}

// The boot scene's performance tracker lives for the whole run. It times the start from its first
// frame, and every period that the server sets ends with what it measured cleared, though nothing
// leaves the device.
TEST_F(BootJourney, TheStartIsTimedAndEachPeriodOfMeasuresEndsOnTheServersInterval) {
  using namespace PerformanceTracking;
  server.GameModel<AppConstantsMessage>("AppConstants")
      .sharedConstants->performanceTrackerFlushInterval = 10;
  std::vector<std::string> steps;
  const Subscription stepsHeard = LoadTimeTracker::GameLoadingStepCompleted().Subscribe(
      Closure([&](const LoadTimeTracker::LoadTimeOverrideData& step) {
        steps.push_back(step.LoadComponentIdentifier + " " + step.LoadStepIdentifier);
      }));
  int flushes = 0;
  bool leftoversAfterAFlush = false;
  const Subscription flushesHeard =
      PerformanceTracker::OnPerformanceDataFlushed().Subscribe(Closure([&] {
        ++flushes;
        const auto tracker = PerformanceTracker::PerfTracker();
        leftoversAfterAFlush |= tracker->GetLoadTimeTracker()->HasData() ||
                                tracker->GetDialogShowTimeTracker()->HasData();
      }));
  Boot();
  const auto application = As<ApplicationController>(ApplicationController::Instance());
  player.WaitUntil("the end of the first load", [&] {
    return application->GetAnimator().CurrentStateInfo(1).IsName("First Load.Loaded");
  });

  const auto tracker = PerformanceTracker::PerfTracker();
  ASSERT_TRUE(tracker) << "The boot scene brings it.";
  EXPECT_TRUE(tracker->Owner().IsActiveInHierarchy());
  EXPECT_GT(tracker->ElapsedTimeForKey(TrackingKey::kLoginTrackingKey), 0);
  EXPECT_GT(tracker->ElapsedTimeForKey(TrackingKey::kLoadTrackingKey), 0);
  EXPECT_FALSE(tracker->GetLoadTimeTracker()->CanEndTimer(TrackingKey::kGameLoadTimeKey));
  EXPECT_THAT(steps,
              testing::IsSupersetOf(
                  {"InitializeManagers Qz_LOGIN_TIME", "CallLoginAndFinishSharedInit Qz_LOGIN_TIME",
                   "FeaturePreload GAME_LOAD_TIME", "FeaturesFinishedLoading GAME_LOAD_TIME"}));
  // Frames count from the end of the first load.
  EXPECT_TRUE(tracker->GetFPSBucketTracker()->IsTracking());

  player.WaitUntil("a flush", [&] { return flushes > 0; }, 12);
  const int before = flushes;
  player.Wait(8.5);
  EXPECT_EQ(flushes, before) << "The server's ten seconds have not passed.";
  player.Wait(2);
  EXPECT_EQ(flushes, before + 1);
  EXPECT_FALSE(leftoversAfterAFlush);
  EXPECT_TRUE(tracker->GetFPSBucketTracker()->HasData())
      << "Frame times wait for a row to carry them, and this game hands out none.";
}

TEST_F(BootJourney, PerformanceTrackingThatTheServerSwitchesOffMeasuresNothing) {
  using namespace PerformanceTracking;
  server.GameModel<AppConstantsMessage>("AppConstants")
      .sharedConstants->performanceTrackingEnabled = false;
  // Without the built-in data, whose constants switch it on, the boot waits for the server's.
  Core::PlayerPrefsX::SetBool(Core::LoginController::kHasLoadedFromBootstrapPlayerPrefsKey, true);
  int flushes = 0;
  const Subscription flushesHeard =
      PerformanceTracker::OnPerformanceDataFlushed().Subscribe(Closure([&] { ++flushes; }));
  Boot();

  const auto tracker = PerformanceTracker::PerfTracker();
  ASSERT_TRUE(tracker);
  EXPECT_FALSE(tracker->Owner().IsActiveSelf());
  EXPECT_EQ(tracker->ElapsedTimeForKey(TrackingKey::kLoginTrackingKey), -1);
  EXPECT_FALSE(tracker->GetLoadTimeTracker()->HasData());
  player.Wait(65);
  EXPECT_EQ(flushes, 0);
  EXPECT_EQ(tracker->ElapsedTimeForKey(TrackingKey::kLoadTrackingKey), -1);
  EXPECT_FALSE(tracker->GetDialogShowTimeTracker()->HasData());
  EXPECT_FALSE(tracker->GetStallServerTracker()->HasData());
}

TEST_F(BootJourney, UnavailableServerOpensTheErrorDialogAndRetryBootsAgain) {
  Boot();
  server.FailNext(Fault::Unavailable);
  Core::LoginController::Instance()->Login(true);
  player.WaitForConnectionError();
  player.Wait(0.5);
  player.Screenshot("boot_connection_error");
  EXPECT_EQ(player.Read("connection_error_dialog/Panel/Body/Message"),
            kDebugBuild ? "503: ProtocolError\nPROD" : kConnectionErrorTemplateWords);

  player.Retry();
  Settle();
  bool reported = false;
  for (const auto& event : server.ReceivedEvents<ConnectionErrorChangeEventMessage>())
    reported = reported || event->payload == "connectionError:503";
  EXPECT_TRUE(reported);

  // The frame events have one dispatcher, whether it outlived the teardown or came back with it.
  const auto dispatchers = Scenes::FindComponents<Core::EngineLifecycleHelper>();
  EXPECT_EQ(std::ranges::count_if(dispatchers, [](const auto& each) { return each->IsEnabled(); }),
            1);
}

// A listener of a connection error that throws is logged, and the player still gets the dialog and
// its retry.
TEST_F(BootJourney, AListenerOfAConnectionErrorThatThrowsLeavesTheDialogToOpen) {
  Boot();
  const Subscription fails = Core::SharedInitEvents::OnConnectionError().Subscribe(
      Closure([] { throw InvalidOperationError("A listener failed."); }));
  ExpectLoggedError("A listener failed.");
  // Not the login's, which shows its own: a call of the game's that the server can't take.
  server.SetFault(Fault::Unavailable);
  const auto user = Core::UserInfo::Instance();
  user->SetMusicSoundEnabled(!user->MusicSoundEnabled());
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(false);
  player.WaitForConnectionError();
  server.SetFault(Fault::None);
  player.Retry();
  player.WaitForLobby();
}

TEST_F(BootJourney, MaintenanceOpensTheErrorDialogUntilTheGameHasNotices) {
  Boot();
  server.FailNext(Fault::Maintenance);
  Core::LoginController::Instance()->Login(true);
  player.WaitForConnectionError();
  EXPECT_TRUE(player.SeesNo("mandatory_notice_dialog"))
      << "a maintenance without notices brings none";
  player.Retry();
}

TEST_F(BootJourney, ComeBackRemindersPairTheScheduleWithItsTextsAndStopAtTheShorterList) {
  auto& constants = server.GameModel<AppConstantsMessage>("AppConstants");
  constants.lapseNotificationSchedule = {3600, 7200, 10800};
  constants.lapseMessageNotifications = {"LOCALNOTIF:LAPSED_DAY", "LOCALNOTIF:LAPSED_WEEK"};
  Boot();

  const LocalNotifications reminders = AppLapsedNotifications().GetScheduledNotification();
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0]->TimeRemaining(), 3600);
  EXPECT_EQ(reminders[1]->TimeRemaining(), 7200);
  EXPECT_EQ(reminders[1]->NotificationMessage(),
            "It's been a week! Drop by for an evening of bingo.");
  EXPECT_EQ(reminders[1]->Category(), static_cast<int>(LocalNotificationCategory::kAppLapsed));
  EXPECT_EQ(reminders[1]->Header(), "Glimmerhall");

  // The running game hands them to the device when it goes away and takes them back on return.
  Core::UserInfo::Instance()->SetAllLocalNotificationEnabled(true);
  const auto& device = *Cast<Core::DesktopBridge>(&Core::DeviceBridgeLocator::GetBridge());
  Engine::Current().SetPaused(true);
  std::vector<std::string> pending;
  for (const auto& [id, each] : device.PendingNotifications())
    pending.push_back(each.notification.message);
  EXPECT_THAT(pending, testing::IsSupersetOf({reminders[0]->NotificationMessage(),
                                              reminders[1]->NotificationMessage()}));
  Engine::Current().SetPaused(false);
  EXPECT_TRUE(device.PendingNotifications().empty());
}

// The server can have every device empty its bundle cache once: the start after the one that saw
// the new date does it. A device that sees a date for the first time has nothing to catch up on.
TEST_F(BootJourney, AResetTheServerSchedulesEmptiesTheBundleCacheOnceAtTheNextStart) {
  using StateFile = ProtobufCache<CleanClientAssetBundleCacheCacheMessage>;
  using Stamps = std::pair<int64_t, int64_t>;  // the scheduled reset and the last one carried out
  const auto state = [] {
    const auto read = StateFile(Core::CleanClientAssetBundleCache::CachePath()).ReadFromCache();
    return read ? Stamps(read->scheduledCacheResetTimestamp, read->previousCacheResetTimestamp)
                : Stamps(-1, -1);
  };
  auto& shared = *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
  shared.scheduledClientCacheResetTimestamp = 100;
  Boot();
  EXPECT_EQ(state(), Stamps(100, 100));

  shared.scheduledClientCacheResetTimestamp = 200;
  Restart();
  EXPECT_EQ(state(), Stamps(200, 100)) << "noted for the next start";
  Restart();
  EXPECT_EQ(state(), Stamps(200, 200)) << "emptied, and not again";
  EXPECT_TRUE(player.IsInLobby());
}

TEST_F(BootJourney, EscapeInTheLobbyAsksBeforeQuitting) {
  Boot();
  player.PressBack();
  player.WaitFor("message_two_actions_dialog");
  player.Wait(0.5);
  player.Screenshot("boot_quit_question");
  player.Tap("Stay");
  player.WaitUntilGone("message_two_actions_dialog");
  EXPECT_FALSE(Engine::Current().IsQuitRequested());

  player.PressBack();
  player.Tap("Quit");
  EXPECT_TRUE(Engine::Current().IsQuitRequested());
}

// Escape pressed again, whether the question has shown or is still on its way, asks it no second
// time: one stacked under the first stood in the lobby once the first was answered.
TEST_F(BootJourney, EscapeAgainOverTheQuitQuestionBringsUpNoSecond) {
  Boot();
  const auto questions = [] {
    int asked = 0;
    const auto count = [&](const auto& self, SceneObject& object) -> void {
      if (!object.IsActiveInHierarchy()) return;
      if (object.Name().starts_with("message_two_actions_dialog")) ++asked;
      for (SceneObject* child : object.Children()) self(self, *child);
    };
    for (const Ref<SceneObject>& root : Scenes::AllRoots()) count(count, *root);
    return asked;
  };
  player.PressBack();
  player.WaitFor("message_two_actions_dialog");
  player.Wait(0.5);
  EXPECT_EQ(questions(), 1);
  player.PressBack();
  player.Wait(1);
  EXPECT_LE(questions(), 1) << "the question is asked once, or put away";
  EXPECT_FALSE(Engine::Current().IsQuitRequested());
  if (player.Sees("message_two_actions_dialog")) player.Tap("Stay");
  player.WaitUntilGone("message_two_actions_dialog");

  // Twice in the frames before the question has shown.
  player.PressKey(KeyCode::Escape);
  player.PressKey(KeyCode::Escape);
  player.WaitFor("message_two_actions_dialog");
  player.Wait(0.5);
  EXPECT_EQ(questions(), 1);
  player.Tap("Stay");
  player.Wait(1);
  EXPECT_EQ(questions(), 0) << "a second question stood under the first";
  EXPECT_FALSE(Engine::Current().IsQuitRequested());
}

TEST_F(BootJourney, WithTwoWorldsOpenTheGameStartsOnTheWorldMapWhereBackAsksToQuit) {
  const auto second = New<WorldMessage>();
  second->id = 2;
  second->minLevel = 1;
  second->enabled = true;
  server.GameModel<WorldListMessage>("WorldList").values.push_back(second);
  // Without the built-in data, which has one world, the boot waits for the server's.
  Core::PlayerPrefsX::SetBool(Core::LoginController::kHasLoadedFromBootstrapPlayerPrefsKey, true);
  Launch();
  const auto application = [] { return ApplicationController::Instance(); };
  player.WaitUntil("the world map", [&] { return application()->IsInWorldMap(); });

  player.PressBack();
  player.WaitFor("message_two_actions_dialog");
  player.Tap("Stay");
  EXPECT_TRUE(application()->IsInWorldMap());

  application()->GoToLobby(1);
  player.WaitForLobby();
  player.PressBack();
  player.WaitUntil("the world map again", [&] { return application()->IsInWorldMap(); });
}

}  // namespace
}  // namespace Tarnix::Game

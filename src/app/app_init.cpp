/*
 * Wires the game's own services into the client's start-up. Waking sets the hooks and factories
 * and subscribes to the shared initialisation's events. The end of shared initialisation then
 * prepares the registries, installs the ads, runs the features' `Started` stage and registers the
 * trackers. The advance to the game finishes the interstitials' configuration. Tracker setup can
 * be reached from two sides, the logger's own event and the end of shared initialisation.
 */
#include "app/app_init.h"

#include "app/app_model_loader.h"
#include "assets/manager/asset_registry.h"
#include "assets/sprites/packed_sprite_codex.h"
#include "base/log.h"
#include "base/static.h"
#include "client/api/connection_tracking.h"
#include "client/config/app_config.h"
#include "client/context/feature_installer.h"
#include "client/i_change_event_controller.h"
#include "client/init/boot_events.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "dormant/dormant_game.h"
#include "features/ads/ad_tracking.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/events/bingo_event_rewards.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/quests/quest_actions.h"
#include "features/social/facebook_manager.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/shell/bingo_touch_context_delegate.h"
#include "game/shell/user/app_display_values.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/tracking/device_rows.h"
#include "platform/tracking/diagnostic_rows.h"
#include "platform/tracking/download_error_tracker.h"
#include "platform/tracking/iap_tracker.h"
#include "platform/tracking/performance_rows.h"
#include "platform/tracking/timing_rows.h"
#include "platform/tracking/touch_tracker.h"
#include "ui/behaviours/particle_manager.h"
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using namespace QzLog;

/// Once per run: they hear the process's pauses, which a boot after a connection error keeps.
void StartClockServices() {
  static Static<bool> started;
  // `exchange` sets the flag and hands back its old value: the first call sees false and goes on,
  // a later one sees true and returns. The flag is set before the services start, so it also stays
  // set if one of them throws.
  if (std::exchange(*started, true)) return;
  Bingo::ScaledRealtimeManager::Initialize();
  Bingo::SimulatedTime::Initialize();
  SceneChangeResettableManager::Initialize();
  Bingo::DisableSFXDuringSimulatedTimeManager::Initialize();

  // No particles while a round catches up after a pause.
  const auto rule = ParticleManager::ShouldCreateParticlesCriteria();
  // Adds a condition to the rule that `ParticleManager` already has. A second pass would add it
  // again, which the flag above prevents.
  rule->And(ICriterionExtensions::Not(New<Bingo::CriterionSimulatedTimeIsActive>()));
}

// The breadcrumb comes before the tracker is made, so if its constructor or the registration
// throws, the last breadcrumb names the tracker at work.
template <class Tracker>
void RegisterTracker(std::string_view breadcrumb, std::string_view category) {
  LeaveBreadcrumb(breadcrumb);
  QzLogger::Instance()->RegisterTracker(New<Tracker>(), category);
}

// Registers one after another with no catch of its own, so a throw skips all that follow. If the
// IAP tracker throws, the five before it are already registered, and the ads, uptime and later
// ones are not reached.
void RegisterTrackers() {
  RegisterTracker<StartupTimeTrackerV2>("Initialize Startup Time Tracker",
                                        "com.tarnix.prod.startup_timev2");
  RegisterTracker<FPSClientTracker>("Initialize FPS Tracker", "com.tarnix.prod.frame_ratev2");
  RegisterTracker<StallClientTracker>("Initialize Stall Tracker", "com.tarnix.prod.stalls");
  RegisterTracker<PerformanceDiagnosticsTracker>("Initialize Performance Diagnostics Tracker",
                                                 "com.tarnix.prod.perf_diagnostics");
  RegisterTracker<DownloadClientTracker>("Initialize Download Tracker",
                                         "com.tarnix.prod.downloads");
  RegisterTracker<QzLogIAPTracker>("Initialize IAP Tracker", "com.tarnix.prod.iapv2");
  RegisterTracker<Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTracker>(
      "Initialize Rewarded Video Ads Tracker", Tarnix::RewardedVideoAds::kCatRewardedVideoAds);
  RegisterTracker<Tarnix::RewardedVideoAds::QzLogInterstitialAdsTracker>(
      "Initialize Interstitial Ads Tracker", Tarnix::RewardedVideoAds::kCatInterstitialAds);
  RegisterTracker<UptimeQzLogTracker>("Initialize Uptime Tracker", "com.tarnix.prod.uptime");
  RegisterTracker<DiskSpaceQzLogTracker>("Initialize Disk Space Tracker",
                                         "com.tarnix.prod.diskspace");
  RegisterTracker<QzLogHardwareTracker>("Initialize Hardware Config Tracker",
                                        "com.tarnix.prod.hardware");
  RegisterTracker<DialogQzLogTracker>("Initialize Dialog Tracker", "com.tarnix.prod.dialog_data");
  RegisterTracker<AssetManagement::DownloadErrorTracker>("Initialize Download Error Tracker",
                                                         "com.tarnix.prod.download_error");
  RegisterTracker<ResidentMemoryTracker>("Initialize Resident Memory Tracker",
                                         "com.tarnix.prod.residentmemory");
  RegisterTracker<ConnectionTracker>("Initialize Connection Tracker", "com.tarnix.prod.connection");

  // The delegate is set on the class, before the touch tracker is made, so the tracker has its
  // context from the start.
  QzLogTouchTracker::SetContextDelegate(New<Game::BingoTouchContextDelegate>());
  RegisterTracker<QzLogTouchTracker>("Initialize Touch Tracker", "com.tarnix.prod.touch_tracker");
  RegisterTracker<QzLogDiagnosticTracker>("Initialize Eng Diagnostics Tracker",
                                          "com.tarnix.eng.diagnostics");
}

}  // namespace

const Ref<AppFacebookHandler>& AppFacebookHandler::Instance() {
  if (!*_instance) *_instance = New<AppFacebookHandler>();
  return *_instance;
}

// Runs at each end of shared initialisation. It sets two flags to a fixed value, so a repeat
// changes nothing.
void AppFacebookHandler::Initialize() {
  const auto facebook = Tarnix::Social::FacebookManager::Instance();
  facebook->disableLoginSuccessDialog = true;
  facebook->disableLoginFailureDialog = true;
}

void AppInit::Describe(Fields<AppInit>& fields) {
  fields.Optional("packedSpriteReferencesParent", &AppInit::PackedSpriteReferencesParent);
}
REGISTER_TYPE(AppInit);

void AppInit::OnWake() {
  // Crash reporting comes first, and its delegate before the user flow begins, so the flow covers
  // the rest of the waking.
  const auto crashReporter = CrashReporterController::Instance();
  crashReporter->SetDelegate(New<CrashReportDelegate>());
  crashReporter->BeginUserflow(CrashReporterController::kAppStartUserFlowName);

  _sharedInitFinished = SharedInitEvents::OnSharedInitFinished().Subscribe(
      Bind(this, &AppInit::SharedInitFinishedCallback));
  _advancedToGame =
      SharedInitEvents::OnAdvancedToGame().Subscribe(Bind(this, &AppInit::AdvancedToGameCallback));

  StartClockServices();
  GameContextModelLoaderFactory::SetGameContextModelLoader(New<AppGameContextModelLoader>());
  // The app's factory is given a plain `RewardFactory` to stand on, and the pair is installed as
  // the one factory.
  Rewards::RewardFactoryManager::SetFactory(
      New<Rewards::AppRewardFactory>(New<Rewards::RewardFactory>()));
  // Heard only until the first tracker setup, which resets this subscription whichever side it was
  // called from.
  _qzLogInitialized =
      QzLogger::OnQzLogInitialized().Subscribe(Bind(this, &AppInit::SetupQzLogTrackers));
  // Lets UI strings reach the quest actions through a hook. The manager is looked up at each call,
  // so the closure holds no instance of its own.
  UI::UIStringToQuestAction::PerformActionHook() = Closure([](const std::string& action) {
    QuestActions::QuestActionManager::Instance()->PerformAction(action);
  });
  Actions::GameActionCenterCameraOnTransform::CenterOnEachSelection();
  _dormantGame = StartDormantGame();
}

void AppInit::OnStart() {
  Tarnix::Quests::QuestUIManager::Instance()->PreInitialzeSetup();
}

// The order matters: the registries and the ads are set up before the features' `Started` stage,
// so an installer finds them in place. The trackers come last.
void AppInit::SharedInitFinishedCallback() {
  PackedSpriteCodex::Instance().SpriteParentTransform = PackedSpriteReferencesParent;
  AppFacebookHandler::Instance()->Initialize();
  AppDisplayValueRegistry::Initialize();
  AssetRegistry::Instance()->Initialize();
  SetupRewardedVideoAdsPlaybackManager();
  // Each feature's services, hooks and dialogs, from its own folder, by their order (bundle packs,
  // the tournaments' notices, limited-time events, free power-ups, notices, pathfinding, the
  // round's views, reward handlers, global events, task chains, Apple sign-in).
  FeatureInstall started;
  // Unlike the model loaders' stages, this one gets an install without a context or a list of
  // disposables.
  FeatureInstaller::RunAll(FeatureStage::Started, started);
  SetupQzLogTrackers();
}

// The new muter is installed and stored before the earlier one is disposed of. On the first start
// there is no earlier one, and the disposal is skipped.
void AppInit::SetupRewardedVideoAdsPlaybackManager() {
  // The muter of the last start hears the end of the play that the new managers replace.
  if (const auto earlier =
          std::exchange(_rewardedVideoAdsBGMMuter, RewardedVideoAds::InstallRewardedVideoAds()))
    earlier->Dispose();
}

void AppInit::AdvancedToGameCallback() {
  // Lets go of its own subscription before anything else, so a repeat of the event does not run
  // the setup again for this object.
  _advancedToGame.Reset();
  Tarnix::RewardedVideoAds::InterstitialAdsConfig::PostLoginSetup();
}

void AppInit::SetupQzLogTrackers() {
  _qzLogInitialized.Reset();
  // Only `PROD` logs to the production environment; every other build environment counts as QA.
  // The choice is made before the first tracker is registered.
  const bool isProduction = Initialization::AppConfig::Instance()->Environment() ==
                            Initialization::BuildEnvironment::PROD;
  QzLogger::Instance()->SetupWithEnvironment(isProduction ? QzLogEnv::QzLogEnvProd
                                                          : QzLogEnv::QzLogEnvQA);
  // Whatever a logging service throws stops the registration, never the start: the other
  // listeners of the end of shared initialisation still hear it.
  try {
    RegisterTrackers();
  } catch (const std::exception& error) {
    Log::Warning("Trackers not registered: {0}", error.what());
    // Follows the breadcrumb of the tracker that threw, so the trail shows both which one it was
    // and that registration stopped there.
    LeaveBreadcrumb("Failed to Register Trackers");
  }
}

// The muter is null if shared initialisation never finished, hence the check. The member is
// emptied before the disposal, so it never refers to a disposed muter.
void AppInit::OnDestroy() {
  if (const auto muter = std::exchange(_rewardedVideoAdsBGMMuter, nullptr)) muter->Dispose();
  _sharedInitFinished.Reset();
  BingoEvents::BingoEventRecentRewardsRegistry::CleanUp();
}

}  // namespace Tarnix::Game

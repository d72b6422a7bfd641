/*
 * Runs the start as a chain of steps that meet in one gate. Waking puts the API and the change
 * event controller in their locators; starting sets up managers, services and the offline cache,
 * then calls the login. A usable cache finishes the shared part at once, otherwise the login's
 * answer does, or its error with a cache to fall back on. The pre-login and post-login templates
 * each report back through a flag, and TryAdvanceToGame loads the game's scene when both are set.
 * Later logins run through the same handlers, so the once-only steps are guarded by flags.
 */
#include "app/shared_init.h"

#include "assets/manager/asset_manager.h"
#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "client/api/api_config.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/context/model_loader.h"
#include "client/init/boot_events.h"
#include "client/init/initializable_object_manager.h"
#include "client/notifications/push_notification_manager.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/scene_manager_utils.h"
#include "core/storage/player_prefs_x.h"
#include "debug/debug_menu.h"
#include "debug/performance_overlay.h"
#include "debug/visual_logger.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "features/quests/quest_manager.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "game_data/connection/connection_error_handler.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/performance/performance_tracker.h"
#include "platform/tracking/timing_rows.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::Core {
namespace {

using PerformanceTracking::PerformanceTracker;
using PerformanceTracking::TrackingKey;

constexpr int kTargetFrameRate = 60;

/// A listener of a milestone of the start that throws is logged, and the others still hear: the
/// start goes on after each, to the hand-over to the game and the login screen's removal.
void LogListenerError(const std::exception& error) {
  Log::Exception(error, "a listener of the start");
}

// Closes as failed the user flow that HandlePostLoginLoaded ends when the scene is there.
void FailAppStart() {
  CrashReporterController::Instance()->FailUserflow(CrashReporterController::kAppStartUserFlowName);
}

/// The built-in data serves one start only.
bool MayUseBootstrap() {
  return !PlayerPrefsX::GetBool(LoginController::kHasLoadedFromBootstrapPlayerPrefsKey) &&
         !LoginController::Instance()->dontUseBootstrap;
}

void MarkBootstrapUsed() {
  PlayerPrefsX::SetBool(LoginController::kHasLoadedFromBootstrapPlayerPrefsKey, true);
}

// Runs before StartServices, so the API is in its locator here but has not had its Init call yet.
void InitializeManagers() {
  SharedHooks::RegisterHooks();
  QzLog::QzLogger::Instance()->Initialize();
  Quests::QuestManager::Instance()->Initialize();
  PushNotificationManager::Instance()->Initialize();
  SocialSignOn::SocialSignOnManager::Instance()->Initialize();
  ApplicationLifecycleUtils::Initialize();
  UI::SafeAreaUtils::Instance()->Initialize();
  PrefabLoader::InitializeGC();
  InGameDebugMenuListener::Instance()->Initialize();
  VisualLogger::Initialize();
  UI::MatchReferenceResolutionManager::Initialize();
}

void ShowLoginError(const Ref<ResponseMessage>& response) {
  ConnectionErrorHandler::ShowConnectionError(response, false);
}

}  // namespace

void SharedInit::StartTrackingTotalLoginTime() {
  const auto tracker = PerformanceTracker::PerfTracker();
  if (!tracker) return;
  tracker->StartTrackingKey(TrackingKey::kLoginTrackingKey);
  // Stored in thousandths with the rest cut off: a Time::Real() of 2.5004 is recorded as 2500.
  tracker->GetLoadTimeTracker()->AddLoadTimeData(TrackingKey::kEngineLaunchTimeKey,
                                                 TruncateToInt64(Time::Real() * 1000));
}

void SharedInit::EndTrackingTotalLoginTime() {
  if (const auto tracker = PerformanceTracker::PerfTracker())
    tracker->EndTrackingKey(TrackingKey::kLoginTrackingKey);
}

void SharedInit::StartTrackingLoadTimeComponent(LoadStep component) {
  if (const auto tracker = PerformanceTracker::PerfTracker())
    tracker->StartLoadTimeComponentTracking(component);
}

void SharedInit::EndTrackingLoadTimeComponent(LoadStep component, const std::string& step) {
  if (const auto tracker = PerformanceTracker::PerfTracker())
    tracker->EndLoadTimeComponentTracking(component, step);
}

// An error with code 503 is queued as "connectionError:503"; with no last error nothing is queued.
// SharedInitFinished calls this behind its once-only guard, so later logins don't report the error
// again.
void SharedInit::SendPreviousConnectionErrorChangeEventIfNecessary() {
  if (const Ref<ErrorMessage> error = ConnectionErrorHandler::LastErrorMessage())
    QueueEvent(New<ConnectionErrorChangeEventMessage>(Format("connectionError:{0}", error->code)));
}

void SharedInit::Describe(Fields<SharedInit>& fields) {
  fields.Optional("postLoginScene", &SharedInit::postLoginScene);
  fields.Optional("skipLoadingFromCache", &SharedInit::skipLoadingFromCache);
  fields.Optional("destroyOnPreLogin", &SharedInit::destroyOnPreLogin);
  fields.Optional("destroyOnPostLogin", &SharedInit::destroyOnPostLogin);
}
REGISTER_TYPE(SharedInit);

void SharedInit::OnWake() {
  _changeEventController = New<ChangeEventController>();
  ChangeEventControllerLocator::Set(_changeEventController);
  TarnAPILocator::SetAPI(New<TarnAPI>());
  LoginController::ConnectionErrorHook() = &ShowLoginError;
  QzLog::StartupTimeTrackerV2::LogEngineLaunchTime();
}

void SharedInit::OnStart() {
  StartTrackingTotalLoginTime();
  StartTrackingLoadTimeComponent(LoadStep::InitializeManagers);
  Engine::Current().SetTargetFrameRate(kTargetFrameRate);
  InitializeManagers();

  _gameContextController = GetComponentInChildren<GameContextController>();
  // Without a game context among the children the start ends here: no services, no templates and
  // no login.
  if (!_gameContextController) return;
  StartServices();
  EndTrackingLoadTimeComponent(LoadStep::InitializeManagers, TrackingKey::kLoginTimeKey);

  // Must come before LogIn, which reads _loadedFullOfflineCache to choose its route. When skipped,
  // the flag stays false and the start waits for the login's answer.
  if (!skipLoadingFromCache) LoadOfflineCache();
  LogIn();
  CrashReporterController::Instance()->EndUserflow(
      CrashReporterController::kAppLoginStartUserFlowName);
}

void SharedInit::OnDestroy() {
  // The login handlers are bound to this object and use the game context, so they are let go
  // before anything is torn down.
  _loginSuccess.Reset();
  _loginError.Reset();
  GameContextModelLoaderFactory::GetGameContextModelLoader()->CleanUpModels();
  _changeEventController->Dispose();
}

void SharedInit::StartServices() {
  const Ref<ITarnAPI> api = TarnAPILocator::GetAPI();
  // The API and the controller need each other: the API is given the controller first, then the
  // controller gets the API together with the game context.
  api->Init(_changeEventController, TarnAPIConfigurator::Instance()->settings);
  _changeEventController->Init(*api, *_gameContextController,
                               ChangeEventControllerConfigurator::Instance()->settings);
  GameContextModelLoaderFactory::GetGameContextModelLoader()->LoadModels(*_gameContextController);
  // The template may complete before or after the login does, so its callback only sets a flag and
  // asks TryAdvanceToGame.
  InitializableObjectManager::InstantiateAndInitializeObjects(
      kPreLoginTemplate, false, &Owner(), Bind(this, &SharedInit::PreloginInitFinished));
  _gameContextController->Init(!skipLoadingFromCache);
}

void SharedInit::LoadOfflineCache() {
  StartTrackingLoadTimeComponent(LoadStep::CacheLoader);
  // Without async login the built-in data is neither used nor marked as used here, which leaves it
  // for HandleOnLoginError. The answer is kept in a variable because MayUseBootstrap turns false
  // once the mark is set.
  const bool useBootstrap = MayUseBootstrap() && LoginController::Instance()->UseAsyncLogin();
  _loadedFullOfflineCache = _gameContextController->TryLoadFromCache(useBootstrap);
  if (useBootstrap) MarkBootstrapUsed();
  EndTrackingLoadTimeComponent(LoadStep::CacheLoader, TrackingKey::kLoginTimeKey);
}

void SharedInit::LogIn() {
  StartTrackingLoadTimeComponent(LoadStep::CallLoginAndFinishSharedInit);
  // Both handlers are in place before either Login call, so an answer can't come unheard.
  _loginSuccess =
      LoginController::OnLoginSuccess().Subscribe(Bind(this, &SharedInit::HandleOnLoginSuccess));
  _loginError =
      LoginController::OnLoginError().Subscribe(Bind(this, &SharedInit::HandleOnLoginError));
  // On this route the load step stays open: HandleOnLoginSuccess closes it, or HandleOnLoginError
  // when there is no cache to go on with.
  if (!IsEligibleForAsyncLogin()) return LoginController::Instance()->Login(true);

  LeaveBreadcrumb("SharedInitAsyncLoginFinished");
  LoginController::Instance()->Login(false);
  // Doesn't wait for the answer. When it comes, HandleOnLoginSuccess calls SharedInitFinished
  // again, with true.
  SharedInitFinished(false);
  EndTrackingLoadTimeComponent(LoadStep::CallLoginAndFinishSharedInit, TrackingKey::kLoginTimeKey);
}

// Worked out anew at each call, so the answer can change during a run, for instance when the cache
// expires or HandleOnLoginError loads one.
bool SharedInit::IsEligibleForAsyncLogin() const {
  const Ref<LoginController> login = LoginController::Instance();
  if (login->dontUseBootstrap && !AssetManager::HasCachedManifest()) return false;
  return _loadedFullOfflineCache && login->UseAsyncLogin() && !login->IsOfflineCacheExpired();
}

void SharedInit::HandleOnLoginSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  // The game context dropped this answer as older than what the game holds, and logs in again: a
  // start that goes on now would show what it doesn't have.
  if (LoginController::Instance()->forceTimedOutLogin) {
    LeaveBreadcrumb("SharedInit waits for the login that follows a dropped answer");
    return;
  }
  // The async route has closed the login step in LogIn already; only a start that waited closes it
  // here and times the handling of the answer as a step of its own.
  if (!IsEligibleForAsyncLogin()) {
    EndTrackingLoadTimeComponent(LoadStep::CallLoginAndFinishSharedInit,
                                 TrackingKey::kLoginTimeKey);
    StartTrackingLoadTimeComponent(LoadStep::HandleLoginSuccess);
  }
  LeaveBreadcrumb("SharedInitSyncLoginFinished");
  SharedInitFinished(true);
  if (!IsEligibleForAsyncLogin())
    EndTrackingLoadTimeComponent(LoadStep::HandleLoginSuccess, TrackingKey::kLoginTimeKey);
}

void SharedInit::HandleOnLoginError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) {
  // The error handler hears first, and may have begun to take the game down.
  if (Owner().IsDoomed()) return;

  const Ref<LoginController> login = LoginController::Instance();
  // Under a maintenance error the cache is not tried, even where offline loading is allowed.
  if (login->ShouldOfflineLoadFromCache() && !response->IsMaintenanceError()) {
    const bool useBootstrap = MayUseBootstrap();
    _loadedFullOfflineCache = _gameContextController->TryLoadFromCache(useBootstrap);
    if (_loadedFullOfflineCache && useBootstrap) MarkBootstrapUsed();
    if (_loadedFullOfflineCache && !login->IsOfflineCacheExpired()) SharedInitFinished(false);
  }
  // The flag may also stand from LoadOfflineCache: a start that went ahead on its cache is not
  // reported as failed because its login then fails.
  if (!_loadedFullOfflineCache) {
    FailAppStart();
    EndTrackingLoadTimeComponent(LoadStep::CallLoginAndFinishSharedInit,
                                 TrackingKey::kLoginTimeKey);
  }
  EndTrackingTotalLoginTime();
}

// The first part runs at each call, the rest once. An async start calls this with false and, after
// the login, with true: the post-login template is asked for twice, but the milestone is raised
// once.
void SharedInit::SharedInitFinished(bool didLogin) {
  UI::MatchReferenceResolutionManager::FinishInitialization();
  InitializableObjectManager::InstantiateAndInitializeObjects(
      kPostLoginTemplate, didLogin, &Owner(), Bind(this, &SharedInit::PostLoginInitFinished));
  if (std::exchange(_sharedInitFinished, true)) return;

  SendPreviousConnectionErrorChangeEventIfNecessary();
  // The stats monitor's loader: the performance overlay's, `PerformanceOverlayLoader`.
  PerformanceOverlayLoader::Initialize();
  SharedInitEvents::OnSharedInitFinished().RaiseEach(LogListenerError);
  LeaveBreadcrumb("SharedInitFinished");
}

void SharedInit::PreloginInitFinished() {
  _preLoginInitFinished = true;
  TryAdvanceToGame();
}

void SharedInit::PostLoginInitFinished() {
  _postLoginInitFinished = true;
  TryAdvanceToGame();
}

// Called as each template completes, in whichever order; the call that finds both flags set goes
// on. _advancedToGame turns away the completions that later logins bring.
void SharedInit::TryAdvanceToGame() {
  // A start that the connection-error handler is taking down (a template may still complete
  // after that has begun) hands over to nothing.
  if (!_preLoginInitFinished || !_postLoginInitFinished || _advancedToGame || Owner().IsDoomed())
    return;
  LeaveBreadcrumb("Advance to game");

  const Ref<AssetManager> assets = AssetManager::Instance();
  // This way out leaves _advancedToGame false, so a template that completes after a later login
  // tries the hand-over again.
  if (!assets || !assets->IsInitialized()) {
    FailAppStart();
    const std::string reason = assets ? assets->InitializeErrorMessage() : "";
    const Ref<LoginController> login = LoginController::Instance();
    if (login->supportsAsyncLogin || login->supportsOfflineLoadFromCache) {
      ConnectionErrorHandler::ShowConnectionError(reason, 0);
    } else if (SharedInitEvents::OnFailedToAdvancedToGame()) {
      SharedInitEvents::OnFailedToAdvancedToGame().RaiseEach(LogListenerError, reason, 0);
    } else {
      // The handler that hears this lives in the game's scene, which loads only once this step
      // has passed. With nobody to hear it the start would stay where it is for good: do what
      // that handler does, so the player gets the error and its retry.
      ConnectionErrorHandler::ShowFailedStart(reason, 0);
    }
    EndTrackingTotalLoginTime();
    return;
  }

  // Set before the load begins, so that a template completing meanwhile can't start a second one.
  // With no scene named, nothing loads and OnAdvancedToGame is not raised.
  _advancedToGame = true;
  if (!postLoginScene.empty()) CoroutineHelper::StartCoroutine(LoadPostLoginSceneAsync());
}

Routine SharedInit::LoadPostLoginSceneAsync() {
  const Ref<AsyncOperation> load = SceneManagerUtils::LoadSceneAdditiveAsync(postLoginScene);
  // These go as soon as the load is asked for, whether or not it succeeds.
  for (const Ref<SceneObject>& object : destroyOnPreLogin) Destroy(object);
  co_await load;
  // Announced, the hand-over would have the game go on over a scene that isn't there.
  if (load->Failed()) {
    FailPostLoginLoad();
    co_return;
  }

  HandlePostLoginLoaded();
  // Keeps the remaining start-up objects through the frame in which the hand-over is announced.
  co_await WaitForEndOfFrame();
  for (const Ref<SceneObject>& object : destroyOnPostLogin) Destroy(object);
}

// _advancedToGame stays true here, so no later template completion asks for the scene again.
void SharedInit::FailPostLoginLoad() {
  FailAppStart();
  ConnectionErrorHandler::ShowSceneCantBeLoaded(postLoginScene);
  EndTrackingTotalLoginTime();
}

void SharedInit::HandlePostLoginLoaded() {
  CrashReporterController::Instance()->EndUserflow(CrashReporterController::kAppStartUserFlowName);
  // SyncErrorHandler listens for this: until it hears it, a sync error doesn't make it reload the
  // scene.
  SharedInitEvents::OnAdvancedToGame().RaiseEach(LogListenerError);
  _gameContextController->HandleOnAdvancedToGame();
  EndTrackingTotalLoginTime();
}

}  // namespace Tarnix::Core

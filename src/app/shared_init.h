#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "engine/scene/component.h"
#include "platform/performance/time_trackers.h"

namespace Tarnix::Core {

class GameContextController;
class IChangeEventControllerInternal;

/// Takes the client from a cold start to the running game: services, models, the offline cache,
/// the login, the two initialiser templates, and at last the game's scene. With a usable cache it
/// doesn't wait for the login. It stays for the whole run, and hears every later login too; its
/// milestones are the `SharedInitEvents`.
class SharedInit final : public Behaviour {
 public:
  static constexpr char kPreLoginTemplate[] = "Prefabs/Initialization/Managers/PreLoginInit";
  static constexpr char kPostLoginTemplate[] = "Prefabs/Initialization/Managers/PostLoginInit";

  static void Describe(Fields<SharedInit>& fields);

  bool IsEligibleForAsyncLogin() const;

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

  std::string postLoginScene;
  bool skipLoadingFromCache = false;
  /// Go when that scene begins to load, and when it has loaded.
  std::vector<Ref<SceneObject>> destroyOnPreLogin;
  std::vector<Ref<SceneObject>> destroyOnPostLogin;

 private:
  void StartServices();
  void LoadOfflineCache();
  void LogIn();
  void HandleOnLoginSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleOnLoginError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

  void SharedInitFinished(bool didLogin);
  void PreloginInitFinished();
  void PostLoginInitFinished();
  void TryAdvanceToGame();
  Routine LoadPostLoginSceneAsync();
  void HandlePostLoginLoaded();
  void FailPostLoginLoad();
  void SendPreviousConnectionErrorChangeEventIfNecessary();

  // The load-time figures of the start, none of which does anything without a tracker. Each end
  // of a component names the login's tracking key as its step.
  using LoadStep = PerformanceTracking::LoadTimeTracker::LoadTimeComponents;
  static void StartTrackingTotalLoginTime();
  static void EndTrackingTotalLoginTime();
  static void StartTrackingLoadTimeComponent(LoadStep component);
  static void EndTrackingLoadTimeComponent(LoadStep component, const std::string& step);

  bool _loadedFullOfflineCache = false;
  bool _advancedToGame = false;
  bool _sharedInitFinished = false;
  bool _preLoginInitFinished = false;
  bool _postLoginInitFinished = false;
  Ref<GameContextController> _gameContextController;
  Ref<IChangeEventControllerInternal> _changeEventController;
  Subscription _loginSuccess;
  Subscription _loginError;
};

}  // namespace Tarnix::Core

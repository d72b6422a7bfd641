/*
 * Turns a failed request or a failed start into a full teardown of the game and a load of the
 * connection-error scene. Both routes first tell the listeners, then store what the scene will
 * read in statics, and only then destroy the objects, so the stored values must not live in the
 * handler itself. Pausing and resuming the app runs alongside: it arms a flag that lets one later
 * connection error restart without the dialog.
 */
#include "game_data/connection/connection_error_handler.h"

#include "base/format.h"
#include "base/log.h"
#include "client/api/tarn_api.h"
#include "client/init/boot_events.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/scene_manager_utils.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Core {
namespace {

constexpr double kAutoReconnectSeconds = 60;

/// A listener that throws is logged: the others hear, and the player still gets the dialog.
void AnnounceConnectionError() {
  ConnectionErrorHandler::OnConnectionError().InvokeEach([](const std::exception& error) {
    Log::Exception(error, "a listener of a connection error");
  });
}

}  // namespace

void ConnectionErrorHandler::Describe(Fields<ConnectionErrorHandler>& fields) {
  fields.Optional("autoReconnectAfterResume", &ConnectionErrorHandler::_autoReconnectAfterResume);
}
REGISTER_TYPE(ConnectionErrorHandler);

QzEvent<>& ConnectionErrorHandler::OnConnectionError() {
  return SharedInitEvents::OnConnectionError();
}

// With `autoReconnect` true the last message and response keep their earlier values, since only
// the dialog needs them.
void ConnectionErrorHandler::ShowConnectionError(const Ref<ResponseMessage>& response,
                                                 bool autoReconnect) {
  *ConnectionErrorHandler::autoReconnect = autoReconnect;
  if (!autoReconnect) {
    *lastErrorMessage = response->GetErrorMessage();
    *lastResponse = response;
  }
  LoadConnectionErrorScene();
}

void ConnectionErrorHandler::ShowConnectionError(const std::string& reason, int code) {
  *lastErrorMessage = New<ErrorMessage>(reason, code);
  *autoReconnect = false;
  LoadConnectionErrorScene();
}

void ConnectionErrorHandler::TearDownAndLoad(const std::string& sceneName) {
  // A request flushed on quitting can fail too, and nobody is left to tell or to restart for.
  if (ApplicationLifecycleUtils::IsQuitting()) return;
  UI::ViewPresentationManager::Instance()->Reset();
  GameObjectExtensions::DestroyAllObjectsInScene();
  ManagedSingletonDictionary::DestroyAllManagedSingletons();
  SceneManagerUtilsExtensions::LoadSceneDelayed(sceneName);
}

void ConnectionErrorHandler::HandleAwake() {
  _subscriptions += TarnAPILocator::GetAPI()->APIRequestError().Subscribe(
      Bind(this, &ConnectionErrorHandler::HandleOnAPIRequestError));
  _subscriptions += SharedInitEvents::OnFailedToAdvancedToGame().Subscribe(
      Bind(this, &ConnectionErrorHandler::HandleFailedToAdvanceToGame));
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      Bind(this, &ConnectionErrorHandler::HandleApplicationPause));
}

void ConnectionErrorHandler::HandleOnDestroy() {
  _subscriptions.Clear();
  ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &ConnectionErrorHandler::HandleApplicationPause));
}

// Errors outside these three kinds leave the game running and leave the reconnect flag armed.
void ConnectionErrorHandler::HandleOnAPIRequestError(const Ref<IAPIRequest>&,
                                                     const Ref<ResponseMessage>& response) {
  const bool isConnectionError = response->IsConnectionError();
  if (!isConnectionError && !response->IsMaintenanceError() &&
      !response->ForceConnectionErrorDialog())
    return;

  AnnounceConnectionError();
  // The flag is spent by whichever error gets this far, though only a connection error may use it.
  // A maintenance error 10 seconds after a resume shows the dialog and disarms the flag.
  const bool armed = std::exchange(_autoReconnectOnNextError, false);
  ShowConnectionError(response, isConnectionError && armed);
}

void ConnectionErrorHandler::ShowFailedStart(const std::string& reason, int code) {
  AnnounceConnectionError();
  ShowConnectionError(reason, code);
}

void ConnectionErrorHandler::ShowSceneCantBeLoaded(const std::string& sceneName) {
  ShowFailedStart(Format("The game's scene \"{0}\" can't be loaded", sceneName), 0);
}

void ConnectionErrorHandler::HandleFailedToAdvanceToGame(const std::string& reason, int code) {
  ShowFailedStart(reason, code);
}

// Pausing arms the flag, if the setting allows it, and resuming starts the countdown that disarms
// it. The flag therefore stays armed for the whole time in the background.
void ConnectionErrorHandler::HandleApplicationPause(bool pause) {
  if (!pause) {
    _autoReconnectResetCoroutine =
        CoroutineHelper::StartCoroutine(TurnOffAutoReconnectAfterDelay());
    return;
  }
  // A countdown left from the previous resume would cut the next window short. Paused again after
  // 50 of its 60 seconds, it would have only 10 left to run when the new one starts.
  if (_autoReconnectResetCoroutine) _autoReconnectResetCoroutine->Stop();
  _autoReconnectOnNextError = _autoReconnectAfterResume;
}

Routine ConnectionErrorHandler::TurnOffAutoReconnectAfterDelay() {
  co_await WaitSeconds(kAutoReconnectSeconds);
  _autoReconnectOnNextError = false;
}

}  // namespace Tarnix::Core

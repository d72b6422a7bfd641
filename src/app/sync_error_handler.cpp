#include "app/sync_error_handler.h"

#include "base/build_config.h"
#include "client/api/tarn_api.h"
#include "client/context/game_context_controller.h"
#include "client/init/boot_events.h"
#include "client/scenes/scene_loader.h"
#include "core/scene/scene_manager_utils.h"
#include "engine/authoring/fields.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Core {

void SyncErrorHandler::Describe(Fields<SyncErrorHandler>& fields) {
  fields.Optional("reloadSceneOnSyncError", &SyncErrorHandler::reloadSceneOnSyncError);
}
REGISTER_TYPE(SyncErrorHandler);

void SyncErrorHandler::OnStart() {
  _subscriptions += GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &SyncErrorHandler::GameContextUpadated));
  const auto api = TarnAPILocator::GetAPI();
  _subscriptions += api->SyncError().Subscribe(Bind(this, &SyncErrorHandler::OnSyncError));
  _subscriptions += api->APIRequestSuccess().Subscribe(Bind(this, &SyncErrorHandler::HearAnswer));
  _subscriptions += api->APIRequestError().Subscribe(Bind(this, &SyncErrorHandler::HearAnswer));
  _subscriptions += SharedInitEvents::OnAdvancedToGame().Subscribe(
      Bind(this, &SyncErrorHandler::HandleOnAdvancedToGame));
}

void SyncErrorHandler::OnSyncError(const Ref<IAPIRequest>& request,
                                   const Ref<ResponseMessage>& response) {
  const Ref<ErrorMessage> error = response->GetErrorMessage();
  if (error) LeaveBreadcrumb("Sync Error:{0}", error->message);

  if (reloadSceneOnSyncError && response->callResult->clearLocalData) {
    RefreshScene();
    if (_reloading) _reloadingFor = request;
    return;
  }
  if (kDebugBuild && error)
    UI::MessageViewController::Present({.header = "Sync Error!", .message = error->message});
}

void SyncErrorHandler::RefreshScene() {
  if (!_inGameScene) return;
  // Once the loading scene is on its way, the running scene can no longer be asked for its name.
  _reloading = true;
  _sceneToReload = SceneManagerUtils::LoadedScenePath();
  // The dialogs go with the scene: none that is queued or showing may then ask for its manager.
  UI::ViewPresentationManager::Instance()->Reset();
  SceneLoader::Instance()->ShowLoadingScene();
}

void SyncErrorHandler::GameContextUpadated(const GameContextData&) {
  // The same answer brings the fresh state: go back to the scene that was running.
  ReturnToTheScene();
}

void SyncErrorHandler::HearAnswer(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>&) {
  // An answer that brought no game context, or one that couldn't be read, has been taken in all
  // the same. This object goes with the scene that is unloading, so the way back can't wait for
  // a later answer: the game goes on with the state it has.
  if (request && request == _reloadingFor) ReturnToTheScene();
}

void SyncErrorHandler::ReturnToTheScene() {
  _reloadingFor = nullptr;
  if (std::exchange(_reloading, false))
    SceneLoader::Instance()->FinishLoading(std::exchange(_sceneToReload, {}));
}

}  // namespace Tarnix::Core

#pragma once

#include <string>

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_data.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// When the server has the client drop its state, loads the running scene anew on the server's.
class SyncErrorHandler final : public Behaviour {
 public:
  static void Describe(Fields<SyncErrorHandler>& fields);

  void OnStart() override;

  /// Without it, a debug build shows the error instead.
  bool reloadSceneOnSyncError = true;

 private:
  void HandleOnAdvancedToGame() { _inGameScene = true; }
  void OnSyncError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void RefreshScene();
  void GameContextUpadated(const GameContextData& updatedKeys);
  void HearAnswer(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void ReturnToTheScene();

  /// From the loading scene's request until the scene that was running is asked back.
  bool _reloading = false;
  bool _inGameScene = false;
  /// Never read: what a sync error shows hangs on `reloadSceneOnSyncError` and the build.
  [[maybe_unused]] bool _shouldPopUpDialogOnSyncError = false;
  std::string _sceneToReload;
  /// The call whose answer threw the state out, until the scene is asked back.
  Ref<IAPIRequest> _reloadingFor;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core

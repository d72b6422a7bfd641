/*
 * Passes the server's list of installed games on to the quests and asks for a fresh list on
 * resume. A context update that names this model leads to one install event for each id, then one
 * level-up event for each entry of the level map. The resume handler only sends the request; the
 * events come solely from the update handler.
 */
#include "features/quests/installed_binary_list.h"

#include "client/api/request_builder.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "game_data/events/game_events.h"
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix::Quests {

InstalledBinaryList::InstalledBinaryList() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &InstalledBinaryList::HandleGameContextUpdated));
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &InstalledBinaryList::HandleApplicationPause));
}

void InstalledBinaryList::HandleOnDispose() {
  _gameContextUpdated.Reset();
  Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
      BindWeak(this, &InstalledBinaryList::HandleApplicationPause));
  SharedModel::HandleOnDispose();
}

void InstalledBinaryList::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains("InstalledBinaryList")) return;
  const auto data = Data();
  if (!data) return;
  for (const int id : data->ids) Events::EventManager::Broadcast(Events::InstallBinaryEvent{id});
  // The level map is optional; without it the install events above have still gone out.
  if (!data->idToUserLevelMap) return;
  for (const auto& [id, level] : data->idToUserLevelMap->data) {
    Events::EventManager::Broadcast(Events::LevelUpBinaryEvent{id, level});
  }
}

void InstalledBinaryList::HandleApplicationPause(bool pause) {
  // Only a resume of a logged-in player goes on. Existence is tested first, so that Instance()
  // isn't asked for before there is a login controller.
  if (pause || !Core::LoginController::IsInstantiated()) return;
  if (!Core::LoginController::Instance()->isLoggedIn) return;
  Core::RequestBuilder::WithMessage<GetInstalledBinaryListMessage>().Perform();
}

}  // namespace Tarnix::Quests

#include "game/shell/sandbox/offline_services.h"

#include "base/log.h"
#include "client/api/api_config.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/game_context_controller.h"
#include "client/context/model_loader.h"
#include "client/init/boot_events.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

using namespace Core;

void OfflineServices::Start(Behaviour& scene, bool useBundledData) {
  _gameContextController = scene.GetComponentInChildren<GameContextController>();
  if (!_gameContextController) return;

  _changeEventController = New<ChangeEventController>();
  ChangeEventControllerLocator::Set(_changeEventController);
  TarnAPILocator::SetAPI(New<TarnAPI>());
  const Ref<ITarnAPI> api = TarnAPILocator::GetAPI();
  api->Init(_changeEventController, TarnAPIConfigurator::Instance()->settings);
  _changeEventController->Init(*api, *_gameContextController,
                               ChangeEventControllerConfigurator::Instance()->settings);
  GameContextModelLoaderFactory::GetGameContextModelLoader()->LoadModels(*_gameContextController);
  _gameContextController->Init(true);
  _gameContextController->TryLoadFromCache(useBundledData);
  // The game finishes its own set-up on this (the round's views, the reward handlers), as it does
  // after a real start-up.
  SharedInitEvents::OnSharedInitFinished().RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of the start"); });
}

void OfflineServices::Stop() {
  // A scene without a game context brought up nothing here: the models and the queue that are
  // installed then belong to the game that runs beside it, which would lose them to a clean-up.
  if (!_gameContextController) return;
  GameContextModelLoaderFactory::GetGameContextModelLoader()->CleanUpModels();
  if (_changeEventController) _changeEventController->Dispose();
}

}  // namespace Tarnix::Game

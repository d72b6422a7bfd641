#include "client/context/game_context_observer.h"

#include "base/log.h"

namespace Tarnix::Core {

// The provider is held weakly: it holds every observer subscribed to it, so a strong hold back
// would keep both for ever. One that has gone leaves the observer subscribed to nothing.
void GameContextObserver::Subscribe() {
  Dispose();
  if (!propertyName.empty() && provider) _unsubscriber = provider->Subscribe(this);
}

void GameContextObserver::Dispose() {
  if (const auto unsubscriber = std::exchange(_unsubscriber, nullptr)) unsubscriber->Dispose();
}

void GameContextObserver::OnError(const std::exception& exception) {
  Log::Warning(exception.what());
}

void GameContextObserver::OnNext(GameContextMessage&, const GameContextValue& propertyValue) {
  value = propertyValue;
  if (GameContextUpdated) GameContextUpdated(propertyName, propertyValue);
}

}  // namespace Tarnix::Core

#include "client/init/boot_events.h"

#include "base/static.h"

namespace Tarnix::Core::SharedInitEvents {
namespace {

Static<Multicast<void()>> sharedInitFinished;
Static<Multicast<void()>> advancedToGame;
Static<Multicast<void(const std::string&, int)>> failedToAdvanceToGame;
Static<QzEvent<>> allFeaturesLoaded;
Static<QzEvent<>> connectionError;

}  // namespace

Multicast<void()>& OnSharedInitFinished() {
  return *sharedInitFinished;
}

Multicast<void()>& OnAdvancedToGame() {
  return *advancedToGame;
}

Multicast<void(const std::string&, int)>& OnFailedToAdvancedToGame() {
  return *failedToAdvanceToGame;
}

QzEvent<>& AllFeaturesLoaded() {
  return *allFeaturesLoaded;
}

QzEvent<>& OnConnectionError() {
  return *connectionError;
}

}  // namespace Tarnix::Core::SharedInitEvents

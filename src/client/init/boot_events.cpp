#include "client/init/boot_events.h"

#include "base/static.h"

namespace Tarnix::Core::SharedInitEvents {
namespace {

Static<Multicast<void()>> sharedInitFinished;
Static<Multicast<void()>> advancedToGame;
Static<QzEvent<>> allFeaturesLoaded;
Static<QzEvent<>> connectionError;

}  // namespace

Multicast<void()>& OnSharedInitFinished() {
  return *sharedInitFinished;
}

Multicast<void()>& OnAdvancedToGame() {
  return *advancedToGame;
}

QzEvent<>& AllFeaturesLoaded() {
  return *allFeaturesLoaded;
}

QzEvent<>& OnConnectionError() {
  return *connectionError;
}

}  // namespace Tarnix::Core::SharedInitEvents

#include "client/init/boot_events.h"

#include "base/static.h"

namespace Tarnix::Core::SharedInitEvents {
namespace {

// Each starts with no handler: raised to nobody, an event does nothing, so an empty one would spare
// no raise a test. The start asks whether anyone hears of a failed hand-over, and does the
// handler's work itself when nobody does.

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

#include "client/init/boot_events.h"

#include "base/static.h"

namespace Tarnix::Core::SharedInitEvents {
namespace {

Static<Multicast<void()>> sharedInitFinished;
Static<Multicast<void()>> advancedToGame;

}  // namespace

Multicast<void()>& OnSharedInitFinished() { return *sharedInitFinished; }

Multicast<void()>& OnAdvancedToGame() { return *advancedToGame; }

}  // namespace Tarnix::Core::SharedInitEvents

#pragma once

#include "base/multicast.h"
#include "core/events/qz_event.h"

namespace Tarnix::Core {

/// The milestones of start-up. `SharedInit` raises them; they are declared here so that the layers
/// below it can listen.
namespace SharedInitEvents {

/// Once a boot, when the shared services are ready.
Multicast<void()>& OnSharedInitFinished();
/// The post-login scene has loaded.
Multicast<void()>& OnAdvancedToGame();
/// The assets could not be made ready; with the reason and a code.
Multicast<void(const std::string&, int)>& OnFailedToAdvancedToGame();
/// `FeaturePreloader` has finished.
QzEvent<>& AllFeaturesLoaded();
/// `ConnectionErrorHandler` is about to tear the game down.
QzEvent<>& OnConnectionError();

}  // namespace SharedInitEvents

namespace SharedHooks {

/// Start-up's call for hooks that belong to no feature. This game has none.
inline void RegisterHooks() {}

}  // namespace SharedHooks
}  // namespace Tarnix::Core

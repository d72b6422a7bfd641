// The performance tracker's view of the game: the server's switches from the shared constants and
// the app versions, and the boot's hand-over to the game, served to the device's tracker below.

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/init/boot_events.h"
#include "client/models/app_versions.h"
#include "platform/performance/i_performance_tracking_context.h"

namespace Tarnix::Core {
namespace {

using PerformanceTracking::IPerformanceTrackingContext;

// Answers the tracker's questions from the shared models at each call and keeps no copy, so a
// changed setting shows at the next read. Its two subscriptions pass the game's events on as
// ServerSettingsUpdated and AdvancedToGame.
class ServerPerformanceTrackingContext final : public IPerformanceTrackingContext {
 public:
  ServerPerformanceTrackingContext() {
    using Self = ServerPerformanceTrackingContext;
    _subscriptions += GameContextController::OnGameContextUpdated().Subscribe(
        BindWeak(this, &Self::HandleGameContextUpdated));
    _subscriptions +=
        SharedInitEvents::OnAdvancedToGame().Subscribe(BindWeak(this, &Self::HandleAdvancedToGame));
  }

  bool IsPerformanceTrackingEnabled() const override {
    return SharedConstants::Instance()->IsPerformanceTrackingEnabled();
  }
  int PerformanceTrackerFlushInterval() const override {
    return SharedConstants::Instance()->PerformanceTrackerFlushInterval();
  }
  int DiskSpaceTrackingInterval() const override {
    return SharedConstants::Instance()->DiskSpaceTrackingInterval();
  }
  bool SupportsFeature(const std::string& feature) const override {
    return AppVersions::Instance()->SupportsFeature(feature);
  }

 private:
  void HandleGameContextUpdated(const GameContextData& updatedKeys) {
    // Both must hold: the update carried the shared constants, and they are available, since the
    // getters above read them. An update of other keys alone signals nothing.
    if (updatedKeys.Contains(SharedConstants::kGameContextKey) && SharedConstants::IsAvailable())
      ServerSettingsUpdated();
  }
  void HandleAdvancedToGame() { AdvancedToGame(); }

  Subscriptions _subscriptions;
};

Static<Ref<ServerPerformanceTrackingContext>> context;

const PerformanceTracking::PerformanceTrackingContext::Served kServesThePerformanceTracker{[] {
  // Made at the first request and kept in the static, so later requests share the one object. A
  // new one for each request would subscribe to the same events again and hold its own listeners'
  // signals apart from the others.
  if (!*context) *context = New<ServerPerformanceTrackingContext>();
  return Ref<IPerformanceTrackingContext>(*context);
}};

}  // namespace
}  // namespace Tarnix::Core

#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "core/forward.h"
#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Tracking {

/// Pings a tracking address without waiting for the answer.
class TrackingHelper final : public Core::ManagedSingleton<TrackingHelper> {
 public:
  static constexpr int kPostTrackingActionFrameDelay = 2;

  /// Only an HTTP or HTTPS address is requested. The action runs two frames later in any case,
  /// unless the helper is disposed of first.
  void SendTracking(const std::string& url, Delegate<void()> postTrackingAction = nullptr);

  void Dispose() override;

  /// The routines of pings and actions still under way that it holds, to stop at its disposal.
  size_t RoutinesHeld() const { return _routines.size(); }

 private:
  std::vector<Ref<Core::ICoroutineHelper>> _routines;
};

}  // namespace Tarnix::Tracking

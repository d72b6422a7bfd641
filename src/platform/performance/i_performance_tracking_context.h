#pragma once

#include <string>

#include "base/delegate.h"
#include "base/multicast.h"
#include "base/object.h"

namespace Tarnix::PerformanceTracking {

/// What the performance tracker hears of the game above it: the server's switches for it, which
/// arrive with the game context, and the hand-over from start-up to the game. Before the server's
/// constants arrive, each switch reads as its default.
class IPerformanceTrackingContext : public virtual Object {
 public:
  /// The server's constants have arrived, or changed.
  Multicast<void()> ServerSettingsUpdated;
  /// Start-up has handed over to the game.
  Multicast<void()> AdvancedToGame;

  virtual bool IsPerformanceTrackingEnabled() const = 0;
  /// Seconds between flushes.
  virtual int PerformanceTrackerFlushInterval() const = 0;
  /// Seconds between disk-space rows; below 1, none are sent.
  virtual int DiskSpaceTrackingInterval() const = 0;
  /// Whether the server names this feature among those that it wants.
  virtual bool SupportsFeature(const std::string& feature) const = 0;
};

/// Where the tracker finds it: the client serves it, from a constant at namespace scope in its own
/// file.
namespace PerformanceTrackingContext {

using Source = Delegate<Ref<IPerformanceTrackingContext>()>;

/// Throws when nothing serves it.
Ref<IPerformanceTrackingContext> Instance();

/// The last source served wins.
struct Served {
  explicit Served(Source source);
};

}  // namespace PerformanceTrackingContext

}  // namespace Tarnix::PerformanceTracking

#pragma once

#include "base/delegate.h"
#include "base/object.h"

namespace Tarnix::Core {

/// The server's tuning values that the device services and their failure reports read.
/// Before the server's record arrives, each reads as its default.
class IDeviceConstants : public virtual Object {
 public:
  /// Whether the server's record has arrived.
  virtual bool HasData() const = 0;

  virtual float DeviceRotationDelay() const = 0;
  virtual int TargetFrameRate() const = 0;
  virtual bool ShouldTrackMemoryWarnings() const = 0;
  virtual bool ShouldTrackFailures() const = 0;
  virtual bool ShouldAlwaysTrackPrefabLoaderFailure() const = 0;
  virtual int TotalPrefabLoadFailureTrackingThreshold() const = 0;
  virtual int DistinctPrefabLoadFailureTrackingThreshold() const = 0;
};

/// Where the device services find those values: the client's constants model serves them, from a
/// constant at namespace scope in its own file.
namespace DeviceConstants {

using Source = Delegate<Ref<IDeviceConstants>()>;

/// The model that holds them, made on first use.
Ref<IDeviceConstants> Instance();
/// There is a model, and the server's record has arrived.
bool IsAvailable();

/// Serves them; the last source served wins.
struct Served {
  explicit Served(Source source);
};

}  // namespace DeviceConstants

}  // namespace Tarnix::Core

#pragma once

#include <optional>
#include <string>

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "engine/scene/component.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix::Core {

/// Empties the device's bundle cache once, at the first launch after the server has scheduled a
/// newer reset. A device that sees a schedule for the first time only notes it.
class CleanClientAssetBundleCache final : public Behaviour {
 public:
  static std::string CachePath();

  bool ShouldCleanCache() const {
    return _previousCacheResetTimestamp < _scheduledCacheResetTimestamp;
  }
  void ForceCleanCache();

  void ReadCachedMessage();
  void WriteCachedMessage();
  /// Sets the cache's limits to 0, which evicts everything. Until they are put back, a second
  /// call keeps the limits that the first found.
  void SetLimits();
  /// Restores those that nobody has changed meanwhile.
  void UnsetLimits();

  void OnWake() override;

 private:
  using StateFile = ProtobufCache<CleanClientAssetBundleCacheCacheMessage>;

  void HandleGameContextUpdated(const GameContextData& updated);
  Routine FinishCleaning();
  /// The file of the state, made at the wake.
  StateFile& ProtobufCacheOfState();

  int64_t _scheduledCacheResetTimestamp = 0;
  int64_t _previousCacheResetTimestamp = 0;
  std::optional<int64_t> _savedMaximumAvailableDiskSpace;
  std::optional<int> _savedExpirationDelay;
  std::optional<StateFile> _protobufCache;
  bool _cacheMessageExists = false;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Core

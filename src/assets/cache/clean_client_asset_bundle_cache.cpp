/*
 * Compares two stored timestamps at wake, the reset the server last scheduled and the one last
 * carried out, and empties the bundle cache when the first is newer. Emptying means holding the
 * cache's limits at 0 until the cache is ready, then putting them back and storing the reset as
 * done. A schedule that arrives during play is only written to the state file, so it takes effect
 * at a later wake.
 */
#include "assets/cache/clean_client_asset_bundle_cache.h"

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "engine/content/bundle_cache.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {

REGISTER_TYPE(CleanClientAssetBundleCache);

std::string CleanClientAssetBundleCache::CachePath() {
  return DeviceUtils::Instance()->PersistentDataPath() +
         "/shouldCleanClientAssetBundleCacheCacheMessageV2.pb";
}

void CleanClientAssetBundleCache::OnWake() {
  _protobufCache.emplace(CachePath());
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &CleanClientAssetBundleCache::HandleGameContextUpdated));
  ReadCachedMessage();
  if (ShouldCleanCache()) ForceCleanCache();
}

void CleanClientAssetBundleCache::HandleGameContextUpdated(const GameContextData& updated) {
  const Ref<SharedConstantsMessage> constants = SharedConstants::RecordIn(updated);
  // With no state file, a first schedule of 500 sets both timestamps to 500, and the next launch
  // cleans nothing. A later 800 leaves the previous one at 500, and 500 < 800 makes the launch
  // after that clean.
  if (!constants || constants->scheduledClientCacheResetTimestamp <= _scheduledCacheResetTimestamp)
    return;
  _scheduledCacheResetTimestamp = constants->scheduledClientCacheResetTimestamp;
  if (!_cacheMessageExists) _previousCacheResetTimestamp = _scheduledCacheResetTimestamp;
  WriteCachedMessage();
}

void CleanClientAssetBundleCache::ForceCleanCache() {
  SetLimits();
  StartRoutine(FinishCleaning());
}

Routine CleanClientAssetBundleCache::FinishCleaning() {
  co_await WaitUntil(&BundleCache::IsReady);
  UnsetLimits();
  // Recorded only after the wait, so a run that ends earlier leaves the reset due and the next
  // launch tries again.
  _previousCacheResetTimestamp = _scheduledCacheResetTimestamp;
  WriteCachedMessage();
}

void CleanClientAssetBundleCache::ReadCachedMessage() {
  const auto message = ProtobufCacheOfState().ReadFromCache();
  _cacheMessageExists = static_cast<bool>(message);
  if (!message) return;
  _scheduledCacheResetTimestamp = message->scheduledCacheResetTimestamp;
  _previousCacheResetTimestamp = message->previousCacheResetTimestamp;
}

void CleanClientAssetBundleCache::WriteCachedMessage() {
  ProtobufCacheOfState().WriteToCache(New<CleanClientAssetBundleCacheCacheMessage>(
      _scheduledCacheResetTimestamp, _previousCacheResetTimestamp));
}

CleanClientAssetBundleCache::StateFile& CleanClientAssetBundleCache::ProtobufCacheOfState() {
  // Reading and writing are public and may be called before the wake, so the file is made here if
  // needed.
  if (!_protobufCache) _protobufCache.emplace(CachePath());
  return *_protobufCache;
}

void CleanClientAssetBundleCache::SetLimits() {
  // Set again before they were put back, they keep what was found the first time: the second
  // find would be the 0 that the first set.
  if (!_savedMaximumAvailableDiskSpace)
    _savedMaximumAvailableDiskSpace = BundleCache::MaximumSpace();
  if (!_savedExpirationDelay) _savedExpirationDelay = BundleCache::ExpirationDelay();
  BundleCache::SetMaximumSpace(0);
  BundleCache::SetExpirationDelay(0);
}

void CleanClientAssetBundleCache::UnsetLimits() {
  if (_savedMaximumAvailableDiskSpace && BundleCache::MaximumSpace() == 0) {
    // The exchange empties the saved value, so the next cleaning saves the limit in force at that
    // time.
    BundleCache::SetMaximumSpace(*std::exchange(_savedMaximumAvailableDiskSpace, std::nullopt));
  }
  if (_savedExpirationDelay && BundleCache::ExpirationDelay() == 0) {
    BundleCache::SetExpirationDelay(*std::exchange(_savedExpirationDelay, std::nullopt));
  }
}

}  // namespace Tarnix::Core

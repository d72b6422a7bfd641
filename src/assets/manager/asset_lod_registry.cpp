/*
 * Rewrites asset keys to the variant for the device's tier, where the manifest lists one.
 * Configure comes first, since it sets the manifest, the tier and the switch without which
 * GetAssetKey returns keys unchanged. GetAssetKey then builds the variant's name, checks it
 * against the manifest and remembers the answer until Configure or RetrieveFromCache clears it.
 */
#include "assets/manager/asset_lod_registry.h"

#include "assets/manager/asset_manifest.h"
#include "platform/device/device_bridge.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {

std::string AssetLODRegistry::CachePath() {
  return DeviceUtils::Instance()->PersistentDataPath() + "/assetLODDeviceTier.pb";
}

std::string AssetLODRegistry::TierFor(int systemMemoryMegabytes, bool isLowEndDevice) {
  // The limit is inclusive: 1024 MB gives "_lod0", while 1025 MB, or 0, gives "" unless the device
  // is low-end.
  const bool isShortOfMemory =
      systemMemoryMegabytes > 0 && systemMemoryMegabytes <= SYSTEM_MEMORY_SIZE_HIGH_MEGABYTES;
  return isShortOfMemory || isLowEndDevice ? ASSET_LOD_DEVICE_TIER_LOW
                                           : ASSET_LOD_DEVICE_TIER_DEFAULT;
}

void AssetLODRegistry::Configure(Ref<AssetManifest> manifest) {
  _manifest = std::move(manifest);
  if (!_deviceTierCache) _deviceTierCache.emplace(CachePath());
  // A retrieved tier with either half missing is decided afresh; a whole one is kept.
  if (!_deviceTierIdentifier || !_useLODAssets) {
    _deviceTierIdentifier =
        TierFor(DeviceBridgeLocator::GetBridge().GetHardwareInfo().memoryMegabytes,
                DeviceUtils::Instance()->IsLowEndDevice());
    _useLODAssets = true;
  }
  _assetLODMapping.Clear();
}

std::string AssetLODRegistry::GetAssetKey(const std::string& assetKey) {
  if (_useLODAssets != true || !_deviceTierIdentifier) return assetKey;
  if (const std::string* known = _assetLODMapping.Find(assetKey)) return *known;
  const std::string variant = GetAssetLODName(assetKey);
  // A miss is stored as the key itself, so the manifest isn't asked again for it.
  return _assetLODMapping[assetKey] = AssetLODExists(variant) ? variant : assetKey;
}

std::string AssetLODRegistry::GetAssetLODName(const std::string& assetKey) const {
  // Without a dot, rfind gives npos and the minimum is the key's size, so "room" becomes
  // "room_lod0".
  return std::string(assetKey).insert(std::min(assetKey.rfind('.'), assetKey.size()),
                                      _deviceTierIdentifier.value_or(""));
}

bool AssetLODRegistry::AssetLODExists(const std::string& assetKey) const {
  return _manifest && _manifest->AssetMetaInfoForAssetKey(assetKey);
}

bool AssetLODRegistry::RetrieveFromCache() {
  if (!_deviceTierCache) return false;
  const auto cached = _deviceTierCache->ReadFromCache();
  if (!cached) return false;
  _deviceTierIdentifier = cached->deviceTierIdentifier;
  _useLODAssets = cached->useLodAssets;
  _assetLODMapping.Clear();
  return true;
}

void AssetLODRegistry::SaveToCache(std::optional<std::string> deviceTierIdentifier,
                                   bool useLodAssets) {
  if (!_deviceTierCache) return;
  _deviceTierCache->WriteToCache(
      New<AssetLODDeviceTierCacheMessage>(std::move(deviceTierIdentifier), useLodAssets));
}

}  // namespace Tarnix::Core

#pragma once

#include <optional>
#include <string>

#include "base/object.h"
#include "base/ordered_map.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix::Core {

class AssetManifest;

/// On a weak device, swaps an asset key for its low-detail variant where the manifest has one:
/// "room.png" becomes "room_lod0.png".
class AssetLODRegistry final : public Object {
 public:
  static constexpr char ASSET_LOD_DEVICE_TIER_DEFAULT[] = "";
  static constexpr char ASSET_LOD_DEVICE_TIER_LOW[] = "_lod0";
  static constexpr int SYSTEM_MEMORY_SIZE_HIGH_MEGABYTES = 1024;

  static std::string CachePath();
  /// A memory size of 0 is unknown, and counts as enough.
  static std::string TierFor(int systemMemoryMegabytes, bool isLowEndDevice);

  /// Binds the tier's file, and decides the tier unless one was retrieved whole. Until the first
  /// call no key is mapped.
  void Configure(Ref<AssetManifest> manifest);
  std::string GetAssetKey(const std::string& assetKey);
  std::string GetAssetLODName(const std::string& assetKey) const;
  bool AssetLODExists(const std::string& assetKey) const;

  // The tier's file, which configuring binds but neither reads nor writes. Before it is bound
  // nothing is read or written.
  bool RetrieveFromCache();
  void SaveToCache(std::optional<std::string> deviceTierIdentifier, bool useLodAssets);

 private:
  OrderedMap<std::string, std::string> _assetLODMapping;
  Ref<AssetManifest> _manifest;
  std::optional<std::string> _deviceTierIdentifier;
  std::optional<bool> _useLODAssets;
  /// The tier as a run decided it, for the runs that follow; bound by the first configuration.
  std::optional<ProtobufCache<AssetLODDeviceTierCacheMessage>> _deviceTierCache;
};

}  // namespace Tarnix::Core

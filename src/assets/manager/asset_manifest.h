#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "engine/authoring/read_context.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/content_layout.h"
#include "engine/forward.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"

namespace Tarnix::Core {

/// A manifest entry as a plain value.
struct AssetMetaInfo {
  std::string assetName;
  std::string assetPath;
  std::string bundleName;
  std::string bundleLocation;
  std::string contentVersion;
  std::optional<Bytes> md5;
};

namespace AssetMetaInfoExtensions {

inline constexpr char kStreamingAssetPathPrefix[] = "StreamingAssets:";
// The folder under the shipped bundles' path that holds each platform's bundles. A device reads
// that path as it is, the others as a "file://" address; this desktop build takes the address and
// the device's folder, as a build for the editor does.
inline constexpr std::string_view BundleLocationAndroid = "Android";
inline constexpr std::string_view BundleLocationIOS = "iPhone OS";
inline constexpr std::string_view BundleLocationEditor = ContentLayout::kPlatform;

AssetMetaInfo CreateLegacyAssetMetaInfo(const AssetMetaInfoMessage& message);
/// Makes a "file://" address of a shipped bundle's location, and leaves any other as it is.
std::string GetAssetBundleLocation(const std::string& bundleLocation);

}  // namespace AssetMetaInfoExtensions

/// The three sources of assets, merged: the built-in resources win over everything, a shipped
/// bundle wins where its asset equals the server's, and otherwise the server does. An unknown key
/// or name answers as empty or zero.
class AssetManifest final : public Object {
 public:
  /// Either dependency manifest may be empty. Entries whose bundle name has a path separator are
  /// left out: a bundle's name is a name, not a path, and the device's cache keeps a bundle by the
  /// part of its name after the last separator, so that "../far" and "far" would be one bundle
  /// there. Such a name is a damaged manifest's.
  void Initialize(Ref<BundleManifest> serverDependencyManifest,
                  Ref<BundleManifest> clientDependencyManifest,
                  const AssetManifestMessage& serverAssetManifestMessage,
                  const AssetManifestMessage& clientStreamingAssetsManifest,
                  const AssetMetaInfoDictionaryMessage& clientResourceAssetInfoMap);

  Ref<AssetMetaInfoMessage> AssetMetaInfoForAssetKey(const std::string& assetKey) const {
    return _assetLocationMap.GetOr(assetKey);
  }
  /// The listed key that a name stands for: itself, or else its last part with the extension that
  /// the content builder gives that type. The name itself when nothing fits.
  std::string ResolveAssetKey(const std::string& name, const WantedType& type) const;

  std::string AssetBundleLocationForAssetBundleName(const std::string& name) const {
    return _bundleLocationMap.GetOr(name);
  }
  bool IsAssetBundleInStreamingAssets(const std::string& name) const {
    return _clientDependencyManifest && _streamingAssetBundles.Contains(name);
  }
  /// Direct and indirect ones.
  std::vector<std::string> AssetBundleDependencies(const std::string& name) const;
  Hash128 AssetBundleHash(const std::string& name) const;
  uint32_t AssetBundleCRC(const std::string& name) const;
  /// The bundles that depend on it. Good until the manifest is next built.
  const OrderedSet<std::string>& ChildAssetBundleDependencies(const std::string& name) const {
    const OrderedSet<std::string>* children = _childDependencyMap.Find(name);
    return children ? *children : _emptyResult;
  }
  const OrderedSet<std::string>& GetStreamingAssetBundleNames() const {
    return _streamingAssetBundles;
  }

 private:
  /// What a bundle that none depends on answers.
  static inline const OrderedSet<std::string> _emptyResult;

  void InitializeWithStreamingAssets(const AssetManifestMessage& server,
                                     const AssetManifestMessage& shipped,
                                     const AssetMetaInfoDictionaryMessage& resources);
  bool AddEntry(const std::string& key, const Ref<AssetMetaInfoMessage>& entry);
  void CreateBundleLocationDictionary();
  const Ref<BundleManifest>& DependencyManifestOf(const std::string& name) const;

  Ref<BundleManifest> _serverDependencyManifest;
  Ref<BundleManifest> _clientDependencyManifest;
  OrderedMap<std::string, uint32_t> _serverAssetBundleCRCMap;
  OrderedMap<std::string, uint32_t> _streamingAssetBundleCRCMap;
  OrderedMap<std::string, Ref<AssetMetaInfoMessage>> _assetLocationMap;
  OrderedMap<std::string, std::string> _bundleLocationMap;
  OrderedSet<std::string> _streamingAssetBundles;
  OrderedMap<std::string, OrderedSet<std::string>> _childDependencyMap;
};

namespace AssetManifestFactory {

inline Ref<AssetManifest> MakeAssetManifest() {
  return New<AssetManifest>();
}

}  // namespace AssetManifestFactory

/// The keys that an asset of that type may have when it is asked for by `name`, likeliest first.
std::vector<std::string> CandidateAssetKeys(std::string_view name, const WantedType& type);

}  // namespace Tarnix::Core

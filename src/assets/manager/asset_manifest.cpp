/*
 * Merges the built-in, server and shipped asset lists into one map from key to entry, and answers
 * lookups of locations, dependencies, hashes and checksums from it. Initialize stores the
 * dependency manifests first, then merges the entries, which also settles which bundles count as
 * shipped, and only then derives the bundle locations and the reverse dependency map. That order
 * matters, since the last step asks for hashes and dependencies, and those depend on the shipped
 * set.
 */
#include "assets/manager/asset_manifest.h"

#include "assets/downloads/download_manager.h"
#include "assets/manager/asset_manager.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/strings.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/content_layout.h"
#include "engine/graphics/sprite.h"

namespace Tarnix::Core {
namespace {

/// The builder bakes every picture to ".png" and every sound to ".wav", whatever it is called.
std::string_view WithoutMediaExtension(std::string_view name) {
  for (const std::string_view extension : {".png", ".jpg", ".jpeg", ".wav", ".mp3", ".ogg"}) {
    if (name.ends_with(extension)) return name.substr(0, name.size() - extension.size());
  }
  return name;
}

std::vector<std::string_view> ExtensionsOf(const std::type_info& type) {
  // The types are compared exactly, so a type derived from one of these gets the general list
  // below. The order of the extensions is the order in which keys are tried.
  if (type == typeid(SceneObject)) return {".prefab"};
  if (type == typeid(Sprite) || type == typeid(Texture)) return {".png"};
  if (type == typeid(AudioClip)) return {".wav"};
  std::vector<std::string_view> extensions{".asset", ".mat", ".graph", ".clip",
                                           ".json",  ".txt", ".bytes"};
  if (type == typeid(Object)) extensions.insert(extensions.begin(), {".prefab", ".png", ".wav"});
  return extensions;
}

}  // namespace

std::vector<std::string> CandidateAssetKeys(std::string_view name, const WantedType& type) {
  // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole name stays.
  name = name.substr(name.rfind('/') + 1);
  std::vector<std::string> keys{std::string(name)};
  for (const std::string_view extension : ExtensionsOf(type.type)) {
    // Asked for as a Sprite, "ui/hero.jpg" gives "hero.jpg" and then "hero.png". Only media
    // extensions are cut, so "hero.prefab" is found through the unchanged first key.
    keys.push_back(std::string(WithoutMediaExtension(name)).append(extension));
  }
  return keys;
}

AssetMetaInfo AssetMetaInfoExtensions::CreateLegacyAssetMetaInfo(
    const AssetMetaInfoMessage& message) {
  // The values are matched by position, so their order must follow the fields of AssetMetaInfo;
  // two swapped strings would still compile.
  return {message.assetName,      message.assetPath,      message.bundleName,
          message.bundleLocation, message.contentVersion, message.md5};
}

std::string AssetMetaInfoExtensions::GetAssetBundleLocation(const std::string& bundleLocation) {
  if (!bundleLocation.starts_with(kStreamingAssetPathPrefix)) return bundleLocation;
  return Replace(bundleLocation, kStreamingAssetPathPrefix,
                 Format("{0}/{1}", Resources::StreamingAssetsPath(), BundleLocationEditor));
}

void AssetManifest::Initialize(Ref<BundleManifest> serverDependencyManifest,
                               Ref<BundleManifest> clientDependencyManifest,
                               const AssetManifestMessage& serverAssetManifestMessage,
                               const AssetManifestMessage& clientStreamingAssetsManifest,
                               const AssetMetaInfoDictionaryMessage& clientResourceAssetInfoMap) {
  _serverDependencyManifest = std::move(serverDependencyManifest);
  _clientDependencyManifest = std::move(clientDependencyManifest);
  _serverAssetBundleCRCMap = serverAssetManifestMessage.assetBundleCRCMap;
  _streamingAssetBundleCRCMap = clientStreamingAssetsManifest.assetBundleCRCMap;
  InitializeWithStreamingAssets(serverAssetManifestMessage, clientStreamingAssetsManifest,
                                clientResourceAssetInfoMap);
  CreateBundleLocationDictionary();
}

void AssetManifest::InitializeWithStreamingAssets(const AssetManifestMessage& server,
                                                  const AssetManifestMessage& shipped,
                                                  const AssetMetaInfoDictionaryMessage& resources) {
  const auto addShipped = [&](const std::string& key, const Ref<AssetMetaInfoMessage>& entry) {
    // A bundle is marked as shipped only when its entry was really taken, not when an earlier
    // entry already held the key.
    if (AddEntry(key, entry)) _streamingAssetBundles.Add(entry->bundleName);
  };

  // These go in first because AddEntry never replaces an entry, which is what lets the built-in
  // resources win.
  for (const auto& [key, entry] : resources.data) AddEntry(key, entry);
  for (const auto& [key, entry] : server.assetBundleInfoMap) {
    const Ref<AssetMetaInfoMessage> copy = shipped.assetBundleInfoMap.GetOr(key);
    // The shipped copy needs a hash of its own, so two entries without one don't count as equal.
    // With equal hashes the shipped entry takes the key and the server's below changes nothing;
    // with different ones the server's is used.
    if (entry && copy && copy->md5 && copy->md5 == entry->md5) addShipped(key, copy);
    AddEntry(key, entry);
  }
  // Adds what is left: keys that no earlier source has filled.
  for (const auto& [key, entry] : shipped.assetBundleInfoMap) addShipped(key, entry);
}

/// The first entry of a key stays.
bool AssetManifest::AddEntry(const std::string& key, const Ref<AssetMetaInfoMessage>& entry) {
  if (!entry || key.empty()) return false;
  if (entry->bundleName.find_first_of("/\\") != std::string::npos) {
    Log::Warning("The manifest's bundle name \"{0}\" has a path separator.", entry->bundleName);
    return false;
  }
  return _assetLocationMap.TryAdd(key, entry);
}

void AssetManifest::CreateBundleLocationDictionary() {
  for (const auto& [key, entry] : _assetLocationMap) {
    if (entry->bundleName.empty()) continue;
    // Many assets can share a bundle, and the last entry visited sets its location.
    _bundleLocationMap[entry->bundleName] =
        AssetMetaInfoExtensions::GetAssetBundleLocation(entry->bundleLocation);
  }
  for (const auto& [name, location] : _bundleLocationMap) {
    if (name == AssetManager::kResourceLoader) continue;
    BundleCache::MarkUsed(DownloadManager::UrlEncodeSpaces(location), AssetBundleHash(name));
    // Turns the dependencies around: if A needs B and C, then B and C each list A. As indirect
    // dependencies are included, so are indirect dependents.
    for (const std::string& dependency : AssetBundleDependencies(name))
      _childDependencyMap[dependency].Add(name);
  }
}

std::string AssetManifest::ResolveAssetKey(const std::string& name, const WantedType& type) const {
  if (_assetLocationMap.Contains(name)) return name;
  for (const std::string& key : CandidateAssetKeys(name, type)) {
    if (_assetLocationMap.Contains(key)) return key;
  }
  return name;
}

const Ref<BundleManifest>& AssetManifest::DependencyManifestOf(const std::string& name) const {
  // Without a client manifest no bundle counts as shipped, so the server's manifest answers for
  // all of them. The result refers to a member and lasts no longer than this object.
  return IsAssetBundleInStreamingAssets(name) ? _clientDependencyManifest
                                              : _serverDependencyManifest;
}

std::vector<std::string> AssetManifest::AssetBundleDependencies(const std::string& name) const {
  const Ref<BundleManifest>& manifest = DependencyManifestOf(name);
  return manifest ? manifest->AllDependencies(name) : std::vector<std::string>();
}

Hash128 AssetManifest::AssetBundleHash(const std::string& name) const {
  const Ref<BundleManifest>& manifest = DependencyManifestOf(name);
  return manifest ? manifest->HashOf(name) : Hash128();
}

uint32_t AssetManifest::AssetBundleCRC(const std::string& name) const {
  // Chooses by the same test as DependencyManifestOf, so that a bundle's checksum and hash come
  // from the same source.
  return (IsAssetBundleInStreamingAssets(name) ? _streamingAssetBundleCRCMap
                                               : _serverAssetBundleCRCMap)
      .GetOr(name);
}

}  // namespace Tarnix::Core

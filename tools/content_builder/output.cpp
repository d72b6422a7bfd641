/*
 * Packs the finished assets and writes the manifests that list them. WritePacks groups the assets
 * by bundle and encodes each bundle first, because the manifests carry a checksum and a digest of
 * the encoded bytes. The manifests are then packed as assets themselves and also join the built-in
 * pack, which is why that pack is written last. OutputFolder leaves unchanged files alone and
 * remembers each path it was given, which is how RemoveStaleFiles knows what to keep.
 */
#include "tools/content_builder/output.h"

#include <fmt/core.h>
#include <protozero/pbf_writer.hpp>

#include <deque>

#include "engine/content/content_layout.h"
#include "engine/content/pack.h"
#include "engine/storage/files.h"
#include "tools/content_builder/common/digest.h"

namespace Tarnix::Builder {
namespace {

namespace fs = std::filesystem;
using namespace ContentLayout;

using AssetList = std::vector<const BuiltAsset*>;

std::string EncodePack(const AssetList& assets) {
  // A deque doesn't move its strings as it grows, so views into them stay valid until the pack is
  // encoded. A vector would move them.
  std::deque<std::string> descriptions;
  std::vector<PackEntry> entries;
  for (const BuiltAsset* asset : assets) {
    entries.push_back(
        {asset->key, descriptions.emplace_back(asset->description.Encode()), asset->payload});
  }
  return Pack::Encode(std::move(entries));
}

std::string PackOf(const BuiltAsset& asset) {
  return EncodePack({&asset});
}

BuiltAsset RawBytes(std::string key, std::string_view bytes) {
  return {.key = std::move(key), .payload = Compress(bytes)};
}

/// Atlas pages are reached only through their sprites.
bool IsListed(const BuiltAsset& asset) {
  return !asset.key.ends_with(".page");
}

// The manifests are written field by field, not through the game's message classes, so that the
// builder needn't be built again whenever the protocol changes.

/// An `AssetMetaInfoMessage`.
std::string MetaInfo(const BuiltAsset& asset, const std::string& location) {
  std::string bytes;
  protozero::pbf_writer info(bytes);
  info.add_string(1, asset.key);
  info.add_string(2, asset.key);
  info.add_string(3, asset.bundle.empty() ? "Resources" : asset.bundle);
  // A built-in asset has neither location nor digest, since it is in the pack that names it.
  if (!asset.bundle.empty()) {
    info.add_string(4, location);
    // Covers the description as well as the payload, so a change to either gives another digest.
    info.add_bytes(5, Digest(asset.description.Fingerprint() + asset.payload));
  }
  return bytes;
}

/// An `AssetMetaInfoDictionaryMessage`.
std::string ResourceManifest(AssetList assets) {
  // `assets` is a copy, so the pages dropped here stay in the caller's list and still go into the
  // pack.
  std::erase_if(assets, [](const BuiltAsset* asset) { return !IsListed(*asset); });
  std::string bytes;
  protozero::pbf_writer manifest(bytes);
  // Both loops run in the same order, so the first key belongs to the first message, and so on.
  for (const BuiltAsset* asset : assets) manifest.add_string(1, asset->key);
  for (const BuiltAsset* asset : assets) manifest.add_message(2, MetaInfo(*asset, ""));
  return bytes;
}

/// Adds one bundle to an `AssetManifestMessage`.
void AddToLocationManifest(std::string& bytes, const std::string& bundle, const AssetList& assets,
                           const std::string& location, uint32_t crc) {
  // The writer appends to `bytes`, so calls for several bundles build up one message.
  protozero::pbf_writer manifest(bytes);
  for (const BuiltAsset* asset : assets) {
    if (!IsListed(*asset)) continue;
    // A nested writer fills in its length when it is destroyed, so each one must end before
    // `manifest` is used again.
    protozero::pbf_writer entry(manifest, 1);
    entry.add_string(1, asset->key);
    entry.add_message(2, MetaInfo(*asset, location));
  }
  protozero::pbf_writer entry(manifest, 2);
  entry.add_string(1, bundle);
  entry.add_uint32(2, crc);
}

Node DescribeBundle(const BundleSettings& settings, std::string_view bytes) {
  Node description = Node::Map();
  description.Set("hash", Node::Scalar(HexDigest(bytes)));
  Node& needs = description.Set("needs", Node::List());
  for (const std::string& need : settings.needs) needs.items.push_back(Node::Scalar(need));
  return description;
}

}  // namespace

void OutputFolder::Write(const fs::path& relative, std::string_view bytes) {
  const fs::path path = _root / relative;
  // Noted before the comparison, because an unchanged file has to count as written too, or
  // RemoveStaleFiles would delete it. Paths are compared by their spelling, so `relative` should
  // have no detours such as "..".
  _written.insert(path);
  // A file that can't be read equals no bytes at all, so a new file is written even when it is
  // empty.
  if (Files::Read(path) == bytes) return;
  if (const std::error_code error = Files::WriteAtomically(path, bytes)) {
    throw fs::filesystem_error("cannot write", path, error);
  }
}

void OutputFolder::RemoveStaleFiles() const {
  // Collected first and deleted afterwards, so that the folders don't change while they are being
  // walked.
  std::vector<fs::path> stale;
  for (const std::string_view folder : {kStreamingFolder, kCdnFolder, kServerFolder}) {
    if (!fs::exists(_root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(_root / folder)) {
      if (entry.is_regular_file() && !_written.contains(entry.path())) stale.push_back(entry);
    }
  }
  for (const fs::path& path : stale) fs::remove(path);
}

void WritePacks(const AssetSet& assets, const SourceTree& sources, OutputFolder& output) {
  std::map<std::string, AssetList> byBundle;
  for (const auto& [key, asset] : assets.ByFoldedKey()) byBundle[asset.bundle].push_back(&asset);

  const fs::path cdn = kCdnFolder;
  std::string serverManifest;
  std::string streamingManifest;
  BuiltAsset dependencies{.key = "AssetBundleManifest.dependencies", .description = Node::Map()};
  for (const auto& [name, settings] : sources.Bundles()) {
    // A bundle without assets gets an empty list here, and so still has a pack and its entries.
    const std::string bytes = EncodePack(byBundle[name]);
    const std::string file = name + std::string(kBundleExtension);
    const uint32_t crc = Crc32(bytes);
    dependencies.description.Set(name, DescribeBundle(settings, bytes));

    const fs::path location = fs::path(kBundleFolder) / file;
    output.Write(cdn / location, bytes);
    AddToLocationManifest(serverManifest, name, byBundle[name], location, crc);
    // A shipped bundle is written twice with the same bytes and checksum. The two manifests differ
    // in the location that they give for it.
    if (settings.shipped) {
      output.Write(fs::path(kStreamingFolder) / kPlatform / file, bytes);
      AddToLocationManifest(streamingManifest, name, byBundle[name], "StreamingAssets:/" + file,
                            crc);
    }
  }

  const std::string dependencyManifest = PackOf(dependencies);
  output.Write(cdn / kDependencyManifest, dependencyManifest);
  output.Write(cdn / kLocationManifest,
               PackOf(RawBytes("assetBundleManifest.bytes", serverManifest)));
  // Changes with any bundle, because the dependency manifest holds the hash of each. The built-in
  // pack has no part in it.
  output.Write(kContentDigest, HexDigest(dependencyManifest + serverManifest));

  AssetList& builtIn = byBundle[""];
  const BuiltAsset manifests[] = {
      RawBytes("resourceManifest.bytes", ResourceManifest(builtIn)),
      RawBytes("androidAssetManifest.bytes", serverManifest),
      RawBytes("androidStreamingAssetsManifest.bytes", streamingManifest),
      RawBytes("androidBootstrapDependencyManifest.bytes", dependencyManifest),
  };
  // The list points into the local array, which has to live until the pack is encoded.
  for (const BuiltAsset& manifest : manifests) builtIn.push_back(&manifest);
  output.Write(kResources, EncodePack(builtIn));
}

}  // namespace Tarnix::Builder

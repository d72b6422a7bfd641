/*
 * Opens packs as bundles and leaves the loading to an AssetLibrary, which all openings of the same
 * pack share through the list in AssetLibrary::OfBundles. Each opening adds a user to its library,
 * and the last one to unload with destruction destroys the loaded templates and takes the library
 * off the list. An unloaded bundle has no library, so its loads give null or empty lists.
 * BundleManifest reads and answers for the hashes and dependencies of bundles.
 */
#include "engine/content/asset_bundle.h"

#include "engine/authoring/value_traits.h"
#include "engine/content/asset_library.h"
#include "engine/graphics/sprite.h"

namespace Tarnix {
namespace {

const AssetKinds::Entry kManifestKind{"dependencies", {.read = &BundleManifest::Read}};

}  // namespace

Ref<AssetBundle> AssetBundle::FromBytes(std::string bytes) {
  return Open(Pack::FromBytes(std::move(bytes)));
}

Ref<AssetBundle> AssetBundle::Open(std::shared_ptr<const Pack> pack) {
  if (!pack) return nullptr;
  // A bundle that is opened again gets its old library, so its templates don't pile up.
  std::vector<Ref<AssetLibrary>>& libraries = AssetLibrary::OfBundles();
  const auto known = std::ranges::find_if(
      libraries, [&](const Ref<AssetLibrary>& library) { return library->Reads(*pack); });
  const Ref<AssetLibrary> library = known != libraries.end() ? *known : New<AssetLibrary>(pack);
  // Moves a known library to the front without listing it twice: opening B again turns [A, B] into
  // [B, A]. LoadReferenced searches in this order, so the bundle opened last wins when names
  // clash.
  std::erase(libraries, library);
  libraries.insert(libraries.begin(), library);
  return New<AssetBundle>(library);
}

AssetBundle::AssetBundle(Ref<AssetLibrary> library) : _library(std::move(library)) {
  // Only Unload(true) gives this user back; destroying the bundle doesn't.
  _library->AddUser();
}

AssetBundle::~AssetBundle() = default;

Ref<Object> AssetBundle::Load(std::string_view name, const WantedType& wanted) {
  return _library ? _library->Load(name, wanted) : nullptr;
}

Ref<AssetRequest> AssetBundle::LoadAsync(std::string name, const WantedType& wanted) {
  // A load that has begun finishes even if the bundle is unloaded meanwhile.
  return AssetRequest::Start(Closure([library = _library, name, wanted] {
    return library ? library->Load(name, wanted) : nullptr;
  }));
}

std::vector<Ref<Object>> AssetBundle::LoadWithSubAssets(std::string_view name) {
  const Ref<Object> asset = Load<Object>(name);
  if (!asset) return {};
  if (Is<Sprite>(asset)) return {asset, Load<Texture>(name)};
  return {asset};
}

Ref<AssetRequest> AssetBundle::LoadWithSubAssetsAsync(std::string name) {
  return AssetRequest::Start(Closure([library = _library, name]() -> Ref<Object> {
    if (!library) return nullptr;
    const Ref<Object> asset = library->Load(name, WantedType::Of<Object>());
    // The result is dropped on purpose: the load itself readies the texture, so that a later Load
    // by this name finds it in memory.
    if (Is<Sprite>(asset)) library->Load(name, WantedType::Of<Texture>());
    return asset;
  }));
}

std::vector<Ref<Object>> AssetBundle::LoadAll() {
  std::vector<Ref<Object>> assets;
  for (const std::string& name : AssetNames()) {
    // Entries that can't be loaded are left out, so there may be fewer assets than names.
    if (Ref<Object> asset = Load<Object>(name)) assets.push_back(std::move(asset));
  }
  return assets;
}

Ref<AsyncOperation> AssetBundle::LoadAllAsync() {
  // This works through the bundle and not a captured library: once it is unloaded, there are no
  // names left to load. The result is null even on success.
  return AssetRequest::Start(Bind(this, [this]() -> Ref<Object> {
    LoadAll();
    return nullptr;
  }));
}

std::vector<std::string> AssetBundle::AssetNames() const {
  return _library ? _library->Keys() : std::vector<std::string>();
}

bool AssetBundle::HoldsScenes() const {
  return std::ranges::any_of(AssetNames(),
                             [](const std::string& name) { return name.ends_with(".scene"); });
}

void AssetBundle::Unload(bool destroyLoaded) {
  // Emptying the field first makes a second Unload do nothing, so one opening can't remove two
  // users. The local reference keeps the library alive until the end.
  const Ref<AssetLibrary> library = std::exchange(_library, nullptr);
  // One who keeps the loaded objects stays a user for good.
  if (!library || !destroyLoaded || library->RemoveUser() > 0) return;
  library->DestroyLoaded();
  std::erase(AssetLibrary::OfBundles(), library);
}

Ref<Asset> BundleManifest::Read(const Data& data, ReadContext& context) {
  const auto manifest = New<BundleManifest>();
  for (const auto& [name, description] : data.entries) {
    // The entry is made even when it has neither hash nor needs, so BundleNames lists it.
    Entry& entry = manifest->_bundles[name];
    if (const Data* hash = description.Find("hash")) {
      // A hash that doesn't parse becomes the default one without an error, the same as HashOf
      // gives for an unknown bundle.
      entry.hash = Hash128::Parse(hash->text).value_or(Hash128());
    }
    if (const Data* needs = description.Find("needs")) {
      // A single text counts as a list of one, so "needs: core" gives {"core"}.
      ReadValue(entry.dependencies, *needs, context);
    }
  }
  return manifest;
}

std::vector<std::string> BundleManifest::BundleNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : _bundles) names.push_back(name);
  return names;
}

std::vector<std::string> BundleManifest::AllDependencies(std::string_view bundle) const {
  const auto found = _bundles.find(bundle);
  // The list is returned as it was read; nothing here follows the dependencies' own entries, so
  // the manifest must already name the indirect ones.
  return found == _bundles.end() ? std::vector<std::string>() : found->second.dependencies;
}

Hash128 BundleManifest::HashOf(std::string_view bundle) const {
  const auto found = _bundles.find(bundle);
  return found == _bundles.end() ? Hash128() : found->second.hash;
}

}  // namespace Tarnix

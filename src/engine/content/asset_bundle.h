#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/authoring/asset.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/resources.h"

namespace Tarnix {

class AssetLibrary;
class Pack;

/// An opened bundle. Names work as they do for `Resources`. Its assets may point at built-in ones
/// and at those of other bundles, which must have been opened by the time they are loaded. Its
/// scenes can be loaded by name, until it is unloaded together with its objects.
class AssetBundle final : public Object {
 public:
  /// Empty when the bytes are not a bundle.
  static Ref<AssetBundle> FromBytes(std::string bytes);
  static Ref<AssetBundle> Open(std::shared_ptr<const Pack> pack);

  /// For `Open`.
  explicit AssetBundle(Ref<AssetLibrary> library);
  ~AssetBundle() override;

  Ref<Object> Load(std::string_view name, const WantedType& wanted);
  Ref<AssetRequest> LoadAsync(std::string name, const WantedType& wanted);
  template <class T>
  Ref<T> Load(std::string_view name) {
    return As<T>(Load(name, WantedType::Of<T>()));
  }

  /// The asset, then whatever else goes by its name: a sprite's texture.
  std::vector<Ref<Object>> LoadWithSubAssets(std::string_view name);
  /// The same over later frames. Its result is the asset itself; what goes by its name is loaded
  /// with it.
  Ref<AssetRequest> LoadWithSubAssetsAsync(std::string name);
  std::vector<Ref<Object>> LoadAll();
  Ref<AsyncOperation> LoadAllAsync();

  std::vector<std::string> AssetNames() const;
  bool HoldsScenes() const;

  /// From now on it loads nothing. `destroyLoaded` also destroys the templates that came from it,
  /// unless another opening of the same bundle may still be using them.
  void Unload(bool destroyLoaded);

 private:
  Ref<AssetLibrary> _library;
};

/// The hash and the dependencies of every bundle: the asset "AssetBundleManifest" of a dependency
/// manifest's bundle.
class BundleManifest final : public Asset {
 public:
  static Ref<Asset> Read(const Data& data, ReadContext& context);

  std::vector<std::string> BundleNames() const;
  /// Direct and indirect ones; none for an unknown bundle.
  std::vector<std::string> AllDependencies(std::string_view bundle) const;
  /// All zero for an unknown bundle.
  Hash128 HashOf(std::string_view bundle) const;

 private:
  struct Entry {
    Hash128 hash;
    std::vector<std::string> dependencies;
  };

  std::map<std::string, Entry, std::less<>> _bundles;
};

}  // namespace Tarnix

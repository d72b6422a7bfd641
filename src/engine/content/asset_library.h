#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/authoring/read_context.h"
#include "engine/content/pack.h"

namespace Tarnix {

/// The assets of one pack, each read when it is first asked for and shared from then on. Games use
/// it through `Resources` and `AssetBundle`.
class AssetLibrary final : public Object {
 public:
  explicit AssetLibrary(std::shared_ptr<const Pack> pack) : _pack(std::move(pack)) {}

  /// The built-in one; empty when there is no built content.
  static AssetLibrary& BuiltIn();
  /// Those of the bundles, newest first. They look in each other for what they depend on.
  static std::vector<Ref<AssetLibrary>>& OfBundles();

  /// Folders in `name` are ignored, and the extension may be left out. A template is its root
  /// `SceneObject`, and a picture is a `Sprite` unless a `Texture` is wanted. Empty when there is
  /// none; mistakes inside the asset are logged as errors, with file and line.
  Ref<Object> Load(std::string_view name, const WantedType& wanted);
  /// As `Load`, for an asset of this library that points at another.
  Ref<Object> LoadReferenced(std::string_view name, const WantedType& wanted);

  /// Without the atlas pages, which only sprites use.
  std::vector<std::string> Keys() const;
  /// The root objects of the templates read so far.
  std::vector<Ref<SceneObject>> LoadedTemplates() const;

  /// Forgets the assets that nothing else refers to; returns whether there were any. Templates
  /// stay, since a reference to one of their components would go unnoticed.
  bool ReleaseUnused();
  void DestroyLoaded();

  // For the bundles that share it.
  bool Reads(const Pack& pack) const { return _pack->Bytes() == pack.Bytes(); }
  void AddUser() { ++_users; }
  /// Returns how many are left.
  int RemoveUser() { return --_users; }

 private:
  Ref<Object> LoadEntry(const PackEntry& entry);
  Ref<Object> Read(const PackEntry& entry);
  Ref<Object> TextureOf(const PackEntry& sprite);

  std::shared_ptr<const Pack> _pack;
  std::map<std::string, Ref<Object>, std::less<>> _loaded;
  std::set<std::string_view> _beingRead;
  int _users = 0;
  bool _hasSaidItIsDamaged = false;
};

}  // namespace Tarnix

#pragma once

#include <optional>
#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Loads a material by name (without ".mat"), once there is an asset manager, and calls back with
/// it or with nothing. `onObject` plays no part in the load.
class MaterialLoader {
 public:
  using Callback = Delegate<void(const Ref<Material>&)>;

  static void LoadMaterial(std::string materialName, Callback callback);
  static void LoadMaterialOnObject(const Ref<SceneObject>& onObject, std::string materialName,
                                   Callback callback);
  /// A renderer without a material is drawn clear meanwhile. A missing one calls nothing back.
  static void LoadMaterialWithRenderer(std::string materialName, const Ref<Renderer>& renderer,
                                       Callback callback = nullptr);
  static void LoadMaterialOnObjectWithRenderer(const Ref<SceneObject>& onObject,
                                               std::string materialName,
                                               const Ref<Renderer>& meshRenderer,
                                               Callback callback = nullptr);
  /// Waits for the asset manager, then for the material, and calls back with it or with nothing.
  static Routine LoadMaterialAsync(std::string materialName, Callback callback);

 private:
  /// The clear material, read from the built-in resources at its first need and kept; none when
  /// that resource is not a material.
  static const Ref<Material>& DefaultClearMaterial();

  static inline Static<std::optional<Ref<Material>>> _defaultClearMaterial;
};

/// Remembers the materials of every renderer under an object, by the renderers' object names, and
/// puts them back.
class MaterialCache {
 public:
  explicit MaterialCache(Ref<SceneObject> parent) : _parent(std::move(parent)) {}

  bool Exists(const std::string& key) const { return _cache.Contains(key); }
  void Save(const std::string& key, bool overwrite);
  void Restore(const std::string& key) const;
  void Clear() { _cache.Clear(); }

 private:
  OrderedMap<std::string, OrderedMap<std::string, Ref<Material>>> _cache;
  Ref<SceneObject> _parent;
};

/// Binds its object's material to this client's shader of the same name, and removes itself.
class ShaderLinkFixer final : public Behaviour {
 public:
  void OnStart() override;
};

}  // namespace Tarnix::Core
